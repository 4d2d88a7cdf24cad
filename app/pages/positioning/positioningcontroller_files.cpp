// The positioning controller's status texts, menus, live-chart requests and
// files.

#include "app/pages/positioning/positioningcontroller.h"

#include "app/borrowedsettings.h"
#include "app/pages/charttitle.h"
#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/pages/positioninggrid.h"
#include "app/pages/positioning/positioningreportchart.h"
#include "app/pages/positioning/positioningreportpage.h"
#include "app/pages/rotarybattery.h"
#include "core/global.h"
#include "core/language.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/units.h"
#include "measure/positioning/pointstore.h"
#include "measure/positioning/positioningtext.h"
#include "measure/positioning/stepfiles.h"

#include <QtGui/QAction>

#include <optional>

namespace zyl {

namespace {

QString bezAmpersandu(QString t)
{
    const qsizetype i = t.indexOf(u'&');
    if (i >= 0)
        t.remove(i, 1);
    return t;
}

} // namespace

// ---------------------------------------------------------------- what other code sets

void TPozycjonowanieController::showAcceptButton(bool widoczny)
{
    setShown(TPositioningControl::AcceptButton, widoczny);
}

void TPozycjonowanieController::enableStartPointEdits(bool dostepna)
{
    setEnabledState(TPositioningControl::StartEdit, dostepna);
    setEnabledState(TPositioningControl::SecondEdit, dostepna);
}

void TPozycjonowanieController::enableSignButtons(bool dostepne)
{
    setEnabledState(TPositioningControl::SignPlus, dostepne);
    setEnabledState(TPositioningControl::SignMinus, dostepne);
}

void TPozycjonowanieController::showSign(bool plus)
{
    Q_EMIT signShown(plus);
}

void TPozycjonowanieController::RefreshRotaryBatteryInfo(int poziom)
{
    Q_EMIT controlText(TPositioningControl::BatteryLabel, RotaryBatteryText(poziom));
    const int indeks = RotaryBatteryIndex(poziom);
    if (indeks == m_bateriaIndeks)
        return;
    m_bateriaIndeks = indeks;
    Q_EMIT batteryPictureShown(RotaryBatteryPicture(indeks));
}

void TPozycjonowanieController::showDeviationGrids(bool widoczne)
{
    setShown(TPositioningControl::Grids, widoczne);
}

void TPozycjonowanieController::showPictogramTab(bool widoczny)
{
    Q_EMIT pictogramShown(widoczny);
}

void TPozycjonowanieController::setValueCorrection(bool wlaczona)
{
    Q_EMIT valueCorrectionMenu(wlaczona);
}

// ---------------------------------------------------------------- status, menus, units

void TPozycjonowanieController::UstawJednostki()
{
    // The captions themselves are set for every page together; the decimals
    // of millimetres follow this page's selector.
    PozycjonowanieWyswietlaczMierzonaCyfry.store(m_cyfry);
    // The displays show what they showed, in the new unit; values of the
    // other axis kind wait for the next reading.
    const TDystans_Unit u = TypDystansUnit(_typ_dystans);
    if (m_odczytyKatowe == Is_Rotary_Pomiar.load()) {
        if (m_mierzona)
            Q_EMIT measuredValueShown(DystToDystUnit(u, *m_mierzona));
        Q_EMIT targetValueShown(m_zadana ? DystToDystUnit(u, *m_zadana) : 0.0);
    }
    // The two points keep their lengths (or angles) in the new unit; a change
    // between a length and an angle is a change of axis, whose opening shows
    // that axis's own points.
    if (!m_jednostkaPunktow || *m_jednostkaPunktow == u)
        return;
    const TDystans_Unit stara = *m_jednostkaPunktow;
    auto katowa = [](TDystans_Unit j) { return j >= _asec && j <= _dyst_mdeg; };
    if (katowa(stara) != katowa(u)) {
        m_jednostkaPunktow = u;
        return;
    }
    const auto [start, drugi] = startPointsInBase(stara);
    SetStartPointsInBase(start, drugi, u);
}

void TPozycjonowanieController::takeDigitSelector(int cyfry, int maksimum)
{
    m_cyfry = cyfry;
    m_cyfryMax = maksimum;
}

QString TPozycjonowanieController::StatusPanel(int i) const
{
    if (i < 0 || i > 3)
        return QString();
    return m_statusy[std::size_t(i)];
}

void TPozycjonowanieController::WyswietlanieStatus()
{
    TMainForm& f = m_form;
    const QAction* zrodlo = f.menuItem(zaznaczone("PunktyListaMenuItem") ? QStringLiteral("PunktyListaMenuItem")
                                                                         : QStringLiteral("PunktyAutomatycznieMenuItem"));
    m_statusy[0] = zrodlo ? bezAmpersandu(zrodlo->text()) : QString();
    const int cykle = f.Cykl.Count();
    const int l = Pozycjonowanie_Liczba_Cykl.load();
    QString t = L("InfoLiczCykl", "Runs") + QStringLiteral(": ") + QString::number(cykle);
    if (l >= cykle)
        t += QStringLiteral(" / ") + QString::number(l);
    m_statusy[1] = t;
    m_statusy[2] = L("InfoMetPom", "Method") + QStringLiteral(": ")
                   + PositioningMethodText(Pozycjonowanie_Metoda.load());
    const QAction* stop = f.menuItem(QStringLiteral("StopCyklMenuItem"));
    m_statusy[3] = stop && stop->isChecked() ? bezAmpersandu(stop->text()) : QString();
    Q_EMIT statusShown(QStringList(m_statusy.begin(), m_statusy.end()));
}

TRecentFileList* TPozycjonowanieController::RecentList()
{
    return Is_Rotary_Pomiar.load() ? &m_form.Lista_Pliki_Rotary : &m_form.Lista_Pliki_Pozycjonowanie;
}

void TPozycjonowanieController::UstawMenu()
{
    SetPositioningMenu(m_form, TPage::Positioning, RecentList(), false);
}

// ---------------------------------------------------------------- live charts and grids

void TPozycjonowanieController::WykresPozycjonowanieWyswietlanieTytul(int c, int n)
{
    Q_EMIT chartDateShown(ChartTitleDate(m_form));
    Q_EMIT chartTitleShown(c, n);
}

void TPozycjonowanieController::WykresPozycjonowanieWyswietlanieOsie()
{
    Q_EMIT chartAxesShown();
}

void TPozycjonowanieController::WykresPozycjonowanieDodajPunkt(int c, int p, TKierunek_Pomiar k)
{
    const TCykl& cykl = m_form.Cykl;
    if (c < 0 || c >= cykl.Count())
        return;
    if (p < 0 || p >= cykl[c].Punkt.Count())
        return;
    Q_EMIT chartPointAdded(cykl, c, p, k);
}

void TPozycjonowanieController::WykresPozycjonowanieUsunPunktPunkt(int c, int p, TKierunek_Pomiar k)
{
    Q_UNUSED(c);
    Q_EMIT chartPointRemoved(p, k);
}

void TPozycjonowanieController::WykresPozycjonowanieWyswietl(bool automatyczny)
{
    TMainForm& f = m_form;
    Q_EMIT chartDateShown(ChartTitleDate(f));
    // Once no run is going, the methods that fill their runs side by side
    // show the runs as the evaluation takes them: no target the report drops,
    // no mean over values it leaves out. A store the evaluation refuses is
    // shown as it stands; the report says why.
    std::optional<TTrimmedCycles> oceniane;
    bool zgodne = f.Cykl.Count() > 0;
    for (int c = 0; zgodne && c < f.Cykl.Count(); ++c)
        zgodne = f.Cykl[c].Punkt_X.Count() == f.Cykl[c].Punkt.Count()
                 && f.Cykl[c].Punkt_Y.Count() == f.Cykl[c].Punkt.Count();
    if (zgodne && !Is_Pomiar_Start.load() && Pozycjonowanie_Metoda.load() != _poz_liniowa)
        oceniane = m_store->PomiarPozycjonowanieSprawdzCykle();
    Q_EMIT chartRedrawn(oceniane ? oceniane->Cykl : f.Cykl, automatyczny, f.PozycjonowanieWykres_Y_Min_Auto,
                        f.PozycjonowanieWykres_Y_Max_Auto);
    // The transverse profiles of the last run, levelled for a 3D test, stay
    // in the window's means as the redraw always left them.
    const TCykl& cykl = f.Cykl;
    if (cykl.Count() == 0)
        return;
    const TC& run = cykl[cykl.Count() - 1];
    if (Pozycjonowanie_Pozycjonowanie_Prostoliniowosc.load()) {
        const int rodzaj = ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki;
        levelProfile(run.Punkt_X, f.SredniaXx, rodzaj, PunktX0, PunktX1);
        levelProfile(run.Punkt_Y, f.SredniaYy, rodzaj, PunktY0, PunktY1);
    } else {
        f.SredniaXx.Assign(run.Punkt_X);
        f.SredniaYy.Assign(run.Punkt_Y);
    }
}

void TPozycjonowanieController::PozycjonowanieOdchylkaStringGridSzerokosc()
{
    Q_EMIT gridWidthsSet(m_form.Szerokosc_Scrollbar);
}

void TPozycjonowanieController::PozycjonowanieOdchylkaStringGridMouseUp(int kolumna)
{
    if (Is_Pomiar_Start.load())
        return;
    if (kolumna == 0) {
        noref = !noref;
        WykresPozycjonowanieWyswietl(true);
    } else if (kolumna == 1 || kolumna == 2) {
        WykresPozycjonowanieWyswietl(true);
    }
}

void TPozycjonowanieController::PozycjonowanieNumerPunktuMenuItemClick()
{
    Q_EMIT axisKindShown(true);
    ProgramSettings().PozycjonowanieNumerPunktuMenuItem = true;
    ProgramSettings().PozycjonowanieDystansMenuItem = false;
    WykresPozycjonowanieWyswietl(false);
}

void TPozycjonowanieController::PozycjonowanieDystansMenuItemClick()
{
    Q_EMIT axisKindShown(false);
    ProgramSettings().PozycjonowanieDystansMenuItem = true;
    ProgramSettings().PozycjonowanieNumerPunktuMenuItem = false;
    WykresPozycjonowanieWyswietl(false);
}

void TPozycjonowanieController::yAxisRangeChanged()
{
    WykresPozycjonowanieWyswietl(false);
}

// ---------------------------------------------------------------- files

TPositioningFileStores TPozycjonowanieController::fileStores()
{
    TMainForm& f = m_form;
    bool& odwrocony = f.IsReversedErrorSign;
    return TPositioningFileStores{f.Cykl,
                                     f.Punkty,
                                     f.Dane_Maszyna,
                                     f.Is_Zapisane,
                                     f.Cykl_Wyswietlany,
                                     odwrocony,
                                     f.PozycjonowanieRaportWykres_Y_Min_Auto,
                                     f.PozycjonowanieRaportWykres_Y_Max_Auto,
                                     f.Lista_Pliki_Pozycjonowanie,
                                     f.Lista_Pliki_Rotary};
}

const TFileKind* TPozycjonowanieController::FileKind() const
{
    return &PositioningFileKind();
}

const TExportKind* TPozycjonowanieController::ExportKind() const
{
    return &ExportKinds::Pozycjonowanie;
}

bool TPozycjonowanieController::OdczytDanych(const QString& path, bool dodaj)
{
    TPositioningFileStores st = fileStores();
    const TDystans_Unit katUnit = Kat_Unit.load();
    const TPositioningReadResult w = PozycjonowanieOdczytDanych(st, path, dodaj);
    // A rotary file's angle unit holds while the positioning pages show it.
    BorrowedSettings(m_form).lendChange({TPage::Positioning, TPage::PositioningReport, TPage::PositioningTable},
                                        Kat_Unit, katUnit);
    // A file not taken (its message shown) leaves the page as it was.
    if (!w.przyjeto())
        return false;
    setTypeIndex(w.selector3D ? 1 : 0);
    PozycjonowanieTypPomiaruComboBoxChange();
    if (w.punktStartowy)
        Dystans_Punkt_Startowy.store(*w.punktStartowy);
    // The file's runs were measured from their own start point; a run added
    // to them takes the edits' as a new test would.
    m_punktyTestu.reset();
    reportFirstCycle();
    m_form.UstawMenu();
    return true;
}

bool TPozycjonowanieController::SaveDataFile(const QString& path)
{
    TPositioningFileStores st = fileStores();
    TPositioningSaveOptions o;
    o.separator = decimalSeparator();
    o.selector3D = m_typ3D;
    const bool ok = PozycjonowanieZapisDanych(st, path, false, o);
    reportFirstCycle();
    m_form.UstawMenu();
    return ok;
}

bool TPozycjonowanieController::ExportData(const QString& path)
{
    TPositioningFileStores st = fileStores();
    TPositioningSaveOptions o;
    o.separator = decimalSeparator();
    o.selector3D = m_typ3D;
    // The same levelled runs as the report and the table page export, over
    // the targets rather than the positions the head read.
    o.prepareStatistics = [](const TCykl& runs, TCykl& levelled) {
        PozycjonowaniePrzygotujStatystyke(runs, levelled, ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki, PunktX0,
                                          PunktX1, PunktY0, PunktY1);
    };
    const bool ok = PozycjonowanieZapisDanych(st, path, true, o);
    reportFirstCycle();
    return ok;
}

} // namespace zyl
