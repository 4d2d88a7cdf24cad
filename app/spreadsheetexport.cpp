/*
 * Feeds the linear page's readings, row by row, into a LibreOffice sheet run through the bridge.
 * install() hands the page its routines as hooks: OleUruchomCalc opens the sheet and queues title
 * and headings, OleDodajWartoscCalc appends what the page shows as one row, and stop() ends the
 * export. The columns taken at the start and kept in m_kolumny tie headings and rows together, so
 * later rows are converted into the headings' units. Failures come back by the bridge's signal and
 * are passed to the page, with the reason of a failed start kept in m_why.
 */
#include "app/spreadsheetexport.h"

#include "app/pages/linear/linearpage.h"
#include "core/global.h"
#include "core/language.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/textformat.h"
#include "core/units.h"
#include "ui/controls/display.h"

#include <QtCore/QDate>
#include <QtCore/QLocale>
#include <QtCore/QStandardPaths>
#include <QtCore/QTime>
#include <QtWidgets/QLabel>

namespace zyl {

namespace {

const QString kCalc = QStringLiteral("com.sun.star.ServiceManager");

QString unitText(int unit)
{
    return DystUnitText(unit);
}

// The unit the program shows a quantity in now.
TDystans_Unit unitOf(TTyp_Pomiar typ)
{
    switch (typ) {
    case _dystans:
    case _dystans3d: return Dystans_Unit.load();
    case _predkosc: return Predkosc_Unit.load();
    case _kat: return Kat_Unit.load();
    case _wollaston: return Wollaston_Unit.load();
    }
    // Reached when `typ` holds a value none of the cases names; the distance unit then stands in.
    return Dystans_Unit.load();
}

// The heading's name of a quantity (empty for none known).
QString quantityName(TTyp_Pomiar typ)
{
    switch (typ) {
    case _dystans: return L("InfoDyst", "Distance");
    case _dystans3d: return L("InfoDyst3D", "Distance 3D");
    case _predkosc: return L("InfoPred", "Velocity");
    case _kat: return L("InfoKat", "Angle");
    case _wollaston: return L("InfoWoll", "Wollaston");
    }
    // HeaderCells tests for this empty name and leaves the value heading blank, rather than
    // writing a unit in brackets with no name before it.
    return {};
}

// The distance along the axis, with or without the 3D head, is one quantity:
// its values convert into each other's units.
bool sameQuantity(TTyp_Pomiar a, TTyp_Pomiar b)
{
    // _dystans against _dystans3d gives true, so switching the 3D head keeps numbers in the value
    // column; _dystans against _kat gives false and PutValue writes a text.
    auto dlugosc = [](TTyp_Pomiar t) { return t == _dystans || t == _dystans3d; };
    return a == b || (dlugosc(a) && dlugosc(b));
}

template <std::size_t N>
QString fromTable(const std::array<QStringView, N>& t, int i)
{
    // The index comes from a unit value, so both ends are checked: with N = 3, an index of -1 or 3
    // yields an empty text instead of a read outside the table.
    return i >= 0 && std::size_t(i) < N ? t[std::size_t(i)].toString() : QString();
}

// Without a display the office runs headless and is ended with the export;
// with one it shows its sheet, which stays with the operator.
bool officeHeadless()
{
    // The variable overrides the display test when it is not empty: "0" asks for a window, any
    // other text for a headless office. Unset and empty both fall through to the test below.
    const QString env = qEnvironmentVariable("ZYL_CALC_HEADLESS");
    if (!env.isEmpty())
        return env != QLatin1String("0");
    // One of the two variables is enough to count as a display, so X11 and Wayland sessions both
    // get a window.
    return qEnvironmentVariable("DISPLAY").isEmpty() && qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty();
}

// The profile of an office started to show its sheet: kept, as that office
// outlives the export and the program.
QString visibleProfile()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // Without a cache directory the result is empty, not a path starting at the root.
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/ZYL_Software/calc-profile");
}

} // namespace

