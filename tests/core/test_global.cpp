/*
 * Pins the starting values and stored numbers of the program-wide state, then checks the helpers
 * around it: enum conversion, name cleaning, object tracking, point positions and the locked value
 * holder. The later tests follow a positioning configuration from its setters through
 * ZaladujDoZmiennychGlobalnych into the global capture parameters, and, when a menu is installed,
 * into menu commands. Those globals and the installed menu pointer are shared by the whole
 * process, so a test sets the menu it needs before loading, and what one load wrote is still there
 * for the next test.
 */
#include "core/enums.h"
#include "core/geometry_types.h"
#include "core/global.h"
#include "core/poskonfig.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>
#include "link/headstate.h"

using namespace zyl;

// Values stored in files, settings and head frames.
static_assert(sizeof(TSampleRate) == 4);
// A rate carries its frequency as its value, while the enumerators in the asserts below are small
// ordinals. Inserting or reordering one ahead of a pinned one therefore stops the build instead of
// silently changing the meaning of numbers already stored.
static_assert(_100kHz == 100000 && _1kHz == 1000 && _50Hz == 50);
static_assert(_GB == 11 && _error_overheat == 12 && _Programowanie == 5);
static_assert(_zalicz_punkt_zdalnie == 9 && _w_tyl == 1 && _poz_pielgrzym_std == 3);
static_assert(_prost_pitch == 3 && _mapa_koperta_rozszerzona == 2 && _fft_ciagly == 1);
static_assert(_brak_polaczenia == 2 && _brak == 3 && _xyz == 2 && _scs_minus == 2);

// Runs first, before other tests change the globals.
TEST(GlobalInitialValues, MatchTheProgramStart)
{
    EXPECT_EQ(Jezyk_ID, QStringLiteral("en"));
    EXPECT_EQ(clLightGray, 0x00DDDDDD);
    EXPECT_EQ(Typ_Komunikat.load(), _error_polaczenie);
    EXPECT_EQ(typ_pomiaru_rownoleglosc, _brak);
    EXPECT_EQ(prostoliniowosc_domierzany_punkt, -1);
    EXPECT_EQ(Usrednianie3D.load(), 5);
    EXPECT_EQ(Zakres_Wskaznik_Max.load(), 1);
    EXPECT_EQ(XY_Delta_X.load(), 1000);
    EXPECT_EQ(XY_Delta_Y.load(), 2000);
    EXPECT_EQ(XY_Moc_Y.load(), 25);
    EXPECT_TRUE(SniffZapis && SniffFiltrSYS && !SniffFiltrDane);
    EXPECT_EQ(ProstoliniowoscZnakKorekrty.load(), 1);
    EXPECT_EQ(ProstoliniowoscCzasUsredeniania3D, 3);
    EXPECT_EQ(straightness3DAvg.load(), _s3d_avg_normal);
    EXPECT_DOUBLE_EQ(wartosc_r.load(), 30.0);
    EXPECT_EQ(SampleRate.load(), _1kHz);
    EXPECT_TRUE(analiza_ramki_dynamic.load());
    EXPECT_FALSE(analiza_danych_dynamic.load());
    EXPECT_EQ(Read_Bufor_Dynamic.size(), 160667u);
    EXPECT_EQ(Dynamic3DBuffer.size(), 160567u);
    // Index 160666 is the last of the 160667 elements, so this looks at the far end of the buffer.
    EXPECT_EQ(Read_Bufor_Dynamic[160666], 0);
    EXPECT_TRUE(NewMeasurement && noref && XYZOptykaKalibracjaTest);
    EXPECT_EQ(KonfPoz, nullptr);
}

