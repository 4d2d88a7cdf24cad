// Every kind of file the program writes reads back: each one, saved by its
// own writer with the smallest content a save can hold, is taken by its
// reader and gives that content again. Content a reader refuses (no runs, no
// points, no values) is refused by its writer too, with the reason the
// message shows, and nothing is written: no new file appears and a file of
// that name keeps its bytes.

#include "core/datamodel.h"
#include "core/filescale.h"
#include "core/global.h"
#include "core/inidoc.h"
#include "core/machinedata.h"
#include "core/machinelimits.h"
#include "core/messenger.h"
#include "core/pointlist.h"
#include "core/recentfiles.h"
#include "core/savefile.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/rotary/rotaryeeprom.h"
#include "measure/dynamic/dpfiles.h"
#include "measure/dynamic/velocityfiles.h"
#include "measure/positioning/mpstest.h"
#include "measure/positioning/stepfiles.h"
#include "measure/straightness/flatnessmapheader.h"
#include "measure/straightness/straightfile.h"
#include "service/eeprom2d.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/globalstate.h"
#include "tests/support/positioningstores.h"
#include "tests/support/samebytes.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <bit>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

using namespace zyl;

namespace {

// Reads the file and says what differs from what was saved; empty when
// nothing does.
using ReadBack = std::function<QString(const QString& path)>;

struct TRoundTrip {
    const char* name;
    const char* fileName;
    std::function<bool(const QString& path)> save;
    ReadBack readBack;
};

TDane_Maszyna machine()
{
    TDane_Maszyna m;
    m.Nazwa = QStringLiteral("Mill 7");
    m.Os = QStringLiteral("Y");
    return m;
}

// Values a file scaled by 1000 keeps exactly.
TPunkt points(int n)
{
    TPunkt p;
    for (int i = 0; i < n; ++i)
        p.Add({12.5 * i, 0.5 - 0.25 * i, -0.125});
    return p;
}

TCykl runOf(int n, bool transverse = false)
{
    TCykl c;
    TC& run = c.Add();
    run.Punkt = points(n);
    if (transverse) {
        run.Punkt_X = points(n);
        run.Punkt_Y = points(n);
    }
    return c;
}

QString differs(const TPunkt& got, const TPunkt& want, const char* what)
{
    if (got.Count() != want.Count())
        return QStringLiteral("%1: %2 points instead of %3").arg(QLatin1String(what)).arg(got.Count()).arg(want.Count());
    for (int i = 0; i < got.Count(); ++i)
        if (!(got[i] == want[i]))
            return QStringLiteral("%1: point %2 differs").arg(QLatin1String(what)).arg(i);
    return {};
}

// `why`, and a machine name that is not the one saved.
QString withName(const QString& why, const TDane_Maszyna& got)
{
    if (got.Nazwa == machine().Nazwa)
        return why;
    return why + QStringLiteral(" machine name \"%1\"").arg(got.Nazwa);
}

using TPositioningStores = testsupport::TPositioningPageStores;

TStepFileState positioningState(bool rotary)
{
    TStepFileState s;
    s.mode = TCaptureMode::positioning;
    s.rotary = rotary;
    s.katUnit = rotary ? _aurad : _asec;
    return s;
}

TRoundTrip positioning(const char* name, const char* fileName, bool rotary)
{
    return {name, fileName,
            [rotary](const QString& p) {
                TPositioningStores s;
                s.Cykl = runOf(1);
                s.dane = machine();
                return PozycjonowanieZapisDanych(s.refs, p, false, {}, positioningState(rotary));
            },
            [rotary](const QString& p) {
                TPositioningStores s;
                TStepFileState state = positioningState(rotary);
                state.katUnit = _dyst_deg;
                if (!PozycjonowanieOdczytDanych(s.refs, p, false, state).przyjeto())
                    return QStringLiteral("not read");
                if (rotary && state.katUnit != _aurad)
                    return QStringLiteral("the angle unit is not the one saved");
                return withName(differs(s.Cykl[0].Punkt, points(1), "run 1"), s.dane);
            }};
}

// The lines of the flatness page (flatness, parallelism and squareness
// alike): never positioning runs, the map's layout in the comment.
constexpr RunLayout kMapLayout{TCaptureMode::none, false};

std::vector<TRoundTrip> roundTrips()
{
    std::vector<TRoundTrip> t;
    t.push_back(positioning("positioning, linear axis", "a.dt2", false));
    t.push_back(positioning("positioning, rotary axis", "a.dt11", true));
    t.push_back({"velocity", "a.dt3",
                 [](const QString& p) { return VelocitySaveFile(p, runOf(1), machine()); },
                 [](const QString& p) {
                     TCykl c;
                     TDane_Maszyna d;
                     if (!VelocityLoadFile(p, c, d))
                         return QStringLiteral("not read");
                     const bool same = c.Count() == 1 && c[0].Punkt.Count() == 1
                                       && c[0].Punkt[0].Dystans == points(1)[0].Dystans;
                     return withName(same ? QString() : QStringLiteral("the value differs"), d);
                 }});
    t.push_back({"straightness", "a.dt4",
                 [](const QString& p) {
                     TStraightnessFileInfo info;
                     info.metoda = _prost_wollaston;
                     return ProstoliniowoscZapiszPlik(p, runOf(2), machine(), info);
                 },
                 [](const QString& p) {
                     TStraightnessFileContent c;
                     if (!ProstoliniowoscOdczytPlik(p, 30.0, c))
                         return QStringLiteral("not read");
                     if (c.dane.metoda != _prost_wollaston)
                         return QStringLiteral("the method differs");
                     return withName(differs(c.runs[0].Punkt, points(2), "run 1"), c.header);
                 }});
    t.push_back({"flatness, parallelism and squareness lines", "a.dt5",
                 [](const QString& p) {
                     return ZapisDaneCykl(runOf(1), p, FormatFlatnessMapHeader(_mapa_siatka, 3, 4, 50.0), machine(),
                                          kMapLayout);
                 },
                 [](const QString& p) {
                     TCykl c;
                     TDane_Maszyna d;
                     QString comment;
                     TStepFileState state;
                     // As the flatness page reads them: the layout block is always there.
                     if (!OdczytDaneCykl(c, p, &d, comment, state, TCommentBlock::Required))
                         return QStringLiteral("not read");
                     const TFlatnessMapHeader h = ParseFlatnessMapHeader(comment, 30.0);
                     if (h.metoda != _mapa_siatka || h.H != 3 || h.V != 4 || h.wspOptyki != 50.0)
                         return QStringLiteral("the map's layout differs: %1").arg(comment);
                     return withName(differs(c[0].Punkt, points(1), "line 1"), d);
                 }});
    t.push_back({"vibration", "a.dt7",
                 [](const QString& p) { return ZapisDanePunkt(points(1), p, machine()); },
                 [](const QString& p) {
                     TPunkt got;
                     TDane_Maszyna d;
                     if (!OdczytDanePunkt(got, p, &d))
                         return QStringLiteral("not read");
                     return withName(differs(got, points(1), "record"), d);
                 }});
    t.push_back({"multi-axis positioning and its three axis files", "a.dt9",
                 [](const QString& p) {
                     const TCykl axis = runOf(1, true);
                     return MpsZapisz(axis, axis, axis, p, machine());
                 },
                 [](const QString& p) {
                     const std::optional<TMpsReadResult> r = MpsOdczytaj(p);
                     if (!r)
                         return QStringLiteral("not read");
                     QString why;
                     for (const TCykl& axis : r->axes)
                         why += differs(axis[0].Punkt, points(1), "axis");
                     return withName(why, r->daneMaszyna);
                 }});
    t.push_back({"dynamic", "a.dt10",
                 [](const QString& p) {
                     TDane_Maszyna m = machine();
                     return DynamicSaveFile(p, runOf(1), m, 5000, true);
                 },
                 [](const QString& p) {
                     TDynamicFileRecord r;
                     if (!DynamicLoadFile(p, r))
                         return QStringLiteral("not read");
                     if (r.sampleRate != 5000 || !r.usb)
                         return QStringLiteral("the rate or the link differs");
                     return withName(differs(r.cykl[0].Punkt, points(1), "record"), r.dane);
                 }});
    const auto distances = [] {
        TDPRawData d;
        d.Add(0.25);
        return d;
    };
    const auto record = [distances] {
        TDP3DRawData d;
        d.DPRawData = distances();
        d.XYRawData.Add(0.5, -0.25);
        return d;
    };
    const auto sameRecord = [record](const TDP3DRawData& got) {
        const TDP3DRawData want = record();
        return got.DPRawData.values() == want.DPRawData.values() && got.XYRawData.Count() == 1
                       && got.XYRawData[0].X == want.XYRawData[0].X && got.XYRawData[0].Y == want.XYRawData[0].Y
                   ? QString()
                   : QStringLiteral("the samples differ");
    };
    t.push_back({"continuous positioning", "a.dt12",
                 [distances](const QString& p) { return DPSaveFile(p, distances(), TDPConfig{}, machine()); },
                 [distances](const QString& p) {
                     TDPRawData d;
                     TDPConfig c;
                     TDane_Maszyna m;
                     if (!DPLoadFile(p, d, c, m))
                         return QStringLiteral("not read");
                     return withName(d.values() == distances().values() ? QString() : QStringLiteral("the samples differ"), m);
                 }});
    t.push_back({"circular test", "a.dt13",
                 [record](const QString& p) { return DCSaveFile(p, record(), TDCConfig{}, machine()); },
                 [sameRecord](const QString& p) {
                     TDP3DRawData d;
                     TDCConfig c;
                     TDane_Maszyna m;
                     if (!DCLoadFile(p, d, c, m))
                         return QStringLiteral("not read");
                     return withName(sameRecord(d), m);
                 }});
    t.push_back({"continuous positioning 3D", "a.dt14",
                 [record](const QString& p) { return DP3DSaveFile(p, record(), TDPConfig{}, machine()); },
                 [sameRecord](const QString& p) {
                     TDP3DRawData d;
                     TDPConfig c;
                     TDane_Maszyna m;
                     if (!DP3DLoadFile(p, d, c, m))
                         return QStringLiteral("not read");
                     return withName(sameRecord(d), m);
                 }});
    t.push_back({"straightness beside a continuous positioning 3D file", "a_3d.dt4",
                 [](const QString& p) {
                     TDPData xs, ys;
                     xs.Add(0.0, 0.5);
                     xs.Add(12.5, 0.25);
                     ys.Add(0.0, -0.125);
                     ys.Add(12.5, -0.125);
                     return DP3DStraightnessFileSave(p, xs, ys, machine());
                 },
                 [](const QString& p) {
                     TStraightnessFileContent c;
                     if (!ProstoliniowoscOdczytPlik(p, 30.0, c))
                         return QStringLiteral("not read");
                     if (c.dane.metoda != _prost_3d || c.dane.withInterferometer != true)
                         return QStringLiteral("not a 3D measurement with interferometer");
                     // The file holds the profile as a straightness file does, in
                     // thousandths of the base unit.
                     TPunkt want;
                     want.Add({0.0, 0.5 / kStraightnessFileScale, -0.125 / kStraightnessFileScale});
                     want.Add({12.5, 0.25 / kStraightnessFileScale, -0.125 / kStraightnessFileScale});
                     return withName(differs(c.runs[0].Punkt, want, "profile"), c.header);
                 }});
    t.push_back({"target points", "a.txt",
                 [](const QString& p) { return ZapisPunkty(points(1), p); },
                 [](const QString& p) {
                     TPunkt got;
                     if (!OdczytPunkty(got, p))
                         return QStringLiteral("not read");
                     return got.Count() == 1 && got[0].Dystans == points(1)[0].Dystans ? QString()
                                                                                        : QStringLiteral("the target differs");
                 }});
    t.push_back({"machine tolerance limits", "machinesErrorLimits.dat",
                 [](const QString& p) {
                     TMachineList list;
                     TMachine* m = list.Add();
                     m->FName = QStringLiteral("Mill 7");
                     m->FPositioningParameters.FISO2014.AccuracyForward = 1.5;
                     return list.SaveToFile(p);
                 },
                 [](const QString& p) {
                     TMachineList list;
                     if (!list.LoadFromFile(p))
                         return QStringLiteral("not read");
                     return list.Count() == 1 && list.Machine(0)->FName == u"Mill 7"
                                    && list.Machine(0)->FPositioningParameters.FISO2014.AccuracyForward == 1.5
                                ? QString()
                                : QStringLiteral("the machine differs");
                 }});
    t.push_back({"recent files", "recent.ini",
                 [](const QString& p) {
                     TRecentFiles r;
                     r.List(TRecentKind::DC).Add(QStringLiteral("/data/circle.dt13"));
                     return SaveSettingsFile(p, false, &r);
                 },
                 [](const QString& p) {
                     TIniDocument doc;
                     if (LoadSettingsFileAtStart(doc, p).failed())
                         return QStringLiteral("not read");
                     TRecentFiles r;
                     r.Load(doc);
                     return r.List(TRecentKind::DC).At(0) == u"/data/circle.dt13" ? QString()
                                                                                 : QStringLiteral("the entry differs");
                 }});
    t.push_back({"settings", "settings.ini",
                 [](const QString& p) {
                     ProgramSettings().Wsp_Optyki_Katowej = 42.5;
                     return ZapiszUstawieniaRejestr(p);
                 },
                 [](const QString& p) {
                     ProgramSettings().Wsp_Optyki_Katowej = 30.0;
                     if (!OdczytajUstawieniaRejestr(p))
                         return QStringLiteral("not read");
                     return ProgramSettings().Wsp_Optyki_Katowej == 42.5 ? QString()
                                                                         : QStringLiteral("the coefficient differs");
                 }});
    t.push_back({"rotary device EEPROM", "rotary.txt",
                 [](const QString& p) {
                     // Words arrive in order, as the device sends them.
                     rotary::TEepromContainter e;
                     for (int k = 0; k < rotary::TEepromContainter::Words; ++k)
                         e.SetValue(k, k == 0 ? 7 : k == rotary::TEepromContainter::Words - 1 ? 6363 : 0);
                     return e.SaveToFile(p);
                 },
                 [](const QString& p) {
                     rotary::TEepromContainter e;
                     if (!e.LoadFromFile(p))
                         return QStringLiteral("not read");
                     return e.Word(0) == 7 && e.Word(rotary::TEepromContainter::Words - 1) == 6363
                                ? QString()
                                : QStringLiteral("the words differ");
                 }});
    t.push_back({"detector EEPROM", "detector.txt",
                 [](const QString& p) { return TEeprom2D::SaveToFile(p, {0x5A}); },
                 [](const QString& p) {
                     const auto image = TEeprom2D::LoadFromFile(p, nullptr);
                     if (!image)
                         return QStringLiteral("not read");
                     return *image == std::vector<std::uint8_t>{0x5A} ? QString() : QStringLiteral("the image differs");
                 }});
    return t;
}

struct TRefusal {
    const char* name;
    const char* fileName;
    std::function<bool(const QString& path)> save;
};

std::vector<TRefusal> refusals()
{
    // The positioning page's Save of no runs (-1) or of a first run of n points.
    const auto positioningWith = [](int n) {
        return [n](const QString& p) {
            TPositioningStores s;
            if (n >= 0)
                s.Cykl = runOf(n);
            s.dane = machine();
            return PozycjonowanieZapisDanych(s.refs, p, false, {}, positioningState(false));
        };
    };
    return {
        {"positioning without runs", "a.dt2", positioningWith(-1)},
        {"positioning whose first run holds no point", "a.dt2", positioningWith(0)},
        {"flatness lines without a line", "a.dt5",
         [](const QString& p) {
             return ZapisDaneCykl(TCykl(), p, FormatFlatnessMapHeader(_mapa_koperta, 3, 3, 30.0), machine(), kMapLayout);
         }},
        {"straightness without runs", "a.dt4",
         [](const QString& p) { return ProstoliniowoscZapiszPlik(p, TCykl(), machine(), {}); }},
        {"straightness without a run of two points", "a.dt4",
         [](const QString& p) { return ProstoliniowoscZapiszPlik(p, runOf(1), machine(), {}); }},
        {"a flatness line that was not measured", "a.dt4",
         [](const QString& p) { return ProstoliniowoscZapiszPlik(p, runOf(2), machine(), {}, 1); }},
        {"velocity without a value", "a.dt3", [](const QString& p) { return VelocitySaveFile(p, TCykl(), machine()); }},
        {"vibration without a sample", "a.dt7", [](const QString& p) { return ZapisDanePunkt(TPunkt(), p, machine()); }},
        {"dynamic without a sample", "a.dt10",
         [](const QString& p) {
             TDane_Maszyna m = machine();
             return DynamicSaveFile(p, runOf(0), m, 5000, true);
         }},
        {"multi-axis positioning with an axis not measured", "a.dt9",
         [](const QString& p) { return MpsZapisz(runOf(1, true), TCykl(), runOf(1, true), p, machine()); }},
        {"straightness beside a 3D file of one point", "a_3d.dt4",
         [](const QString& p) {
             TDPData xs;
             xs.Add(0.0, 0.5);
             return DP3DStraightnessFileSave(p, xs, xs, machine());
         }},
        {"detector EEPROM without a byte", "detector.txt",
         [](const QString& p) { return TEeprom2D::SaveToFile(p, {}); }},
    };
}


// ---------------------------------------------------------------- opened and saved again

// Deviations as another writer stores them (an older version of the
// program, a peer), in micrometres: any double, among them ones near the top
// of a binade, which a division by 1000 and a product do not give back.
std::vector<double> storedMicrometres()
{
    std::vector<double> v = {100.0, 1000.0 / 3.0, 1e-4, 0.1, 1.0 / 3.0, 1e-7, 63.882822122559446,
                             -0.9855498567978174, 31.82050717668332, 15.79708726341677};
    std::mt19937_64 gen(9277);
    std::uniform_real_distribution<double> um(-80.0, 80.0);
    while (v.size() < 66)
        v.push_back(um(gen));
    return v;
}

// Deviations as a measurement holds them, in millimetres.
std::vector<double> measuredMillimetres()
{
    std::vector<double> v = {0.1, 1.0 / 3.0, 1e-7, -2.0 / 3.0, 0.0012, 0.008785714285714286, -0.07028571428571428};
    std::mt19937_64 gen(5813);
    std::uniform_real_distribution<double> mm(-0.08, 0.08);
    while (v.size() < 66)
        v.push_back(mm(gen));
    return v;
}

// How many of the stored values a plain division and product change.
int plainDrift(const std::vector<double>& stored)
{
    int n = 0;
    for (double s : stored)
        if (std::bit_cast<quint64>(s / 1000.0 * 1000.0) != std::bit_cast<quint64>(s))
            ++n;
    return n;
}

// Runs of `points` points whose deviations take the values in turn; the
// transverse lists, kept in base units, take them too.
TCykl runsOf(const std::vector<double>& values, int runs, int points, bool transverse = false)
{
    TCykl c;
    std::size_t k = 0;
    const auto next = [&] { return values[k++ % values.size()]; };
    for (int r = 0; r < runs; ++r) {
        TC& run = c.Add();
        for (int i = 0; i < points; ++i) {
            const double d = 25.0 * i + 1.0 / 3.0;
            run.Punkt.Add({d, next(), next()});
            if (transverse) {
                run.Punkt_X.Add({d, next(), next()});
                run.Punkt_Y.Add({d, next(), next()});
            }
        }
    }
    return c;
}

// Machine data with every field filled, as a registered header is.
TDane_Maszyna fullMachine(const QString& dane)
{
    TDane_Maszyna m;
    m.Wersja = QString::fromLatin1(kMachineDataTagV3);
    m.Dane = dane;
    m.Nazwa = QStringLiteral("Mill 7");
    m.Nr_Seryjny = QStringLiteral("SN 0.1");
    m.Operator = QStringLiteral("Ann");
    m.Firma = QStringLiteral("Works");
    m.Data = QStringLiteral("17-12-2026 10:00:00");
    m.Os = QStringLiteral("Y");
    m.Temperatura_Powietrza = QStringLiteral("20.1");
    m.Temperatura_Materialu = QStringLiteral("20.2");
    m.Wilgotnosc = QStringLiteral("45");
    m.Cisnienie = QStringLiteral("1013");
    m.Temperatura_Odniesienia = QStringLiteral("20.0");
    m.Informacje[0] = QStringLiteral("note");
    return m;
}

struct TOpenSave {
    const char* name;
    const char* fileName;
    // Writes the file as it is found.
    std::function<bool(const QString& path)> make;
    // Opens `from` as its page does and saves it as `to`.
    std::function<bool(const QString& from, const QString& to)> openAndSave;
    // The files to compare besides the one named (the axis files of an index).
    std::function<QStringList(const QString& path)> parts = [](const QString& p) { return QStringList{p}; };
};

// A positioning file of micrometres as another writer stores it.
TOpenSave storedPositioning(const char* name, const char* fileName, bool rotary, bool straightness)
{
    QString dane = straightness ? QStringLiteral("1") : QStringLiteral("0");
    if (rotary)
        dane += u'1';
    return {name, fileName,
            [=](const QString& p) {
                return ZapisDaneCykl(runsOf(storedMicrometres(), 3, 11, straightness), p, QString(), fullMachine(dane),
                                     RunLayout{TCaptureMode::positioning, straightness});
            },
            [=](const QString& from, const QString& to) {
                // The header's Dane turns the transverse lists on.
                TPositioningStores s;
                TStepFileState state = positioningState(rotary);
                return PozycjonowanieOdczytDanych(s.refs, from, false, state).przyjeto()
                       && state.straightness == straightness
                       && PozycjonowanieZapisDanych(s.refs, to, false, {}, state);
            }};
}

bool reopenPositioning(const QString& from, const QString& to, bool rotary)
{
    TPositioningStores s;
    TStepFileState state = positioningState(rotary);
    return PozycjonowanieOdczytDanych(s.refs, from, false, state).przyjeto()
           && PozycjonowanieZapisDanych(s.refs, to, false, {}, state);
}

bool reopenMps(const QString& from, const QString& to)
{
    const std::optional<TMpsReadResult> r = MpsOdczytaj(from);
    return r && MpsZapisz(r->axes[0], r->axes[1], r->axes[2], to, r->daneMaszyna);
}

bool reopenStraightness(const QString& from, const QString& to)
{
    TStraightnessFileContent c;
    if (!ProstoliniowoscOdczytPlik(from, 30.0, c))
        return false;
    TStraightnessFileInfo info;
    info.metoda = c.dane.metoda.value_or(_prost_katowa);
    info.withInterferometer = c.dane.withInterferometer.value_or(true);
    info.typKorekty = c.dane.typKorekty.value_or(0);
    info.znakKorekty = c.dane.znakKorekty.value_or(1);
    info.katUnit = c.dane.katUnit.value_or(_asec);
    info.wspOptyki = c.dane.wspOptyki;
    TDane_Maszyna registered;
    DaneMaszynaDodaj(registered, c.header);
    return ProstoliniowoscZapiszPlik(to, c.runs, registered, info);
}

// A continuous test's file as its page saves it at a fixed moment.
const QDateTime kSavedAt(QDate(2026, 12, 17), QTime(10, 0, 0));

template <class Data, class Config, class Image, class Load>
std::function<bool(const QString&, const QString&)> reopenContinuous(Image image, Load load)
{
    return [image, load](const QString& from, const QString& to) {
        Data d;
        Config c;
        TDane_Maszyna m;
        return load(from, d, c, m) && SaveFileWhole(to, image(d, c, m, kSavedAt)).ok;
    };
}

TDP3DRawData continuousRecord()
{
    TDP3DRawData d;
    const std::vector<double> v = storedMicrometres();
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
        d.DPRawData.Add(v[i] / 7.0);
        d.XYRawData.Add(v[i] / 3.0, v[i + 1]);
    }
    return d;
}