// The page is the QObject parent, so it deletes the export along with itself; m_page is a QPointer
// and is checked before each use for the same reason.
TSpreadsheetExport::TSpreadsheetExport(TLinearPage& page) : QObject(&page), m_page(&page)
{
    setObjectName(QStringLiteral("SpreadsheetExport"));
    connect(&m_bridge, &TSpreadsheetBridge::failed, this,
            [this](TSpreadsheetBridge::TFailure kind, const QString& error) {
                qWarning("spreadsheet export: %s", qPrintable(error));
                const bool atStart = kind == TSpreadsheetBridge::TFailure::Start;
                // The reason is stored before the page is told, so the page's handler can already
                // read it through the spreadsheetCalcWhy hook.
                if (atStart)
                    m_why = StartFailureText(m_bridge);
                if (m_page)
                    m_page->controller().SpreadsheetCalcFailed(atStart);
            });
}

void TSpreadsheetExport::install()
{
    if (!m_page)
        return;
    // The hooks are copied, changed and set back, so those not assigned here survive. Four of the
    // lambdas capture `this` and must not be called once the export is gone.
    TLinearPageHooks h = m_page->hooks();
    h.isSpreadsheet = [](const QString& server) { return IsOle(server); };
    h.spreadsheetStartCalc = [this] { return OleUruchomCalc(); };
    h.spreadsheetAddValueCalc = [this] { return OleDodajWartoscCalc(); };
    h.spreadsheetStopCalc = [this] { stop(); };
    h.spreadsheetCalcWhy = [this] { return m_why; };
    m_page->setHooks(std::move(h));
}

bool TSpreadsheetExport::IsOle(const QString& server)
{
    // The name is compared first, so for another server the check for an installed Calc is not
    // run.
    return server == kCalc && TSpreadsheetBridge::CalcInstalled();
}

QString TSpreadsheetExport::StartFailureText(const TSpreadsheetBridge& bridge)
{
    // What went wrong, then what became of what the export had opened.
    const QString what =
        bridge.openTimedOut()
            ? FormatTextV(L("ErrOleCalcCzas", "LibreOffice did not open the sheet within %d s."),
                          bridge.openTimeoutMs() / 1000)
            : FormatTextV(L("ErrOleCalcPowod", "LibreOffice did not open the sheet: %s"), bridge.lastError());
    // An office started for the export takes precedence over the timeout, as its end takes the
    // sheet with it. With neither, `after` stays empty and the text has one line. The timeout
    // above is given in whole seconds: 30000 ms reads 30, 1500 ms reads 1.
    QString after;
    if (bridge.startedOffice())
        after = L("ErrOleCalcKoniecBiura",
                  "The LibreOffice started for the export is ended, with the sheet it was opening.");
    else if (bridge.openTimedOut())
        after = L("ErrOleCalcKoniecArkusza",
                  "The sheet it was opening is closed; a LibreOffice that was running before stays open.");
    return after.isEmpty() ? what : what + QLatin1Char('\n') + after;
}

QString TSpreadsheetExport::SheetName()
{
    return WyswietlString(QStringLiteral("InfoRej"), QStringLiteral("Recording")) + QStringLiteral(" - ZYL-3D");
}

TSpreadsheetColumns TSpreadsheetExport::ColumnsNow(int decimals)
{
    // Typ_Pomiar is loaded once and unitOf and head3D work from that copy, so quantity, unit and
    // column layout agree even if the program's quantity changes meanwhile.
    TSpreadsheetColumns k;
    k.typ = Typ_Pomiar.load();
    k.unit = unitOf(k.typ);
    k.decimals = decimals;
    k.head3D = k.typ == _dystans3d;
    k.transverseUnit = TypDystansUnit(_typ_odchylka, false);
    k.pressure = Cisnienie_Unit.load();
    k.temperature = Temperatura_Unit.load();
    return k;
}

