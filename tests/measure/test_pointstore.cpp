#include "measure/positioning/pointstore.h"

#include "core/global.h"
#include "core/mathunit.h"
#include "core/messenger.h"
#include "core/poskonfig.h"
#include "measure/positioning/offaxis.h"
#include "measure/positioning/statistics.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <vector>

using namespace zyl;

namespace {

constexpr double N = kNotMeasuredYet;

class PointStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        setMessenger(&msg);
        usrednianie_x_3d.store(0.0);
        usrednianie_y_3d.store(0.0);
    }
    void TearDown() override { setMessenger(nullptr); }

    static TPunkt TargetStats(std::initializer_list<double> d)
    {
        TPunkt p;
        for (double v : d)
            p.Add().Dystans = v;
        return p;
    }

    // A run from (Dystans, Xa, Xr) triples; the transverse passes are copies.
    static void DodajCykl(TCykl& cykl, const std::vector<TP>& pts)
    {
        TC& run = cykl.Add();
        for (const TP& p : pts) {
            run.Punkt.Add(p);
            run.Punkt_X.Add(p);
            run.Punkt_Y.Add(p);
        }
    }

    static QByteArray Zapis(const TCykl& cykl)
    {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        cykl.SaveToStream(b, RunLayout{TCaptureMode::positioning, true});
        return b.data();
    }

    int Bledy() const
    {
        int n = 0;
        for (const auto& a : msg.asked)
            n += a.kind == TMsgKind::Error;
        return n;
    }

    TScriptedMessenger msg;
};

// --------------------------------------------------------------- clearing

TEST_F(PointStore, ClearingPreparesTheRunsOfTheMethod)
{
    struct Case {
        TPozycjonowanie_Metoda metoda;
        int liczba;
        bool automatyczne;
        int cykle;
        int cele;
    };
    const Case cases[] = {
        {_poz_liniowa, 5, false, 1, 3},     {_poz_liniowa, 5, true, 1, 0},
        {_poz_pendulum, 5, false, 5, 3},    {_poz_pielgrzym_eff, 2, true, 2, 0},
        {_poz_pielgrzym_std, 0, false, 0, 3}, {_poz_pendulum, -2, false, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.metoda) << " L=" << c.liczba);
        TPunkt punkty = TargetStats({0, 10, 20});
        TCykl cykl;
        DodajCykl(cykl, {{0, 1, 2}});
        DodajCykl(cykl, {});
        TPositioningOptions o;
        o.Method = c.metoda;
        o.LiczbaCykli = c.liczba;
        o.AutomaticPoints = c.automatyczne;
        PomiarPozycjonowanieKasuj(punkty, cykl, o);
        EXPECT_EQ(cykl.Count(), c.cykle);
        for (int i = 0; i < cykl.Count(); ++i)
            EXPECT_EQ(cykl[i].Punkt.Count(), 0);
        EXPECT_EQ(punkty.Count(), c.cele);
    }
}

// --------------------------------------------------------------- storing

TEST_F(PointStore, ForwardAndReversePointsOfALinearRun)
{
    const TPunkt punkty = TargetStats({0, 10, 20});
    TCykl cykl;
    cykl.Add();
    TPositioningOptions o;

    // The first target is the zero of the test whatever the reading.
    ASSERT_TRUE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 0, _w_przod, 0.004, o));
    ASSERT_TRUE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 1, _w_przod, 10.003, o));
    const TC& run = cykl[0];
    EXPECT_EQ(run.Punkt[0], (TP{0, 0.0, N}));
    EXPECT_EQ(run.Punkt[1].Dystans, 10.0);
    EXPECT_NEAR(run.Punkt[1].Xa, 0.003, 1e-12);
    EXPECT_EQ(run.Punkt[1].Xr, N);
    // Transverse passes follow the main pass but keep their zeros.
    EXPECT_EQ(run.Punkt_X.Count(), 2);
    EXPECT_EQ(run.Punkt_Y[1], TP{});

    ASSERT_TRUE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 1, _w_tyl, 9.998, o));
    EXPECT_NEAR(run.Punkt[1].Xr, -0.002, 1e-12);
    EXPECT_EQ(run.Punkt.Count(), 2);
    ASSERT_TRUE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 0, _w_tyl, 0.001, o));
    // The reverse value of the first point is not zeroed.
    EXPECT_NEAR(run.Punkt[0].Xr, 0.001, 1e-12);
    EXPECT_EQ(Bledy(), 0);
}

TEST_F(PointStore, ValueCorrectionUsesTheConfirmedTarget)
{
    const TPunkt punkty = TargetStats({0, 10});
    TCykl cykl;
    cykl.Add();
    TPositioningOptions o;
    o.KorekcjaWartosci = true;
    std::vector<double> asked;
    o.AskTarget = [&](double t) {
        asked.push_back(t);
        return t + 0.5;
    };
    ASSERT_TRUE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 0, _w_przod, 0.6, o));
    ASSERT_TRUE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 1, _w_przod, 10.3, o));
    ASSERT_TRUE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 1, _w_tyl, 10.7, o));
    EXPECT_EQ(asked, (std::vector<double>{0.0, 10.0, 10.0}));
    // With value correction the first point keeps reading minus confirmed target.
    EXPECT_NEAR(cykl[0].Punkt[0].Xa, 0.1, 1e-12);
    EXPECT_NEAR(cykl[0].Punkt[1].Xa, -0.2, 1e-12);
    EXPECT_NEAR(cykl[0].Punkt[1].Xr, 0.2, 1e-12);
    // Stored against the target, not against what was confirmed.
    EXPECT_EQ(cykl[0].Punkt[1].Dystans, 10.0);
}

