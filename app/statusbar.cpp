/*
 * Paints the linear page's status bar, answers clicks and tool tips on its panels, and composes
 * the status texts of the other pages. A TStatusBarState, taken from the program's globals or from
 * a set source, decides the colours through PanelColour and ReadingColour; appearance() condenses
 * it so that StatusBarRepaint can skip paints that change nothing. A click goes through
 * PanelUnderX to Repair, which sends frames to the head or calls the action hooks. Painting also
 * acts on shared state: it clears the reconnect time and passes on the reading's colour.
 * WyswietlanieStatus stands apart from the bar and works from the state it is given.
 */
#include "app/statusbar.h"

#include "app/page.h"

#include "core/global.h"
#include "core/language.h"
#include "core/numberformat.h"
#include "link/clock.h"
#include "link/headlink.h"
#include "link/meteothread.h"
#include "link/sendtable.h"
#include "link/status.h"
#include "measure/positioning/positioningtext.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <cmath>
#include "link/headstate.h"

namespace zyl {

// The globals are loaded one after another, so they may stem from slightly different moments;
// callers work on the returned copy, so one paint or one click sees a single set of values
// throughout.
TStatusBarState StatusBarStateFromGlobals()
{
    TStatusBarState s;
    s.Typ_Komunikat = Typ_Komunikat.load();
    // No link is the message kind that outranks every other; the signal
    // thread, which derives the kind, runs only while a page reads the head
    // and without samples notices nothing until its keep-alive, so a page
    // start's "no error" would otherwise stand while the link is down.
    const bool polaczony = Is_System.load() && Is_Polaczenie.load();
    if (!polaczony)
        s.Typ_Komunikat = _error_polaczenie;
    // The other way round too: with the link up, "no link" is what was left
    // from before it came up (the program's start, a loss since mended), and
    // a page that does not read the head (parallelism, squareness, analysis)
    // never derives a kind of its own.
    else if (s.Typ_Komunikat == _error_polaczenie)
        s.Typ_Komunikat = _brakbledu;
    s.Stabilizacja_warning = Stabilizacja_warning.load();
    s.superSpeedAvailable = headState().superSpeedAvailable.load();
    s.superSpeedEnabled = superSpeedEnabled.load();
    // One copy of the weather frame serves both fields below, so that the sensor's presence and
    // its range verdict cannot come from different frames.
    const TWeatherPublished weatherFrame = WeatherPublishedSlot.get();
    s.SkyvaneTempOn = SkyvaneTempOn(weatherFrame);
    s.TempInRange = weatherFrame.TempInRange;
    s.skyvane_reconnect_time = skyvane_reconnect_time.load();
    s.skyvane_reconnect_status = skyvane_reconnect_status.load();
    s.Is_Rotary_Present = Is_Rotary_Present();
    s.Is_Rotary_Link = Is_Rotary_Link();
    s.Is_Rotary_Pomiar = Is_Rotary_Pomiar.load();
    return s;
}

// A fault turns the panels that depend on it grey: with _error_glowica_on panel 1 is red and
// panels 2 and 3 take `szary`, while panel 0 stays green. The caller passes the palette's button
// colour as `szary`, so a grey panel blends into the bar.
QColor PanelColour(int panel, const TStatusBarState& s, const QColor& szary)
{
    const int k = s.Typ_Komunikat;
    // Blinking fields alternate with red on the blink phase.
    auto migaj = [&](const QColor& inny) { return s.Stabilizacja_warning ? StatusRed : inny; };
    // Orange needs both flags, so a super speed left enabled on a head that does not offer it
    // still shows green.
    const QColor v = (s.superSpeedAvailable && s.superSpeedEnabled) ? StatusOrange : StatusGreen;

    switch (panel) {
    case 0:
        return k == _error_polaczenie ? StatusRed : StatusGreen;
    case 1:
        // The two blinking faults differ in their other phase: stabilisation alternates red with
        // grey, overheating red with yellow. Signal and speed faults fall to the default, so this
        // panel stays green for them.
        switch (k) {
        case _error_polaczenie: return szary;
        case _error_glowica_on: return StatusRed;
        case _error_stabilizacja: return migaj(szary);
        case _warning_stabilizacja: return StatusYellow;
        case _error_overheat: return migaj(StatusYellow);
        default: return StatusGreen;
        }
    case 2:
        // _error_predkosc is not listed and leaves this panel green. For _error_predkosc_sygnal
        // with Stabilizacja_warning set this panel is red and panel 3 grey; with it clear they
        // change places.
        switch (k) {
        case _error_polaczenie:
        case _error_glowica_on:
        case _error_stabilizacja:
        case _error_overheat: return szary;
        case _error_sygnal:
        case _error_predkosc_sygnal: return migaj(szary);
        case _warning_sygnal: return StatusYellow;
        default: return StatusGreen;
        }
    case 3:
        switch (k) {
        case _error_polaczenie:
        case _error_glowica_on:
        case _error_stabilizacja:
        case _error_overheat: return szary;
        case _error_predkosc: return migaj(szary);
        // Opposite phase to the signal field, so the two flash in turn.
        case _error_predkosc_sygnal: return s.Stabilizacja_warning ? szary : StatusRed;
        default: return v;
        }
    case 4:
        if (k == _error_polaczenie)
            return szary;
        // While a sensor reports, its range alone decides; the reconnect fields count just without
        // one.
        if (s.SkyvaneTempOn)
            return s.TempInRange ? StatusGreen : StatusOrange;
        // Both the time, set by Repair when the operator asks for a reconnect, and the status must
        // be there for green; either one alone leaves the panel yellow.
        return (s.skyvane_reconnect_time != 0 && s.skyvane_reconnect_status) ? StatusGreen
                                                                             : StatusYellow;
    case 5:
        // Tested before the presence below, so a rotary link fault shows yellow even when
        // Is_Rotary_Present is false.
        if (k == _error_polaczenie || k == _error_rotary_link)
            return StatusYellow;
        if (k == _error_rotary_present || !s.Is_Rotary_Present)
            return szary;
        return s.Is_Rotary_Link ? StatusGreen : StatusYellow;
    default:
        return szary;
    }
}

QColor ReadingColour(const TStatusBarState& s)
{
    // All three conditions are needed: a lost rotary link colours the reading just while the
    // rotary table is present and takes part in the measurement.
    return (s.Is_Rotary_Present && s.Is_Rotary_Pomiar && !s.Is_Rotary_Link)
               ? StatusDisplayOrange
               : StatusYellow;
}

// Adds up the widths and returns the first panel whose right edge lies beyond x. With widths of
// 50, x = 49 gives panel 0 and x = 50 gives panel 1; a negative x gives panel 0, and an x past the
// last edge gives the last panel.
int PanelUnderX(int x, const std::array<int, StatusPanelCount>& szerokosci)
{
    int prawa = 0;
    for (int i = 0; i < StatusPanelCount; ++i) {
        prawa += szerokosci[std::size_t(i)];
        if (prawa > x)
            return i;
    }
    return StatusPanelCount - 1;
}

// ---------------------------------------------------------------- hint table

namespace {

// Column 1 and 2 of a text split at its first "|"; without one, column 1 is empty.
std::pair<QString, QString> podziel(const QString& txt)
{
    const qsizetype p = txt.indexOf(QLatin1Char('|'));
    if (p < 0)
        return {QString(), txt};
    return {txt.left(p), txt.mid(p + 1)};
}

QString wRamce(const QString& s, int szer, bool doPrawej)
{
    // Pads but does not cut: a text longer than the column is returned whole and shifts the rest
    // of its line.
    if (s.size() >= szer)
        return s;
    return doPrawej ? s.rightJustified(szer) : s.leftJustified(szer);
}

} // namespace

QString HeaderT(const QString& txt, int maxCol1, int maxCol2)
{
    const auto [c1, c2] = podziel(txt);
    const int len1 = int(c1.size());
    const int len2 = int(c2.size());
    // Half of the free space goes to the left, rounded down, and the rest to the right. With
    // maxCol1 = 9 and a text of 4, a = 2 and the right side gets 3, which makes 9 again.
    const int a = (maxCol1 - len1) / 2;
    const int b = (maxCol2 - len2) / 2;
    const QString spacja(QLatin1Char(' '));
    QString out = QStringLiteral("| ") + wRamce(c1, a + len1, true)
                  + wRamce(spacja, maxCol1 - a - len1, false) + QStringLiteral("| ")
                  + wRamce(c2, b + len2, true) + wRamce(spacja, maxCol2 - b - len2, false)
                  + QStringLiteral("|");
    // The dashes number one more than the column width because each column is preceded by a space
    // after its bar; the plus sign so falls under the middle bar.
    out += QStringLiteral("\r\n|") + QString(maxCol1 + 1, QLatin1Char('-')) + QLatin1Char('+')
           + QString(maxCol2 + 1, QLatin1Char('-')) + QLatin1Char('|');
    return out;
}

QString RowT(const QString& txt, int maxCol1, int maxCol2)
{
    const auto [c1, c2] = podziel(txt);
    // Laid out to the same width as HeaderT's lines, but with both columns flush left.
    return QStringLiteral("| ") + wRamce(c1, maxCol1, false) + QStringLiteral("| ")
           + wRamce(c2, maxCol2, false) + QStringLiteral("|");
}

// Works in two passes: the first finds the longest text of each column over all six entries, the
// second lays out the header and rows to those widths.
QString TableFromTexts(const std::array<QString, 6>& texts)
{
    int maxPos = 0;
    int maxPo = 0;
    for (const QString& t : texts) {
        // 1-based position of the first "|", 0 without one.
        const int pos = int(t.indexOf(QLatin1Char('|'))) + 1;
        // For "Abc|Defgh" pos is 4 and the part after the bar has 9 - 4 = 5 characters. Without a
        // bar pos is 0 and the whole text counts for column 2, as podziel places it there.
        maxPos = std::max(maxPos, pos);
        maxPo = std::max(maxPo, int(t.size()) - pos);
    }
    // The spare two characters also keep HeaderT right: its right-hand filler starts from one
    // space, so it needs at least one place left over in each column.
    const int maxCol1 = maxPos + 2;
    const int maxCol2 = maxPo + 2;
    QString out = HeaderT(texts[0], maxCol1, maxCol2);
    for (std::size_t i = 1; i < texts.size(); ++i) {
        // Unused rows leave no blank line. The header is written even when its text is empty.
        if (!texts[i].isEmpty())
            out += QStringLiteral("\r\n") + RowT(texts[i], maxCol1, maxCol2);
    }
    return out;
}

QString tabelka(int nr_panelu, const QStringList& pogodaEtykiety)
{
    if (nr_panelu < 0 || nr_panelu >= StatusPanelCount)
        return QString();
    // The row texts are looked up under the panel's prefix followed by 1 to 5; the header is
    // common to the panels.
    const QString prefix = QString::fromLatin1(StatusPanelHint[std::size_t(nr_panelu)]);
    std::array<QString, 6> t;
    t[0] = WyswietlString(QStringLiteral("StatusHeader"));
    for (int i = 1; i <= 5; ++i)
        t[std::size_t(i)] = WyswietlString(prefix + QString::number(i));
    // The weather panel's last two rows are live readings that replace the texts looked up above.
    // The labels are expected in the order T1, T2, T3, AT, P, H; a shorter list leaves the
    // remaining places empty.
    if (nr_panelu == 4) {
        auto e = [&](int i) { return i < pogodaEtykiety.size() ? pogodaEtykiety[i] : QString(); };
        t[4] = QStringLiteral("T1 %1  T2 %2  T3 %3").arg(e(0), e(1), e(2));
        t[5] = QStringLiteral("AT %1  P %2  H %3").arg(e(3), e(4), e(5));
    }
    return TableFromTexts(t);
}

// ---------------------------------------------------------------- the bar

TLinearStatusBar::TLinearStatusBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LinioweStatusBar"));
    setFixedHeight(26);
    setMinimumWidth(StatusPanelCount * 50);
    // Tells Qt that the widget covers all its pixels itself, so no background is drawn first;
    // paintEvent therefore has to fill the whole rectangle before the panels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

void TLinearStatusBar::setStateSource(std::function<TStatusBarState()> zrodlo)
{
    m_source = std::move(zrodlo);
}

TStatusBarState TLinearStatusBar::stan() const
{
    // An empty source means the program's globals, so setting an empty function switches back to
    // them.
    return m_source ? m_source() : StatusBarStateFromGlobals();
}

std::array<int, StatusPanelCount> TLinearStatusBar::panelWidths() const
{
    std::array<int, StatusPanelCount> w{};
    w.fill(width() / StatusPanelCount);
    return w;
}

QRect TLinearStatusBar::panelRect(int panel) const
{
    // The division rounds down, so a few pixels at the right may belong to no panel. They are
    // painted in the background colour and show no tool tip, while a click there counts for the
    // last panel. panelWidths() uses the same division and must keep doing so, or clicks and
    // drawing would part.
    const int w = width() / StatusPanelCount;
    return QRect(panel * w, 0, w, height());
}

// Gathers what a paint would show, for comparison with the last one. The colours are worked out
// for the current blink phase, so a phase change counts just where a panel blinks; texts, size and
// background are included so that a change of language, width or palette is noticed too.
TLinearStatusBar::TLook TLinearStatusBar::appearance(const TStatusBarState& s) const
{
    TLook w;
    const QColor szary = palette().color(QPalette::Button);
    for (int i = 0; i < StatusPanelCount; ++i) {
        w.kolory[std::size_t(i)] = PanelColour(i, s, szary).rgba();
        w.teksty << WyswietlString(QString::fromLatin1(StatusPanelKey[std::size_t(i)]));
    }
    w.odczyt = ReadingColour(s).rgba();
    // The paint writes the program-wide time, whatever state it was given.
    w.reconnectEnding = s.SkyvaneTempOn && skyvane_reconnect_time.load() != 0;
    w.rozmiar = size();
    w.szary = szary.rgba();
    return w;
}

void TLinearStatusBar::StatusBarRepaint()
{
    // Nothing is lost for a hidden bar: Qt paints it when it is shown again, from the state of
    // that moment.
    if (!isVisible())
        return;
    // The signal thread asks after every sample; the bar (and through it the
    // reading's colour) is painted again only when that changes what it shows.
    if (m_isPainted && appearance(stan()) == m_painted)
        return;
    // Unlike update(), this paints before it returns, so the reading's colour and the cleared
    // reconnect time are in place when the caller goes on.
    repaint();
}

void TLinearStatusBar::paintEvent(QPaintEvent*)
{
    const TStatusBarState s = stan();
    // Recorded from the same `s` the panels are drawn with; a second call of stan() could already
    // differ from what is on screen.
    m_painted = appearance(s);
    m_isPainted = true;
    ++m_paints;
    const QColor szary = palette().color(QPalette::Button);
    QPainter p(this);
    p.fillRect(rect(), szary);
    QFont f = window()->font();
    f.setBold(true);
    f.setPointSize(14);
    p.setFont(f);
    p.setPen(palette().color(QPalette::ButtonText));
    for (int i = 0; i < StatusPanelCount; ++i)
        LinioweStatusBarDrawPanel(p, i, panelRect(i), s, szary);
    // Drawing panel 4 has just cleared the reconnect time, so the stored look is brought into
    // line. Left true, it would differ from the next appearance() and cause one more paint for
    // nothing.
    if (s.SkyvaneTempOn)
        m_painted.reconnectEnding = false;
}

void TLinearStatusBar::LinioweStatusBarDrawPanel(QPainter& p, int panel, const QRect& r, const TStatusBarState& s,
                                                 const QColor& szary)
{
    p.fillRect(r, PanelColour(panel, s, szary));
    if (panel == 4 && s.SkyvaneTempOn)
        skyvane_reconnect_time = 0;  // a sensor reports: the reconnect is over
    // The reading's colour travels with the drawing of the last panel, so it changes just when the
    // bar is painted. That is why appearance() includes `odczyt`: a change in it alone must bring
    // a paint.
    if (panel == 5 && m_readingColour)
        m_readingColour(ReadingColour(s));
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine,
               WyswietlString(QString::fromLatin1(StatusPanelKey[std::size_t(panel)])));
}

