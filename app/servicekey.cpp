#include "app/servicekey.h"

#include "core/settings.h"

#include <QtCore/qnamespace.h>
#include <QtGui/QKeyEvent>

namespace zyl {

namespace {

// Longer "keys" are a damaged setting rather than something typed by hand.
constexpr qsizetype kNajdluzszyKlucz = 64;

// Keys that are only held with another one; on layouts where digits need
// Shift they come before every digit and must not break the sequence.
bool tylkoModyfikator(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

} // namespace

TServiceKey::TServiceKey(TZrodloKlucza zrodlo)
    : m_zrodlo(std::move(zrodlo))
{
}

bool TServiceKey::PoprawnyKlucz(const QString& klucz)
{
    const QString k = klucz.trimmed();
    if (k.isEmpty() || k.size() > kNajdluzszyKlucz)
        return false;
    for (const QChar c : k) {
        // ASCII digits only: other scripts' digits cannot be typed as key codes.
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    }
    return true;
}

QString TServiceKey::AktualnyKlucz() const
{
    return (m_zrodlo ? m_zrodlo() : Ustawienia().KluczSerwisowy).trimmed();
}

void TServiceKey::Reset()
{
    m_numer = 0;
    m_password.clear();
    m_klucz.clear();
}

TServiceKey::TWynik TServiceKey::Klawisz(int qtKey, bool keypad)
{
    // Qt reports keypad digits with the main keyboard's codes plus a flag.
    Q_UNUSED(keypad);
    if (tylkoModyfikator(qtKey))
        return TWynik::Pominieta;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return Cyfra(qtKey - Qt::Key_0);
    return Cyfra(-1);
}

TServiceKey::TWynik TServiceKey::Klawisz(const QKeyEvent& e)
{
    return Klawisz(e.key(), e.modifiers().testFlag(Qt::KeypadModifier));
}

TServiceKey::TWynik TServiceKey::KlawiszKod(int kod)
{
    if (kod >= '0' && kod <= '9')
        return Cyfra(kod - '0');
    if (kod >= '0' + 48 && kod <= '9' + 48)
        return Cyfra(kod - '0' - 48);
    return Cyfra(-1);
}

TServiceKey::TWynik TServiceKey::Cyfra(int cyfra)
{
    const QString klucz = AktualnyKlucz();
    if (!PoprawnyKlucz(klucz)) {
        Reset();
        return TWynik::Przerwana;
    }
    // Digits typed against an earlier key mean nothing for the new one.
    if (m_numer > 0 && klucz != m_klucz)
        Reset();
    if (m_numer == 0)
        m_klucz = klucz;

    ++m_numer;
    const int oczekiwana = klucz.at(m_numer - 1).unicode() - u'0';
    if (cyfra != oczekiwana) {
        // The breaking key does not start a new sequence.
        Reset();
        return TWynik::Przerwana;
    }
    m_password.append(QChar(u'0' + cyfra));
    if (m_password == klucz) {
        Reset();
        return TWynik::Kompletna;
    }
    return TWynik::Cyfra;
}

} // namespace zyl
