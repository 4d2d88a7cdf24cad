// The options every compensation writer shares: the formats offered, the
// mean backlash, reversal and base point on the working copy, the error
// units, rounding to the machine unit with carried rests, the proposed file
// name and the number texts.

#include "measure/compensation/compensation.h"
#include "measure/compensation/straightnesscomp.h"

#include "core/language.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTimeZone>
#include <functional>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zyl;

namespace {

void add(TPunkt& c, double p, double xa, double xr)
{
    TP& t = c.Add();
    t.Dystans = p;
    t.Xa = xa;
    t.Xr = xr;
}

TPunkt fourTargets()
{
    TPunkt c;
    add(c, 0, 0.0000, 0.0020);
    add(c, 10, 0.0042, 0.0060);
    add(c, 20, 0.0081, 0.0101);
    add(c, 30, 0.0123, 0.0137);
    return c;
}

} // namespace

TEST(Compensation, FormatsOfferedByAxisAndDisplayUnit)
{
    struct Case {
        bool rotary;
        TDystans_Unit unit;
        int count;
    };
    const Case cases[] = {
        {false, _mm, 24}, {false, _um, 24}, {true, _mm, 14},     {true, _dyst_deg, 14},
        {false, _inch, 2}, {false, _mils, 2}, {true, _inch, 2}, {true, _mils, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OfferedFormatCount(c.rotary, c.unit), c.count) << c.rotary << " " << int(c.unit);
}

TEST(Compensation, MeanBacklashIsTheMeanReverseMinusForward)
{
    EXPECT_NEAR(MeanBacklash(fourTargets()), 0.0018, 1e-15);
    EXPECT_EQ(MeanBacklash(TPunkt{}), 0.0);
    // Signed, so backlashes of both signs cancel.
    TPunkt c;
    add(c, 0, 0.003, 0.001);
    add(c, 10, 0.001, 0.003);
    EXPECT_NEAR(MeanBacklash(c), 0.0, 1e-15);
    // A target without a reverse mean takes no part.
    add(c, 20, 0.0, 1e12);
    EXPECT_NEAR(MeanBacklash(c), 0.0, 1e-15);
}

TEST(Compensation, BasePointShiftsEachDirectionByItsOwnValue)
{
    TPunkt c = fourTargets();
    UstawPunktBazowy(c, c, 2);
    EXPECT_EQ(c[2].Xa, 0.0);
    EXPECT_EQ(c[2].Xr, 0.0);
    EXPECT_NEAR(c[0].Xa, -0.0081, 1e-15);
    EXPECT_NEAR(c[0].Xr, -0.0081, 1e-15);
    EXPECT_NEAR(c[3].Xr, 0.0036, 1e-15);
    EXPECT_EQ(c[3].Dystans, 30.0);

    // Refused without a change: an index outside the list, a source longer
    // than the target.
    const TPunkt before = fourTargets();
    for (int b : {-1, 4, 100}) {
        TPunkt t = before;
        EXPECT_THROW(UstawPunktBazowy(t, t, b), CompensationError) << b;
        EXPECT_EQ(t, before);
    }
    TPunkt shorter;
    add(shorter, 0, 0.001, 0.002);
    EXPECT_THROW(UstawPunktBazowy(before, shorter, 0), CompensationError);
    EXPECT_EQ(shorter.Count(), 1);
    EXPECT_EQ(shorter[0].Xa, 0.001);
}

TEST(Compensation, WorkingCopyIsReversedThenShifted)
{
    TCompensationInput in;
    in.Srednia = fourTargets();
    in.SredniaYy = fourTargets();
    in.SredniaYy[1].Xa = 0.5;
    TCompensationOptions o;
    o.reverse = true;
    o.basePoint = 0;   // in the reversed order: the target 30 mm
    TPunkt c = PreparedCopy(in, o);
    ASSERT_EQ(c.Count(), 4);
    EXPECT_EQ(c[0].Dystans, 30.0);
    EXPECT_EQ(c[0].Xa, 0.0);
    EXPECT_EQ(c[0].Xr, 0.0);
    EXPECT_NEAR(c[3].Xa, -0.0123, 1e-15);
    EXPECT_NEAR(c[3].Xr, -0.0117, 1e-15);
    EXPECT_EQ(in.Srednia, fourTargets());   // the input stays as it was

    o.reverse = false;
    o.curve = TOs3D::_3Dpionowa;   // the vertical curve
    c = PreparedCopy(in, o);
    EXPECT_EQ(c[1].Xa, 0.5);
    o.curve = TOs3D::_3Dpozioma;   // the horizontal one, empty here
    EXPECT_TRUE(PreparedCopy(in, o).isEmpty());
    o.curve = TOs3D::_3Dglowna;
    o.basePoint = 7;
    EXPECT_THROW(PreparedCopy(in, o), CompensationError);
}

TEST(Compensation, ErrorUnits)
{
    struct Case {
        TDystans_Unit unit;
        double base, written;
        const char* linearText;
        const char* rotaryText;
    };
    const Case cases[] = {
        {_mm, 0.0254, 0.0254, "mm", "asec"},
        {_um, 0.0254, 25.4, "\u00B5m", "asec"},
        {_inch, 0.0254, 0.001, "inch", "asec"},
        {_mils, 0.0254, 1.0, "mils", "asec"},
        {_asec, 36.0, 36.0, "asec", "asec"},
        {_dyst_deg, 36.0, 0.01, "deg", "deg"},
        {_dyst_mdeg, 36.0, 10.0, "mdeg", "mdeg"},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ToErrorUnit(c.base, c.unit), c.written, 1e-12) << int(c.unit);
        EXPECT_EQ(ErrorUnitText(c.unit, false), QString::fromUtf8(c.linearText)) << int(c.unit);
        EXPECT_EQ(ErrorUnitText(c.unit, true), QString::fromUtf8(c.rotaryText)) << int(c.unit);
    }
}

