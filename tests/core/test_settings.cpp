/*
 * Runs the settings reader and writer against the real program-wide values. A typical test writes
 * a small INI text into a temporary folder and lets OdczytajUstawieniaRejestr spread it over the
 * globals, ProgramSettings(), the two positioning configurations and the hooks in
 * SettingsEvents(). It then checks those values, or has ZapiszUstawieniaRejestr write them out and
 * looks at the result through TIniDocument. The table-driven tests walk SettingsTable() and take a
 * differing stored integer for a row from inna, with skala turning it into program units. As all
 * this state is shared by the whole process, the fixture takes a snapshot before each test and
 * puts it back afterwards.
 */
#include "core/settings.h"

#include "core/material.h"

#include "core/datamodel.h"
#include "core/global.h"
#include "core/inidoc.h"
#include "core/machinedata.h"
#include "core/poskonfig.h"
#include "core/recentfiles.h"
#include "core/units.h"
#include "core/utils.h"
#include "tests/support/bytesread.h"
#include "tests/support/globalstate.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <tuple>

using namespace zyl;

namespace {

// Every program-wide value the settings touch, so each test leaves them as
// it found them.
struct Migawka {
    // Registers each global with g, so that g.restore() can put it back. A value that the settings
    // code changes but that is absent from this list would leak into the tests that run later in
    // the same process, so a new setting held in a global needs a line here.
    Migawka()
    {
        g.keep(ProgramSettings());
        g.keep(Jezyk_ID);
        g.keep(SciezkaDoLogo);
        g.keep(Nazwa_Urzadzenia);
        g.keep(Katalog_Glowny);
        g.keep(checkForUpdate);
        g.keep(PierwszeUruchomienieProstoliniowosciKatowe);
        g.keep(Rozszerzona_Precyzja);
        g.keep(Typ_Pomiar);
        g.keep(Os_Pomiar);
        g.keep(Typ_Pomiar_3D);
        g.keep(Usrednianie);
        g.keep(Usrednianie3D);
        g.keep(Pozycjonowanie_Metoda);
        // The braced list must hold pointers of one single type for auto* to be deduced, so a
        // global of another type needs its own keep call outside the loop.
        for (auto* u : {&Dystans_Unit, &Predkosc_Unit, &Przyspieszenie_Unit, &Kat_Unit, &Wollaston_Unit})
            g.keep(*u);
        g.keep(Temperatura_Unit);
        g.keep(Cisnienie_Unit);
        g.keep(ProstoliniowoscMetodaZaliczaniaPunktow);
        g.keep(ProstoliniowoscCzasUsredeniania3D);
        g.keep(straightness3DAvg);
        for (auto* f : {&SniffMonitor, &SniffZapis, &SniffAutoStart, &SniffFiltrWyslane, &SniffFiltrOdebrane,
                        &SniffFiltrADC, &SniffFiltrDSP, &SniffFiltrSYS, &SniffFiltrDane, &SniffFiltrCRC,
                        &SniffFiltrRamkaPowitalna})
            g.keep(*f);
        g.keep(Temperatura_Odniesienia);
        g.keep(Wspolczynnik_Rozszerzalnosci_Materialu_Table);
    }

    // Puts back the globals first, then the two configurations, which destroys the ones SetUp
    // made. The events are replaced by an empty set because handlers installed by a test capture
    // locals of its body by reference, and those are gone by now. It is meant to run once: the
    // moves leave poz and rot null, so a second call would put null into KonfPoz and KonfRotary.
    void przywroc()
    {
        g.restore();
        KonfPoz = std::move(poz);
        KonfRotary = std::move(rot);
        SettingsEvents() = TSettingsEvents{};
    }

    // The member initialisers run before the constructor's body, so KonfPoz and KonfRotary are
    // already emptied into poz and rot when the keep calls are made. They stay null until SetUp
    // creates new ones.
    testsupport::TGlobalState g;
    // Owned objects are moved aside, not copied.
    std::unique_ptr<TPozycjonowanieKonfiguracja> poz = std::move(KonfPoz),
                                                 rot = std::move(KonfRotary);
};

// GoogleTest builds a new fixture object for each test, so every test starts with an empty
// temporary folder and a snapshot of its own, and files of the same name in two tests never meet.
class Settings : public ::testing::Test {
protected:
    // The snapshot has to come before the two configurations are assigned: taken later, it would
    // move the test's own objects aside and the program's earlier ones would already be destroyed.
    // Clearing the events means a test sees only the hooks that it sets itself.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        migawka = std::make_unique<Migawka>();
        SettingsEvents() = TSettingsEvents{};
        KonfPoz = std::make_unique<TPozycjonowanieKonfiguracja>(TPozycjonowanieKonfiguracja::liniowa());
        KonfRotary = std::make_unique<TPozycjonowanieKonfiguracja>(TPozycjonowanieKonfiguracja::obrotowa());
    }
    // Runs after the test body even when an ASSERT has ended it early, which is why the restoring
    // is done here and not at the end of each test.
    void TearDown() override { migawka->przywroc(); }

    // Writes the bytes just as given, without text translation, so the \r\n in the tests reaches
    // the disk unchanged. A file of the same name is truncated and replaced. The check is an
    // EXPECT because the ASSERT macros return without a value and cannot be used in a function
    // that returns the path. The local QFile closes on return, so the content is complete before a
    // reader opens it.
    QString plik(const QString& nazwa, const QByteArray& tresc)
    {
        const QString p = tmp.filePath(nazwa);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tresc);
        return p;
    }
    // Returns the text as TIniDocument renders it after decoding, not the raw bytes, so a search
    // for a key and its line end does not depend on the encoding of the file.
    static QString tekstPliku(const QString& p)
    {
        TIniDocument d;
        d.LoadFromFile(p);
        return d.ToText();
    }

    QTemporaryDir tmp;
    std::unique_ptr<Migawka> migawka;
};

// Finds a row by its key alone, whatever its section, and takes the first match. The comparison is
// case-sensitive. An unknown key throws, which fails the test at once with the key as the message.
// The result refers into the table, so it relies on the table living on after the call.
const TSettingRow& wiersz(const char* klucz)
{
    for (const TSettingRow& w : SettingsTable()) {
        if (w.Klucz == QLatin1String(klucz))
            return w;
    }
    throw std::logic_error(klucz);
}


// The file holds integers: the stored number is the program's value times this factor. Pressure
// 1013.5 is stored as 10135, a factor of 10, and a coefficient of 1.15e-5 as 115, a factor of ten
// million.
double skala(const TSettingRow& w) { return std::pow(10.0, w.Cyfry); }

// A stored integer for each row that differs from its default and stays in
// its range; points get values beyond 32 bits.
std::int64_t inna(const TSettingRow& w, int i)
{
    // A flag has only one other value, so i plays no part there. Points alternate in sign: i = 3
    // gives -(2500500000 + 3000009) = -2503500009, which a 32-bit integer could not hold, so a
    // reader or writer that narrows the value is caught.
    switch (w.Rodzaj) {
    case TSettingKind::BooleanSetting:
        return w.Default ? 0 : 1;
    case TSettingKind::Punkt:
        return (i % 2 ? -1 : 1) * (2'500'500'000LL + 1'000'003LL * i);
    default:
        break;
    }
    // The menu page keeps its first button at a multiple of three.
    if (w.Klucz == QLatin1String("Displayed_Button"))
        return 9;
    // A metric unit, so that the Wollaston unit is read as well.
    if (w.Klucz == QLatin1String("Distance_Unit"))
        return 1;
    // Without a range nothing is clamped, and since i is not negative the result is at least 11
    // above the default.
    if (!w.Zakres)
        return w.Default + 11 + i;
    // Steps from the default by 1 to span places and wraps round inside the range. The step is
    // never a multiple of span + 1, so the result cannot be the default. With Min 0, Max 5,
    // Default 2 and i = 4 the step is 5 and the result (2 + 5) % 6 = 1. A range of a single value
    // has no other to offer and gives that value; the test of span > 0 keeps the remainder from
    // dividing by zero. Default must not lie below Min, or the remainder could turn negative.
    const std::int64_t span = w.Max - w.Min;
    const std::int64_t krok = 1 + i % (span > 0 ? span : 1);
    return w.Min + (w.Default - w.Min + krok) % (span + 1);
}

// The key within the text makes each row's value distinct, so two rows that were swapped would
// show up. The letters after it go beyond Latin-1, so they survive only if reading and writing
// keep full Unicode.
QString innyTekst(const TSettingRow& w) { return w.Klucz + QStringLiteral(" łü 日本"); }

// Sets the row straight in the program's store, without a file. Put expects program units, hence
// the division by skala. Rows marked WriteOnlyRow are passed over.
void ustawInna(const TSettingRow& w, int i)
{
    if (w.Rodzaj == TSettingKind::Tekst)
        w.PutText(innyTekst(w));
    else if (!w.WriteOnlyRow)
        w.Put(double(inna(w, i)) / skala(w));
}

} // namespace