TEST(Enums, CheckedConversionRejectsUnknownValues)
{
    struct Case { long long v; TNorma want; };
    // The second argument is what comes back for a number that has no enumerator: 11 is _GB and
    // passes through, -1 gives _VDI. The input is a long long, so a negative number reaches the
    // check unchanged.
    for (const Case& c : {Case{0, _ISO_2014}, Case{11, _GB}, Case{12, _VDI}, Case{-1, _VDI}})
        EXPECT_EQ(toEnum<TNorma>(c.v, _VDI), c.want) << c.v;
    EXPECT_EQ(toEnum<TSampleRate>(20000, _50Hz), _20kHz);
    EXPECT_EQ(toEnum<TSampleRate>(3, _50Hz), _50Hz);      // an ordinal is not a rate
    // The rates leave gaps between them, so comparing against the smallest and largest would not
    // be enough: 999 lies between 50 and 100000 and must still give the fallback.
    EXPECT_EQ(toEnum<TSampleRate>(999, _100Hz), _100Hz);
    EXPECT_FALSE(isEnumValue<TPomiar_Akcja>(10));
    EXPECT_TRUE(isEnumValue<TStanLasera>(5));
}

TEST(RemoveSpecChar, ReplacesEverythingButAsciiAlnumAndUnderscore)
{
    struct Case { QString in; QString want; };
    // In the second case the three underscores after c come from the hyphen, from U+0105 and from
    // the underscore already there: runs are not merged. The row of neighbours holds the
    // characters just before and after 0-9, A-Z and a-z, where a comparison off by one would let a
    // character through.
    const std::vector<Case> cases = {
        {QString(), QString()},
        {QStringLiteral("a b.c-\u0105_1"), QStringLiteral("a_b_c___1")},
        {QStringLiteral("Az09_zZ"), QStringLiteral("Az09_zZ")},
        // Neighbours of the kept ranges.
        {QStringLiteral("/:@[`{"), QStringLiteral("______")},
        {QString(QChar(0)), QStringLiteral("_")},
        // Full-width digit, Polish capitals.
        {QStringLiteral("\uFF10\u0141\u017B"), QStringLiteral("___")},
        // Outside the BMP: two UTF-16 units, two underscores.
        {QStringLiteral("x\U0001F600y"), QStringLiteral("x__y")},
    };
    for (const Case& c : cases) {
        const QString out = RemoveSpecChar(c.in);
        EXPECT_EQ(out, c.want) << c.in.toStdString();
        // Sizes count UTF-16 units. The replacement is one for one, so the result is as long as
        // the input even when one visible character takes two units.
        EXPECT_EQ(out.size(), c.in.size());
    }
}

TEST(IsForm, FollowsTheLifeOfTheObject)
{
    // A default-constructed QPointer holds null, which counts as no form.
    QPointer<QObject> none;
    EXPECT_FALSE(Is_Form(none));

    auto* dialog = new QObject;
    QPointer<QObject> held(dialog);
    // A second, independent pointer to the same object. QPointer owns nothing; the QObject
    // destructor clears each one watching it, so both must report false after the delete although
    // neither was assigned.
    QPointer<QObject> stale(dialog);
    EXPECT_TRUE(Is_Form(held));
    delete dialog;
    EXPECT_FALSE(Is_Form(held));
    EXPECT_FALSE(Is_Form(stale));

    // Freed by its parent.
    auto* parent = new QObject;
    // The parent owns this object and deletes it in its own destructor, so the test must not
    // delete it itself.
    QPointer<QObject> child(new QObject(parent));
    EXPECT_TRUE(Is_Form(child));
    delete parent;
    EXPECT_FALSE(Is_Form(child));
}

