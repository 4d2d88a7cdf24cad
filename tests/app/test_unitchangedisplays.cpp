// A unit change shows every read-out's value in the new unit at once, with
// no new sample from the head: the last reading and the positioning target
// on each page that shows them, pages x units.

#include "app/mainform.h"
#include "app/pages/continuous/dcpage.h"
#include "app/pages/continuous/dppage.h"
#include "app/pages/dynamic/velocitypage.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/positioning/positioningpage.h"
#include "app/pages/straightness/straightnesspage.h"
#include "core/global.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/signalthread.h"
#include "measure/positioning/positioningtext.h"
#include "tests/support/formfixture.h"
#include "ui/controls/display.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLabel>

#include <cmath>

using namespace zyl;

namespace {

// Each value picks one read-out, and display(), shownUnit() and feed() branch on it to find the
// widget, the unit and the way a value gets in. Positioning has two values because its page has
// two displays, which are fed by different calls. A new value needs a case in display() and
// feed(), and in shownUnit() unless the page follows Dystans_Unit.
enum class Strona { Linear, PositioningReading, PositioningTarget, Straightness, Velocity, DP, DC };

// Registers the globals that the tests and feed() write before anything here changes them, then
// opens the window.
struct Fixture : testsupport::TFormFixture {
    Fixture()
    {
        globals.set(Is_System, false);
        globals.keep(Dystans_Unit);
        globals.keep(Predkosc_Unit);
        globals.keep(Typ_Pomiar);
        globals.keep(activePageMeasurementIndex);
        globals.keep(Is_Rotary_Pomiar);
        // Set after its keep() above and before openForm(), so the window is built with the flag
        // already off.
        Is_Rotary_Pomiar = false;
        openForm();
    }
};

// The display a page shows its reading in, and the value it should show.
TDisplay* display(TMainForm& f, Strona s)
{
    // Stays null for a value without a case below, and the function then returns null instead of
    // searching.
    QWidget* page = nullptr;
    const char* name = "";
    switch (s) {
    case Strona::Linear: page = f.pageOf<TLinearPage>(); name = "LinioweWyswietlaczDisplay"; break;
    case Strona::PositioningReading:
        page = f.pageOf<TPositioningPage>();
        name = "PozycjonowanieWyswietlaczMierzonaDisplay";
        break;
    case Strona::PositioningTarget:
        page = f.pageOf<TPositioningPage>();
        name = "PozycjonowanieWyswietlaczZadanaDisplay";
        break;
    case Strona::Straightness: page = f.pageOf<TStraightnessPage>(); name = "ProstoliniowoscWyswietlaczDisplay"; break;
    case Strona::Velocity: page = f.pageOf<TVelocityPage>(); name = "PredkoscWyswietlaczDisplay"; break;
    case Strona::DP: page = f.pageOf<TDPPage>(); name = "DPDistanceDisplay"; break;
    case Strona::DC: page = f.pageOf<TDCPage>(); name = "DCDistanceDisplay"; break;
    }
    // The search goes by object name and type together, so a renamed widget or one of another
    // class gives null. The test checks for that before it uses the display.
    return page ? page->findChild<TDisplay*>(QString::fromLatin1(name)) : nullptr;
}

// The unit the page shows its read-out in now.
TDystans_Unit shownUnit(Strona s)
{
    // Reads the globals at the moment of the call, so it has to be called after the new unit is
    // stored. Positioning and straightness get their unit through TypDystansUnit, while the
    // linear, DP and DC pages fall to the default and use Dystans_Unit as it is.
    switch (s) {
    case Strona::Velocity: return Predkosc_Unit.load();
    case Strona::PositioningReading:
    case Strona::PositioningTarget: return TypDystansUnit(_typ_dystans);
    case Strona::Straightness: return TypDystansUnit(_typ_dystans, false);
    default: return Dystans_Unit.load();
    }
}

// Hands the page one reading of `base` (mm, or mm/s for velocity).
void feed(TMainForm& f, Strona s, double base)
{
    TMeasuredValue w;
    // Both value fields get the same number, so the expected figure doesn't depend on which of
    // them a page's controller reads.
    w.Wartosc_Real = base;
    w.pozycjonowanie = base;
    w.signalOk = true;
    switch (s) {
    case Strona::Linear:
        // The measurement type is set in the global as well as in the reading, so the two agree
        // when the controller is called.
        Typ_Pomiar = _dystans;
        w.strona = TPage::Linear;
        w.typ = _dystans;
        f.pageOf<TLinearPage>()->controller().WyswietlanieWartoscPomiarowa(w);
        break;
    case Strona::PositioningReading:
        w.strona = TPage::Positioning;
        f.pageOf<TPositioningPage>()->controller().WyswietlanieWartoscPomiarowa(w);
        break;
    case Strona::PositioningTarget:
        // The target is no reading: it goes in as a plain number and `w` is left unused.
        f.pageOf<TPositioningPage>()->controller().ShowTargetPoint(base);
        break;
    case Strona::Straightness:
        // The method and the active page are set before the controller gets the reading, so it is
        // handled with both already in place.
        ProgramSettings().Prostoliniowosc_Metoda = _prost_3d;
        activePageMeasurementIndex = TPage::Straightness;
        w.strona = TPage::Straightness;
        f.pageOf<TStraightnessPage>()->controller().WyswietlanieWartoscPomiarowa(w);
        break;
    case Strona::Velocity:
        w.strona = TPage::Velocity;
        w.typ = _predkosc;
        f.pageOf<TVelocityPage>()->controller().WyswietlanieWartoscPomiarowa(w);
        break;
    case Strona::DP:
        activePageMeasurementIndex = TPage::DP;
        w.strona = TPage::DP;
        f.pageOf<TDPPage>()->controller().WyswietlanieWartoscPomiarowa(w);
        break;
    case Strona::DC:
        w.strona = TPage::DC;
        f.pageOf<TDCPage>()->controller().WyswietlanieWartoscPomiarowa(w);
        break;
    }
}

} // namespace