// ---------------------------------------------------------------- single keys

TEST_F(Settings, KeyTextsAreClampedScaledAndDefaulted)
{
    struct Przypadek {
        const char* sekcja;
        const char* klucz;
        const char* tekst;
        double oczekiwana;
    };
    // Each tekst is the file's text and oczekiwana the value in program units. The limits work on
    // the stored integer, before scaling: Pressure 6999 is raised to 7000 and becomes 700, and a
    // user coefficient of 999 is cut to 300 and becomes 3e-5. Text that is no integer, or one too
    // long for 64 bits, gives the row's default and not the nearest limit, as Humidity "abc"
    // giving 50 shows.
    const Przypadek przypadki[] = {
        {"Options", "Display_Height", "100", 480},
        {"Options", "Display_Height", "99999", 3000},
        {"Options", "Humidity", "abc", 50},
        {"Options", "Velocity_Unit", "3", 8},
        {"Options", "Pressure", "10135", 1013.5},
        {"Options", "Pressure", "6999", 700},
        {"Options", "Temperature_Ref", "abc", 20},
        {"Options", "Temperature_Air", "-5", 0},
        {"Options", "Material_Expansion_Coefficient_User", "115", 1.15e-5},
        {"Options", "Material_Expansion_Coefficient_User", "999", 3e-5},
        {"Options", "Material_Expansion_Coefficient_User", "-1000", -3e-5},
        {"Point_Parameter", "Positioning_Point_Round", "5", 0.5},
        {"Point_Parameter", "Positioning_Point_Distance", "1234", 1.234},
        {"Point_Parameter", "Rotary_Point_Distance", "-77", -77},  // no clamp
        {"Point_Parameter", "Straightness_Point_Vibration", "3", 0.02},
        {"Options", "Extended_Precision", "7", 1},
        {"Options", "Extended_Precision", "x", 0},
        {"Options", "Distance_Start_Point", "2500500000", 2500.5},
        {"Options", "Distance_Start_Point", "60000000000", 50000},
        {"Options", "Distance_Start_Point_Rotary", "-60000000000", -50000},
        {"Options", "Distance_Second_Point_Poz", "2147483647", 2147.483647},  // 32-bit file
        {"Options", "Distance_Start_Point_Display", "-1500000000", -1500},
        {"Options", "Distance_Start_Point", "99999999999999999999", 0},  // not an integer
        {"Options", "Positioning_Norm_number", "12", 11},
        {"Options", "Displayed_Button", "7", 6},
        {"Options", "Displayed_Button", "11", 9},
        {"Options", "Alfa_coeff", "9", 5},
        {"Options", "Dynamic_Time", "-4", -4},
        {"Statistics", "FFT", "123456", 123456},
        {"options", "measurement_type", "3", 3},  // case ignored
    };
    int n = 0;
    // The cases run on one store, one after another. A key absent from a case's file goes back to
    // its default on each read, so earlier cases do not add up.
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(std::string(p.klucz) + "=" + p.tekst);
        const QString sciezka = plik(QStringLiteral("k%1.ini").arg(n++),
                                     QByteArray("[") + p.sekcja + "]\r\n" + p.klucz + "=" + p.tekst + "\r\n");
        ASSERT_TRUE(OdczytajUstawieniaRejestr(sciezka));
        const QString klucz = QString::fromLatin1(p.klucz);
        // The last case passes its lower-case section and key here as well, so the lookup in the
        // table has to ignore case just as the reader does.
        const TSettingRow* w = FindSetting(QString::fromLatin1(p.sekcja), klucz);
        ASSERT_NE(w, nullptr);
        EXPECT_DOUBLE_EQ(w->Pobierz(), p.oczekiwana);
    }
}

TEST_F(Settings, MisspeltKeysAreTheOnesRead)
{
    // Both spellings stand in the file with different values, so accepting the correctly spelt key
    // would show: Base_Length would give 5 and not 250. The misspelt names are part of the file
    // format. Correcting them in the table would lose the values in files already written.
    const QString sciezka = plik(QStringLiteral("s.ini"),
                                 "[Directory]\r\nDirectory_Straightness=/wrong\r\n"
                                 "Directory_Straighness=/m/prost\r\n"
                                 "[Options]\r\nBase_Length=5000\r\nBase_Lenght=250000\r\n");
    ASSERT_TRUE(OdczytajUstawieniaRejestr(sciezka));
    EXPECT_EQ(ProgramSettings().Katalog_Prostoliniowosc, QStringLiteral("/m/prost"));
    EXPECT_DOUBLE_EQ(ProgramSettings().Dlugosc_Podstawka, 250.0);
}

// RawSettingValue scales a value to its stored integer and sends ties to the even neighbour:
// 1013.25 becomes 10132.5 and then 10132, while 1013.35 becomes 10133.5 and then 10134.
TEST_F(Settings, WrittenValuesRoundHalfToEvenOnTheDecimalValue)
{
    struct Przypadek {
        const char* klucz;
        double wartosc;
        std::int64_t zapis;
    };
    // The last rows cover values that no integer can hold. They stop at the limits of the row's
    // integer type, 64 bits for a point and 32 bits for Pressure, and not at the row's Min and
    // Max, which this step does not apply. NaN has no nearest integer and gives the row's default.
    const Przypadek przypadki[] = {
        {"Pressure", 1013.25, 10132},
        {"Pressure", 1013.35, 10134},
        {"Temperature_Air", 20.005, 2000},
        {"Temperature_Air", 20.015, 2002},
        {"Humidity", 50.5, 50},
        {"Humidity", 51.5, 52},
        {"Material_Expansion_Coefficient_User", 11.7e-6, 117},
        {"Distance_Start_Point", 2500.5, 2'500'500'000LL},
        {"Distance_Start_Point", -0.0000005, 0},
        {"Distance_Start_Point", 1e300, std::numeric_limits<std::int64_t>::max()},
        {"Pressure", 1e300, std::numeric_limits<int>::max()},
        {"Pressure", -1e300, std::numeric_limits<int>::min()},
        {"Pressure", std::nan(""), 10132},  // the default
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.klucz);
        EXPECT_EQ(RawSettingValue(wiersz(p.klucz), p.wartosc), p.zapis);
    }
}

// ---------------------------------------------------------------- defaults