TEST(Compensation, RoundingToTheMachineUnit)
{
    // Machine unit 2.5 um: 0.0123 mm is 4.92 steps -> 5, rest -0.0002.
    TRounded r = RoundToStep(0.0123, 2.5 / 1000, 3);
    EXPECT_NEAR(r.value, 0.0125, 1e-15);
    EXPECT_NEAR(r.rest, -0.0002, 1e-15);
    // Machine units whose step is not exact in binary round to their own
    // multiples: 0.0009 is three steps of 0.3 um, 0.0036 three of 1.2 um.
    EXPECT_NEAR(RoundToStep(0.0009, 0.3 / 1000, 3).value, 0.0009, 1e-15);
    EXPECT_NEAR(RoundToStep(0.0036, 1.2 / 1000, 3).value, 0.0036, 1e-15);
    EXPECT_NEAR(RoundToStep(0.0042, 0.6 / 1000, 6).value, 0.0042, 1e-15);
    EXPECT_THROW(RoundToStep(std::numeric_limits<double>::quiet_NaN(), 0.001, 3), CompensationError);
    EXPECT_THROW(RoundToStep(0.001, 0.0, 3), CompensationError);

    // Carried rests: machine unit 2, two increments of 0.005 mm -> 2 and 3
    // units (2.5 rounds to the even 2, the rest 0.001 goes on).
    TCarriedRounding c(2.0 / 1000, 3);
    EXPECT_NEAR(c.next(0.005), 0.004, 1e-15);
    EXPECT_NEAR(c.carry(), 0.001, 1e-15);
    EXPECT_NEAR(c.next(0.005), 0.006, 1e-15);
    EXPECT_NEAR(c.carry(), 0.0, 1e-15);

    // Machine unit 2.5: the written increments add up to the rounded total
    // at every row.
    const double increments[] = {0.0030, -0.0010, -0.0040, 0.0025, 0.0040, 0.0025, -0.0041, 0.0072};
    TCarriedRounding m(2.5 / 1000, 3);
    double written = 0, total = 0;
    for (double d : increments) {
        written += m.next(d);
        total += d;
        EXPECT_NEAR(written, RoundToStep(total, 2.5 / 1000, 3).value, 1e-12) << total;
    }
}

