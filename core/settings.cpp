/*
 * Carries the program's settings between an INI document and the live variables, driven by the
 * rows of SettingsTable(). A read first makes sure both positioning configurations exist, then
 * takes the connection keys, the rows in table order, the units event and last the point list. A
 * save loads the file that is there, lays the chosen parts over it and writes it back, so keys it
 * does not touch survive. Numeric rows are stored as integers scaled by a power of ten, and a row
 * that throws is logged without stopping the others.
 */
#include "core/settings.h"
#include "core/log.h"

#include "core/datamodel.h"
#include "core/global.h"
#include "core/inidoc.h"
#include "core/language.h"
#include "core/savefile.h"
#include "core/pointlist.h"
#include "core/readrefusal.h"
#include "core/recentfiles.h"
#include "core/poskonfig.h"
#include "core/utils.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <cmath>
#include <limits>

namespace zyl {

namespace {

const QString kOptions = QStringLiteral("Options");

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// The factor between a row's value and its stored integer: Cyfry 1 gives 10, so a stored 10132
// reads as 1013.2. Cyfry is held to 0..9 because it indexes kPow10, which ends at 1e9.
double skala(const TSettingRow& w)
{
    return kPow10[w.Cyfry < 0 ? 0 : (w.Cyfry > 9 ? 9 : w.Cyfry)];
}


// Saturates instead of wrapping: 3000000000 becomes 2147483647, not a negative number.
int nasycony32(std::int64_t v)
{
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

// The rows read into KonfPoz and KonfRotary need both to exist; the main
// window creates them before the first read.
void zapewnijKonfiguracje()
{
    // Only a missing configuration is made, so one already in use keeps its contents when this
    // runs again before each read or save.
    if (!KonfPoz)
        KonfPoz = std::make_unique<TPozycjonowanieKonfiguracja>(TPozycjonowanieKonfiguracja::liniowa());
    if (!KonfRotary)
        KonfRotary = std::make_unique<TPozycjonowanieKonfiguracja>(TPozycjonowanieKonfiguracja::obrotowa());
}

// Przed and Po run around the read even when ReadWhen refuses it; RowRead is then not raised. An
// exception anywhere skips the remaining steps of this row, Po included.
void czytajWiersz(const TIniDocument& doc, const TSettingRow& w,
                  const TSettingsEvents& z)
{
    if (w.WriteOnlyRow)
        return;
    try {
        if (w.Przed)
            w.Przed();
        if (!w.ReadWhen || w.ReadWhen()) {
            switch (w.Rodzaj) {
            case TSettingKind::Tekst:
                w.PutText(doc.ReadString(w.SectionName, w.Klucz, w.DefaultText));
                break;
            case TSettingKind::BooleanSetting:
                w.Put(doc.ReadBool(w.SectionName, w.Klucz, w.Default != 0) ? 1.0 : 0.0);
                break;
            case TSettingKind::Punkt: {
                // The default must be in stored units, as the key is. With Cyfry 2 a current value
                // of 1.5 becomes 150 here, and the division below turns it back into 1.5. Min and
                // Max are compared before that division, so they are in stored units too.
                const std::int64_t def =
                    w.DefaultFromCurrent ? RawSettingValue(w, w.Pobierz()) : w.Default;
                const double v = w.Zakres ? ReadDoubleCheck(doc, w.SectionName, w.Klucz, double(w.Min),
                                                            double(w.Max), double(def))
                                          : double(doc.ReadInt64(w.SectionName, w.Klucz, def));
                w.Put(v / skala(w));
                break;
            }
            case TSettingKind::IntegerSetting:
            case TSettingKind::ScaledSetting: {
                // The 64-bit default and limits are narrowed by saturation, so a limit beyond the
                // int range still acts as the widest int limit.
                const int def = nasycony32(
                    w.DefaultFromCurrent ? RawSettingValue(w, w.Pobierz()) : w.Default);
                const int v = w.Zakres ? ReadIntegerCheck(doc, w.SectionName, w.Klucz, nasycony32(w.Min),
                                                          nasycony32(w.Max), def)
                                       : doc.ReadInteger(w.SectionName, w.Klucz, def);
                w.Put(double(v) / skala(w));
                break;
            }
            }
            wywolaj(z.RowRead, w);
        }
        if (w.Po)
            w.Po();
    } catch (const std::exception& e) {
        logCaught(zylCoreFiles(), "reading a setting", e);
        // One key that fails leaves the others to be read.
    } catch (...) {
        logCaught(zylCoreFiles(), "reading a setting");
    }
}

// Neither ReadWhen nor the Przed and Po hooks are consulted here: a row is written even if its
// read would be refused, and rows marked WriteOnlyRow are written like the rest.
void zapiszWiersz(TIniDocument& doc, const TSettingRow& w)
{
    try {
        // With WriteKey set the value goes under that key, while czytajWiersz still reads Klucz.
        const QString& klucz = w.WriteKey.isEmpty() ? w.Klucz : w.WriteKey;
        switch (w.Rodzaj) {
        case TSettingKind::Tekst:
            doc.WriteString(w.SectionName, klucz, w.GetText());
            break;
        case TSettingKind::BooleanSetting:
            doc.WriteBool(w.SectionName, klucz, w.Pobierz() != 0.0);
            break;
        case TSettingKind::Punkt:
            doc.WriteInt64(w.SectionName, klucz, RawSettingValue(w, w.Pobierz()));
            break;
        case TSettingKind::IntegerSetting:
        case TSettingKind::ScaledSetting:
            // RawSettingValue limits these kinds to the int range itself, but for a value that is
            // not finite it returns Default as it stands; the narrowing covers that case.
            doc.WriteInteger(w.SectionName, klucz,
                             nasycony32(RawSettingValue(w, w.Pobierz())));
            break;
        }
    } catch (const std::exception& e) {
        logCaught(zylCoreFiles(), "writing a setting", e);
        // The key keeps what the file held.
    } catch (...) {
        logCaught(zylCoreFiles(), "writing a setting");
    }
}

QString plikPunktow()
{
    // An empty result means there is no place for the list; reading and saving then both skip it.
    if (Katalog_Glowny.isEmpty())
        return QString();
    return QDir(Katalog_Glowny).filePath(QString::fromLatin1(kDefaultPointsFile));
}

// A list that cannot be used: back to targets learnt in the first run.
void porzucListePunktow(TPunkt& punkty)
{
    // Both configurations are used unchecked below, so zapewnijKonfiguracje must have run first.
    TSettingsValues& u = ProgramSettings();
    punkty.Clear();
    u.PunktyAutomatycznieMenuItem = true;
    u.PunktyListaMenuItem = false;
    KonfPoz->setPunkty(0);
    KonfRotary->setPunkty(0);
}

void wczytajPunkty(const TSettingsEvents& z)
{
    TSettingsValues& u = ProgramSettings();
    if (!z.Punkty || u.PunktyAutomatycznieMenuItem)
        return;
    const QString plik = plikPunktow();
    if (plik.isEmpty())
        return;
    try {
        // A list that was read but is empty leaves the starting distance as it was; otherwise the
        // first point supplies it.
        if (OdczytPunkty(*z.Punkty, plik)) {
            if (!z.Punkty->isEmpty())
                u.Dystans_Punkt_Startowy = (*z.Punkty)[0].Dystans;
        } else if (QFileInfo::exists(plik)) {
            // A list that is there but unreadable must not stand as targets.
            qCWarning(zylCoreFiles).noquote() << ReadRefusalLine(TakeReadRefusal())
                                              << "- the targets are learnt in the first run";
            porzucListePunktow(*z.Punkty);
        }
        // No file yet: the list stays as it is.
    } catch (const std::exception& e) {
        logCaught(zylCoreFiles(), "reading the point list", e);
        porzucListePunktow(*z.Punkty);
    } catch (...) {
        logCaught(zylCoreFiles(), "reading the point list");
        porzucListePunktow(*z.Punkty);
    }
}

// Every key of the settings into `doc`, and the target list kept between
// runs beside it.
void zapiszUstawienia(TIniDocument& doc, const TSettingsEvents& z)
{
    zapewnijKonfiguracje();
    const TSettingsValues& u = ProgramSettings();

    doc.WriteString(kOptions, QStringLiteral("App_Ver"), QString::fromLatin1(kSettingsVersion));

    // A callback that is not set or throws counts as no link, so the rest of the settings is still
    // saved.
    TTyp_Polaczenie link = _brak_polaczenia;
    if (z.CurrentConnection) {
        try {
            link = z.CurrentConnection();
        } catch (const std::exception& e) {
            logCaught(zylCoreFiles(), "asking the current link type", e);
            link = _brak_polaczenia;
        } catch (...) {
            logCaught(zylCoreFiles(), "asking the current link type");
            link = _brak_polaczenia;
        }
    }
    // A run without a link keeps the link type of the last run that had one.
    if (link == _polacz_usb || link == _polacz_bt)
        doc.WriteInteger(kOptions, QStringLiteral("Type_Connection"), int(link));
    doc.WriteString(kOptions, QStringLiteral("Device_Name"), Nazwa_Urzadzenia);

    // These stay empty unless the link is Bluetooth and the device is in the name list, and they
    // are written either way, replacing what the file held. One index serves all three lists;
    // value() gives an empty text where a list is shorter.
    QString adres, radio, nazwa;
    if (link == _polacz_bt) {
        const qsizetype i = u.bt_name_list.indexOf(Nazwa_Urzadzenia);
        if (i >= 0) {
            adres = u.bt_address_list.value(i);
            radio = u.bt_radio_list.value(i);
            nazwa = u.bt_name_list.value(i);
        }
    }
    doc.WriteString(kOptions, QStringLiteral("COM_Connection"), adres);
    doc.WriteString(kOptions, QStringLiteral("BT_Connection"), radio);
    doc.WriteString(kOptions, QStringLiteral("BT_Name"), nazwa);

    for (const TSettingRow& w : SettingsTable())
        zapiszWiersz(doc, w);

    // The target list kept between runs; its failure does not stop the settings.
    if (z.Punkty && !z.Punkty->isEmpty()) {
        // An empty list never gets here, so a points file from an earlier run is left alone.
        const QString plik = plikPunktow();
        if (!plik.isEmpty())
            ZapisPunkty(*z.Punkty, plik);
    }
}

} // namespace

// Built on the first call, so it exists for any caller whatever the order in which static objects
// are initialised.
TSettingsValues& ProgramSettings()
{
    static TSettingsValues u;
    return u;
}

TSettingsEvents& SettingsEvents()
{
    static TSettingsEvents z;
    return z;
}

// The first match wins and case is ignored. Only Klucz is compared, so a differing WriteKey finds
// nothing; the result is then null.
const TSettingRow* FindSetting(const QString& sekcja, const QString& klucz)
{
    for (const TSettingRow& w : SettingsTable()) {
        if (w.SectionName.compare(sekcja, Qt::CaseInsensitive) == 0
            && w.Klucz.compare(klucz, Qt::CaseInsensitive) == 0)
            return &w;
    }
    return nullptr;
}

std::int64_t RawSettingValue(const TSettingRow& w, double wartosc)
{
    // NaN would pass both range tests below and reach the cast, where the result is undefined.
    // Default is already in stored units, so it is not scaled.
    if (!std::isfinite(wartosc))
        return w.Default;
    // Half to even on the decimal value, so 1013.25 hPa is 10132, whatever
    // the binary product of 1013.25 x 10 happens to be.
    const double r = std::nearbyint(TUtils::RoundHalfEven(wartosc, w.Cyfry) * skala(w));
    const bool szeroki = w.Rodzaj == TSettingKind::Punkt;
    // The upper bound is 2^63 because the largest int64 has no exact double. Testing with >=
    // leaves only values that the cast can represent.
    const double lo = szeroki ? -9223372036854775808.0 : double(std::numeric_limits<int>::min());
    const double hi = szeroki ? 9223372036854775808.0 : double(std::numeric_limits<int>::max());
    if (r <= lo)
        return szeroki ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<int>::min();
    if (r >= hi)
        return szeroki ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<int>::max();
    return static_cast<std::int64_t>(r);
}

// Maps a setting of 0..5 to its table entry, with values outside taken to the nearest end: 3 gives
// 15, -1 gives 1 and 9 gives 200.
int Averaging3DFor(int usrednianie)
{
    static constexpr int kTabela[] = {1, 2, 4, 15, 50, 200};
    if (usrednianie < 0)
        usrednianie = 0;
    if (usrednianie > 5)
        usrednianie = 5;
    return kTabela[usrednianie];
}

// The default is clamped like a stored value, so the result lies in min..max even when the key is
// absent.
int ReadIntegerCheck(const TIniDocument& doc, const QString& section, const QString& key, int min,
                     int max, int def)
{
    int v = doc.ReadInteger(section, key, def);
    if (v < min)
        v = min;
    else if (v > max)
        v = max;
    return v;
}

// The key is read as a 64-bit integer, so the default is rounded first: 2.5 becomes 2 in the usual
// rounding mode. A default that is not finite or does not fit becomes 0, and the clamp then
// applies to it as well.
double ReadDoubleCheck(const TIniDocument& doc, const QString& section, const QString& key,
                       double min, double max, double def)
{
    std::int64_t d = 0;
    const double r = std::nearbyint(def);
    if (std::isfinite(r) && r > -9223372036854775808.0 && r < 9223372036854775808.0)
        d = static_cast<std::int64_t>(r);
    double v = static_cast<double>(doc.ReadInt64(section, key, d));
    if (v < min)
        v = min;
    else if (v > max)
        v = max;
    return v;
}

// A path given by the caller wins over the program data folder. Empty means there is nowhere to
// keep settings: reading then works from an empty document and saving returns false.
QString SettingsFilePath(const QString& sciezka)
{
    if (!sciezka.isEmpty())
        return sciezka;
    const QString folder = TAppDataHelper::programDataFolder();
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + QLatin1String(kSettingsFile);
}

// False tells only that the file could not be loaded; the values are applied in either case. `why`
// is written on failure alone.
bool OdczytajUstawieniaRejestr(const QString& sciezka, QString* why)
{
    const QString path = SettingsFilePath(sciezka);
    TIniDocument doc;
    bool ok = true;
    if (!path.isEmpty() && doc.LoadCheckedFromFile(path) == TIniLoadResult::Failed) {
        ok = false;  // every key takes its default
        if (why)
            *why = LoadFailureText(doc);
    }
    OdczytajUstawieniaRejestr(doc);
    return ok;
}

// Only fills `doc`; applying it is a separate call. An empty reason in the result means there was
// nothing to report.
TUnreadFile LoadSettingsFileAtStart(TIniDocument& doc, const QString& sciezka)
{
    TUnreadFile file;
    file.path = SettingsFilePath(sciezka);
    if (file.path.isEmpty() || doc.LoadCheckedFromFile(file.path) != TIniLoadResult::Failed)
        return file;
    file.reason = LoadFailureText(doc);
    // Path and reason are both set by now, as this call takes the whole record.
    KeepUnreadableAside(file);
    return file;
}

void OdczytajUstawieniaRejestr(const TIniDocument& doc)
{
    zapewnijKonfiguracje();
    TSettingsValues& u = ProgramSettings();
    const TSettingsEvents& z = SettingsEvents();

    // Connection: the link to use next and the remembered device.
    const auto typ = static_cast<TTyp_Polaczenie>(
        ReadIntegerCheck(doc, kOptions, QStringLiteral("Type_Connection"), 0, 2, 0));
    // The clamp to 0..2 comes before the cast, so a stored 9 is taken as 2.
    u.Typ_Polaczenie_To_Be = typ;
    wywolaj(z.Polaczenie, typ);
    Nazwa_Urzadzenia = doc.ReadString(kOptions, QStringLiteral("Device_Name"));
    // Each list is replaced by a single entry, so index 0 describes the same device in all three,
    // the pairing a save relies on.
    u.bt_address_list = QStringList{doc.ReadString(kOptions, QStringLiteral("COM_Connection"))};
    u.bt_radio_list = QStringList{
        doc.ReadString(kOptions, QStringLiteral("BT_Connection"), QStringLiteral("Microsoft"))};
    u.bt_name_list =
        QStringList{doc.ReadString(kOptions, QStringLiteral("BT_Name"), QStringLiteral("QRT52"))};
    wywolaj(z.ListaUrzadzen);

    for (const TSettingRow& w : SettingsTable())
        czytajWiersz(doc, w, z);

    // Raised after the last row, so the handler sees the complete set of values.
    wywolaj(z.UstawJednostki);
    wczytajPunkty(z);
}

bool ZapiszUstawieniaRejestr(const QString& sciezka, QString* why)
{
    return SaveSettingsFile(sciezka, true, nullptr, why);
}

// `settings` and `lists` choose the parts to replace; a part not chosen keeps the keys loaded from
// the file.
bool SaveSettingsFile(const QString& sciezka, bool settings, const TRecentFiles* lists, QString* why)
{
    const QString path = SettingsFilePath(sciezka);
    if (path.isEmpty())
        return false;

    const TSettingsEvents& z = SettingsEvents();
    // Runs before the values are collected, so what a handler changes is still saved.
    if (settings)
        wywolaj(z.BeforeSave);

    TIniDocument doc;
    // A file that is there but cannot be read would lose every key we do not
    // write (recent files among them).
    if (doc.LoadCheckedFromFile(path) == TIniLoadResult::Failed) {
        if (why)
            *why = LoadFailureText(doc);
        return false;
    }

    if (settings)
        zapiszUstawienia(doc, z);
    if (lists)
        lists->Save(doc);

    QString reason;
    {
        // This inner route catches the reason of this save alone. It must end before
        // NoteSaveFailure below, which would otherwise record into it rather than the caller's
        // route, so the reason is copied out first.
        TSaveReason route;
        if (doc.SaveToFile(path))
            return true;
        reason = route.reason();
    }
    // Handed back, and to the route that asked for the save.
    NoteSaveFailure(reason);
    if (why)
        *why = reason;
    return false;
}

} // namespace zyl