// A settings file far beyond any real one is refused unread: the defaults
// stand, and saving the settings does not overwrite it.
TEST_F(Settings, AnOversizedFileIsRefusedUnreadAndKeptAsItIs)
{
    const QByteArray head("[Options]\r\nLanguage=pl\r\n");
    const QString p = plik(QStringLiteral("ZYL_Software.ini"), head);
    const qint64 size = qint64(100) * 1024 * 1024;
    // Growing the file fills it with zero bytes behind a valid start, so a reader that skipped the
    // size check would first have to take in 100 MiB.
    ASSERT_TRUE(QFile::resize(p, size));
    const qint64 readBefore = testsupport::BytesReadByProcess();
    EXPECT_FALSE(OdczytajUstawieniaRejestr(p));
    EXPECT_FALSE(ZapiszUstawieniaRejestr(p));
    // The counter covers the whole process, so the bound leaves 4 MiB for unrelated reads, far
    // below the 100 MiB a single full read would add. The writer is inside the measured stretch
    // too, because it has to look at the existing file before it can update it.
    EXPECT_LT(testsupport::BytesReadByProcess() - readBefore, qint64(4) * 1024 * 1024) << "read before it was refused";
    EXPECT_EQ(QFileInfo(p).size(), size);
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(head.size()), head);
}

TEST_F(Settings, MissingFileGivesEveryDefault)
{
    const auto& tabela = SettingsTable();
    // Every row that can be set is first moved off its default. Otherwise a reader that did
    // nothing for a missing file would pass on a store that already held the defaults.
    for (int i = 0; i < int(tabela.size()); ++i)
        ustawInna(tabela[i], i);
    // The user coefficient defaults to the value in use.
    const TSettingRow& uzytk = wiersz("Material_Expansion_Coefficient_User");
    // Has to be taken before the read. The value makes the round trip through its stored integer
    // because the reader's default does the same, so digits finer than the file can hold are
    // dropped on both sides of the comparison.
    const double biezacy = RawSettingValue(uzytk, uzytk.Pobierz()) / skala(uzytk);

    // Two folder levels of this path do not exist. A missing file is the normal state for a new
    // user, so the read returns true.
    const QString brak = tmp.filePath(QStringLiteral("nie/ma/ZYL_Software.ini"));
    ASSERT_TRUE(OdczytajUstawieniaRejestr(brak));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("nie"))));  // the reader creates nothing

    for (const TSettingRow& w : tabela) {
        if (w.WriteOnlyRow || w.WrittenElsewhere)
            continue;
        SCOPED_TRACE(w.Klucz.toStdString());
        if (w.Rodzaj == TSettingKind::Tekst) {
            EXPECT_EQ(w.GetText(), w.DefaultText);
        } else if (w.DefaultFromCurrent) {
            EXPECT_DOUBLE_EQ(w.Pobierz(), biezacy);
        } else {
            // A default goes through the same limits as a stored number, so one outside Min to Max
            // is expected at the nearer end.
            std::int64_t d = w.Default;
            if (w.Zakres)
                d = std::clamp(d, w.Min, w.Max);
            EXPECT_DOUBLE_EQ(w.Pobierz(), double(d) / skala(w));
        }
    }

    // The values a new user starts with.
    const TSettingsValues& u = ProgramSettings();
    // These expectations are written out as literals on purpose of the check: the loop above
    // compares the store with the table itself and would not notice a changed default in the
    // table, while these lines would.
    EXPECT_EQ(Dystans_Unit.load(), _mm);
    EXPECT_EQ(Predkosc_Unit.load(), _mm_s);
    EXPECT_EQ(Kat_Unit.load(), _asec);
    EXPECT_EQ(Wollaston_Unit.load(), _um);
    EXPECT_EQ(Przyspieszenie_Unit.load(), _m_s);
    EXPECT_DOUBLE_EQ(u.Def_Cisnienie, 1013.2);
    EXPECT_DOUBLE_EQ(u.Def_Temperatura_Powietrza, 20.0);
    EXPECT_DOUBLE_EQ(u.Def_Temperatura_Materialu, 20.0);
    EXPECT_DOUBLE_EQ(Temperatura_Odniesienia.load(), 20.0);
    EXPECT_DOUBLE_EQ(u.Def_Wilgotnosc, 50.0);
    EXPECT_EQ(KonfPoz->LiczbaCykli(), 3);
    EXPECT_DOUBLE_EQ(KonfPoz->MinimalnyOdstep(), 0.8);
    EXPECT_DOUBLE_EQ(KonfRotary->MinimalnyOdstep(), 3600.0);
    EXPECT_EQ(Usrednianie.load(), 2);
    EXPECT_EQ(Usrednianie3D.load(), 4);
    EXPECT_FALSE(SniffMonitor.load());
    EXPECT_EQ(u.Typ_Polaczenie_To_Be, _polacz_usb);
    EXPECT_EQ(Nazwa_Urzadzenia, QString());
    // An empty address still makes a list with one empty entry, not an empty list, so the three
    // lists keep the same length and one index fits them all.
    EXPECT_EQ(u.bt_address_list, QStringList{QString()});
    EXPECT_EQ(u.bt_radio_list, QStringList{QStringLiteral("Microsoft")});
    EXPECT_EQ(u.bt_name_list, QStringList{QStringLiteral("QRT52")});
}

// ---------------------------------------------------------------- round trip

TEST_F(Settings, EveryRowRoundTripsThroughReaderAndWriter)
{
    // A file with a distinct value for every key, as an older version wrote it.
    const auto& tabela = SettingsTable();
    TIniDocument zrodlo;
    for (int i = 0; i < int(tabela.size()); ++i) {
        const TSettingRow& w = tabela[i];
        if (w.Rodzaj == TSettingKind::Tekst)
            zrodlo.WriteString(w.SectionName, w.Klucz, innyTekst(w));
        else
            zrodlo.WriteInt64(w.SectionName, w.Klucz, inna(w, i));
    }
    const QString p1 = tmp.filePath(QStringLiteral("a/ZYL_Software.ini"));
    // The folder "a" has not been made, so SaveToFile has to create it.
    ASSERT_TRUE(zrodlo.SaveToFile(p1));

    // Read it, write a new file: every row must come back as it was.
    ASSERT_TRUE(OdczytajUstawieniaRejestr(p1));
    // A path without a file leaves the writer nothing to merge with, so whatever is found in it
    // has passed through the program's store.
    const QString p2 = tmp.filePath(QStringLiteral("b/ZYL_Software.ini"));
    ASSERT_TRUE(ZapiszUstawieniaRejestr(p2));
    TIniDocument zapis(p2);
    for (int i = 0; i < int(tabela.size()); ++i) {
        const TSettingRow& w = tabela[i];
        if (w.WriteOnlyRow || w.WrittenElsewhere)
            continue;
        SCOPED_TRACE(w.Klucz.toStdString());
        const QString oczekiwany = w.Rodzaj == TSettingKind::Tekst
                                       ? innyTekst(w)
                                       : QString::number(qlonglong(inna(w, i)));
        // The fallback text tells a missing key from one stored empty. The Wollaston coefficient
        // is written with a different letter case than Klucz and is still found, because the
        // lookup ignores case.
        EXPECT_EQ(zapis.ReadString(w.SectionName, w.Klucz, QStringLiteral("<none>")), oczekiwany);
    }

    // Back again after every value was changed.
    for (int i = 0; i < int(tabela.size()); ++i)
        ustawInna(tabela[i], i + 1);
    ASSERT_TRUE(OdczytajUstawieniaRejestr(p2));
    for (int i = 0; i < int(tabela.size()); ++i) {
        const TSettingRow& w = tabela[i];
        if (w.WriteOnlyRow || w.WrittenElsewhere)
            continue;
        SCOPED_TRACE(w.Klucz.toStdString());
        if (w.Rodzaj == TSettingKind::Tekst)
            EXPECT_EQ(w.GetText(), innyTekst(w));
        else
            EXPECT_DOUBLE_EQ(w.Pobierz(), double(inna(w, i)) / skala(w));
    }

    // A new file: App_Ver first, then the keys in the table's order; the
    // Wollaston coefficient gets its written spelling.
    QStringList opcje{QStringLiteral("App_Ver"), QStringLiteral("Device_Name"),
                      QStringLiteral("COM_Connection"), QStringLiteral("BT_Connection"),
                      QStringLiteral("BT_Name")};
    // The five names above come before the table's rows. A row that has a WriteKey appears under
    // it. ReadSection is compared as a whole list, so a lost, added or moved key fails the check
    // as well as a renamed one.
    for (const TSettingRow& w : tabela) {
        if (w.SectionName == QLatin1String("Options"))
            opcje.append(w.WriteKey.isEmpty() ? w.Klucz : w.WriteKey);
    }
    EXPECT_EQ(zapis.ReadSection(QStringLiteral("Options")), opcje);
    EXPECT_EQ(zapis.ReadString(QStringLiteral("Options"), QStringLiteral("App_Ver")),
              QStringLiteral("2022.10.1"));
    // The leading line break ties the match to the start of a line, and the search is
    // case-sensitive, unlike the lookup of keys. It is therefore the only way here to tell the two
    // spellings apart.
    EXPECT_TRUE(tekstPliku(p2).contains(QStringLiteral("\r\nWollaston_coeff=")));
    // The first file's spelling stays when it is rewritten.
    ASSERT_TRUE(ZapiszUstawieniaRejestr(p1));
    EXPECT_TRUE(tekstPliku(p1).contains(QStringLiteral("\r\nWollaston_Coeff=")));
    EXPECT_FALSE(tekstPliku(p1).contains(QStringLiteral("Wollaston_coeff")));
}

