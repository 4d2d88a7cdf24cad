#include "app/servicekey.h"

#include "core/settings.h"

#include <QtCore/qnamespace.h>
#include <QtGui/QKeyEvent>

namespace zyl {

namespace {

// Longer "keys" are a damaged setting rather than something typed by hand.
constexpr qsizetype kLongestKey = 64;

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

TServiceKey::TServiceKey(TKeySource zrodlo)
    : m_source(std::move(zrodlo))
{
}

bool TServiceKey::PoprawnyKlucz(const QString& klucz)
{
    const QString k = klucz.trimmed();
    if (k.isEmpty() || k.size() > kLongestKey)
        return false;
    for (const QChar c : k) {
        // ASCII digits only: other scripts' digits cannot be typed as key codes.
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    }
    return true;
}

QString TServiceKey::CurrentKey() const
{
    return (m_source ? m_source() : ProgramSettings().ServiceKeyCode).trimmed();
}

void TServiceKey::Reset()
{
    m_keyNumber = 0;
    Password.clear();
    m_key.clear();
}

TServiceKey::TOutcome TServiceKey::PressKey(int qtKey, bool keypad)
{
    // Qt reports keypad digits with the main keyboard's codes plus a flag.
    Q_UNUSED(keypad);
    if (tylkoModyfikator(qtKey))
        return TOutcome::Skipped;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return DigitKey(qtKey - Qt::Key_0);
    return DigitKey(-1);
}

TServiceKey::TOutcome TServiceKey::PressKey(const QKeyEvent& e)
{
    return PressKey(e.key(), e.modifiers().testFlag(Qt::KeypadModifier));
}

TServiceKey::TOutcome TServiceKey::KeyCode(int kod)
{
    if (kod >= '0' && kod <= '9')
        return DigitKey(kod - '0');
    if (kod >= '0' + 48 && kod <= '9' + 48)
        return DigitKey(kod - '0' - 48);
    return DigitKey(-1);
}

TServiceKey::TOutcome TServiceKey::DigitKey(int cyfra)
{
    const QString klucz = CurrentKey();
    if (!PoprawnyKlucz(klucz)) {
        Reset();
        return TOutcome::EntryAborted;
    }
    // Digits typed against an earlier key mean nothing for the new one.
    if (m_keyNumber > 0 && klucz != m_key)
        Reset();
    if (m_keyNumber == 0)
        m_key = klucz;

    ++m_keyNumber;
    const int oczekiwana = klucz.at(m_keyNumber - 1).unicode() - u'0';
    if (cyfra != oczekiwana) {
        // The breaking key does not start a new sequence.
        Reset();
        return TOutcome::EntryAborted;
    }
    Password.append(QChar(u'0' + cyfra));
    if (Password == klucz) {
        Reset();
        return TOutcome::Complete;
    }
    return TOutcome::DigitKey;
}

} // namespace zyl