void TLinearStatusBar::mouseReleaseEvent(QMouseEvent* e)
{
    // The release point counts, so dragging off the bar before letting go cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Repair(PanelUnderX(int(e->position().x()), panelWidths()));
    QWidget::mouseReleaseEvent(e);
}

// Blocks the thread for the given time and then runs the events that have piled up. Their handlers
// can run in the middle of Repair, which therefore goes on with the state it copied at the start.
void TLinearStatusBar::czekaj(int ms)
{
    if (m_actions.WaitAction) {
        m_actions.WaitAction(ms);
        return;
    }
    QThread::msleep(ms);
    QCoreApplication::processEvents();
}

// Repair does not look at the result, so its waits and restarts follow even when a frame was not
// sent.
bool TLinearStatusBar::wyslij(int cel, int rozkaz, int h, int l)
{
    return m_actions.SendFrame ? m_actions.SendFrame(cel, rozkaz, h, l)
                               : WysylanieRamka(cel, rozkaz, h, l);
}

// Acts just when the panel's fault is present; a click on a panel in order does nothing. Hooks
// that are not set are skipped, while frames and waits fall back to the real ones.
void TLinearStatusBar::Repair(int panel)
{
    const TStatusBarState s = stan();
    const int k = s.Typ_Komunikat;
    auto restart = [&] {
        if (m_actions.RestartOknaPomiarowego)
            m_actions.RestartOknaPomiarowego();
    };
    switch (panel) {
    case 0:
        if (k == _error_polaczenie && m_actions.KonfiguracjaOn)
            m_actions.KonfiguracjaOn();
        break;
    case 1:
        if (k == _warning_stabilizacja) {
            wyslij(TargetSYS, 144, 0, 0);
            wyslij(TargetADC, 100, 10, 0);
        } else if (k == _error_glowica_on) {
            wyslij(TargetSYS, 145, 0, 0);
            // Two short waits instead of one of 100 ms, so that events get a turn after the first
            // 50 ms as well. The restart comes after them, once the frame has had that time.
            czekaj(50);
            czekaj(50);
            restart();
            if (m_actions.LinearMessage)
                m_actions.LinearMessage(WyswietlString(QStringLiteral("InfoLasTrakWygrz")));
        }
        break;
    case 2:
    case 3:
        // Panels 2 and 3 share the remedy, so for a pure speed fault a click on the signal panel
        // restarts too, although that panel is green.
        if (k == _error_predkosc || k == _error_sygnal || k == _error_predkosc_sygnal)
            restart();
        break;
    case 4:
        // While a sensor reports, the next paint would clear the time again, so a reconnect is
        // begun just without one. The clock is cut to 32 bits, so 4294967296 becomes 0 and is
        // stored as 1.
        if (!s.SkyvaneTempOn) {
            wyslij(TargetSYS, 127, 0, 0);
            czekaj(50);
            czekaj(50);
            std::uint32_t t = m_actions.Tick ? m_actions.Tick()
                                           : std::uint32_t(linkClock().nowMs());
            // 0 means "no reconnect under way".
            skyvane_reconnect_time = t == 0 ? 1u : t;
        }
        break;
    case 5:
        if (k == _error_rotary_link) {
            if (m_actions.RotaryLinkClick)
                m_actions.RotaryLinkClick();
            restart();
        }
        break;
    default:
        break;
    }
}