TEST(StraightnessDistanceCoordinate, PositionsAndEnd)
{
    struct Case {
        double start, end, interval;
        int n;
        int sign;
        double pos;
        bool reached;
    };
    // A position is start + sign * interval * n: from 100 down to 0 in steps of 10, point 3 lies
    // at 100 - 30 = 70. The end counts as reached at the end position or beyond it in the
    // direction of travel, so point 11 at -10 still reports true.
    const std::vector<Case> cases = {
        {5, 5, 1, 0, +1, 5, true},            // equal ends: +1, point 0 is the end
        {100, 0, 10, 3, -1, 70, false},
        {100, 0, 10, 9, -1, 10, false},
        {100, 0, 10, 10, -1, 0, true},
        {100, 0, 10, 11, -1, -10, true},      // passed
        {0, 100, 10, 9, +1, 90, false},
        {0, 100, 10, 10, +1, 100, true},
        {-50, -20, 10, 3, +1, -20, true},
        // 3 x 0.3 is 0.8999999999999999 in binary: still the end, not one
        // point short of it.
        {0, 0.9, 0.3, 2, +1, 0.6, false},
        {0, 0.9, 0.3, 3, +1, 0.3 * 3, true},
        {0.9, 0, 0.3, 3, -1, 0.9 - 0.3 * 3, true},
        {0.9, 0, 0.3, 2, -1, 0.9 - 0.3 * 2, false},
    };
    for (const Case& c : cases) {
        TStraightnessDistanceCoordinate s{c.start, c.end, c.interval};
        SCOPED_TRACE(testing::Message() << c.start << "->" << c.end << " step " << c.interval
                                        << " n=" << c.n);
        EXPECT_EQ(s.DirectionSign(), c.sign);
        // This comparison allows a few units in the last place, which is next to nothing around
        // zero. Going from 0.9 down to 0, point 3 leaves a residue of about 1.1e-16, so the table
        // writes the expected value as the same expression and not as 0.
        EXPECT_DOUBLE_EQ(s.GetPositionOfPoint(c.n), c.pos);
        EXPECT_EQ(s.IsPointReachedEndPosition(c.n), c.reached);
    }
}

TEST(Guarded, SnapshotsAreNeverTorn)
{
    // The writer stores the same number in both halves, so a pair whose halves differ can only be
    // a mix of two writes.
    Guarded<std::array<double, 2>> angles;
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; i < 200000; ++i)
            angles.set({double(i), double(i)});
        // Set after the last write, which ends the reading loop below. It is atomic because both
        // threads use it.
        stop = true;
    });
    int torn = 0;
    while (!stop) {
        const auto a = angles.get();
        torn += a[0] != a[1];
    }
    // The thread uses locals of this test by reference and must have ended before they go out of
    // scope; destroying a joinable std::thread would also end the program.
    writer.join();
    EXPECT_EQ(torn, 0);
}

TEST(Guarded, ElementAccessChecksTheIndex)
{
    // Valid indexes run from 0 to 335. A write outside them returns false and stores nothing, and
    // a read outside them gives 0.
    Guarded<std::array<std::uint8_t, DaneKalibracjaSize>> bytes;
    EXPECT_TRUE(bytes.setAt(335, std::uint8_t(7)));
    EXPECT_FALSE(bytes.setAt(336, std::uint8_t(9)));
    EXPECT_FALSE(bytes.setAt(-1, std::uint8_t(9)));
    EXPECT_EQ(bytes.at(335), 7);
    EXPECT_EQ(bytes.at(336), 0);
    EXPECT_EQ(bytes.at(-1), 0);
    // An unsigned index must find the same element as a signed one.
    EXPECT_EQ(bytes.at(335u), 7);
}

// ------------------------------------------------------------ positioning configuration

namespace {

// Behaves like the main window's menu: the capture and target commands are
// radio items, the others toggle their check mark. Records every command.
class FakeMenu : public IPositioningMenu {
public:
    // An item missing from the map counts as unchecked. isChecked looks it up with find, so asking
    // adds no entry.
    std::map<TPositioningMenuItem, bool> checked;
    // Kept in call order, so a test can compare the sequence as well as the set of commands.
    std::vector<TPositioningMenuItem> runs;

    bool isChecked(TPositioningMenuItem item) const override
    {
        const auto it = checked.find(item);
        return it != checked.end() && it->second;
    }
    void run(TPositioningMenuItem item) override
    {
        runs.push_back(item);
        switch (item) {
        case TPositioningMenuItem::ManualAccept:
        case TPositioningMenuItem::AutomaticAccept:
            // Both marks of the pair are rewritten from the chosen item, so running the same
            // command twice leaves it checked.
            checked[TPositioningMenuItem::ManualAccept] = item == TPositioningMenuItem::ManualAccept;
            checked[TPositioningMenuItem::AutomaticAccept] = item == TPositioningMenuItem::AutomaticAccept;
            break;
        case TPositioningMenuItem::PointsFromList:
        case TPositioningMenuItem::AutomaticPoints:
            checked[TPositioningMenuItem::PointsFromList] = item == TPositioningMenuItem::PointsFromList;
            checked[TPositioningMenuItem::AutomaticPoints] = item == TPositioningMenuItem::AutomaticPoints;
            break;
        default:
            // A missing entry starts as false, so the first run checks the item and the second
            // unchecks it. Code that loads a configuration must therefore compare with isChecked
            // before running one of these.
            checked[item] = !checked[item];
        }
    }
};

class MenuInstalled : public testing::Test {
protected:
    void SetUp() override { setPositioningMenu(&menu); }
    // The menu is a member of the fixture and dies with it, so the program-wide pointer has to be
    // cleared first or a later load would call into a destroyed object.
    void TearDown() override { setPositioningMenu(nullptr); }
    FakeMenu menu;
};

} // namespace