TEST_F(PointStore, MirroredTestStoresOperatorCoordinates)
{
    // Targets 0, -10, -20 with start point 0 and the second point below it:
    // during the run the list holds them in the head's coordinates.
    const double s = 0.0;
    const TPunkt punkty = TargetStats({0, 10, 20});
    TCykl cykl;
    cykl.Add();
    TPositioningOptions o;
    o.WithStraightness = true;
    o.PozKorygujWyswietlanie = [s](double x) { return 2.0 * s - x; };
    o.PozKorygujZnak = [](double x) { return -x; };

    usrednianie_x_3d.store(0.011);
    usrednianie_y_3d.store(-0.022);
    ASSERT_TRUE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 0, _w_przod, 0.0, o));
    ASSERT_TRUE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 1, _w_przod, 10.002, o));
    const TC& run = cykl[0];
    EXPECT_EQ(run.Punkt[1].Dystans, -10.0);
    EXPECT_NEAR(run.Punkt[1].Xa, -0.002, 1e-12);
    // Transverse: the position in the operator's coordinates, the averages
    // of the moment.
    EXPECT_NEAR(run.Punkt_X[1].Dystans, -10.002, 1e-12);
    EXPECT_NEAR(run.Punkt_Y[1].Dystans, -10.002, 1e-12);
    EXPECT_EQ(run.Punkt_X[1].Xa, 0.011);
    EXPECT_EQ(run.Punkt_Y[1].Xa, -0.022);
    EXPECT_EQ(run.Punkt_X[1].Xr, 0.0);

    usrednianie_x_3d.store(0.033);
    usrednianie_y_3d.store(0.044);
    ASSERT_TRUE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 1, _w_tyl, 9.999, o));
    EXPECT_NEAR(run.Punkt[1].Xr, 0.001, 1e-12);
    EXPECT_EQ(run.Punkt_X[1].Xr, 0.033);
    EXPECT_EQ(run.Punkt_Y[1].Xr, 0.044);
    EXPECT_EQ(run.Punkt_X[1].Xa, 0.011);
}

// --------------------------------------------------------------- rotary correction

class RotaryStore : public PointStore {
protected:
    void SetUp() override
    {
        PointStore::SetUp();
        // Optics 40 mm off the axis.
        gen.SetXMinusAlpha(40.0 * std::sin(-45.0 * kDeg));
        gen.SetX0(0.0);
        gen.SetXPlusAlpha(40.0 * std::sin(45.0 * kDeg));
        gen.Init();
        gen.ChangeStartPoint(45.0);
        gen.SetOffsetOfPerpendicularAxis(123.0); // left over from an earlier test
        o.Rotary = true;
        o.AngularOpticsFactor = 30.0;
        o.OffAxis = &gen;
    }

    // The correction computed from the geometry: the perpendicular
    // displacement at the angle against the one at the first target.
    double Korekta(double katSek, double katSek0) const
    {
        const double d = 40.0 * std::cos(Sec2Deg(katSek) * kDeg) - 40.0 * std::cos(Sec2Deg(katSek0) * kDeg);
        return Rad2Sek(std::atan(d * 2.28128e-6 / 30.0));
    }

    static constexpr double kDeg = std::numbers::pi / 180.0;
    TOffAxisGenerator gen;
    TPositioningOptions o;
};

TEST_F(RotaryStore, FirstPointSetsTheReferenceAndLaterPointsAreCorrected)
{
    const TPunkt punkty = TargetStats({0, 324000, 648000}); // 0, 90, 180 degrees
    TCykl cykl;
    cykl.Add();
    ASSERT_TRUE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 0, _w_przod, 3.0, o));
    EXPECT_NEAR(gen.OffsetOfPerpendicularAxis(), 40.0, 1e-9);
    EXPECT_EQ(cykl[0].Punkt[0].Xa, 0.0);

    ASSERT_TRUE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 1, _w_przod, 324002.0, o));
    ASSERT_TRUE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 2, _w_przod, 648001.0, o));
    ASSERT_TRUE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 2, _w_tyl, 647999.0, o));
    EXPECT_NEAR(cykl[0].Punkt[1].Xa, 2.0 - Korekta(324000, 0), 1e-9);
    EXPECT_NEAR(cykl[0].Punkt[2].Xa, 1.0 - Korekta(648000, 0), 1e-9);
    EXPECT_NEAR(cykl[0].Punkt[2].Xr, -1.0 - Korekta(648000, 0), 1e-9);
    // The correction is real: 80 mm across gives several arcseconds.
    EXPECT_GT(std::fabs(Korekta(648000, 0)), 1.0);
    EXPECT_EQ(Bledy(), 0);
}

