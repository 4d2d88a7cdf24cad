// Values that files keep in thousandths of the program's unit: what a file
// stored comes back bit for bit when the points are saved unchanged, and
// every point written reads back as what it holds.

#include "core/filescale.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace zyl;

namespace {

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Doubles as other writers store them: any mantissa, signs and binades from
// nanometres to metres, and the values the scaling handles worst.
std::vector<double> storedValues()
{
    std::vector<double> v = {0.1,   1.0 / 3.0, 1e-7, -2.0 / 3.0, 0.0, -0.0, 63.882822122559446,
                             -0.9855498567978174, 31.82050717668332, 15.79708726341677, 1e15, -1e15};
    std::mt19937_64 gen(20261217);
    std::uniform_real_distribution<double> mantissa(0.5, 1.0);
    std::uniform_int_distribution<int> exponent(-30, 20);
    for (int i = 0; i < 4000; ++i) {
        const double x = std::ldexp(mantissa(gen), exponent(gen));
        v.push_back(i % 2 ? -x : x);
    }
    return v;
}

// A pass holding `values` as Xa and, backwards, as Xr.
TPunkt passOf(const std::vector<double>& values)
{
    TPunkt p;
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < n; ++i)
        p.Add({0.5 * double(i), values[i], values[n - 1 - i]});
    return p;
}

// How many stored values a plain division and product do not give back.
int plainDrift(const std::vector<double>& stored)
{
    int n = 0;
    for (double s : stored)
        if (!std::isnan(s) && bits(s / 1000.0 * 1000.0) != bits(s))
            ++n;
    return n;
}

struct TScaleCase {
    const char* name;
    TFileScale scale;
};

class StoredValues : public ::testing::TestWithParam<TScaleCase> {};

} // namespace