QList<TSpreadsheetCell> TSpreadsheetExport::HeaderCells(const TSpreadsheetColumns& k)
{
    // Both texts are put in by one arg() call, so a percent sign in the first is not taken for a
    // place marker: "Distance" and "mm" give "Distance [mm]".
    auto wJednostce = [](const QString& t, const QString& unit) { return QStringLiteral("%1 [%2]").arg(t, unit); };

    const QString nazwa = quantityName(k.typ);
    const QString wielkosc = nazwa.isEmpty() ? QString() : wJednostce(nazwa, unitText(k.unit));
    const QString temp = fromTable(TEMPERATURA_UNIT_STRING, k.temperature);
    QStringList naglowki{L("InfoNr", "No."), L("InfoCzas", "Time"), wielkosc};
    // Ten headings without the 3D head, twelve with it. readings() copies the same head3D into
    // each row, which keeps the rows in step with these columns.
    if (k.head3D)
        naglowki << QStringLiteral("3D - X") << QStringLiteral("3D - Y");
    naglowki << L("InfoWilg", "Humidity") + QStringLiteral(" [%]")
             << wJednostce(L("InfoCis", "Pressure"), fromTable(CISNIENIE_UNIT_STRING, k.pressure))
             << wJednostce(L("InfoTempPow", "Air temperature"), temp)
             << wJednostce(L("InfoTempMat", "Material temperature"), temp);
    for (int n = 1; n <= 3; ++n)
        naglowki << wJednostce(QStringLiteral("%1 %2").arg(L("InfoTemp", "Temperature")).arg(n), temp);

    // The rows carry a time of day without a date, so the day of the start stands here, in the
    // system's short format.
    const QString data = L("InfoDataPom", "Date of measurement") + QStringLiteral(" ") +
                         QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    return SpreadsheetHeaderCells(L("CapLaserSysPomZYL", "ZYL Software"),
                                  QStringLiteral("Ver. ") + QString::fromLatin1(kSettingsVersion), data, naglowki);
}

bool TSpreadsheetExport::OleUruchomCalc()
{
    // m_nr is the number of the next row, so each new sheet counts from 1 again.
    m_nr = 1;
    m_why.clear();
    TSpreadsheetOpen o;
    o.sheetName = SheetName();
    o.headless = officeHeadless();
    if (!o.headless && !TSpreadsheetBridge::OfficeShowsWindows()) {
        // A sheet in an office without windows is one nobody sees: say so
        // now rather than after the office started.
        m_why = L("ErrOleCalcBezOkna", "The installed LibreOffice cannot show a window (it was installed without "
                                       "its windows, as libreoffice-calc-nogui). Install LibreOffice Calc with its "
                                       "windows: sudo apt-get install libreoffice-calc libreoffice-gtk3");
        qWarning("spreadsheet export: the office %s cannot show a window",
                 qPrintable(TSpreadsheetBridge::OfficeProgram()));
        return false;
    }
    // A headless office gets no profile from here; `o.profile` keeps its default.
    if (!o.headless)
        o.profile = visibleProfile();
    if (!m_bridge.start(o)) {
        qWarning("spreadsheet export: %s", qPrintable(m_bridge.lastError()));
        return false;
    }
    // The headings name the quantity and units of now; the rows keep to
    // them. Queued behind the open: the helper writes them once the sheet is
    // there.
    const auto* d = m_page ? m_page->findChild<TDisplay*>(QStringLiteral("LinioweWyswietlaczDisplay")) : nullptr;
    // Must be set before the first row, because readings() takes units and layout from m_kolumny.
    // The decimals come from the page's main display, or are 3 when it is not found.
    m_kolumny = ColumnsNow(d ? d->Precision() : 3);
    return m_bridge.writeCells(HeaderCells(m_kolumny));
}

bool TSpreadsheetExport::OleDodajWartoscCalc()
{
    if (!m_bridge.exporting())
        return false;
    // The row takes m_nr before it is raised, so the first row is number 1. The number goes up
    // even if the write then fails.
    const TSpreadsheetReadings r = readings();
    ++m_nr;
    return m_bridge.writeCells(SpreadsheetRowCells(r));
}

void TSpreadsheetExport::stop()
{
    // The test is made again here, not remembered from the start; it reads environment variables
    // alone, so it answers the same as long as they do not change.
    m_bridge.stop(officeHeadless());
}