TEST(PozycjonowanieKonfiguracja, DefaultsOfBothAxisKinds)
{
    const auto lin = TPozycjonowanieKonfiguracja::liniowa();
    const auto rot = TPozycjonowanieKonfiguracja::obrotowa();
    EXPECT_EQ(lin.Usrednianie3D(), 3);
    EXPECT_EQ(rot.Usrednianie3D(), 0);
    EXPECT_DOUBLE_EQ(lin.MinimalnyOdstep(), 0.8);
    EXPECT_DOUBLE_EQ(rot.MinimalnyOdstep(), 3600);
    EXPECT_DOUBLE_EQ(lin.Drgania(), 0.02);
    EXPECT_DOUBLE_EQ(rot.Drgania(), 90);
    EXPECT_EQ(lin.CzasPostoju(), 10);
    EXPECT_EQ(rot.CzasPostoju(), 40);
    EXPECT_DOUBLE_EQ(lin.DopuszczalnyBlad(), 0.8);
    EXPECT_DOUBLE_EQ(rot.DopuszczalnyBlad(), 1800);
    EXPECT_DOUBLE_EQ(lin.Zaokraglenie(), 1);
    EXPECT_DOUBLE_EQ(rot.Zaokraglenie(), 0);
    // These settings start out the same for both axis kinds.
    for (const auto& k : {lin, rot}) {
        EXPECT_EQ(k.LiczbaCykli(), 3);
        EXPECT_TRUE(k.AutomatycznaZmianaZnaku());
        EXPECT_FALSE(k.KasujNajazd() || k.KorekcjaWartosci() || k.StopPoKazdymCyklu() ||
                     k.Pomiar3D() || k.PomiarWPrzod() || k.RozszerzonyRaport());
        EXPECT_EQ(k.ZaliczaniePunktow(), 0);
        EXPECT_EQ(k.MetodaPomiaru(), 0);
    }
}

TEST(PozycjonowanieKonfiguracja, KopiujCopiesEveryField)
{
    TPozycjonowanieKonfiguracja src;
    // The values set here differ from the rotary defaults pinned in the test above, such as 7
    // against 0 for averaging and 5 against 3 for cycles, so a field left uncopied cannot match by
    // chance. A new field needs a line here with a value unlike its default.
    src.setPointAcceptance(1);
    src.setPunkty(1);
    src.setClearApproach(true);
    src.setKorekcjaWartosci(true);
    src.setStopAfterEachCycle(true);
    src.setMeasurement3D(true);
    src.setAveraging3D(7);
    src.setMeasurementForward(true);
    src.setAutomaticSignChange(false);
    src.setMeasurementMethod(2);
    src.setCycleCount(5);
    src.setMinimumSpacing(1.5);
    src.setVibration(0.5);
    src.setStandstillTime(33);
    src.setPermissibleError(2.5);
    src.setRounding(0.25);
    src.setExtendedReport(true);
    auto dst = TPozycjonowanieKonfiguracja::obrotowa();
    // Stops the test if the two are equal already, since the equality after the copy would then
    // prove nothing.
    ASSERT_FALSE(dst == src);
    src.Kopiuj(dst);
    EXPECT_TRUE(dst == src);
}