class TestUnitChangeDisplays : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readOutsFollowAUnitChange_data()
    {
        // The enums travel through the table as int, and the test casts them back.
        QTest::addColumn<int>("strona");
        QTest::addColumn<int>("jednostka");
        const std::pair<const char*, Strona> strony[] = {
            // The linear page shows dashes till its next reading in the new unit.
            {"positioning reading", Strona::PositioningReading},
            {"positioning target", Strona::PositioningTarget},
            {"straightness", Strona::Straightness},
            {"DP", Strona::DP},
            {"DC", Strona::DC},
        };
        const std::pair<const char*, TDystans_Unit> dlugosci[] = {{"um", _um}, {"inch", _inch}, {"mils", _mils}};
        for (const auto& [s, strona] : strony)
            for (const auto& [j, jednostka] : dlugosci) {
                // Positioning and straightness show positions in mm or inch.
                const bool pozycje = strona == Strona::PositioningReading || strona == Strona::PositioningTarget
                                     || strona == Strona::Straightness;
                // Leaves out um for the three position read-outs. That gives 3 x 2 rows for them
                // and 2 x 3 for DP and DC, 12 in all, with three velocity rows added below.
                if (!(pozycje && jednostka == _um))
                    QTest::addRow("%s, mm to %s", s, j) << int(strona) << int(jednostka);
            }
        const std::pair<const char*, TDystans_Unit> predkosci[] = {
            {"mm/min", _mm_min}, {"m/s", _m_s}, {"in/min", _inch_min}};
        for (const auto& [j, jednostka] : predkosci)
            QTest::addRow("velocity, mm/s to %s", j) << int(Strona::Velocity) << int(jednostka);
    }

    void readOutsFollowAUnitChange()
    {
        QFETCH(int, strona);
        QFETCH(int, jednostka);
        const Strona s = Strona(strona);
        // Velocity has a unit global of its own, so this flag decides which of the two globals the
        // test changes and later puts back.
        const bool predkosc = s == Strona::Velocity;
        Fixture fx;
        // Starting in mm and mm/s makes the number fed and the number shown the same, so the first
        // comparison needs no conversion.
        Dystans_Unit = _mm;
        Predkosc_Unit = _mm_s;
        fx.form->UstawJednostki();
        TDisplay* d = display(*fx.form, s);
        QVERIFY(d);

        const double base = 25.0;
        feed(*fx.form, s, base);
        // Shows that the reading reached the display. Without this, a later mismatch could come
        // from the feeding as well as from the unit change.
        QCOMPARE(d->Value(), base);

        // Configuration > Units > Apply, with no sample after it.
        (predkosc ? Predkosc_Unit : Dystans_Unit) = TDystans_Unit(jednostka);
        // The only call between the new unit and the check. Another feed() here would hide a
        // display that waits for its next sample.
        fx.form->UstawJednostki();
        // Converted from the base value, not from what the display showed before. For inch this is
        // 25 / 25.4 = 0.98425...
        const double want = DystToDystUnit(shownUnit(s), base);
        // The display shows its value to its own decimals.
        auto shows = [d](double v) { return std::fabs(d->Value() - v) <= 0.5 * std::pow(10.0, -d->Precision()) + 1e-12; };
        // Half a step of the last decimal is allowed. With a precision of 4 that is 0.00005, so
        // 0.9843 passes for 0.98425..., being off by about 0.000048. The 1e-12 takes up
        // floating-point error at the very edge.
        QVERIFY2(shows(want), qPrintable(QStringLiteral("%1 shown, %2 wanted").arg(d->Value()).arg(want)));

        // And back.
        (predkosc ? Predkosc_Unit : Dystans_Unit) = predkosc ? _mm_s : _mm;
        // The way back tells a kept base value from one converted out of the rounded figure: 0.98
        // inch would return as 24.892 mm, which misses 25 at one decimal or more.
        fx.form->UstawJednostki();
        QVERIFY2(shows(base), qPrintable(QString::number(d->Value())));
    }

    // The DP read-out names the unit it shows.
    void dpReadOutNamesItsUnit()
    {
        Fixture fx;
        Dystans_Unit = _mm;
        fx.form->UstawJednostki();
        // The reading goes in while the unit is still mm, so the label and the value below can
        // only be right if the unit change updated both.
        feed(*fx.form, Strona::DP, 25.4);
        auto* unit = fx.form->pageOf<TDPPage>()->findChild<QLabel*>("DPDistanceUnitLabel");
        QVERIFY(unit);
        Dystans_Unit = _inch;
        fx.form->UstawJednostki();
        QCOMPARE(unit->text(), DystUnitText(_inch));
        // 25.4 mm is exactly 1 inch, so the expected value is the same at any number of decimals
        // and needs no rounding margin.
        QCOMPARE(display(*fx.form, Strona::DP)->Value(), 1.0);
    }
};

QTEST_MAIN(TestUnitChangeDisplays)
#include "test_unitchangedisplays.moc"