// Saving updates the existing file in place of composing a new one. Future_Key and the sections
// Files and Old are in no store that the writer reads from, so they survive only because the old
// text is loaded and kept around the changed keys.
TEST_F(Settings, WriteKeepsUnknownKeysCommentsAndOtherSections)
{
    const QString sciezka = plik(QStringLiteral("u.ini"),
                                 "; kept comment\r\n"
                                 "[Options]\r\nFuture_Key=42\r\nDisplay_Height=700\r\n"
                                 "# another comment\r\n"
                                 "[Files]\r\nFile_Positioning_0=/m/a b/c.dt2\r\nFile_DP_7=x\r\n"
                                 "[Old]\r\nX=1\r\n");
    ASSERT_TRUE(OdczytajUstawieniaRejestr(sciezka));
    ProgramSettings().Display_Height = 900;
    ASSERT_TRUE(ZapiszUstawieniaRejestr(sciezka));

    TIniDocument d(sciezka);
    EXPECT_EQ(d.ReadString(QStringLiteral("Options"), QStringLiteral("Future_Key")), QStringLiteral("42"));
    EXPECT_EQ(d.ReadInteger(QStringLiteral("Options"), QStringLiteral("Display_Height"), 0), 900);
    EXPECT_EQ(d.ReadString(QStringLiteral("Files"), QStringLiteral("File_Positioning_0")),
              QStringLiteral("/m/a b/c.dt2"));
    EXPECT_EQ(d.ReadString(QStringLiteral("Files"), QStringLiteral("File_DP_7")), QStringLiteral("x"));
    EXPECT_EQ(d.ReadString(QStringLiteral("Old"), QStringLiteral("X")), QStringLiteral("1"));
    const QString t = d.ToText();
    // The comment has to stay at the very top even though the save adds many keys that the file
    // did not have.
    EXPECT_TRUE(t.startsWith(QStringLiteral("; kept comment\r\n")));
    EXPECT_TRUE(t.contains(QStringLiteral("# another comment\r\n")));
}

// ---------------------------------------------------------------- derived values

TEST_F(Settings, WollastonAndAccelerationUnitsFollowTheDistanceUnit)
{
    struct Przypadek {
        const char* dystans;
        TDystans_Unit wollaston;
        TDystans_Unit przyspieszenie;
    };
    // All cases store Wollaston_Unit=5, and the distance unit decides whether it counts. For 0 and
    // 1 the stored 5 is taken. For 2 and above the key is ignored and the unit becomes _mils, with
    // the acceleration in _inch_s. The value 99 is clamped first and judged afterwards, so it ends
    // up with the second group.
    const Przypadek przypadki[] = {
        {"0", TDystans_Unit(5), _m_s},
        {"1", TDystans_Unit(5), _m_s},
        {"2", _mils, _inch_s},  // key not read
        {"3", _mils, _inch_s},
        {"99", _mils, _inch_s},  // clamped to 13
    };
    int n = 0;
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.dystans);
        // Each case starts from the same unit, so a result left over from the case before cannot
        // pass for one that was just set.
        Wollaston_Unit = _dyst_deg;
        const QString s = plik(QStringLiteral("w%1.ini").arg(n++),
                               QByteArray("[Options]\r\nDistance_Unit=") + p.dystans
                                   + "\r\nWollaston_Unit=5\r\n");
        ASSERT_TRUE(OdczytajUstawieniaRejestr(s));
        EXPECT_EQ(Wollaston_Unit.load(), p.wollaston);
        EXPECT_EQ(Przyspieszenie_Unit.load(), p.przyspieszenie);
    }
    // Always written.
    Wollaston_Unit = _mils;
    // The last case left a distance unit for which the reader skips this key. The writer stores it
    // regardless, here as 3 for _mils, and -1 would mean that the key is missing.
    const QString s = tmp.filePath(QStringLiteral("wz.ini"));
    ASSERT_TRUE(ZapiszUstawieniaRejestr(s));
    EXPECT_EQ(TIniDocument(s).ReadInteger(QStringLiteral("Options"), QStringLiteral("Wollaston_Unit"), -1), 3);
}

// One key drives three values. The number is limited to 5, used directly as Usrednianie, handed to
// the rotary hook less one, and used to pick the 3D count. For 6 that gives 5, 4 and 200, and for
// 0 it gives 0, -1 and 1, so -1 is a regular argument of the hook. The start value 1000 would show
// a hook that never ran.
TEST_F(Settings, AveragingSetsTheRotaryDeviceAndThe3DCount)
{
    int rotary = 1000;
    SettingsEvents().RotaryAveraging = [&rotary](int a) { rotary = a; };
    const int oczekiwane3D[] = {1, 2, 4, 15, 50, 200};
    for (int a = 0; a <= 6; ++a) {
        SCOPED_TRACE(a);
        const QString s = plik(QStringLiteral("a%1.ini").arg(a),
                               "[Options]\r\nAlfa_coeff=" + QByteArray::number(a) + "\r\n");
        ASSERT_TRUE(OdczytajUstawieniaRejestr(s));
        const int u = std::min(a, 5);
        EXPECT_EQ(Usrednianie.load(), u);
        EXPECT_EQ(rotary, u - 1);
        EXPECT_EQ(Usrednianie3D.load(), oczekiwane3D[u]);
    }
}

// The limit of 11 comes before the rounding: 7 becomes 7 / 3 * 3 = 6, and 12 becomes 11 and then
// 9. The hook must receive the rounded number, the same one that the store keeps, or the menu and
// the setting would disagree.
TEST_F(Settings, DisplayedButtonGoesDownToAGroupOfThree)
{
    int pokazany = -1;
    SettingsEvents().MenuAktywujStrzalki = [&pokazany](int k) { pokazany = k; };
    for (int k = 0; k <= 12; ++k) {
        SCOPED_TRACE(k);
        const QString s = plik(QStringLiteral("d%1.ini").arg(k),
                               "[Options]\r\nDisplayed_Button=" + QByteArray::number(k) + "\r\n");
        ASSERT_TRUE(OdczytajUstawieniaRejestr(s));
        const int oczekiwany = std::min(k, 11) / 3 * 3;
        EXPECT_EQ(ProgramSettings().Wyswietlany_Klawisz, oczekiwany);
        EXPECT_EQ(pokazany, oczekiwany);
    }
}