TDPData profile(std::size_t from)
{
    TDPData p;
    const std::vector<double> v = storedMicrometres();
    for (std::size_t i = 0; i < 20; ++i)
        p.Add(12.5 * double(i), v[(from + i) % v.size()]);
    return p;
}

std::vector<TOpenSave> openSaves()
{
    std::vector<TOpenSave> t;
    t.push_back(storedPositioning("positioning 1D, micrometres of another writer", "a.dt2", false, false));
    t.push_back(storedPositioning("positioning with straightness, micrometres of another writer", "a.dt2", false, true));
    t.push_back(storedPositioning("rotary positioning, thousandths of another writer", "a.dt11", true, false));
    for (const bool rotary : {false, true})
        t.push_back({rotary ? "rotary positioning saved by its page" : "positioning saved by its page",
                     rotary ? "a.dt11" : "a.dt2",
                     [rotary](const QString& p) {
                         TPositioningStores s;
                         s.Cykl = runsOf(measuredMillimetres(), 3, 11);
                         s.dane = fullMachine(QString());
                         return PozycjonowanieZapisDanych(s.refs, p, false, {}, positioningState(rotary));
                     },
                     [rotary](const QString& from, const QString& to) { return reopenPositioning(from, to, rotary); }});
    const auto mpsParts = [](const QString& p) {
        const auto axes = MpsAxisPaths(p);
        return QStringList{axes[0], axes[1], axes[2]};
    };
    t.push_back({"multi-axis positioning saved by its page", "a.dt9",
                 [](const QString& p) {
                     const TCykl x = runsOf(measuredMillimetres(), 2, 11, true);
                     return MpsZapisz(x, x, x, p, fullMachine(QStringLiteral("1")));
                 },
                 reopenMps, mpsParts});
    t.push_back({"multi-axis positioning, micrometres of another writer", "a.dt9",
                 [](const QString& p) {
                     const TCykl x = runsOf(measuredMillimetres(), 2, 11, true);
                     if (!MpsZapisz(x, x, x, p, fullMachine(QStringLiteral("1"))))
                         return false;
                     for (const QString& axis : MpsAxisPaths(p))
                         if (!ZapisDaneCykl(runsOf(storedMicrometres(), 2, 11, true), axis, QString(),
                                            fullMachine(QStringLiteral("1")),
                                            RunLayout{TCaptureMode::multiAxisPositioning, true}))
                             return false;
                     return true;
                 },
                 reopenMps, mpsParts});
    t.push_back({"straightness saved by its page", "a.dt4",
                 [](const QString& p) {
                     TStraightnessFileInfo info;
                     info.metoda = _prost_katowa;
                     info.wspOptyki = 50.85;
                     return ProstoliniowoscZapiszPlik(p, runsOf(measuredMillimetres(), 3, 11), fullMachine(QString()), info);
                 },
                 reopenStraightness});
    t.push_back({"straightness, micrometres of another writer", "a.dt4",
                 [](const QString& p) {
                     TStraightnessFileInfo info;
                     info.metoda = _prost_3d;
                     return ZapisDaneCykl(runsOf(storedMicrometres(), 3, 11), p, QStringLiteral(" "),
                                          fullMachine(ProstoliniowoscDaneTekst(info)),
                                          RunLayout{TCaptureMode::straightness, false});
                 },
                 reopenStraightness});
    t.push_back({"straightness beside a continuous positioning 3D file", "a_3d.dt4",
                 [](const QString& p) { return DP3DStraightnessFileSave(p, profile(0), profile(7), fullMachine(QString())); },
                 reopenStraightness});
    t.push_back({"vibration", "a.dt7",
                 [](const QString& p) { return ZapisDanePunkt(runsOf(storedMicrometres(), 1, 40)[0].Punkt, p, fullMachine(QString())); },
                 [](const QString& from, const QString& to) {
                     TPunkt read;
                     TDane_Maszyna d;
                     return OdczytDanePunkt(read, from, &d) && ZapisDanePunkt(read, to, d);
                 }});
    t.push_back({"dynamic", "a.dt10",
                 [](const QString& p) {
                     TDane_Maszyna m = fullMachine(QString());
                     return DynamicSaveFile(p, runsOf(storedMicrometres(), 1, 40), m, 5000, true);
                 },
                 [](const QString& from, const QString& to) {
                     TDynamicFileRecord r;
                     return DynamicLoadFile(from, r) && DynamicSaveFile(to, r.cykl, r.dane, r.sampleRate, r.usb);
                 }});
    t.push_back({"velocity", "a.dt3",
                 [](const QString& p) { return VelocitySaveFile(p, runsOf(storedMicrometres(), 1, 40), fullMachine(QString())); },
                 [](const QString& from, const QString& to) {
                     TCykl c;
                     TDane_Maszyna d;
                     return VelocityLoadFile(from, c, d) && VelocitySaveFile(to, c, d);
                 }});
    t.push_back({"continuous positioning", "a.dt12",
                 [](const QString& p) {
                     return SaveFileWhole(p, DPFileImage(continuousRecord().DPRawData, TDPConfig{}, fullMachine(QString()), kSavedAt)).ok;
                 },
                 reopenContinuous<TDPRawData, TDPConfig>(DPFileImage, DPLoadFile)});
    t.push_back({"circular test", "a.dt13",
                 [](const QString& p) {
                     return SaveFileWhole(p, DCFileImage(continuousRecord(), TDCConfig{}, fullMachine(QString()), kSavedAt)).ok;
                 },
                 reopenContinuous<TDP3DRawData, TDCConfig>(DCFileImage, DCLoadFile)});
    t.push_back({"continuous positioning 3D", "a.dt14",
                 [](const QString& p) {
                     return SaveFileWhole(p, DP3DFileImage(continuousRecord(), TDPConfig{}, fullMachine(QString()), kSavedAt)).ok;
                 },
                 reopenContinuous<TDP3DRawData, TDPConfig>(DP3DFileImage, DP3DLoadFile)});
    return t;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A damaged copy for a reader: written plainly, thousands of them.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestFilesRoundTrip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_globals = std::make_unique<testsupport::TGlobalState>();
        m_globals->keep(ProgramSettings());
        m_globals->keep(activeCaptureMode);
        m_globals->keep(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc);
        m_globals->keep(Kat_Unit);
        m_msg.asked.clear();
        m_msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        setMessenger(&m_msg);
    }
    void cleanup()
    {
        setMessenger(nullptr);
        m_globals.reset();
    }

    void everyFileReadsBack_data()
    {
        QTest::addColumn<int>("row");
        const auto all = roundTrips();
        for (std::size_t i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << int(i);
    }
    void everyFileReadsBack()
    {
        QFETCH(int, row);
        const TRoundTrip c = roundTrips()[std::size_t(row)];
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(c.fileName));
        TSaveReason route;
        QVERIFY2(c.save(path), qPrintable(LastSaveError()));
        QVERIFY(QFile::exists(path));
        const QString why = c.readBack(path);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QCOMPARE(m_msg.asked.size(), 0);
    }

    void writerRefusesWhatItsReaderRefuses_data()
    {
        QTest::addColumn<int>("row");
        const auto all = refusals();
        for (std::size_t i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << int(i);
    }
    void writerRefusesWhatItsReaderRefuses()
    {
        QFETCH(int, row);
        const TRefusal c = refusals()[std::size_t(row)];
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(c.fileName));

        // A new name: nothing appears, and the reason is there for the message.
        TSaveReason route;
        QVERIFY(!c.save(path));
        QVERIFY2(entries(dir.path()).isEmpty(), qPrintable(entries(dir.path()).join(u' ')));
        const QString reason = m_msg.asked.isEmpty() ? LastSaveError() : m_msg.asked.last().text;
        QVERIFY2(reason.contains(QStringLiteral("nothing to save")), qPrintable(reason));

        // Over an earlier file: it keeps its bytes.
        const QByteArray old = "the measurement that was there";
        QVERIFY(SaveFileWhole(path, old).ok);
        QVERIFY(!c.save(path));
        QCOMPARE(contents(path), old);
        QCOMPARE(entries(dir.path()), QStringList{QString::fromLatin1(c.fileName)});
    }

    // A file cut at any length is refused, or, where the cut took nothing
    // the reader needs (a last CR without its LF), reads what was saved: it
    // never reads as other content. The program's own settings and recent
    // files are read as the INI files people edit (a missing key is its
    // default), and a target list is a text people write too (any line
    // end, no count): those are left out here.
    void everyCutFileIsRefusedOrReadsWhatWasSaved_data()
    {
        QTest::addColumn<int>("row");
        const auto all = roundTrips();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const QByteArray name(all[i].fileName);
            if (name.endsWith(".ini") || name == "a.txt")
                continue;
            QTest::newRow(all[i].name) << int(i);
        }
    }
    void everyCutFileIsRefusedOrReadsWhatWasSaved()
    {
        QFETCH(int, row);
        const TRoundTrip c = roundTrips()[std::size_t(row)];
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(c.fileName));
        QVERIFY2(c.save(path), qPrintable(LastSaveError()));
        const QByteArray full = contents(path);
        QVERIFY(!full.isEmpty());
        for (qsizetype len = 0; len < full.size(); ++len) {
            QVERIFY(writeBytes(path, full.left(len)));
            const QString why = c.readBack(path);
            QVERIFY2(why.isEmpty() || why == u"not read",
                     qPrintable(QStringLiteral("cut at %1 of %2 bytes: %3").arg(len).arg(full.size()).arg(why)));
        }
    }

    // A file opened and saved again under a new name, nothing changed, has
    // the bytes it had: files the pages wrote and files of another writer
    // whose micrometres a plain division by 1000 and product would change.
    void anOpenedFileSavedAgainKeepsItsBytes_data()
    {
        QTest::addColumn<int>("row");
        const auto all = openSaves();
        for (std::size_t i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << int(i);
    }
    void anOpenedFileSavedAgainKeepsItsBytes()
    {
        // The fixtures hold values a plain conversion changes.
        QVERIFY(plainDrift(storedMicrometres()) >= 2);

        QFETCH(int, row);
        const TOpenSave c = openSaves()[std::size_t(row)];
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("again")));
        const QString first = dir.filePath(QString::fromLatin1(c.fileName));
        const QString again = dir.filePath(QStringLiteral("again/") + QString::fromLatin1(c.fileName));
        TSaveReason route;
        QVERIFY2(c.make(first), qPrintable(LastSaveError()));
        QVERIFY2(c.openAndSave(first, again), qPrintable(LastSaveError()));
        const QStringList before = c.parts(first);
        const QStringList after = c.parts(again);
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            const QByteArray was = contents(before[i]);
            const QByteArray is = contents(after[i]);
            QVERIFY(!was.isEmpty());
            const QString differs = testsupport::bytesDiffer(was, is);
            QVERIFY2(differs.isEmpty(), qPrintable(before[i] + QStringLiteral(": ") + differs));
        }
        QCOMPARE(m_msg.asked.size(), 0);
    }

    // The straightness file beside a continuous 3D run holds the profile's
    // micrometres themselves, and opens as the profile in millimetres.
    void theStraightnessBesideA3DRunHoldsTheProfilesMicrometres()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a_3d.dt4"));
        const TDPData xs = profile(0);
        const TDPData ys = profile(7);
        QVERIFY(DP3DStraightnessFileSave(path, xs, ys, machine()));
        TCykl runs;
        QString comment;
        TStepFileState state;
        state.mode = TCaptureMode::straightness;
        QVERIFY(OdczytDaneCykl(runs, path, nullptr, comment, state));
        QCOMPARE(runs.Count(), 1);
        QCOMPARE(runs[0].Punkt.Count(), xs.Count());
        int mismatches = 0;
        for (int i = 0; i < xs.Count(); ++i) {
            const TP& p = runs[0].Punkt[i];
            mismatches += std::bit_cast<quint64>(p.Xa) != std::bit_cast<quint64>(xs[i].Y);
            mismatches += std::bit_cast<quint64>(p.Xr) != std::bit_cast<quint64>(ys[i].Y);
        }
        QCOMPARE(mismatches, 0);

        TStraightnessFileContent c;
        QVERIFY(ProstoliniowoscOdczytPlik(path, 30.0, c));
        for (int i = 0; i < xs.Count(); ++i)
            QCOMPARE(c.runs[0].Punkt[i].Xa, xs[i].Y / 1000.0);
    }

    // A disk that fills part way through a save: the system took the first
    // bytes and refused the rest. The writer fails with the system's reason
    // and the file that was there keeps its bytes.
    void aDiskFullPartWayGivesTheSystemsReason_data() { everyFileReadsBack_data(); }
    void aDiskFullPartWayGivesTheSystemsReason()
    {
        QFETCH(int, row);
        const TRoundTrip c = roundTrips()[std::size_t(row)];
        QTemporaryDir dir;
        const QString whole = dir.filePath(QStringLiteral("whole_") + QString::fromLatin1(c.fileName));
        QVERIFY2(c.save(whole), qPrintable(LastSaveError()));
        const qint64 size = QFileInfo(whole).size();
        QVERIFY(size >= 2);

        const QString path = dir.filePath(QString::fromLatin1(c.fileName));
        // A comment: the settings writers load what is there first, and
        // would refuse a text that is no ini text before writing anything.
        const QByteArray old = "; the file that was there\r\n";
        QVERIFY(SaveFileWhole(path, old).ok);
        const QStringList before = entries(dir.path());
        m_msg.asked.clear();
        TSaveReason route;
        bool saved = true;
        {
            testsupport::TFileSizeLimit limit(rlim_t(size / 2));
            QVERIFY(limit.active());
            saved = c.save(path);
        }
        QVERIFY(!saved);
        const QString reason = m_msg.asked.isEmpty() ? LastSaveError() : m_msg.asked.last().text;
        QVERIFY2(reason.endsWith(testsupport::TFileSizeLimit::reason()), qPrintable(reason));
        QCOMPARE(contents(path), old);
        QCOMPARE(entries(dir.path()), before);
    }

private:
    std::unique_ptr<testsupport::TGlobalState> m_globals;
    TScriptedMessenger m_msg;
};

QTEST_MAIN(TestFilesRoundTrip)
#include "test_filesroundtrip.moc"