TEST(Compensation, FileNameAndNumberTexts)
{
    TCompensationInput in;
    in.Dane_Maszyna.Nazwa = QStringLiteral("Mill 5/A");
    in.Dane_Maszyna.Nr_Seryjny = QStringLiteral("07-1");
    in.Dane_Maszyna.Os = QStringLiteral("X");
    EXPECT_EQ(UsualFileName(in), QStringLiteral("Compensation_table_Mill_5_A_07_1_X"));
    in.fileTabKomp = QStringLiteral("Tabela");
    in.Dane_Maszyna = TDane_Maszyna{};
    EXPECT_EQ(UsualFileName(in), QStringLiteral("Tabela"));
    in.Dane_Maszyna.Nazwa = QStringLiteral("Lathe");
    EXPECT_EQ(UsualFileName(in), QStringLiteral("Tabela_Lathe"));

    EXPECT_EQ(FixedText(-0.00001, 4), QStringLiteral("0.0000"));
    EXPECT_EQ(FixedText(1e15, 4), QStringLiteral("1000000000000000.0000"));
    EXPECT_EQ(FixedText(25.0, 0), QStringLiteral("25"));
}

TEST(Compensation, EveryFormatIsWrittenByItsOwnWriter)
{
    // Each format of the list gives a table of the four targets, and no two
    // formats give the same text: a format routed to another's writer (or
    // to none) shows here. A number outside the list is refused.
    TCompensationInput in;
    in.Srednia = fourTargets();
    in.SredniaXx = fourTargets();
    in.SredniaYy = fourTargets();
    in.is3D = true;
    TCykl cykl;   // Renishaw writes the runs
    cykl.Add().Punkt.Assign(fourTargets());
    in.Cykl = &cykl;
    in.Dane_Maszyna.Nazwa = QStringLiteral("Mill");
    in.now = QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC);
    QStringList texts;
    for (int f = 0; f < kFormatCount; ++f) {
        TCompensationOptions o;
        o.format = TFormat_Danych(f);
        o.siemensType = QStringLiteral("840d");
        const TCompensationText t = WriteCompensationTable(in, o);
        QStringList all = t.lines;
        for (const TCompensationFile& file : t.files)
            all << file.name << file.lines;
        EXPECT_FALSE(t.lines.isEmpty()) << FORMAT_DANYCH_STRING[std::size_t(f)];
        const QString text = all.join(QLatin1Char('\n'));
        EXPECT_FALSE(texts.contains(text)) << FORMAT_DANYCH_STRING[std::size_t(f)];
        texts << text;
    }
    TCompensationOptions o;
    o.format = TFormat_Danych(kFormatCount);
    EXPECT_THROW(WriteCompensationTable(in, o), CompensationError);
}