TEST_F(Settings, MenuOptionsReachBothPositioningConfigurations)
{
    TSettingsValues& u = ProgramSettings();
    const QString s = plik(QStringLiteral("m.ini"),
                           "[Options]\r\nStop_Every_Cycle=1\r\nTarget_Position_Correction=1\r\n"
                           "Auto_Sign=0\r\nDelete_Foray=1\r\nPoint_Capture=1\r\n"
                           "Show_Velocity_Time=1\r\nShow_Straigtness_Vertical_Distance=0\r\n");
    // The choice between generated targets and the list is set in the store before the read and
    // does not come from the file. The read passes it on to both configurations, as 0 for
    // generated and 1 for the list, and sets PunktyListaMenuItem to its opposite.
    for (const bool automatyczne : {true, false}) {
        SCOPED_TRACE(automatyczne);
        u.PunktyAutomatycznieMenuItem = automatyczne;
        ASSERT_TRUE(OdczytajUstawieniaRejestr(s));
        for (const TPozycjonowanieKonfiguracja* k : {KonfPoz.get(), KonfRotary.get()}) {
            EXPECT_TRUE(k->StopPoKazdymCyklu());
            EXPECT_TRUE(k->KorekcjaWartosci());
            EXPECT_FALSE(k->AutomatycznaZmianaZnaku());
            EXPECT_TRUE(k->KasujNajazd());
            EXPECT_EQ(k->Punkty(), automatyczne ? 0 : 1);
        }
        EXPECT_EQ(u.PunktyListaMenuItem, !automatyczne);
    }
    // One acceptance mode; partners opposite to their items.
    EXPECT_FALSE(u.AutomatyczneZaliczenieMenuItem);
    // Point_Capture=1 has to select exactly this item. The two around it must be cleared, or the
    // writer below would find more than one mode chosen.
    EXPECT_TRUE(u.CzasoweZaliczenieMenuItem);
    EXPECT_FALSE(u.ReczneZaliczenieMenuItem);
    EXPECT_TRUE(u.PredkoscCzasMenuItem);
    EXPECT_FALSE(u.PredkoscNumerPunktuMenuItem);
    EXPECT_FALSE(u.ProstoliniowoscPionowyDystansMenuItem);
    EXPECT_TRUE(u.ProstoliniowoscPionowyNumerPunktuMenuItem);
    EXPECT_FALSE(u.FFTCzasMenuItem);  // missing key: default
    EXPECT_TRUE(u.FFTCzasNumerPunktuMenuItem);

    // The writer derives the acceptance mode from the three items.
    const QString w = tmp.filePath(QStringLiteral("mw.ini"));
    // The items map to 0, 1 and 2 in the order a, c, r. With none of them set the writer falls
    // back to 2, so the file never gets a number without a mode behind it.
    for (const auto& [a, c, r, zapis] : {std::tuple{true, false, false, 0}, std::tuple{false, true, false, 1},
                                         std::tuple{false, false, true, 2}, std::tuple{false, false, false, 2}}) {
        u.AutomatyczneZaliczenieMenuItem = a;
        u.CzasoweZaliczenieMenuItem = c;
        u.ReczneZaliczenieMenuItem = r;
        ASSERT_TRUE(ZapiszUstawieniaRejestr(w));
        EXPECT_EQ(TIniDocument(w).ReadInteger(QStringLiteral("Options"), QStringLiteral("Point_Capture"), -1), zapis);
    }
}

// ---------------------------------------------------------------- hooks

TEST_F(Settings, HooksRunAtTheirPointsInOrder)
{
    // Each handler adds a tagged entry to one shared log, which gives the order of the calls. The
    // checks inside the handlers run at the moment of the call and show which values are already
    // in the store by then.
    QStringList log;
    TSettingsValues& u = ProgramSettings();
    TSettingsEvents& z = SettingsEvents();
    z.Polaczenie = [&](TTyp_Polaczenie t) {
        log << QStringLiteral("Polaczenie:%1").arg(int(t));
        EXPECT_EQ(u.Typ_Polaczenie_To_Be, t);
    };
    // The device lists have to be complete before this call: BT_Connection goes to the radio list
    // and COM_Connection to the address list. The exception must not stop the read, since the rows
    // and the later hooks are still expected in the log.
    z.ListaUrzadzen = [&] {
        log << QStringLiteral("ListaUrzadzen");
        EXPECT_EQ(Nazwa_Urzadzenia, QStringLiteral("ZYL-3D 100200"));
        EXPECT_EQ(u.bt_name_list, QStringList{QStringLiteral("ZYL 3D 100200")});
        EXPECT_EQ(u.bt_radio_list, QStringList{QStringLiteral("123")});
        EXPECT_EQ(u.bt_address_list, QStringList{QStringLiteral("456")});
        throw std::runtime_error("no Bluetooth");  // ignored
    };
    z.RowRead = [&](const TSettingRow& w) { log << QStringLiteral("W:") + w.Klucz; };
    z.DisplaySign = [&](bool plus) { log << QStringLiteral("Znak:%1").arg(int(plus)); };
    // Runs once both material keys are in, so the handler sees the type 9 and the user coefficient
    // 25 / 10000000 = 2.5e-6 together. It throws an int, which a handler for std::exception alone
    // would let through, so the reader has to catch anything.
    z.MaterialChanged = [&] {
        log << QStringLiteral("Material");
        EXPECT_EQ(u.LinioweMaterialTypComboBox, 9);
        EXPECT_DOUBLE_EQ(Wspolczynnik_Rozszerzalnosci_Materialu_Table[_uzytkownik], 2.5e-6);
        throw 1;  // costs nothing else
    };
    z.ReportStandard = [&](int n) { log << QStringLiteral("Norma:%1").arg(n); };
    z.MenuAktywujStrzalki = [&](int k) { log << QStringLiteral("Strzalki:%1").arg(k); };
    z.RotaryAveraging = [&](int a) {
        log << QStringLiteral("Rotary:%1").arg(a);
        EXPECT_EQ(Usrednianie.load(), 0);
    };
    z.WeatherAveragingChanged = [&](int p) { log << QStringLiteral("Meteo:%1").arg(p); };
    // Comes last. A distance unit, the Wollaston unit derived from it and a value from the
    // Statistics section are all in place, so the shell can convert its display in one go.
    z.UstawJednostki = [&] {
        log << QStringLiteral("Jednostki");
        EXPECT_EQ(Dystans_Unit.load(), _inch);
        EXPECT_EQ(Wollaston_Unit.load(), _mils);
        EXPECT_EQ(u.Statystyki.DC, 17);
    };

    const QString s = plik(QStringLiteral("h.ini"),
                           "[Options]\r\nType_Connection=1\r\nDevice_Name=ZYL-3D 100200\r\n"
                           "COM_Connection=456\r\nBT_Connection=123\r\nBT_Name=ZYL 3D 100200\r\n"
                           "Distance_Unit=2\r\nDisplay_Value_Sign=0\r\n"
                           "Material_Expansion_Coefficient=9\r\nMaterial_Expansion_Coefficient_User=25\r\n"
                           "Positioning_Norm_number=5\r\nDisplayed_Button=7\r\nAlfa_coeff=0\r\n"
                           "[Service Parameter]\r\nMeteo_Averange=30\r\n"
                           "[Statistics]\r\nDC=17\r\n");
    ASSERT_TRUE(OdczytajUstawieniaRejestr(s));

    QStringList nazwane;
    for (const QString& e : log) {
        if (!e.startsWith(QLatin1String("W:")))
            nazwane << e;
    }
    EXPECT_EQ(nazwane, (QStringList{"Polaczenie:1", "ListaUrzadzen", "Znak:0", "Material", "Norma:5",
                                    "Strzalki:6", "Rotary:-1", "Meteo:30", "Jednostki"}));
    // Each handler runs right after its own key.
    const std::pair<const char*, const char*> po[] = {
        {"Znak:0", "Display_Value_Sign"},      {"Material", "Material_Expansion_Coefficient_User"},
        {"Norma:5", "Positioning_Norm_number"}, {"Strzalki:6", "Displayed_Button"},
        {"Rotary:-1", "Alfa_coeff"},            {"Meteo:30", "Meteo_Averange"},
    };
    // RowRead logs the key first and the key's own handler must be the very next entry. If both
    // were absent the two sides would be -1 and 0, so a missing pair fails as well.
    for (const auto& [sampleEvent, klucz] : po) {
        SCOPED_TRACE(sampleEvent);
        EXPECT_EQ(log.indexOf(QString::fromLatin1(sampleEvent)),
                  log.indexOf(QStringLiteral("W:") + QLatin1String(klucz)) + 1);
    }
    // Every key that was read is announced, in the table's order.
    QStringList klucze;
    // ReadWhen is asked after the read, when Distance_Unit is already 2, so the condition of the
    // Wollaston unit is false and its row is not expected. Rows marked WriteOnlyRow are never
    // announced.
    for (const TSettingRow& w : SettingsTable()) {
        if (!w.WriteOnlyRow && (!w.ReadWhen || w.ReadWhen()))
            klucze << QStringLiteral("W:") + w.Klucz;
    }
    QStringList wiersze;
    for (const QString& e : log) {
        if (e.startsWith(QLatin1String("W:")))
            wiersze << e;
    }
    EXPECT_EQ(wiersze, klucze);
    EXPECT_FALSE(wiersze.contains(QStringLiteral("W:Wollaston_Unit")));

    // The writer lets the shell copy its controls into the store first.
    z.BeforeSave = [&u] { u.Display_Width = 1234; };
    const QString w = tmp.filePath(QStringLiteral("hw.ini"));
    ASSERT_TRUE(ZapiszUstawieniaRejestr(w));
    EXPECT_EQ(TIniDocument(w).ReadInteger(QStringLiteral("Options"), QStringLiteral("Display_Width"), 0), 1234);
}