TEST(PozycjonowanieKonfiguracja, LinearWindowIsHalfTheRoundingStepToFourDecimals)
{
    setPositioningMenu(nullptr);  // no menu: only the capture settings change
    struct Case { double zaokraglenie; double want; };
    // Halves go to the even neighbour: 0.0003 / 2 is 1.5 steps of 0.0001 and becomes 2 steps,
    // 0.0005 / 2 is 2.5 steps and becomes 2 as well, where rounding halves up would give 0.0003.
    const std::vector<Case> cases = {
        {0.00015, 0.0001},  // 0.000075
        {1.0, 0.5},
        {0.0003, 0.0002},   // 0.00015: halfway, to the even multiple
        {0.0005, 0.0002},   // 0.00025: halfway, to the even multiple
        {0.005, 0.0025},
        {0.123, 0.0615},
    };
    for (const Case& c : cases) {
        auto k = TPozycjonowanieKonfiguracja::liniowa();
        k.setRounding(c.zaokraglenie);
        k.setMinimumSpacing(77);      // linear spacing and error do not enter the capture
        k.setPermissibleError(88);
        k.ZaladujDoZmiennychGlobalnych(false);
        EXPECT_EQ(Pozycjonowanie_Punkt_Min_Odstep.load(), c.want) << c.zaokraglenie;
        EXPECT_EQ(Pozycjonowanie_Punkt_Dopuszczalny_Blad.load(), c.want) << c.zaokraglenie;
        // The rounding step itself is passed on as set; only the window derived from it is
        // rounded, so 0.00015 arrives unchanged.
        EXPECT_EQ(Pozycjonowanie_Punkt_Zaokraglenia.load(), c.zaokraglenie);
    }
}

TEST(PozycjonowanieKonfiguracja, RotaryWindowIsHalfTheSettingsToTwoDecimals)
{
    setPositioningMenu(nullptr);
    auto k = TPozycjonowanieKonfiguracja::obrotowa();
    // With true the window comes from the spacing and the permissible error, each halved on its
    // own: 3600 gives 1800 and 1800 gives 900. The rotary rounding step is 0 by default and could
    // not supply a window as it does for a linear axis.
    k.ZaladujDoZmiennychGlobalnych(true);
    EXPECT_EQ(Pozycjonowanie_Punkt_Min_Odstep.load(), 1800.0);
    EXPECT_EQ(Pozycjonowanie_Punkt_Dopuszczalny_Blad.load(), 900.0);

    k.setMinimumSpacing(2.015);    // 1.0075 -> 1.01
    k.setPermissibleError(0.025);   // 0.0125 -> 0.01 (halfway, even)
    k.ZaladujDoZmiennychGlobalnych(true);
    EXPECT_EQ(Pozycjonowanie_Punkt_Min_Odstep.load(), 1.01);
    EXPECT_EQ(Pozycjonowanie_Punkt_Dopuszczalny_Blad.load(), 0.01);
}

TEST(PozycjonowanieKonfiguracja, CaptureParametersFollowTheFields)
{
    setPositioningMenu(nullptr);
    TPozycjonowanieKonfiguracja k;
    k.setMeasurement3D(true);
    k.setAveraging3D(4);
    k.setMeasurementForward(true);
    k.setMeasurementMethod(0x101);  // only the low byte selects the method
    k.setCycleCount(6);
    k.setVibration(0.03);
    k.setStandstillTime(25);
    k.setExtendedReport(true);
    k.ZaladujDoZmiennychGlobalnych(false);
    EXPECT_TRUE(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load());
    EXPECT_EQ(Pozycjonowanie_Punkt3D_Usednianie.load(), 4);
    EXPECT_TRUE(Pozycjonowanie_Pomiar_Jednokierunkowy.load());
    // 0x101 is 257; its low byte is 1, and that has to arrive as the pendulum method.
    EXPECT_EQ(int(Pozycjonowanie_Metoda.load()), int(_poz_pendulum));
    EXPECT_EQ(Pozycjonowanie_Liczba_Cykl.load(), 6);
    EXPECT_EQ(Pozycjonowanie_Punkt_Drgania.load(), 0.03);
    // The standstill time is taken over as the number of checks without conversion: 25 in, 25 out.
    EXPECT_EQ(Pozycjonowanie_Punkt_Liczba_Sprawdzen.load(), 25);
    EXPECT_TRUE(Pozycjonowanie_Rozszerzony_Raport.load());

    // The globals still hold the values of the load above, so this shows that a load also writes
    // false and 0 back and does not merely switch things on.
    TPozycjonowanieKonfiguracja{}.ZaladujDoZmiennychGlobalnych(false);
    EXPECT_FALSE(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load());
    EXPECT_EQ(int(Pozycjonowanie_Metoda.load()), int(_poz_liniowa));
}

