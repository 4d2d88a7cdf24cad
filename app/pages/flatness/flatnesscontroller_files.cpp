// Page 10's files: reading and writing the lines of the three modes, the
// text export and the menu of the page.

#include "app/pages/flatness/flatnesscontroller.h"

#include "app/filedispatch.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/pages/pagefiles.h"
#include "core/filescale.h"
#include "core/global.h"
#include "core/inidoc.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/filekind.h"
#include "core/readrefusal.h"
#include "core/settings.h"
#include "core/units.h"
#include "core/savefile.h"
#include "core/textformat.h"
#include "measure/positioning/stepfiles.h"
#include "measure/straightness/flatnessmapheader.h"
#include "measure/straightness/straightfile.h"

#include <QtCore/QFileInfo>

#include <algorithm>

namespace zyl {

namespace {

// The lines' values are stored in thousandths of the base unit.
constexpr TFileScale kLineValues = kThousandths;

// The lines are never positioning runs, whatever page is on screen.
constexpr RunLayout kMapLayout{TCaptureMode::none, false};

// Only a flatness map's lines are angular ones: the frame modes' files carry
// no optics of theirs.
bool linesCarryOptics() { return !IsFrameMode(typ_pomiaru_rownoleglosc); }

} // namespace

TRecentFileList* TFlatnessController::RecentList()
{
    switch (typ_pomiaru_rownoleglosc) {
    case _rownoleglosc:
        return &m_form.Lista_Pliki_Rownoleglosc;
    case _prostopadlosc:
        return &m_form.Lista_Pliki_Prostopadlosc;
    default:
        return &m_form.Lista_Pliki_Mapa_Plaskosci;
    }
}

bool TFlatnessController::MapaPlaskosciOdczytDanych(const QString& nazwa_plik)
{
    TMainForm& f = m_form;
    // A file whose header names no kind of this page is no map or pair; the
    // mode's own kind is the File menu's to hold.
    BeginFileRead();
    using K = TMeasurementFileKind;
    if (!FileOfAcceptedKind(nazwa_plik, {K::Flatness, K::Parallelism, K::Squareness})) {
        ShowReadError();
        return false;
    }
    // Everything is read into temporaries: a file that cannot be read
    // leaves the lines, the frame and the settings as they were.
    TCykl runs;
    TDane_Maszyna naglowek;
    TFlatnessMapHeader h;
    const bool mapa = linesCarryOptics();
    // A file written before the map kept its optics: its lines were always
    // evaluated as right VX2 ones, with the sign the page has.
    TFlatnessMapOptics optyka{3, ProstoliniowoscZnakKorekrty.load()};
    bool ok = false;
    try {
        QString komentarz;
        TStepFileState stan = TStepFileState::current();
        stan.mode = TCaptureMode::none;
        stan.straightness = false;
        // The lines always carry their layout in the comment block.
        ok = OdczytDaneCykl(runs, nazwa_plik, &naglowek, komentarz, stan, TCommentBlock::Required);
        if (ok) {
            h = ParseFlatnessMapHeader(komentarz, f.Wsp_Optyki_Katowej);
            if (mapa && ParseFlatnessMapOptics(naglowek.Dane, optyka) == TFlatnessMapOpticsRead::Invalid) {
                // Guessing the optics would show the map with other values
                // than those it was saved with.
                qCWarning(zylAppFiles) << "flatness file" << nazwa_plik << "names no optics it knows:" << naglowek.Dane;
                ok = RefuseFileRead(nazwa_plik, FormatTextV(L("ErrMapaOptykaPlik", "The file names optics %s that are not known."),
                                                             naglowek.Dane));
            }
        } else {
            runs.Clear();
            naglowek = TDane_Maszyna{};
            int metoda = -1;
            int hh = -1;
            int vv = -1;
            TStepFileState stary = stan;
            // A file of neither layout is refused for what the current one found.
            const TReadRefusal biezacy = TakeReadRefusal();
            ok = OdczytDaneCykl_MapaPlaskosci(runs, nazwa_plik, metoda, hh, vv, naglowek, stary);
            if (!ok)
                PutReadRefusal(biezacy);
            if (ok) {
                // The older layout carries no coefficient: the configured one.
                h = ParseFlatnessMapHeader(QStringLiteral("methode: %1; axis number (h/v): %2 / %3")
                                               .arg(metoda)
                                               .arg(hh)
                                               .arg(vv),
                                           f.Wsp_Optyki_Katowej);
            }
        }
    } catch (const std::exception& e) {
        logCaught(zylAppFiles(), "reading a flatness file", e);
        ok = RefuseFileRead(nazwa_plik, e);
    }
    if (!ok) {
        ShowReadError();
        return false;
    }

    f.DodajPlikDoListy(*RecentList(), nazwa_plik);
    m_plikMapy = nazwa_plik;
    MainPassesFromFile(runs, kLineValues);
    PadFlatnessMapRuns(runs);
    ReleaseSquareness();
    f.Is_Zapisane = true;
    f.Cykl.Assign(runs);
    f.Dane_Maszyna = naglowek;
    TSettingsValues& s = ProgramSettings();
    s.Mapa_Plaskosci_Metoda = h.metoda;
    s.Mapa_Plaskosci_Liczba_Poziomych = h.H;
    s.Mapa_Plaskosci_Liczba_Pionowych = h.V;
    wspOptykiQV1ZPomiaru = h.wspOptyki;
    f.MapaPlaskosciTypKorekty = mapa ? optyka.typKorekty : 3;
    if (mapa)
        ProstoliniowoscZnakKorekrty.store(optyka.znakKorekty);
    f.Prostoliniowosc.Clear();
    for (int i = 0; i < f.Cykl.Count(); ++i)
        f.Prostoliniowosc.Add();
    f.ProstoliniowoscNrPunktu.Assign(f.Cykl);
    f.Is_Mapa_Plaskosci = true;
    f.Prostoliniowosc_Mapa_Plaskosci = true;
    if (typ_pomiaru_rownoleglosc == _brak)
        typ_pomiaru_rownoleglosc = _plaskosc;
    if (typ_pomiaru_rownoleglosc == _plaskosc) {
        MapaPlaskosciStart(true);
    } else {
        f.ChangeMeasurementPage(TPage::Flatness);
        UkladProstopadlosci();
        takeSquarenessPair(QFileInfo(nazwa_plik).fileName());
        tytul();
        UstawMenu();
    }
    return true;
}

bool TFlatnessController::MapaPlaskosciZapisDanych(const QString& nazwa_plik)
{
    TSaveReason route;
    TMainForm& f = m_form;
    bool ok = false;
    try {
        TCykl kopia;
        kopia.Assign(f.Cykl);
        MainPassesToFile(kopia, kLineValues);
        const TFlatnessMapLayout u = layout();
        // The coefficient the lines were measured with, not today's setting.
        const double wsp = wspOptykiQV1ZPomiaru > 0.0 ? wspOptykiQV1ZPomiaru : f.Wsp_Optyki_Katowej;
        const QString komentarz = FormatFlatnessMapHeader(u.metoda, u.H, u.V, wsp);
        TDane_Maszyna naglowek = f.Dane_Maszyna;
        // The file's own code, never the one the machine record kept from
        // the file read before. A map keeps the optics type and sign its
        // lines are evaluated with, so it reopens with the values it shows
        // now; a parallelism or squareness pair names its lines' method.
        if (linesCarryOptics()) {
            naglowek.Dane = FormatFlatnessMapOptics({f.MapaPlaskosciTypKorekty, ProstoliniowoscZnakKorekrty.load()});
        } else {
            TStraightnessFileInfo linie;
            linie.metoda = ProgramSettings().Prostoliniowosc_Metoda == _prost_wollaston ? _prost_wollaston : _prost_3d;
            linie.withInterferometer = measurement3DWithInterferometer.load();
            naglowek.Dane = ProstoliniowoscDaneTekst(linie);
        }
        ok = ZapisDaneCykl(kopia, nazwa_plik, komentarz, naglowek, kMapLayout);
    } catch (const std::exception& e) {
        logCaught(zylAppFiles(), "writing a flatness file", e);
        ok = false;
    }
    if (!FinishDataFile(f, ok, *RecentList(), nazwa_plik, TDataFileStep::Write))
        return false;
    m_plikMapy = nazwa_plik;
    tytul();
    UstawMenu();
    return true;
}

QStringList TFlatnessController::MapaPlaskosciExportLines() const
{
    const TMainForm& f = m_form;
    const TFlatnessMapLayout u = layout();
    const QString tab = QStringLiteral("\t");
    QStringList out;
    const bool koperta = u.metoda == _mapa_koperta;
    out << L("InfoMetPom", "Measurement method") + QStringLiteral(": ")
               + (koperta ? L("InfoKoper", "Envelope") : L("InfoSiat", "Grid"));
    if (koperta) {
        out << L("InfoLiczOsPoz", "Number of horizontal axes") + QStringLiteral(": ") + QString::number(u.H);
        out << L("InfoLiczOsPion", "Number of vertical axes") + QStringLiteral(": ") + QString::number(u.V);
    }
    const TDane_Maszyna& d = f.Dane_Maszyna;
    const std::pair<const char*, QString> pola[] = {
        {"InfoNazwMasz", d.Nazwa},          {"InfoNrSer", d.Nr_Seryjny},
        {"InfoOper", d.Operator},           {"InfoFirm", d.Firma},
        {"InfoDataPom", d.Data},            {"InfoOs", d.Os},
        {"InfoTempPow", d.Temperatura_Powietrza}, {"InfoTempMat", d.Temperatura_Materialu},
        {"InfoWilg", d.Wilgotnosc},         {"InfoCis", d.Cisnienie},
        {"InfoTempRef", d.Temperatura_Odniesienia},
    };
    for (const auto& [klucz, wartosc] : pola)
        out << L(klucz) + QStringLiteral(": ") + wartosc;
    out << L("InfoUwag", "Remarks") + QStringLiteral(": ");
    for (const QString& w : d.Informacje)
        if (!w.isEmpty())
            out << w;

    const TCykl& runs = f.Prostoliniowosc;
    const TDystans_Unit uPoz = TypDystansUnit(_typ_dystans, false);
    const TDystans_Unit uOdch = TypDystansUnit(_typ_odchylka, false);
    QString r1 = L("InfoNrCykl", "Cycle") + tab;
    QString r2 = L("InfoNr", "No.") + tab;
    int wiersze = 0;
    for (int i = 0; i < runs.Count(); ++i) {
        const QString sep = i + 1 < runs.Count() ? tab + tab : QString();
        r1 += QString::number(i + 1) + tab + sep;
        r2 += L("InfoDyst", "Distance") + QStringLiteral(" [") + DystUnitText(uPoz) + QStringLiteral("]") + tab
              + QStringLiteral("Hv [") + DystUnitText(uOdch) + QStringLiteral("]") + sep;
        wiersze = std::max(wiersze, runs[i].Punkt.Count());
    }
    out << r1 << r2;
    for (int p = 0; p < wiersze; ++p) {
        QString r = QString::number(p) + QStringLiteral(".") + tab;
        for (int i = 0; i < runs.Count(); ++i) {
            const TPunkt& run = runs[i].Punkt;
            if (p < run.Count())
                r += DystToStr(uPoz, run[p].Dystans) + tab + DystToStr(uOdch, run[p].Xa);
            else
                r += QStringLiteral("--") + tab + QStringLiteral("--");
            if (i + 1 < runs.Count())
                r += tab + tab;
        }
        out << r;
    }
    return out;
}

bool TFlatnessController::MapaPlaskosciZapisTekst(const QString& nazwa_plik)
{
    TSaveReason route;
    bool ok = false;
    try {
        ok = SaveWindows1250Lines(nazwa_plik, MapaPlaskosciExportLines());
    } catch (const std::exception& e) {
        logCaught(zylAppFiles(), "exporting the flatness lines", e);
        ok = false;
    }
    if (!ok)
        ShowError(WithSaveReason(L("ErrBladZapPlikDane", "Error while saving the data file.")));
    return ok;
}

void TFlatnessController::UstawMenu()
{
    TMainForm& f = m_form;
    f.MenuItemsOff();
    // Parallelism and squareness work through their frame's own controls:
    // the menu bar stays empty there.
    if (typ_pomiaru_rownoleglosc != _plaskosc)
        return;
    const bool idle = !Is_Pomiar_Start.load();
    const bool dane = idle && Is_PomiarMapaPlaskosci_OK();
    ShowMeasurementMenuItems(f, idle, dane, dane);
    f.MenuBelkaOn();
    if (TRecentFileList* lista = RecentList())
        f.PrzypiszListePlikowMenu(*lista);
}

} // namespace zyl