QString TLinearStatusBar::podpowiedz(int panel) const
{
    QString t = tabelka(panel, m_weather ? m_weather() : QStringList());
    // The table is built with carriage returns; the tool tip gets plain line feeds.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

bool TLinearStatusBar::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        const int x = he->pos().x();
        const int w = width() / StatusPanelCount;
        // The first test protects the division below when the bar is narrower than one pixel per
        // panel; the last keeps the index in range on the pixels left over at the right.
        if (w > 0 && x >= 0 && x < w * StatusPanelCount) {
            const int panel = x / w;
            // The table's columns line up by counted characters, which needs a fixed-width font.
            // QToolTip::setFont applies to the program's tool tips as a whole, not just to this
            // bar's.
            QFont f(QStringLiteral("Lucida Console"));
            f.setStyleHint(QFont::Monospace);
            f.setPointSize(9);
            QToolTip::setFont(f);
            // The panel's rectangle bounds the tip: it goes when the mouse leaves that panel, or
            // after 5000 ms.
            QToolTip::showText(he->globalPos(), podpowiedz(panel), this, panelRect(panel), 5000);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(e);
}

// ---------------------------------------------------------------- page status bars

namespace {

QString zWartoscia(const char* key, const QString& v)
{
    return L(key) + QStringLiteral(": ") + v;
}

QString bezAmpersandu(QString t)
{
    // Removes the first ampersand, the mark of a button's shortcut letter: "&Start" becomes
    // "Start", and an escaped "A && B" becomes "A & B".
    const qsizetype p = t.indexOf(QLatin1Char('&'));
    if (p >= 0)
        t.remove(p, 1);
    return t;
}

QString metodaProstoliniowosci(int m)
{
    switch (m) {
    case 0: return L("InfoKatowa");
    case 1: return L("InfoWoll");
    case 2: return L("Info3D");
    case 3: return L("InfoPitch");
    default: return QString();
    }
}

QString statystyka(int m)
{
    switch (m) {
    case 0: return L("InfoMetPunktKon");
    case 1: return L("InforMetNajmKwad");
    case 2: return L("InfoBrak");
    default: return QString();
    }
}

// The widths given, the last panel taking what is left.
QList<int> zReszta(int cw, QList<int> w)
{
    // With cw = 605 and widths of 100 and 201, the last panel gets 304, so what the integer
    // divisions dropped ends up there and the sum is again cw.
    int suma = 0;
    for (int x : w)
        suma += x;
    w.append(cw - suma);
    return w;
}

} // namespace

// Composes name, texts and widths of a page's status bar for a bar `cw` wide. Texts and widths
// correspond by position; where a page has a single text, the widths are left as they are. No
// value means that the page has no such bar.
std::optional<TPageStatusPanels> WyswietlanieStatus(const TPageStatusState& s, int cw)
{
    const QString lastTxt = QString::number(s.last);
    TPageStatusPanels p;
    switch (s.strona) {
    case TPage::Positioning: {
        p.nazwa = QStringLiteral("PozycjonowanieStatusBar");
        QString cykle = QString::number(s.runs);
        // The planned number is added while it is not below the runs made: 3 runs of 5 read "3 /
        // 5", but 6 runs with 5 planned read "6".
        if (s.Pozycjonowanie_Liczba_Cykl >= s.runs)
            cykle += QStringLiteral(" / ") + QString::number(s.Pozycjonowanie_Liczba_Cykl);
        p.teksty = {bezAmpersandu(s.pointSource), zWartoscia("InfoLiczCykl", cykle),
                    zWartoscia("InfoMetPom", PositioningMethodText(s.Pozycjonowanie_Metoda)),
                    s.stopCycle ? bezAmpersandu(s.stopCycleCaption) : QString()};
        p.szerokosci = zReszta(cw, {cw / 3, cw / 6, cw / 4});
        return p;
    }
    case TPage::PositioningReport:
    case TPage::PositioningTable: {
        const bool tabela = s.strona == TPage::PositioningTable;
        p.nazwa = tabela ? QStringLiteral("PozycjonowanieTabelaStatusBar") : QStringLiteral("PozycjonowanieRaportStatusBar");
        // The table lists one run: which of them, and its points.
        const bool jeden = tabela && s.Cykl_Wyswietlany >= 0 && s.Cykl_Wyswietlany < s.runs;
        // Cykl_Wyswietlany counts from 0, so index 0 of 4 runs reads "1 / 4". An index outside the
        // runs falls back to the number of runs, as on the report page.
        p.teksty = {jeden ? zWartoscia("InfoCykl", QStringLiteral("%1 / %2").arg(s.Cykl_Wyswietlany + 1).arg(s.runs))
                          : zWartoscia("InfoLiczCykl", QString::number(s.runs)),
                    s.runs > 0 ? zWartoscia("InfoLiczPunkt", lastTxt) : QString(),
                    zWartoscia("InfoMetPom", PositioningMethodText(s.Pozycjonowanie_Metoda))};
        p.szerokosci = zReszta(cw, {cw / 4, cw / 4});
        return p;
    }
    case TPage::Velocity:
        p.nazwa = QStringLiteral("PredkoscStatusBar");
        p.teksty = {zWartoscia("InfoLiczPunkt", s.runs > 0 ? lastTxt : QString())};
        return p;
    case TPage::Straightness: {
        p.nazwa = QStringLiteral("ProstoliniowoscStatusBar");
        // Every point of the run counts, its reference point too, as the
        // measurement table lists them.
        QString punkty;
        if (s.runs > 0)
            punkty = QString::number(std::max(s.last, 0));
        QString trzeci;
        // The third panel names the statistics for methods 2 and 3 and whenever
        // Is_PomiarProstoliniowosc_OK is set; otherwise it shows the base length.
        if (s.Is_PomiarProstoliniowosc_OK || s.Prostoliniowosc_Metoda == 2
            || s.Prostoliniowosc_Metoda == 3) {
            trzeci = zWartoscia("InfoRodzStat", statystyka(s.Prostoliniowosc_Rodzaj_Statystyki));
        } else {
            const QString ut = DystUnitText(s.positionUnit);
            // The base length in force, with the decimals its dialog takes:
            // 0.1 mm rounded whole would read "0 mm".
            QString dlugosc = formatFixed(DystToDystUnit(s.positionUnit, s.Dlugosc_Podstawka),
                                          s.positionUnit == _inch ? 4 : 1, 15, decimalSeparator());
            // Zeros are cut just behind a separator, since "100" would otherwise shrink to "1".
            // "100.0" becomes "100." and then "100", while "0.1" stays as it is.
            if (dlugosc.contains(decimalSeparator())) {
                while (dlugosc.endsWith(QLatin1Char('0')))
                    dlugosc.chop(1);
                if (dlugosc.endsWith(decimalSeparator()))
                    dlugosc.chop(1);
            }
            trzeci = zWartoscia("InfoDlugPodst", dlugosc + QLatin1Char(' ') + ut);
        }
        p.teksty = {zWartoscia("InfoLiczPunkt", punkty),
                    zWartoscia("InfoMetPom", metodaProstoliniowosci(s.Prostoliniowosc_Metoda)),
                    trzeci};
        p.szerokosci = zReszta(cw, {cw / 6, cw / 3});
        return p;
    }
    case TPage::StraightnessTable:
        p.nazwa = QStringLiteral("ProstoliniowoscTabelaStatusBar");
        p.teksty = {zWartoscia("InfoLiczPunkt", s.runs > 0 ? lastTxt : QString()),
                    zWartoscia("InfoMetPom", metodaProstoliniowosci(s.Prostoliniowosc_Metoda)),
                    zWartoscia("InfoRodzStat", statystyka(s.Prostoliniowosc_Rodzaj_Statystyki))};
        p.szerokosci = zReszta(cw, {cw / 6, cw / 3});
        return p;
    case TPage::Flatness: {
        p.nazwa = QStringLiteral("MapaPlaskosciStatusBar");
        const bool siatka = s.Mapa_Plaskosci_Metoda != 0;
        // The extended envelope keeps its two diagonals before the grid's
        // lines: the line is named as its selector button names it.
        const bool przekatne = s.Mapa_Plaskosci_Metoda == int(_mapa_koperta_rozszerzona);
        // From here n counts the grid's lines from 0; for the extended envelope the two diagonals
        // become -2 and -1.
        const int n = s.Cykl_Wyswietlany - (przekatne ? 2 : 0);
        const int h = s.Mapa_Plaskosci_Liczba_Poziomych;
        QString os;
        // For the extended envelope with h = 3, Cykl_Wyswietlany 0 and 1 give D1 and D2, 2 to 4
        // give H1 to H3, and 5 gives V1. The plain envelope just numbers its lines from 1.
        if (!siatka)
            os = QString::number(n + 1);
        else if (n < 0)
            os = QStringLiteral("D") + QString::number(n + 3);
        else if (n < h)
            os = QStringLiteral("H") + QString::number(n + 1);
        else
            os = QStringLiteral("V") + QString::number(n - h + 1);
        p.teksty = {zWartoscia("InfoNrOs", os),
                    zWartoscia("InfoMetPom", siatka ? L("InfoSiat") : L("InfoKoper")),
                    siatka ? L("InfoLiczOs") + QStringLiteral(": H = ") + QString::number(h)
                                 + QStringLiteral(" / V = ")
                                 + QString::number(s.Mapa_Plaskosci_Liczba_Pionowych)
                           : QString()};
        p.szerokosci = zReszta(cw, {cw / 6, cw / 3});
        return p;
    }
    case TPage::Fft: {
        p.nazwa = QStringLiteral("FFTStatusBar");
        const bool ciagly = s.FFT_Metoda == 1;
        // The setting is an exponent of two, and the clamp keeps the shift below within range
        // whatever was stored.
        const int N = std::clamp(ciagly ? s.FFT_Ciagly_Liczba_Probek : s.FFT_Pojedynczy_Liczba_Probek, 0, 24);
        // N = 10 gives 1024 samples, or 131072 over USB. The largest case, 128 shifted by 24, is
        // 2147483648, one more than a 32-bit int holds, hence long long.
        const long long probki = (s.Typ_Polaczenie == _polacz_usb ? 128LL : 1LL) << N;
        p.teksty = {zWartoscia("InfoLiczPunkt", s.runs > 0 ? lastTxt : QStringLiteral("0"))
                        + QStringLiteral(" / ") + QString::number(probki),
                    ciagly ? L("InfoPomCiag") : L("InfoPomPojed")};
        p.szerokosci = zReszta(cw, {cw / 3});
        return p;
    }
    default:
        return std::nullopt;
    }
}

} // namespace zyl