// ---------------------------------------------------------------- connection keys

TEST_F(Settings, ConnectionKeysFollowTheLinkInUse)
{
    TSettingsValues& u = ProgramSettings();
    TTyp_Polaczenie link = _polacz_bt;
    // The lambda refers to the local variable, so the test changes the link in use simply by
    // assigning to it.
    SettingsEvents().CurrentConnection = [&link] { return link; };
    const QString s = plik(QStringLiteral("c.ini"), "[Options]\r\nType_Connection=1\r\n");
    const auto opcja = [&s](const char* k) {
        return TIniDocument(s).ReadString(QStringLiteral("Options"), QString::fromLatin1(k),
                                          QStringLiteral("<none>"));
    };

    // Bluetooth: the connected device's entries.
    u.bt_name_list = {QStringLiteral("ZYL A"), QStringLiteral("ZYL B")};
    u.bt_radio_list = {QStringLiteral("11"), QStringLiteral("22")};
    u.bt_address_list = {QStringLiteral("33"), QStringLiteral("44")};
    // The position of this name in bt_name_list selects the entries of the other two lists. "ZYL
    // B" is at index 1, which gives the address 44 for COM_Connection and the radio 22 for
    // BT_Connection.
    Nazwa_Urzadzenia = QStringLiteral("ZYL B");
    ASSERT_TRUE(ZapiszUstawieniaRejestr(s));
    EXPECT_EQ(opcja("Type_Connection"), QStringLiteral("1"));
    EXPECT_EQ(opcja("Device_Name"), QStringLiteral("ZYL B"));
    EXPECT_EQ(opcja("COM_Connection"), QStringLiteral("44"));
    EXPECT_EQ(opcja("BT_Connection"), QStringLiteral("22"));
    EXPECT_EQ(opcja("BT_Name"), QStringLiteral("ZYL B"));

    // A name the lists do not hold, or lists shorter than the name list.
    Nazwa_Urzadzenia = QStringLiteral("ZYL C");
    ASSERT_TRUE(ZapiszUstawieniaRejestr(s));
    EXPECT_EQ(opcja("COM_Connection"), QString());
    EXPECT_EQ(opcja("BT_Name"), QString());
    Nazwa_Urzadzenia = QStringLiteral("ZYL B");
    // The name is at index 1 but the address list now ends at index 0. The missing entry is
    // written empty, without an access past the end, and the name itself is still stored.
    u.bt_address_list = {QStringLiteral("33")};
    ASSERT_TRUE(ZapiszUstawieniaRejestr(s));
    EXPECT_EQ(opcja("COM_Connection"), QString());
    EXPECT_EQ(opcja("BT_Name"), QStringLiteral("ZYL B"));

    // A run without a link keeps the stored link type.
    link = _brak_polaczenia;
    // Only Type_Connection is kept from the earlier save. The device keys are cleared although
    // Nazwa_Urzadzenia still holds a name from the list.
    ASSERT_TRUE(ZapiszUstawieniaRejestr(s));
    EXPECT_EQ(opcja("Type_Connection"), QStringLiteral("1"));
    EXPECT_EQ(opcja("BT_Name"), QString());

    // USB: the Bluetooth keys are written empty and read back empty.
    link = _polacz_usb;
    ASSERT_TRUE(ZapiszUstawieniaRejestr(s));
    EXPECT_EQ(opcja("Type_Connection"), QStringLiteral("0"));
    ASSERT_TRUE(OdczytajUstawieniaRejestr(s));
    // A key that is present but empty counts as a value, so it replaces the defaults that a
    // missing key would bring for the radio and the name.
    EXPECT_EQ(u.bt_radio_list, QStringList{QString()});
    EXPECT_EQ(u.bt_name_list, QStringList{QString()});
    EXPECT_EQ(u.bt_address_list, QStringList{QString()});
    EXPECT_EQ(u.Typ_Polaczenie_To_Be, _polacz_usb);

    // Without the hook nothing is known about the link: as without a link.
    SettingsEvents().CurrentConnection = nullptr;
    // A stored 7 names no link that the program has and is read as _brak_polaczenia. The save then
    // leaves the 7 alone, since without a known link the key is not rewritten.
    const QString t = plik(QStringLiteral("c2.ini"), "[Options]\r\nType_Connection=7\r\n");
    ASSERT_TRUE(OdczytajUstawieniaRejestr(t));
    EXPECT_EQ(u.Typ_Polaczenie_To_Be, _brak_polaczenia);
    ASSERT_TRUE(ZapiszUstawieniaRejestr(t));
    EXPECT_EQ(TIniDocument(t).ReadString(QStringLiteral("Options"), QStringLiteral("Type_Connection")),
              QStringLiteral("7"));
}

// AutoStart=1 in the file switches on SniffMonitor and SniffZapis for this run. The next save
// writes 0, and 1 is stored again only when SniffAutoStart has been set anew, so one request does
// not repeat itself at each start.
TEST_F(Settings, AutoStartIsConsumedByOneStart)
{
    SniffMonitor = false;
    SniffZapis = false;
    SniffAutoStart = false;
    // The file has no key for this box. It is set beforehand so that the check after the read can
    // show it being cleared.
    ProgramSettings().SerwisMeteoUsrednianieCheckBox = true;
    const QString s = plik(QStringLiteral("as.ini"), "[Service Parameter]\r\nAutoStart=1\r\nFiltrCRC=1\r\n");
    ASSERT_TRUE(OdczytajUstawieniaRejestr(s));
    EXPECT_TRUE(SniffMonitor.load());
    EXPECT_TRUE(SniffZapis.load());
    EXPECT_TRUE(SniffFiltrCRC.load());
    EXPECT_FALSE(ProgramSettings().SerwisMeteoUsrednianieCheckBox);  // cleared before the section

    const auto klucz = [&s](const char* k) {
        return TIniDocument(s).ReadInteger(QStringLiteral("Service Parameter"), QString::fromLatin1(k), -1);
    };
    ASSERT_TRUE(ZapiszUstawieniaRejestr(s));
    EXPECT_EQ(klucz("AutoStart"), 0);
    EXPECT_EQ(klucz("Meteo_Averange_CheckBox"), 0);
    SniffAutoStart = true;
    ProgramSettings().SerwisMeteoUsrednianieCheckBox = true;
    ASSERT_TRUE(ZapiszUstawieniaRejestr(s));
    EXPECT_EQ(klucz("AutoStart"), 1);
    EXPECT_EQ(klucz("Meteo_Averange_CheckBox"), 1);

    // Off: the sniffer is not started, recording is left as it was.
    SniffZapis = false;
    // SniffMonitor is still true from the first read and has to go off. SniffZapis was just set to
    // false and AutoStart=0 must not touch it.
    const QString t = plik(QStringLiteral("as0.ini"), "[Service Parameter]\r\nAutoStart=0\r\n");
    ASSERT_TRUE(OdczytajUstawieniaRejestr(t));
    EXPECT_FALSE(SniffMonitor.load());
    EXPECT_FALSE(SniffZapis.load());
}