TEST_F(RotaryStore, ValueCorrectionCorrectsBothDirectionsAlike)
{
    const TPunkt punkty = TargetStats({0, 648000});
    TCykl cykl;
    cykl.Add();
    o.KorekcjaWartosci = true;
    o.AskTarget = [](double t) { return t; };
    ASSERT_TRUE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 0, _w_przod, 0.0, o));
    // The reference belongs to this test, not to the one before.
    EXPECT_NEAR(gen.OffsetOfPerpendicularAxis(), 40.0, 1e-9);
    ASSERT_TRUE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 1, _w_przod, 648001.0, o));
    ASSERT_TRUE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 1, _w_tyl, 648001.0, o));
    // The same reading both ways: no reversal appears from the correction.
    EXPECT_DOUBLE_EQ(cykl[0].Punkt[1].Xa, cykl[0].Punkt[1].Xr);
    EXPECT_NEAR(cykl[0].Punkt[1].Xa, 1.0 - Korekta(648000, 0), 1e-9);
}

TEST_F(RotaryStore, CorrectionWithoutItsInputsGivesNoResult)
{
    struct Case {
        const char* name;
        bool generator;
        double wsp;
    };
    const Case cases[] = {
        {"zero coefficient", true, 0.0},
        {"coefficient not a number", true, std::numeric_limits<double>::quiet_NaN()},
        {"no generator", false, 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msg.asked.clear();
        EXPECT_FALSE(RotKorygujOptykeKatowa(5.0, 324000.0, c.generator ? &gen : nullptr, c.wsp).has_value());
        EXPECT_EQ(Bledy(), 1);

        // The store keeps the point, uncorrected, and says it could not correct it.
        const TPunkt punkty = TargetStats({0, 324000});
        TCykl cykl;
        cykl.Add();
        o.AngularOpticsFactor = c.wsp;
        o.OffAxis = c.generator ? &gen : nullptr;
        msg.asked.clear();
        EXPECT_FALSE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 0, _w_przod, 1.0, o));
        EXPECT_FALSE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 1, _w_przod, 324002.5, o));
        EXPECT_FALSE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, 0, 1, _w_tyl, 324001.5, o));
        ASSERT_EQ(cykl[0].Punkt.Count(), 2);
        EXPECT_EQ(cykl[0].Punkt[0].Xa, 0.0);
        EXPECT_EQ(cykl[0].Punkt[1].Xa, 2.5);
        EXPECT_EQ(cykl[0].Punkt[1].Xr, 1.5);
        EXPECT_EQ(Bledy(), 3);
    }
}

TEST_F(RotaryStore, AGeneratorThatIsNotSetUpCorrectsNothing)
{
    TOffAxisGenerator leer; // amplitude 0: optics on the axis or no path dialog
    EXPECT_EQ(RotKorygujOptykeKatowa(5.0, 324000.0, &leer, 30.0), 5.0);
    EXPECT_EQ(Bledy(), 0);
}

// --------------------------------------------------------------- faults of the indices