TEST_P(StoredValues, comeBackBitForBitWhenSavedUnchanged)
{
    const TFileScale& scale = GetParam().scale;
    std::vector<double> stored = storedValues();
    stored.push_back(std::numeric_limits<double>::quiet_NaN());
    // The fixture holds values the plain conversion changes.
    ASSERT_GT(plainDrift(stored), 40);

    const TPunkt asStored = passOf(stored);
    TPunkt opened = asStored;
    PassFromFile(opened, scale);
    for (int i = 0; i < opened.Count(); ++i)
        ASSERT_EQ(bits(opened[i].Xa), bits(scale.toProgram(asStored[i].Xa))) << i;

    // Saved through a copy, as the pages do.
    TPunkt toSave;
    toSave.Assign(opened);
    PassToFile(toSave, scale);
    ASSERT_EQ(toSave.Count(), asStored.Count());
    for (int i = 0; i < toSave.Count(); ++i) {
        EXPECT_EQ(bits(toSave[i].Dystans), bits(asStored[i].Dystans)) << i;
        EXPECT_EQ(bits(toSave[i].Xa), bits(asStored[i].Xa)) << "point " << i << " stored " << asStored[i].Xa;
        EXPECT_EQ(bits(toSave[i].Xr), bits(asStored[i].Xr)) << "point " << i << " stored " << asStored[i].Xr;
    }
    // Written, the pass keeps no stored form: given the opened values again,
    // it writes them by the plain conversion.
    for (int i = 0; i < toSave.Count(); ++i)
        toSave[i] = opened[i];
    PassToFile(toSave, scale);
    for (int i = 0; i < toSave.Count(); ++i) {
        ASSERT_EQ(bits(toSave[i].Xa), bits(scale.toFile(opened[i].Xa))) << i;
        ASSERT_EQ(bits(toSave[i].Xr), bits(scale.toFile(opened[i].Xr))) << i;
    }
    // The pass it was copied from still holds it, whole.
    PassToFile(opened, scale);
    for (int i = 0; i < opened.Count(); ++i) {
        ASSERT_EQ(bits(opened[i].Xa), bits(asStored[i].Xa)) << i;
        ASSERT_EQ(bits(opened[i].Xr), bits(asStored[i].Xr)) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(FileScale, StoredValues,
                         ::testing::Values(TScaleCase{"markerScaled", kThousandths},
                                           TScaleCase{"markerKept", kThousandthsKeepingMarker}),
                         [](const auto& info) { return std::string(info.param.name); });

// Points edited after opening: each one written reads back as what it holds
// now; points before the first change keep their stored bytes.
TEST(FileScale, anEditedPassWritesWhatItHolds)
{
    const std::vector<double> all = storedValues();
    const std::vector<double> stored(all.begin(), all.begin() + 40);
    TPunkt pass = passOf(stored);
    PassFromFile(pass, kThousandths);

    pass.Delete(10);
    pass[20].Xa = 0.1;
    pass[21].Xr = -pass[21].Xr;
    pass.Add({99.0, 1.0 / 3.0, 1e-7});

    TPunkt copy;
    copy.Assign(pass);
    PassToFile(copy, kThousandths);
    ASSERT_EQ(copy.Count(), pass.Count());
    for (int i = 0; i < copy.Count(); ++i) {
        EXPECT_EQ(bits(kThousandths.toProgram(copy[i].Xa)), bits(pass[i].Xa)) << i;
        EXPECT_EQ(bits(kThousandths.toProgram(copy[i].Xr)), bits(pass[i].Xr)) << i;
    }
    const TPunkt original = passOf(stored);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(bits(copy[i].Xa), bits(original[i].Xa)) << i;
        EXPECT_EQ(bits(copy[i].Xr), bits(original[i].Xr)) << i;
    }
}

// The not-measured marker: 1e15 in a file, 1e12 on screen. Files whose
// writer did not scale it keep their 1e12 where the scale keeps markers.
TEST(FileScale, theNotMeasuredMarker)
{
    struct Case {
        const char* name;
        TFileScale scale;
        double stored;
        double onScreen;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"scaled marker", kThousandths, 1e15, kNotMeasuredYet},
        {"scaled marker, scale keeping markers", kThousandthsKeepingMarker, 1e15, kNotMeasuredYet},
        {"unscaled marker", kThousandthsKeepingMarker, 1e12, kNotMeasuredYet},
        {"negative unscaled marker", kThousandthsKeepingMarker, -3e13, kNotMeasuredYet},
        {"not a number", kThousandthsKeepingMarker, nan, kNotMeasuredYet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPunkt p;
        p.Add({1.0, c.stored, 0.25});
        PassFromFile(p, c.scale);
        EXPECT_EQ(bits(p[0].Xa), bits(c.onScreen));
        PassToFile(p, c.scale);
        EXPECT_EQ(bits(p[0].Xa), bits(c.stored));
        EXPECT_EQ(p[0].Xr, 0.25);
        // A marker no file stored is written scaled.
        EXPECT_EQ(c.scale.toFile(kNotMeasuredYet), 1e15);
    }
}

// Copies of passes, runs and measurements carry what the file stored; a
// cleared pass forgets it, and it is no part of a pass's value.
TEST(FileScale, copiesCarryTheStoredFormAndEqualityIgnoresIt)
{
    const TPunkt asStored = passOf({63.882822122559446, -0.9855498567978174, 31.82050717668332});
    ASSERT_EQ(plainDrift({63.882822122559446, -0.9855498567978174, 31.82050717668332}), 3);

    TCykl opened;
    opened.Add().Punkt = asStored;
    MainPassesFromFile(opened, kThousandths);

    TCykl copy;
    copy.Assign(opened);
    TC run;
    run.Assign(copy[0]);
    TCykl again;
    again.Add().Punkt = run.Punkt;
    MainPassesToFile(again, kThousandths);
    EXPECT_EQ(again[0].Punkt, asStored);
    for (int i = 0; i < asStored.Count(); ++i)
        EXPECT_EQ(bits(again[0].Punkt[i].Xa), bits(asStored[i].Xa)) << i;

    // The same points made anew, or put again into a cleared pass, have no
    // stored form: they are written by the plain conversion.
    TPunkt same;
    for (const TP& p : opened[0].Punkt)
        same.Add(p);
    EXPECT_EQ(same, opened[0].Punkt);
    TPunkt cleared = opened[0].Punkt;
    cleared.Clear();
    for (const TP& p : opened[0].Punkt)
        cleared.Add(p);
    for (TPunkt* p : {&same, &cleared}) {
        PassToFile(*p, kThousandths);
        for (int i = 0; i < p->Count(); ++i)
            EXPECT_EQ(bits((*p)[i].Xa), bits(kThousandths.toFile(opened[0].Punkt[i].Xa))) << i;
        EXPECT_NE(*p, asStored);
    }
}

// Copies share what the file stored: whatever is done to one of them, the
// other still writes the stored bytes back.
TEST(FileScale, aCopyChangedLeavesTheOthersStoredForm)
{
    const std::vector<double> stored = storedValues();
    ASSERT_GT(plainDrift(stored), 40);
    const TPunkt asStored = passOf(stored);
    struct Change {
        const char* what;
        std::function<void(TPunkt&)> apply;
    };
    const Change changes[] = {
        {"written", [](TPunkt& p) { PassToFile(p, kThousandths); }},
        {"cleared", [](TPunkt& p) { p.Clear(); }},
        {"stored form dropped", [](TPunkt& p) { p.SetStoredForm({}); }},
        {"stored form replaced", [](TPunkt& p) { p.SetStoredForm({{0, TP{1, 2, 3}}, {5, TP{4, 5, 6}}}); }},
        {"read again", [](TPunkt& p) { PassFromFile(p, kThousandths); }},
        {"assigned another pass", [](TPunkt& p) { p.Assign(TPunkt()); }},
        {"point deleted", [](TPunkt& p) { p.Delete(0); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        for (const bool changeTheCopy : {true, false}) {
            SCOPED_TRACE(changeTheCopy ? "the copy changed" : "the original changed");
            TPunkt original = asStored;
            PassFromFile(original, kThousandths);
            TPunkt copy = original;
            TPunkt assigned;
            assigned.Assign(original);
            c.apply(changeTheCopy ? copy : original);
            for (TPunkt* kept : changeTheCopy ? std::vector<TPunkt*>{&original} : std::vector<TPunkt*>{&copy, &assigned}) {
                PassToFile(*kept, kThousandths);
                ASSERT_EQ(kept->Count(), asStored.Count());
                for (int i = 0; i < kept->Count(); ++i) {
                    ASSERT_EQ(bits((*kept)[i].Xa), bits(asStored[i].Xa)) << i;
                    ASSERT_EQ(bits((*kept)[i].Xr), bits(asStored[i].Xr)) << i;
                }
            }
        }
    }
}

// A pass read with one scale and written with another of the same factor
// (a marker read as a value, or the other way round), edited or not: a
// value that still reads as what the file stored, by the writing scale, is
// written as stored; any other is written scaled.
TEST(FileScale, aValueStillReadingAsStoredIsWrittenAsStoredAcrossScales)
{
    std::vector<double> stored = storedValues();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double v : {1e12, -1e12, 1e13, -3e13, 1e15, 2e15, nan})
        stored.push_back(v);
    const TPunkt asStored = passOf(stored);
    const TScaleCase scales[] = {{"markerScaled", kThousandths}, {"markerKept", kThousandthsKeepingMarker}};
    for (const TScaleCase& read : scales)
        for (const TScaleCase& written : scales)
            for (const bool edited : {false, true}) {
                SCOPED_TRACE(std::string(read.name) + " read, " + written.name + " written"
                             + (edited ? ", markers and other values set" : ""));
                TPunkt pass = asStored;
                PassFromFile(pass, read.scale);
                if (edited)
                    for (int i = 0; i < pass.Count(); i += 3) {
                        pass[i].Xa = i % 2 ? kNotMeasuredYet : pass[i].Xa * 0.5;
                        pass[i].Xr = written.scale.toProgram(asStored[i].Xr);
                    }
                const TPunkt values = pass;
                PassToFile(pass, written.scale);
                const auto expected = [&](double s, double v) {
                    return bits(written.scale.toProgram(s)) == bits(v) ? s : written.scale.toFile(v);
                };
                for (int i = 0; i < pass.Count(); ++i) {
                    ASSERT_EQ(bits(pass[i].Xa), bits(expected(asStored[i].Xa, values[i].Xa)))
                        << i << " stored " << asStored[i].Xa << " held " << values[i].Xa;
                    ASSERT_EQ(bits(pass[i].Xr), bits(expected(asStored[i].Xr, values[i].Xr)))
                        << i << " stored " << asStored[i].Xr << " held " << values[i].Xr;
                }
            }
}