// ---------------------------------------------------------------- target points

TEST_F(Settings, TargetPointsKeptInTheWorkingFolder)
{
    Katalog_Glowny = tmp.path() + QLatin1Char('/');
    const QString defp = tmp.filePath(QStringLiteral("defp.txt"));
    TPunkt punkty;
    // The hook holds a plain pointer to a local of this test, so nothing may read or save settings
    // after the body ends. przywroc() then drops it together with the other events.
    SettingsEvents().Punkty = &punkty;
    TSettingsValues& u = ProgramSettings();
    const QString s = tmp.filePath(QStringLiteral("p.ini"));

    // An empty list saves nothing; a list is saved with the settings.
    ASSERT_TRUE(ZapiszUstawieniaRejestr(s));
    EXPECT_FALSE(QFileInfo::exists(defp));
    punkty.Add().Dystans = 12.5;
    punkty.Add().Dystans = 40.0;
    ASSERT_TRUE(ZapiszUstawieniaRejestr(s));
    ASSERT_TRUE(QFileInfo::exists(defp));

    // Generated targets: the file is not read.
    punkty.Clear();
    // The list was emptied in memory while defp.txt still holds two points, so a count of 0 after
    // the read shows that the file was left alone.
    u.PunktyAutomatycznieMenuItem = true;
    ASSERT_TRUE(OdczytajUstawieniaRejestr(s));
    EXPECT_EQ(punkty.Count(), 0);

    // Targets from the list: loaded, the first one becomes the start point.
    u.PunktyAutomatycznieMenuItem = false;
    ASSERT_TRUE(OdczytajUstawieniaRejestr(s));
    ASSERT_EQ(punkty.Count(), 2);
    EXPECT_DOUBLE_EQ(punkty[1].Dystans, 40.0);
    EXPECT_DOUBLE_EQ(u.Dystans_Punkt_Startowy, 12.5);
    EXPECT_FALSE(u.PunktyAutomatycznieMenuItem);
    EXPECT_EQ(KonfPoz->Punkty(), 1);

    // A file that cannot be read: back to generated targets.
    {
        QFile f(defp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first line is a valid distance and the second is not. The file is rejected as a
        // whole: the count must be 0 and not 1, and both configurations return to generated
        // targets so that no run relies on an incomplete list. The enclosing block closes the file
        // before the read.
        f.write("1.5\r\nabc\r\n");
    }
    ASSERT_TRUE(OdczytajUstawieniaRejestr(s));
    EXPECT_EQ(punkty.Count(), 0);
    EXPECT_TRUE(u.PunktyAutomatycznieMenuItem);
    EXPECT_FALSE(u.PunktyListaMenuItem);
    EXPECT_EQ(KonfPoz->Punkty(), 0);
    EXPECT_EQ(KonfRotary->Punkty(), 0);

    // No file yet: the list in use stays.
    ASSERT_TRUE(QFile::remove(defp));
    punkty.Add().Dystans = 7.0;
    u.PunktyAutomatycznieMenuItem = false;
    ASSERT_TRUE(OdczytajUstawieniaRejestr(s));
    EXPECT_EQ(punkty.Count(), 1);
    EXPECT_FALSE(u.PunktyAutomatycznieMenuItem);
}

// ---------------------------------------------------------------- failures

TEST_F(Settings, FailedWritesLeaveTheFileAsItWas)
{
    // The folder is created when missing.
    const QString nowy = tmp.filePath(QStringLiteral("x/y/ZYL_Software.ini"));
    ASSERT_TRUE(ZapiszUstawieniaRejestr(nowy));
    EXPECT_TRUE(QFileInfo::exists(nowy));

    // A folder that cannot be made.
    plik(QStringLiteral("plik"), "x");
    // An ordinary file already has the name that the folder would need, so creating the folder
    // fails, and with it the save.
    EXPECT_FALSE(ZapiszUstawieniaRejestr(tmp.filePath(QStringLiteral("plik/ZYL_Software.ini"))));

    // A settings "file" that cannot be read is neither overwritten nor used.
    const QString katalog = tmp.filePath(QStringLiteral("katalog.ini"));
    // A folder under the settings file's name exists but cannot be opened as a file, which makes
    // it differ from a missing file, where a read succeeds.
    ASSERT_TRUE(QDir().mkpath(katalog));
    EXPECT_FALSE(ZapiszUstawieniaRejestr(katalog));
    EXPECT_TRUE(QFileInfo(katalog).isDir());
    // 1000 is not the default, so finding 600 afterwards shows that the defaults are applied even
    // though the read returns false.
    ProgramSettings().Display_Height = 1000;
    EXPECT_FALSE(OdczytajUstawieniaRejestr(katalog));
    EXPECT_EQ(ProgramSettings().Display_Height, 600);  // defaults applied

    // A folder we may not write into keeps the previous file.
    if (!TUtils::RunningAsAdmin()) {
        // An administrator is not held back by permission bits, so the write would succeed and the
        // check would say nothing about a refusal.
        const QString zablokowany = tmp.filePath(QStringLiteral("ro"));
        ASSERT_TRUE(QDir().mkpath(zablokowany));
        const QString s = zablokowany + QStringLiteral("/ZYL_Software.ini");
        ASSERT_TRUE(ZapiszUstawieniaRejestr(s));
        QByteArray przed;
        {
            QFile f(s);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            przed = f.readAll();
        }
        // Only the folder loses its write permission; the file keeps its own. A new file can then
        // not be created next to the old one, and the save must report this and leave the old
        // bytes in place.
        QFile::setPermissions(zablokowany, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        ProgramSettings().Display_Height = 777;
        EXPECT_FALSE(ZapiszUstawieniaRejestr(s));
        // The permission is given back before any ASSERT can end the test, since otherwise
        // QTemporaryDir could not delete the file inside.
        QFile::setPermissions(zablokowany, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile f(s);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), przed);
    }
}

TEST_F(Settings, DefaultPathIsInsideTheProgramDataFolder)
{
    const QString folder = TAppDataHelper::programDataFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(SettingsFilePath(), folder + QStringLiteral("/ZYL_Software.ini"));
    // An empty path means the program's own file, so a caller without a special path can pass an
    // empty string on.
    EXPECT_EQ(SettingsFilePath(QString()), SettingsFilePath());
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/ZYL_Software")));
    // A path given is the one used, whatever the program's own is.
    const QString given = QStringLiteral("/elsewhere/other.ini");
    EXPECT_EQ(SettingsFilePath(given), given);
}

// ---------------------------------------------------------------- a file the start cannot read

// A settings file the start cannot read (its first bytes damaged, one the
// system refuses, one beyond the size limit) is moved aside unchanged; the
// start goes on with the defaults, and the write at exit makes a new file
// instead of replacing the operator's.
TEST_F(Settings, AnUnreadableFileIsKeptAsideAtStart)
{
    // Builds the text as little-endian UTF-16: the byte-order mark first, then the low and the
    // high byte of each character, so "[" becomes 5B 00.
    QByteArray good("\xFF\xFE", 2);
    for (QChar c : QStringLiteral("[Options]\r\nDisplay_Height=900\r\n[Files]\r\nFile_DP_0=/r.dtdp\r\n")) {
        good.append(char(c.unicode() & 0xFF));
        good.append(char(c.unicode() >> 8));
    }
    QByteArray bom = good;
    // With the second byte of the mark changed, the text is no longer recognised as UTF-16. The
    // zero high bytes then count as NUL characters, which is the reason expected below.
    bom[1] = '\x7E';
    QByteArray big("[Options]\r\nDisplay_Height=900\r\n");
    // One byte over the limit and padded with spaces behind valid settings, so the size alone is
    // the cause of the refusal.
    big.resize(TIniDocument::MaxFileSize + 1, ' ');
    const std::vector<std::tuple<const char*, QByteArray, const char*>> cases = {
        {"byte-order mark damaged", bom, "NUL"},
        {"first byte of an 8-bit file flipped", "{Options]\r\nDisplay_Height=900\r\n[Files]\r\nFile_DP_0=/r.dtdp\r\n",
         "before the first section"},
        {"too large", big, "too large"},
    };
    for (const auto& [name, bytes, reason] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString p = dir.filePath(QStringLiteral("ZYL_Software.ini"));
        {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
        // Neither the 900 in the files nor the default 600, so the later check tells a default
        // that was applied from a value that was merely left over.
        ProgramSettings().Display_Height = 1234;

        TIniDocument doc;
        const TUnreadFile r = LoadSettingsFileAtStart(doc, p);
        ASSERT_TRUE(r.failed());
        EXPECT_EQ(r.path, p);
        EXPECT_TRUE(r.reason.contains(QLatin1String(reason))) << r.reason.toStdString();
        EXPECT_EQ(r.keptAs, dir.filePath(QStringLiteral("ZYL_Software-unreadable.ini")));
        // The document must come back empty, without a half-read part of the damaged file. The
        // reader then treats it like a missing file and applies the defaults.
        EXPECT_TRUE(doc.ReadSections().isEmpty());
        OdczytajUstawieniaRejestr(doc);
        EXPECT_EQ(ProgramSettings().Display_Height, 600);  // the default

        // The operator's bytes are all there under the new name.
        EXPECT_FALSE(QFileInfo::exists(p));
        QFile kept(r.keptAs);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // Comparing inside EXPECT_TRUE keeps a failure from printing the whole content, which for
        // the oversized case would be very long.
        EXPECT_TRUE(kept.readAll() == bytes);
        kept.close();

        // The exit writes a new file; the kept one stays as it was.
        ProgramSettings().Display_Height = 700;
        TRecentFiles lists;
        lists.List(TRecentKind::DP).Add(QStringLiteral("/new.dtdp"));
        // The old file has been moved away, so this save starts from nothing at p. It stores the
        // settings and the recent-file lists together, and both are checked in the reloaded
        // document.
        ASSERT_TRUE(SaveSettingsFile(p, true, &lists));
        TIniDocument back;
        ASSERT_EQ(back.LoadCheckedFromFile(p), TIniLoadResult::Loaded);
        EXPECT_EQ(back.ReadInteger(QStringLiteral("Options"), QStringLiteral("Display_Height"), 0), 700);
        EXPECT_EQ(back.ReadString(QStringLiteral("Files"), RecentFileKey(TRecentKind::DP, 0)), QStringLiteral("/new.dtdp"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_TRUE(kept.readAll() == bytes);

        // A second damaged file later takes the next free name.
        {
            // The first kept file still occupies the "-unreadable" name. The second one must get a
            // number and not replace it, so the bytes of both remain.
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bom);
        }
        TIniDocument again;
        EXPECT_EQ(LoadSettingsFileAtStart(again, p).keptAs,
                  dir.filePath(QStringLiteral("ZYL_Software-unreadable_1.ini")));
    }
}

// A damaged file that stays where it is (it could not be moved) is never
// written over: not by the settings, not by the recent-file lists, not by
// both in one write. A folder in the file's place is not moved at all.
TEST_F(Settings, ADamagedFileLeftInPlaceIsNotWrittenOver)
{
    const QByteArray damaged("X[Options]\r\nDisplay_Height=900\r\n[Files]\r\nFile_DP_0=/r.dtdp\r\n");
    const QString p = plik(QStringLiteral("ZYL_Software.ini"), damaged);
    QString why;
    EXPECT_FALSE(OdczytajUstawieniaRejestr(p, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("before the first section"))) << why.toStdString();
    // Cleared so that a reason found after the save must have come from the writer and is not the
    // reader's text left over.
    why.clear();
    EXPECT_FALSE(ZapiszUstawieniaRejestr(p, &why));
    EXPECT_FALSE(why.isEmpty());
    TRecentFiles lists;
    lists.List(TRecentKind::DP).Add(QStringLiteral("/new.dtdp"));
    // With false only the recent-file lists are to be saved, with true the settings as well. Both
    // ways have to load the damaged file first and give up when that fails.
    EXPECT_FALSE(SaveSettingsFile(p, false, &lists));
    EXPECT_FALSE(SaveSettingsFile(p, true, &lists));
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged);

    const QString katalog = tmp.filePath(QStringLiteral("katalog.ini"));
    ASSERT_TRUE(QDir().mkpath(katalog));
    TIniDocument doc;
    // keptAs stays empty when nothing was moved, and notMoved carries the explanation in its
    // place, so a caller can tell the two outcomes apart. The later save must then be refused, as
    // the path is still occupied.
    const TUnreadFile r = LoadSettingsFileAtStart(doc, katalog);
    EXPECT_TRUE(r.failed());
    EXPECT_TRUE(r.keptAs.isEmpty());
    EXPECT_FALSE(r.notMoved.isEmpty());
    EXPECT_TRUE(QFileInfo(katalog).isDir());
    EXPECT_FALSE(SaveSettingsFile(katalog, true, &lists));
}

// "Operator_name" and "Firm_name" are the operator and company of the main
// window's machine data: read into it, written from what it holds then.
TEST_F(Settings, OperatorAndCompanyLiveInTheMachineData)
{
    TDane_Maszyna dane;
    dane.Nazwa = QStringLiteral("Mill");
    // The hook points at this local object and the settings keep no copy of their own: what the
    // test assigns to its fields later is what the next save writes.
    SettingsEvents().DaneMaszyna = &dane;
    const QString p = plik(QStringLiteral("op.ini"),
                           "[Options]\r\nOperator_name=J. Nowak\r\nFirm_name=ACME sp. z o.o.\r\n");
    ASSERT_TRUE(OdczytajUstawieniaRejestr(p));
    EXPECT_EQ(dane.Operator, QStringLiteral("J. Nowak"));
    EXPECT_EQ(dane.Firma, QStringLiteral("ACME sp. z o.o."));
    EXPECT_EQ(dane.Nazwa, QStringLiteral("Mill"));  // nothing else of it

    // What the operator typed in the machine-data window is written back.
    dane.Operator = QStringLiteral("Anna Kowalska");
    dane.Firma = QStringLiteral("Łódź Works");
    ASSERT_TRUE(ZapiszUstawieniaRejestr(p));
    TIniDocument back;
    ASSERT_EQ(back.LoadCheckedFromFile(p), TIniLoadResult::Loaded);
    EXPECT_EQ(back.ReadString(QStringLiteral("Options"), QStringLiteral("Operator_name")), QStringLiteral("Anna Kowalska"));
    EXPECT_EQ(back.ReadString(QStringLiteral("Options"), QStringLiteral("Firm_name")), QStringLiteral("Łódź Works"));

    // A file without them: empty, as the defaults say.
    const QString q = plik(QStringLiteral("none.ini"), "[Options]\r\nLanguage=en\r\n");
    // Missing keys overwrite the two fields with empty text, so values from a file read before do
    // not carry over.
    ASSERT_TRUE(OdczytajUstawieniaRejestr(q));
    EXPECT_TRUE(dane.Operator.isEmpty());
    EXPECT_TRUE(dane.Firma.isEmpty());
}