TEST(Compensation, RefusalsSpeakTheLanguageOfTheProgram)
{
    // Each refusal is the language file's text, not a fixed English one: a
    // table of refusals of several writers with their keys translated.
    struct Case {
        const char* key;
        TFormat_Danych format;
        std::function<void(TCompensationInput&, TCompensationOptions&)> set;
    };
    const Case cases[] = {
        {"ErrTabKompProstaDwaPunkty", TFormat_Danych::_linear_simple,
         [](TCompensationInput& in, TCompensationOptions&) { in.Srednia.Delete(1); in.Srednia.Delete(1); in.Srednia.Delete(1); }},
        {"ErrTabKompPunktBazowy", TFormat_Danych::_linear, [](TCompensationInput&, TCompensationOptions& o) { o.basePoint = 9; }},
        {"ErrTabKompOsFidia", TFormat_Danych::_fidia, [](TCompensationInput&, TCompensationOptions& o) { o.axis = 6; }},
        {"ErrTabKompOSAIJednostka", TFormat_Danych::_osai,
         [](TCompensationInput&, TCompensationOptions& o) { o.errorUnit = _asec; }},
        {"ErrTabKompSiemensTyp", TFormat_Danych::_siemens,
         [](TCompensationInput&, TCompensationOptions& o) { o.siemensType = QStringLiteral("850"); }},
        {"ErrTabKompRenishawBrakPrzebiegow", TFormat_Danych::_renishaw, [](TCompensationInput&, TCompensationOptions&) {}},
        {"ErrTabKompMitsubishiOs", TFormat_Danych::_Mitsubishi,
         [](TCompensationInput&, TCompensationOptions& o) { o.mitsubishi.Axis = 3; }},
        {"ErrTabKompFormat", TFormat_Danych(kFormatCount), [](TCompensationInput&, TCompensationOptions&) {}},
    };
    TLista_Jezyk texts;
    for (const Case& c : cases)
        texts.Add(QLatin1String(c.key), QStringLiteral("przet\u0142umaczone ") + QLatin1String(c.key));
    Lista_Jezyk().Merge(texts);
    for (const Case& c : cases) {
        TCompensationInput in;
        in.Srednia = fourTargets();
        TCompensationOptions o;
        o.format = c.format;
        c.set(in, o);
        try {
            WriteCompensationTable(in, o);
            ADD_FAILURE() << c.key << ": not refused";
        } catch (const CompensationError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("przet\u0142umaczone ") + QLatin1String(c.key));
        }
    }
    Lista_Jezyk().Clear();
}

TEST(Compensation, AnUnsavedMeasurementIsNamedInTheProgramsLanguage)
{
    // Every table that names the measurement's file says "no file" in the
    // program's language, the straightness tables as the positioning ones.
    TLista_Jezyk texts;
    texts.Add(QStringLiteral("InfoTabKompNiezapisany"), QStringLiteral("(ungespeichert)"));
    Lista_Jezyk().Merge(texts);
    const auto clear = qScopeGuard([] { Lista_Jezyk().Clear(); });

    TCykl cykl;
    cykl.Add().Punkt.Assign(fourTargets());
    TCompensationInput in;
    in.Srednia = fourTargets();
    in.SredniaXx = fourTargets();
    in.SredniaYy = fourTargets();
    in.is3D = true;
    in.Cykl = &cykl;
    in.now = QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC);
    TProstCompensationInput prost;
    prost.Srednia.Assign(fourTargets());
    prost.now = in.now;

    std::vector<std::pair<std::string, QStringList>> tables;
    auto add = [&](const char* name, const TCompensationText& t) {
        QStringList all = t.lines;
        for (const TCompensationFile& file : t.files)
            all << file.lines;
        tables.emplace_back(name, all);
    };
    for (int f = 0; f < kFormatCount; ++f) {
        TCompensationOptions o;
        o.format = TFormat_Danych(f);
        o.siemensType = QStringLiteral("840d");
        add(FORMAT_DANYCH_STRING[std::size_t(f)], WriteCompensationTable(in, o));
    }
    for (int f = 0; f < kProstFormatCount; ++f) {
        TProstCompensationOptions o;
        o.format = TProstFormat_Danych(f);
        o.cecTableHorizontal = 3;
        o.cecTableVertical = 4;
        o.cecAxisHorizontal = 1;
        o.cecAxisVertical = 2;
        add(PROST_FORMAT_DANYCH_STRING[std::size_t(f)], WriteStraightnessTable(prost, o));
    }
    int named = 0;
    for (const auto& [name, lines] : tables) {
        for (const QString& line : lines) {
            EXPECT_FALSE(line.contains(QLatin1String("not saved"))) << name << ": " << line.toStdString();
            if (line.startsWith(QLatin1String("Filename:")) || line.startsWith(QLatin1String("File:"))) {
                EXPECT_TRUE(line.endsWith(QLatin1String(": (ungespeichert)"))) << name << ": " << line.toStdString();
                ++named;
            }
        }
    }
    // The plain-text, Renishaw, Chinese and straightness "Absolute" tables.
    EXPECT_GE(named, 4);
}