TEST_F(PointStore, PointsThatDoNotFitTheStoresChangeNothing)
{
    struct Case {
        const char* name;
        int targets;  // targets in the list
        int c, p;
        TKierunek_Pomiar k;
        bool kurzeX;  // run 0's transverse passes one point short
    };
    const Case cases[] = {
        {"first run without targets", 0, 0, 0, _w_przod, false},
        {"target beyond the list", 2, 0, 2, _w_przod, false},
        {"negative point", 3, 0, -1, _w_przod, false},
        {"run beyond the store", 3, 2, 1, _w_przod, false},
        {"negative run", 3, -1, 1, _w_przod, false},
        {"forward point skipping one", 3, 0, 2, _w_przod, false},
        {"forward point already there", 3, 0, 0, _w_przod, false},
        {"reverse without a forward point", 3, 0, 1, _w_tyl, false},
        {"transverse passes shorter, forward", 3, 0, 1, _w_przod, true},
        {"transverse passes shorter, reverse", 3, 0, 0, _w_tyl, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPunkt punkty;
        for (int i = 0; i < c.targets; ++i)
            punkty.Add().Dystans = 10.0 * i;
        TCykl cykl;
        DodajCykl(cykl, {{0, 0, N}});
        cykl.Add();
        if (c.kurzeX)
            cykl[0].Punkt_X.Delete(0);
        const QByteArray przed = Zapis(cykl);
        TPositioningOptions o;
        o.WithStraightness = true;
        bool pytano = false;
        o.KorekcjaWartosci = true;
        o.AskTarget = [&](double t) {
            pytano = true;
            return t;
        };
        msg.asked.clear();
        EXPECT_FALSE(PomiarPozycjonowanieDodajPunkt(punkty, cykl, c.c, c.p, c.k, 1.0, o));
        EXPECT_EQ(Zapis(cykl), przed);
        EXPECT_EQ(Bledy(), 1);
        EXPECT_FALSE(pytano); // no dialog for a point that is not stored
    }
}

TEST_F(PointStore, DeletingAPoint)
{
    struct Case {
        const char* name;
        int c;
        bool lista;
        int celePo;
    };
    const Case cases[] = {
        {"learnt targets, first run: the target goes too", 0, false, 2},
        {"target list: the target stays", 0, true, 3},
        {"later run: the target stays", 1, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPunkt punkty = TargetStats({0, 10, 20});
        TCykl cykl;
        DodajCykl(cykl, {{0, 0, 0}, {10, 1, 2}, {20, 3, 4}});
        DodajCykl(cykl, {{0, 0, 0}, {10, 5, 6}, {20, 7, 8}});
        TPositioningOptions o;
        o.PointsFromList = c.lista;
        ASSERT_TRUE(PomiarPozycjonowanieKasujPunkt(punkty, cykl, c.c, 1, o));
        EXPECT_EQ(punkty.Count(), c.celePo);
        if (c.celePo == 2) {
            EXPECT_EQ(punkty[1].Dystans, 20.0);
        }
        const TC& run = cykl[c.c];
        for (const TPunkt* pass : {&run.Punkt, &run.Punkt_X, &run.Punkt_Y}) {
            ASSERT_EQ(pass->Count(), 2);
            EXPECT_EQ((*pass)[1].Dystans, 20.0);
        }
        EXPECT_EQ(cykl[1 - c.c].Punkt.Count(), 3);
    }
}

TEST_F(PointStore, DeletingAPointThatIsNotThereChangesNothing)
{
    struct Case {
        const char* name;
        int c, p;
        int targets;
        bool kurzeY;
    };
    const Case cases[] = {
        {"point beyond the run", 0, 2, 3, false}, {"negative point", 0, -1, 3, false},
        {"run beyond the store", 3, 0, 3, false}, {"empty run", 1, 0, 3, false},
        {"learnt target missing", 0, 1, 1, false}, {"transverse pass shorter", 0, 1, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPunkt punkty;
        for (int i = 0; i < c.targets; ++i)
            punkty.Add().Dystans = 10.0 * i;
        TCykl cykl;
        DodajCykl(cykl, {{0, 0, 0}, {10, 1, 2}});
        cykl.Add();
        if (c.kurzeY)
            cykl[0].Punkt_Y.Delete(1);
        const QByteArray przed = Zapis(cykl);
        TPositioningOptions o;
        o.PointsFromList = false;
        msg.asked.clear();
        EXPECT_FALSE(PomiarPozycjonowanieKasujPunkt(punkty, cykl, c.c, c.p, o));
        EXPECT_EQ(Zapis(cykl), przed);
        EXPECT_EQ(punkty.Count(), c.targets);
        EXPECT_EQ(Bledy(), 1);
    }
}

// --------------------------------------------------------------- trimming

namespace {

std::vector<int> Dlugosci(const TCykl& c)
{
    std::vector<int> r;
    for (int i = 0; i < c.Count(); ++i)
        r.push_back(c[i].Punkt.Count());
    return r;
}

std::vector<double> Xr(const TC& run)
{
    std::vector<double> r;
    for (const TP& p : run.Punkt)
        r.push_back(p.Xr);
    return r;
}

} // namespace

TEST_F(PointStore, TrimmingWorksOnACopyAndASaveKeepsTheMeasuredValues)
{
    // Linear bidirectional test stopped in the reverse run of the first run.
    TCykl cykl;
    DodajCykl(cykl, {{0, 0, N}, {10, 0.001, N}, {20, 0.002, 0.004}});
    const QByteArray przed = Zapis(cykl);
    TPositioningOptions o;

    const auto w = PomiarPozycjonowanieSprawdzCykle(cykl, o);
    ASSERT_TRUE(w.has_value());
    // Not a reverse value of 0: none at all, the measured one included.
    EXPECT_EQ(Xr(w->Cykl[0]), (std::vector<double>{N, N, N}));
    EXPECT_EQ(w->Cykl[0].Punkt.Count(), 3);

    // The store still holds the reverse value that was measured and the
    // marks of those that were not, so a save writes them.
    EXPECT_EQ(Zapis(cykl), przed);
    QByteArray bytes = Zapis(cykl);
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    TCykl wczytany;
    wczytany.LoadFromStream(b, RunLayout{TCaptureMode::positioning, true});
    EXPECT_EQ(Xr(wczytany[0]), (std::vector<double>{N, N, 0.004}));
    EXPECT_EQ(Bledy(), 0);
}

// The trimming alone hands the evaluation its runs: a linear first run whose
// reverse run was not finished counts as a forward run, so none of its
// reverse values, the measured one included, enters the reverse statistics
// and no 0 stands in for them. Side by side it keeps the reverse values it
// holds.
TEST_F(PointStore, TrimmingAloneLeavesAnUnfinishedFirstRunForward)
{
    struct Case {
        const char* name;
        TPozycjonowanie_Metoda metoda;
        std::vector<int> dlugosci;
        std::vector<int> zrodlo;
        std::vector<double> meanBackward;  // per target, over the trimmed runs
        bool firstForward;                 // the first run counts as a forward run
    };
    const Case cases[] = {
        // Run 2 loses its last point and then goes whole; run 1 alone gives
        // the reverse means.
        {"linear", _poz_liniowa, {3, 3}, {0, 1}, {0.002, 0.004, 0.006}, true},
        // Side by side the first run holds a reverse value, so it is no
        // forward run: every run keeps the one target all hold a reverse
        // value of, and all three give its reverse mean.
        {"pendulum", _poz_pendulum, {1, 1, 1}, {0, 1, 2}, {(0.009 + 0.004 + 0.006) / 3.0}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TCykl cykl;
        DodajCykl(cykl, {{0, 0.000, N}, {10, 0.001, 0.009}, {20, 0.002, N}});
        DodajCykl(cykl, {{0, 0.001, 0.002}, {10, 0.002, 0.004}, {20, 0.003, 0.006}});
        DodajCykl(cykl, {{0, 0.002, 0.004}, {10, 0.003, 0.006}, {20, 0.004, N}});
        TPositioningOptions o;
        o.Method = k.metoda;
        const auto w = PomiarPozycjonowanieSprawdzCykle(cykl, o);
        ASSERT_TRUE(w);
        EXPECT_EQ(Dlugosci(w->Cykl), k.dlugosci);
        EXPECT_EQ(w->SourceCycle, k.zrodlo);
        for (double xr : Xr(w->Cykl[0]))
            EXPECT_EQ(IsMeasured(xr), !k.firstForward);

        const TStatistics s = ComputeStatistics(w->Cykl);
        ASSERT_EQ(s.TargetStats.size(), k.meanBackward.size());
        for (std::size_t j = 0; j < s.TargetStats.size(); ++j) {
            EXPECT_EQ(s.TargetStats[j].nForward, w->Cykl.Count());
            EXPECT_EQ(s.TargetStats[j].nBackward, w->Cykl.Count() - (k.firstForward ? 1 : 0));
            EXPECT_NEAR(s.TargetStats[j].meanBackward, k.meanBackward[j], 1e-15);
        }
        // The store is left as measured.
        EXPECT_EQ(Xr(cykl[0]), (std::vector<double>{N, 0.009, N}));
    }
    EXPECT_EQ(Bledy(), 0);
}

TEST_F(PointStore, TrimmingLinearTests)
{
    TPositioningOptions o;
    o.Method = _poz_liniowa;

    // Stopped in the reverse run of the second run: it loses its unmeasured
    // points and then goes whole, being shorter than the first.
    TCykl a;
    DodajCykl(a, {{0, 0, 1}, {10, 2, 3}, {20, 4, 5}});
    DodajCykl(a, {{0, 0, N}, {10, 6, 7}, {20, 8, 9}});
    DodajCykl(a, {{0, 1, 1}, {10, 1, 1}, {20, 1, 1}});
    auto w = PomiarPozycjonowanieSprawdzCykle(a, o);
    ASSERT_TRUE(w);
    EXPECT_EQ(Dlugosci(w->Cykl), (std::vector<int>{3, 3}));
    EXPECT_EQ(w->SourceCycle, (std::vector<int>{0, 2}));
    EXPECT_EQ(Dlugosci(a), (std::vector<int>{3, 3, 3}));

    // One-way: reverse values 0 in all passes, runs of any length stay.
    o.Unidirectional = true;
    TCykl b;
    DodajCykl(b, {{0, 0, N}, {10, 2, N}, {20, 4, N}});
    DodajCykl(b, {{0, 0, N}, {10, 6, N}});
    w = PomiarPozycjonowanieSprawdzCykle(b, o);
    ASSERT_TRUE(w);
    EXPECT_EQ(Dlugosci(w->Cykl), (std::vector<int>{3, 2}));
    for (int c = 0; c < 2; ++c)
        for (const TPunkt* pass : {&w->Cykl[c].Punkt, &w->Cykl[c].Punkt_X, &w->Cykl[c].Punkt_Y})
            for (const TP& p : *pass)
                EXPECT_EQ(p.Xr, 0.0);
    EXPECT_EQ(w->Cykl[1].Punkt[1].Xa, 6.0);
}

// The runs the linear method drops come back with what tells the operator
// why: points without their reverse value, no points, or another length.
TEST_F(PointStore, TrimmingListsTheRunsItLeavesOut)
{
    const std::vector<TP> ganz = {{0, 0, 1}, {10, 2, 3}, {20, 4, 5}};
    const std::vector<TP> wPrzod = {{0, 0, N}, {10, 2, N}, {20, 4, N}};
    struct Case {
        const char* name;
        std::vector<std::vector<TP>> runs;
        bool unidirectional;
        TPozycjonowanie_Metoda metoda;
        std::vector<int> zrodlo;
        std::vector<TRunLeftOut> pominiete;
    };
    const Case cases[] = {
        {"complete runs", {ganz, ganz, ganz}, false, _poz_liniowa, {0, 1, 2}, {}},
        // Runs 2 and 3 went forward only: each loses every point.
        {"no reverse pass", {ganz, wPrzod, wPrzod}, false, _poz_liniowa, {0},
         {{1, 3, 3, 3}, {2, 3, 3, 3}}},
        {"stopped in the reverse pass", {ganz, {{0, 0, N}, {10, 2, 3}, {20, 4, 5}}, ganz}, false,
         _poz_liniowa, {0, 2}, {{1, 3, 1, 3}}},
        {"shorter run", {ganz, {{0, 0, 1}, {10, 2, 3}}}, false, _poz_liniowa, {0}, {{1, 2, 0, 3}}},
        {"empty run", {ganz, ganz, {}}, false, _poz_liniowa, {0, 1}, {{2, 0, 0, 3}}},
        // A first run without its reverse pass stays whole as a forward run:
        // the others are measured against its length.
        {"first run forward", {wPrzod, ganz, wPrzod}, false, _poz_liniowa, {0, 1}, {{2, 3, 3, 3}}},
        // One-way runs of any length stay; side-by-side runs are cut, not dropped.
        {"one-way", {ganz, {{0, 0, N}}}, true, _poz_liniowa, {0, 1}, {}},
        {"pendulum", {ganz, {{0, 0, 1}, {10, 2, N}}}, false, _poz_pendulum, {0, 1}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TCykl cykl;
        for (const std::vector<TP>& run : k.runs)
            DodajCykl(cykl, run);
        TPositioningOptions o;
        o.Method = k.metoda;
        o.Unidirectional = k.unidirectional;
        const auto w = PomiarPozycjonowanieSprawdzCykle(cykl, o);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->SourceCycle, k.zrodlo);
        EXPECT_EQ(w->LeftOut, k.pominiete);
    }
    EXPECT_EQ(Bledy(), 0);
}

TEST_F(PointStore, TrimmingSideBySideMethods)
{
    struct Case {
        const char* name;
        TPozycjonowanie_Metoda metoda;
        std::vector<std::vector<double>> xr; // per run, the reverse values
        std::vector<int> dlugosci;
        std::vector<double> xr0;            // first run after trimming
    };
    const Case cases[] = {
        // Cycle 1 loses point 4, cycle 0 is brought level with the last.
        {"pendulum interrupted", _poz_pendulum,
         {{1, 1, 1, 1, 1}, {2, 2, 2, 2, N}, {3, 3, 3, 3}}, {4, 4, 4}, {1, 1, 1, 1}},
        // An interrupted test leaves the first run ahead, its last target
        // without a reverse value: that target goes, the first run keeps the
        // reverse values it holds.
        {"first run lacks a reverse value", _poz_pielgrzym_eff,
         {{1, 1, 1, N}, {2, 2, 2}, {3, 3, 3}}, {3, 3, 3}, {1, 1, 1}},
        {"pilgrim stopped after a forward value", _poz_pielgrzym_eff,
         {{1, 1, N}, {2, 2}}, {2, 2}, {1, 1}},
        // A first run with no reverse value at all is a forward run: it keeps
        // its points and is still brought level.
        {"first run without reverse values", _poz_pendulum,
         {{N, N, N, N}, {2, 2, 2}}, {3, 3}, {N, N, N}},
        // Dropped points leave earlier runs two ahead: all are cut to the shortest.
        {"two points ahead", _poz_pielgrzym_std,
         {{1, 1, 1, 1, 1}, {2, 2, 2, 2, N}, {3, 3, 3, N}}, {3, 3, 3}, {1, 1, 1}},
        // A sign-reversed mark is still a mark.
        {"reversed mark", _poz_pendulum, {{1, 1}, {2, -N}}, {1, 1}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCykl cykl;
        for (const auto& run : c.xr) {
            std::vector<TP> pts;
            for (std::size_t i = 0; i < run.size(); ++i)
                pts.push_back({10.0 * double(i), 0.5, run[i]});
            DodajCykl(cykl, pts);
        }
        TPositioningOptions o;
        o.Method = c.metoda;
        const auto w = PomiarPozycjonowanieSprawdzCykle(cykl, o);
        ASSERT_TRUE(w);
        EXPECT_EQ(Dlugosci(w->Cykl), c.dlugosci);
        EXPECT_EQ(Xr(w->Cykl[0]), c.xr0);
        // A first run left as a forward run holds 0 in its transverse reverse
        // values (a reverse point never taken), the mark in its main pass.
        const bool wPrzod = !c.xr0.empty() && c.xr0[0] == N;
        for (int r = 0; r < w->Cykl.Count(); ++r) {
            EXPECT_EQ(w->Cykl[r].Punkt_X.Count(), w->Cykl[r].Punkt.Count());
            if (r > 0 || !wPrzod) {
                EXPECT_EQ(w->Cykl[r].Punkt_Y, w->Cykl[r].Punkt);
                continue;
            }
            ASSERT_EQ(w->Cykl[r].Punkt_Y.Count(), w->Cykl[r].Punkt.Count());
            for (int i = 0; i < w->Cykl[r].Punkt.Count(); ++i) {
                const TP& g = w->Cykl[r].Punkt[i];
                for (const TPunkt* pass : {&w->Cykl[r].Punkt_X, &w->Cykl[r].Punkt_Y})
                    EXPECT_EQ((*pass)[i], (TP{g.Dystans, g.Xa, 0.0}));
            }
        }
        EXPECT_EQ(w->SourceCycle.size(), c.xr.size());
    }
}

// Each value stays with its target when points without a reverse value are
// dropped: runs are compared and cut by target, never by position. A run
// value is Xa = target / 1000 + run, so a pairing across targets shows.
TEST_F(PointStore, TrimmingKeepsEachValueWithItsTarget)
{
    struct Case {
        const char* name;
        TPozycjonowanie_Metoda metoda;
        std::vector<std::vector<double>> xr; // per run, reverse values of targets 0, 20, 40, ...
        std::vector<double> cele;           // targets evaluated, in every run
        std::vector<int> zrodlo;            // stored runs evaluated
    };
    const Case cases[] = {
        // Run 2 lacks its first reverse values: its 20 mm point is not paired with target 0.
        {"pendulum, first reverse value missing", _poz_pendulum,
         {{1, 1, 1}, {N, 2, 2}, {3, 3, 3}}, {20, 40}, {0, 1, 2}},
        {"pilgrim, a gap in the middle and a run behind", _poz_pielgrzym_eff,
         {{1, 1, 1, 1}, {2, N, 2, 2}, {3, 3, 3}}, {0, 40}, {0, 1, 2}},
        {"standard pilgrim, gaps in two runs", _poz_pielgrzym_std,
         {{1, 1, 1, 1}, {N, 2, 2, 2}, {3, 3, N, 3}}, {20, 60}, {0, 1, 2}},
        // Linear: a run that lost its first point and holds one more has the
        // first run's length but other targets: it is left out.
        {"linear, same length, other targets", _poz_liniowa,
         {{1, 1, 1}, {N, 2, 2, 2}, {3, 3, 3}}, {0, 20, 40}, {0, 2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TCykl cykl;
        for (std::size_t r = 0; r < k.xr.size(); ++r) {
            std::vector<TP> pts;
            for (std::size_t i = 0; i < k.xr[r].size(); ++i) {
                const double cel = 20.0 * double(i);
                pts.push_back({cel, cel / 1000.0 + double(r), k.xr[r][i]});
            }
            DodajCykl(cykl, pts);
        }
        TPositioningOptions o;
        o.Method = k.metoda;
        const auto w = PomiarPozycjonowanieSprawdzCykle(cykl, o);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->SourceCycle, k.zrodlo);
        for (int r = 0; r < w->Cykl.Count(); ++r) {
            const int zrodlo = w->SourceCycle[std::size_t(r)];
            const TC& run = w->Cykl[r];
            ASSERT_EQ(run.Punkt.Count(), int(k.cele.size()));
            for (int i = 0; i < run.Punkt.Count(); ++i) {
                const double cel = k.cele[std::size_t(i)];
                EXPECT_EQ(run.Punkt[i].Dystans, cel);
                EXPECT_EQ(run.Punkt[i].Xa, cel / 1000.0 + zrodlo);
                EXPECT_EQ(run.Punkt_X[i].Dystans, cel);
                EXPECT_EQ(run.Punkt_Y[i].Xa, cel / 1000.0 + zrodlo);
            }
        }
    }
    EXPECT_EQ(Bledy(), 0);
}

TEST_F(PointStore, TrimmingWithoutUsableRunsGivesNoResult)
{
    TPositioningOptions o;
    TCykl pusty;
    EXPECT_FALSE(PomiarPozycjonowanieSprawdzCykle(pusty, o).has_value());
    EXPECT_EQ(Bledy(), 1);

    for (bool x : {true, false}) {
        TCykl cykl;
        DodajCykl(cykl, {{0, 0, 1}, {10, 1, 1}});
        DodajCykl(cykl, {{0, 0, 1}, {10, 1, 1}});
        // A run read without its transverse passes.
        (x ? cykl[1].Punkt_X : cykl[1].Punkt_Y).Clear();
        msg.asked.clear();
        EXPECT_FALSE(PomiarPozycjonowanieSprawdzCykle(cykl, o).has_value());
        ASSERT_EQ(Bledy(), 1);
        EXPECT_TRUE(msg.asked[0].text.contains(QLatin1Char('2')));
    }
}

// --------------------------------------------------------------- queries

TEST_F(PointStore, RunQueries)
{
    TCykl cykl;
    EXPECT_FALSE(Is_PomiarPozycjonowanie_OK(cykl));
    EXPECT_FALSE(Is_Cykl_OK(cykl, 0));
    DodajCykl(cykl, {{0, 0, 0}});
    cykl.Add();
    EXPECT_FALSE(Is_PomiarPozycjonowanie_OK(cykl)); // the last run is empty
    EXPECT_TRUE(Is_Cykl_OK(cykl, 0));
    for (int c : {-1, 1, 2, 1000})
        EXPECT_FALSE(Is_Cykl_OK(cykl, c)) << c;
    cykl[1].Punkt.Add();
    EXPECT_TRUE(Is_PomiarPozycjonowanie_OK(cykl));

    TPunkt leer;
    EXPECT_FALSE(Is_Punkty_Jednokierunkowy(leer, true));
    EXPECT_TRUE(Is_Punkty_Jednokierunkowy(cykl[0].Punkt, true));
    EXPECT_FALSE(Is_Punkty_Jednokierunkowy(cykl[0].Punkt, false));
}

TEST_F(PointStore, ValueAgainstLimit)
{
    struct Case {
        double wartosc, limit;
        bool rotary, marked;
    };
    const Case cases[] = {
        {0.004, 5, false, false}, {0.006, 5, false, true},   {0.005, 5, false, false},
        {1e9, 0, false, false},   {0.006, -5, false, false}, {6, 5, true, true},
        {4, 5, true, false},      {0.006, 5, true, false},
        {std::numeric_limits<double>::quiet_NaN(), 5, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Is_Wartosc_OK(c.wartosc, c.limit, c.rotary), c.marked)
            << c.wartosc << " / " << c.limit << (c.rotary ? " rotary" : "");
}

// --------------------------------------------------------------- the capture's view

namespace {

class MenuFake : public IPositioningMenu {
public:
    bool korekcja = false, automatycznie = false, lista = true;
    bool isChecked(TPositioningMenuItem item) const override
    {
        switch (item) {
        case TPositioningMenuItem::KorekcjaWartosci: return korekcja;
        case TPositioningMenuItem::AutomaticPoints: return automatycznie;
        case TPositioningMenuItem::PointsFromList: return lista;
        default: return false;
        }
    }
    void run(TPositioningMenuItem) override {}
};

} // namespace

TEST_F(PointStore, OptionsAreReadFromTheProgramState)
{
    MenuFake menu;
    menu.korekcja = true;
    menu.automatycznie = true;
    menu.lista = false;
    setPositioningMenu(&menu);
    Pozycjonowanie_Metoda.store(_poz_pielgrzym_std);
    Pozycjonowanie_Liczba_Cykl.store(7);
    Pozycjonowanie_Pomiar_Jednokierunkowy.store(true);
    Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.store(true);
    Is_Rotary_Pomiar.store(true);
    RotaryOffAxisGenerator = std::make_unique<TOffAxisGenerator>();

    const TPositioningOptions o = TPositioningOptions::biezace();
    EXPECT_EQ(o.Method, _poz_pielgrzym_std);
    EXPECT_EQ(o.LiczbaCykli, 7);
    EXPECT_TRUE(o.Unidirectional);
    EXPECT_TRUE(o.WithStraightness);
    EXPECT_TRUE(o.Rotary);
    EXPECT_TRUE(o.KorekcjaWartosci);
    EXPECT_TRUE(o.AutomaticPoints);
    EXPECT_FALSE(o.PointsFromList);
    EXPECT_EQ(o.OffAxis, RotaryOffAxisGenerator.get());

    setPositioningMenu(nullptr);
    RotaryOffAxisGenerator.reset();
    Pozycjonowanie_Metoda.store(_poz_liniowa);
    Pozycjonowanie_Liczba_Cykl.store(3);
    Pozycjonowanie_Pomiar_Jednokierunkowy.store(false);
    Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.store(false);
    Is_Rotary_Pomiar.store(false);
}

TEST_F(PointStore, TheCaptureFillsTheStoreThroughItsView)
{
    TPunkt punkty;
    TCykl cykl;
    int asked = 0;
    TPositioningStore m(punkty, cykl, [&] {
        ++asked;
        TPositioningOptions o;
        o.AutomaticPoints = true;
        o.PointsFromList = false;
        return o;
    });
    m.PomiarPozycjonowanieKasuj();
    EXPECT_EQ(m.LiczbaCykli(), 1);
    EXPECT_EQ(m.PointCount(), 0);
    EXPECT_TRUE(std::isnan(m.Punkt(0)));
    EXPECT_TRUE(std::isnan(m.Punkt(-1)));

    // A learnt forward run: target first, then the point.
    for (double x : {0.0, 10.004, 20.003, 24.0}) {
        m.AddTargetPoint(std::round(x));
        ASSERT_TRUE(m.PomiarPozycjonowanieDodajPunkt(0, m.PointCount() - 1, _w_przod, x));
    }
    // It turned back at the last one: that point is no target.
    ASSERT_TRUE(m.PomiarPozycjonowanieKasujPunkt(0, 3));
    EXPECT_EQ(m.PointCount(), 3);
    EXPECT_EQ(m.Punkt(2), 20.0);
    for (int n = 2; n >= 0; --n)
        ASSERT_TRUE(m.PomiarPozycjonowanieDodajPunkt(0, n, _w_tyl, 10.0 * n));
    const auto w = m.PomiarPozycjonowanieSprawdzCykle();
    ASSERT_TRUE(w);
    EXPECT_EQ(Dlugosci(w->Cykl), (std::vector<int>{3}));
    EXPECT_NEAR(w->Cykl[0].Punkt[1].Xa, 0.004, 1e-12);
    EXPECT_NEAR(w->Cykl[0].Punkt[2].Xa, 0.003, 1e-12);
    EXPECT_GE(asked, 6);
    EXPECT_EQ(Bledy(), 0);
}

} // namespace
