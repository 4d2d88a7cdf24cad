/*
 * Checks the text forms in which a flatness map is stored: the header with method, axis counts and
 * optics coefficient, and the short optics code that starts with F. The header is written and
 * parsed back under a comma locale, then parsed from damaged texts to see which fallbacks apply.
 * Another test fills a short set of runs up to the store's size. The locale test changes
 * process-wide state and puts it back before its expectations.
 */
#include "measure/straightness/flatnessmap.h"
#include "measure/straightness/flatnessmapheader.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>

#include <clocale>
#include <string>

using namespace zyl;

TEST(FlatnessMapHeader, WrittenWithAPointUnderACommaLocale)
{
    const QLocale before;
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the locale changes.
    const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // If the locale is not installed, setlocale returns null and changes nothing; the test then
    // still runs with Qt's German default.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where installed
    const QString grid = FormatFlatnessMapHeader(_mapa_siatka, 5, 4, 30.0);
    const QString odd = FormatFlatnessMapHeader(_mapa_koperta_rozszerzona, 12, 9, 50.85);
    // Parsed while the comma locale is still set, so reading is covered as well as writing. The
    // fallback 30.0 differs from the written 50.85, so a coefficient that was not read would show.
    const TFlatnessMapHeader back = ParseFlatnessMapHeader(odd, 30.0);
    QLocale::setDefault(before);
    std::setlocale(LC_NUMERIC, cBefore.c_str());

    EXPECT_EQ(grid, QStringLiteral("methode: 1; axis number (h/v): 5 / 4; AOC: 30.00"));
    EXPECT_EQ(odd, QStringLiteral("methode: 2; axis number (h/v): 12 / 9; AOC: 50.85"));
    // A map saved with its own coefficient reopens with it.
    EXPECT_EQ(back.metoda, _mapa_koperta_rozszerzona);
    EXPECT_EQ(back.H, 12);
    EXPECT_EQ(back.V, 9);
    EXPECT_DOUBLE_EQ(back.wspOptyki, 50.85);
    EXPECT_TRUE(back.wspOptykiFromFile);
}

TEST(FlatnessMapHeader, FieldsOutOfRangeOpenAsAUsableMap)
{
    struct Case {
        const char* comment;
        TMapa_Plaskosci_Metoda metoda;
        int H, V;
        double wsp;
        bool fromFile;
    };
    // Unusable counts become 3 / 3, as 2 / 60 does, and method 7 becomes the envelope. A missing
    // AOC gives the caller's 41.0, but an unreadable one (AOC: x) gives 30.0 and still counts as
    // coming from the file.
    const Case cases[] = {
        {"methode: 1; axis number (h/v): 5 / 4; AOC: 30.00", _mapa_siatka, 5, 4, 30.0, true},
        {"  methode: 0; axis number (h/v): 3 / 3; AOC: 45.5  ", _mapa_koperta, 3, 3, 45.5, true},
        {"methode: 7; axis number (h/v): 2 / 60; AOC: 30.00", _mapa_koperta, 3, 3, 30.0, true},
        {"methode: 1; axis number (h/v): 6 / 8", _mapa_siatka, 6, 8, 41.0, false},  // configured coefficient
        {"methode: 1; axis number (h/v): 6 / 8; AOC: x", _mapa_siatka, 6, 8, 30.0, true},
        {"methode: 2; axis number (h/v): 50 / 50; AOC: 30.00", _mapa_koperta_rozszerzona, 3, 3, 30.0, true},
        {"", _mapa_koperta, 3, 3, 41.0, false},
        {"methode: x; axis number (h/v): a / b; AOC: 30.00", _mapa_koperta, 3, 3, 30.0, true},
    };
    for (const Case& k : cases) {
        const TFlatnessMapHeader h = ParseFlatnessMapHeader(QString::fromLatin1(k.comment), 41.0);
        EXPECT_EQ(h.metoda, k.metoda) << k.comment;
        EXPECT_EQ(h.H, k.H) << k.comment;
        EXPECT_EQ(h.V, k.V) << k.comment;
        EXPECT_DOUBLE_EQ(h.wspOptyki, k.wsp) << k.comment;
        EXPECT_EQ(h.wspOptykiFromFile, k.fromFile) << k.comment;
        EXPECT_TRUE(FlatnessMapLayoutError({h.metoda, h.H, h.V}).empty()) << k.comment;
    }
}

TEST(FlatnessMapHeader, ShortFilesArePaddedToTheStore)
{
    TCykl c;
    c.Add().Punkt.Add({1, 2, 0});
    c.Add();
    PadFlatnessMapRuns(c);
    // Must stop the test on failure, because index 99 is read below.
    ASSERT_EQ(c.Count(), kFlatnessStoreLines);
    EXPECT_EQ(c[0].Punkt.Count(), 1);
    EXPECT_TRUE(c[99].Punkt.isEmpty());
}

// The optics code every type and sign reads back as written; a header field
// of any other file (or empty) names no map optics and leaves the map as
// older files open; a map code out of its digits is invalid.
TEST(FlatnessMapOptics, CodeReadsBackAndIsToldFromOtherFilesCodes)
{
    for (int typ = 0; typ <= 3; ++typ) {
        for (int znak : {-1, 1}) {
            const QString dane = FormatFlatnessMapOptics({typ, znak});
            // Neither -7 nor 0 is a value written above, so a parse that reports Read without
            // filling both fields fails.
            TFlatnessMapOptics back{-7, 0};
            ASSERT_EQ(ParseFlatnessMapOptics(dane, back), TFlatnessMapOpticsRead::Read) << dane.toStdString();
            EXPECT_EQ(back.typKorekty, typ) << dane.toStdString();
            EXPECT_EQ(back.znakKorekty, znak) << dane.toStdString();
        }
    }
    EXPECT_EQ(FormatFlatnessMapOptics({1, 1}), QStringLiteral("F11"));
    EXPECT_EQ(FormatFlatnessMapOptics({3, -1}), QStringLiteral("F30"));

    struct Case {
        const char* dane;
        TFlatnessMapOpticsRead read;
    };
    // Text without a leading capital F is Absent. After the F exactly two digits must follow, the
    // type 0 to 3 and the sign 0 or 1, so F41 and F12 are Invalid, as is anything longer.
    const Case cases[] = {
        {"", TFlatnessMapOpticsRead::Absent},
        {"0", TFlatnessMapOpticsRead::Absent},
        {"02", TFlatnessMapOpticsRead::Absent},
        {"111;30.00;", TFlatnessMapOpticsRead::Absent},
        {"4011;30.00;", TFlatnessMapOpticsRead::Absent},
        {"f11", TFlatnessMapOpticsRead::Absent},
        {"F", TFlatnessMapOpticsRead::Invalid},
        {"F1", TFlatnessMapOpticsRead::Invalid},
        {"F41", TFlatnessMapOpticsRead::Invalid},
        {"F12", TFlatnessMapOpticsRead::Invalid},
        {"F1-", TFlatnessMapOpticsRead::Invalid},
        {"F111", TFlatnessMapOpticsRead::Invalid},
        {"F11;30.00;", TFlatnessMapOpticsRead::Invalid},
    };
    for (const Case& k : cases) {
        TFlatnessMapOptics o{2, -1};
        EXPECT_EQ(ParseFlatnessMapOptics(QString::fromLatin1(k.dane), o), k.read) << k.dane;
        // Nothing read, nothing changed.
        EXPECT_EQ(o.typKorekty, 2) << k.dane;
        EXPECT_EQ(o.znakKorekty, -1) << k.dane;
    }
}