void TSpreadsheetExport::PutValue(TSpreadsheetReadings& r, const TLinearShownReading& s, TSpreadsheetColumns& k,
                                  int shownDecimals)
{
    // Three outcomes: nothing shown gives a row without a value, the headings' quantity gives a
    // number in their unit, and another quantity gives a text.
    if (!s.shown) {
        r.hasValue = false;
        return;
    }
    if (sameQuantity(s.typ, k.typ)) {
        // The decimals follow the display just while it shows the column's own unit. With a column
        // in mm at 3 decimals and the page switched to another unit with 6, the value is converted
        // to mm and still written with 3.
        if (s.unit == k.unit)
            k.decimals = shownDecimals;
        r.value = DystToDystUnit(k.unit, s.base);
        r.decimals = k.decimals;
        return;
    }
    // The reading stays in its own unit here, since a velocity, say, cannot be converted into a
    // distance column.
    r.valueText = QStringLiteral("%1 %2 (%3)")
                      .arg(formatFixed(DystToDystUnit(s.unit, s.base), shownDecimals, 10, r.sep),
                           unitText(s.unit), quantityName(s.typ));
}

TSpreadsheetReadings TSpreadsheetExport::readings()
{
    TSpreadsheetReadings r;
    r.nr = m_nr;
    r.time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    r.head3D = m_kolumny.head3D;
    r.sep = decimalSeparator();
    r.pressureUnit = fromTable(CISNIENIE_UNIT_STRING, m_kolumny.pressure);
    r.temperatureUnit = fromTable(TEMPERATURA_UNIT_STRING, m_kolumny.temperature);
    // With the page gone, the row keeps its number, time and units but gets no read-outs.
    if (!m_page)
        return r;
    // The reading as the page showed it, in base units with the unit it
    // went on screen in; the sheet gets it in the headings' unit.
    const TLinearShownReading& s = m_page->controller().shownReading();
    const auto* d = m_page->findChild<TDisplay*>(QStringLiteral("LinioweWyswietlaczDisplay"));
    // m_kolumny goes in by reference: PutValue may update its decimals, which then hold for the
    // rows that follow. Without the display its own decimals are passed, which changes nothing.
    PutValue(r, s, m_kolumny, d ? d->Precision() : m_kolumny.decimals);
    r.hasTransverse = s.shown && s.transverse;
    // Both conditions count: a 3D head that appears after the start has no columns to go to, and
    // columns without a transverse reading get no X and Y.
    if (r.head3D && r.hasTransverse) {
        r.x = DystToDystUnit(m_kolumny.transverseUnit, s.xBase);
        r.y = DystToDystUnit(m_kolumny.transverseUnit, s.yBase);
        r.xyUnit = unitText(m_kolumny.transverseUnit);
        if (const auto* x = m_page->findChild<TDisplay*>(QStringLiteral("LinioweXDisplay")))
            r.xyDecimals = x->Precision();
    }
    // These cells take the label's text as the operator sees it, without conversion; a label that
    // is not found gives an empty text.
    auto tekst = [this](const QString& nazwa) {
        const auto* l = m_page->findChild<QLabel*>(nazwa);
        return l ? l->text() : QString();
    };
    r.humidity = tekst(QStringLiteral("LinioweWiWilgotnoscValueLabel"));
    r.pressure = tekst(QStringLiteral("LinioweWiCisnienieValueLabel"));
    r.airTemperature = tekst(QStringLiteral("LinioweWiTemperaturaPowietrzaValueLabel"));
    r.materialTemperature = tekst(QStringLiteral("LinioweWiTemperaturaBazyValueLabel"));
    r.sensor[0] = tekst(QStringLiteral("LinioweWiTemperatura1ValueLabel"));
    r.sensor[1] = tekst(QStringLiteral("LinioweWiTemperatura2ValueLabel"));
    r.sensor[2] = tekst(QStringLiteral("LinioweWiTemperatura3ValueLabel"));
    return r;
}

} // namespace zyl