TEST_F(MenuInstalled, MenuAgreesWithTheConfigurationAndStaysSoWhenLoadedTwice)
{
    // Start from a menu that disagrees everywhere.
    menu.checked = {{TPositioningMenuItem::ManualAccept, true},
                    {TPositioningMenuItem::AutomaticPoints, true},
                    {TPositioningMenuItem::KasujNajazd, false},
                    {TPositioningMenuItem::KorekcjaWartosci, true},
                    {TPositioningMenuItem::StopPoKazdymCyklu, false},
                    {TPositioningMenuItem::AutomatycznaZmianaZnaku, true}};
    // Each of the six settings below is the opposite of the menu's state. AutomaticAccept and
    // PointsFromList are missing from the map and so start unchecked.
    TPozycjonowanieKonfiguracja k;
    k.setPointAcceptance(1);
    k.setPunkty(1);
    k.setClearApproach(true);
    k.setKorekcjaWartosci(false);
    k.setStopAfterEachCycle(true);
    k.setAutomaticSignChange(false);

    k.ZaladujDoZmiennychGlobalnych(false);
    const std::vector<TPositioningMenuItem> first = {
        TPositioningMenuItem::AutomaticAccept, TPositioningMenuItem::PointsFromList,
        TPositioningMenuItem::KasujNajazd, TPositioningMenuItem::KorekcjaWartosci,
        TPositioningMenuItem::StopPoKazdymCyklu, TPositioningMenuItem::AutomatycznaZmianaZnaku};
    // Compares order and count too: capture first, then targets, then the four toggles, each run
    // once.
    EXPECT_EQ(menu.runs, first);

    const auto agree = [&] {
        EXPECT_TRUE(menu.isChecked(TPositioningMenuItem::AutomaticAccept));
        EXPECT_TRUE(menu.isChecked(TPositioningMenuItem::PointsFromList));
        EXPECT_TRUE(menu.isChecked(TPositioningMenuItem::KasujNajazd));
        EXPECT_FALSE(menu.isChecked(TPositioningMenuItem::KorekcjaWartosci));
        EXPECT_TRUE(menu.isChecked(TPositioningMenuItem::StopPoKazdymCyklu));
        EXPECT_FALSE(menu.isChecked(TPositioningMenuItem::AutomatycznaZmianaZnaku));
    };
    agree();

    // Second load: only the capture command runs again; nothing flips back.
    menu.runs.clear();
    // Clearing the record left the check marks alone, so the menu now agrees with the
    // configuration. A toggle run again would flip to the wrong state, hence toggles that agree
    // are skipped, and so is the points list once checked.
    k.ZaladujDoZmiennychGlobalnych(false);
    EXPECT_EQ(menu.runs, std::vector<TPositioningMenuItem>{TPositioningMenuItem::AutomaticAccept});
    agree();
}

TEST_F(MenuInstalled, GeneratedTargetsAndManualCaptureAlwaysRunTheirCommands)
{
    menu.checked = {{TPositioningMenuItem::ManualAccept, true},
                    {TPositioningMenuItem::AutomaticPoints, true},
                    {TPositioningMenuItem::AutomatycznaZmianaZnaku, true}};
    TPozycjonowanieKonfiguracja k;  // manual capture, generated targets, toggles as the menu
    k.ZaladujDoZmiennychGlobalnych(true);
    // Both commands run although their items are checked already, unlike PointsFromList in the
    // test above. The toggles agree with the configuration, so none of them appears.
    EXPECT_EQ(menu.runs, (std::vector<TPositioningMenuItem>{TPositioningMenuItem::ManualAccept,
                                                   TPositioningMenuItem::AutomaticPoints}));
}
