#include "app/pages/straightness/straightnesstablecontroller.h"

#include "app/borrowedsettings.h"
#include "app/filedispatch.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/pages/pagereport.h"
#include "app/pages/straightness/straightnesscontroller.h"
#include "app/pages/straightness/straightnessreportsource.h"
#include "app/statusbar.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "core/units.h"
#include "measure/straightness/straighteval.h"
#include "measure/straightness/straightstore.h"

#include <QtCore/QFileInfo>

#include <exception>

namespace zyl {

namespace {

TProstoliniowosc_Metoda metodaPomiaru()
{
    const int m = int(ProgramSettings().Prostoliniowosc_Metoda);
    return m >= _prost_katowa && m <= _prost_pitch ? TProstoliniowosc_Metoda(m) : _prost_katowa;
}

// The number of the straightness page the table returns to.

} // namespace

// ---------------------------------------------------------------- headless parts

QList<QStringList> StraightnessTableRows(const TPunkt& punkty, TProstoliniowosc_Metoda metoda)
{
    const bool pitch = metoda == _prost_pitch;
    const bool d3 = metoda == _prost_3d;
    // Positions are lengths even when the deviations are angles.
    const TDystans_Unit dystans = TypDystansUnit(_typ_dystans, false);
    const TDystans_Unit odchylka = TypDystansUnit(_typ_odchylka, pitch);
    const TDystans_Unit pozycja = TypDystansUnit(_typ_dystans, pitch);
    const QString uo = u" [" + DystUnitText(odchylka) + u"]";
    const QString up = u" [" + DystUnitText(pozycja) + u"]";
    const QString brak = QStringLiteral("--");

    QList<QStringList> out;
    out.reserve(punkty.Count() + 1);
    out << QStringList{L("InfoNr", "No."),
                       L("InfoDyst", "Distance") + u" [" + DystUnitText(dystans) + u"]",
                       u"Xv" + uo,
                       u"Xh" + uo,
                       u"Dv" + up,
                       u"Dh" + up};
    for (int i = 0; i < punkty.Count(); ++i) {
        const TP& p = punkty[i];
        out << QStringList{QString::number(i),
                           DystToStr(dystans, p.Dystans),
                           DystToStr(odchylka, p.Xa),
                           d3 ? DystToStr(odchylka, p.Xr) : brak,
                           DystToStr(pozycja, p.Xa),
                           d3 ? DystToStr(pozycja, p.Xr) : brak};
    }
    return out;
}

TStraightnessEvalOptions StraightnessTableEvalOptions(const TMainForm& f, int cykl)
{
    TStraightnessEvalOptions o;
    // As the straightness page evaluates the same runs.
    o.trueValues = StraightnessPageTrueValueOptions(f, metodaPomiaru());
    const int s = ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki;
    o.statystyka = s >= _prost_punktow_koncowych && s <= _prost_brak ? TProstoliniowosc_Rodzaj_Statystyki(s)
                                                                     : _prost_punktow_koncowych;
    o.flatnessLine = f.Prostoliniowosc_Mapa_Plaskosci;
    o.Cykl_Wyswietlany = cykl;
    return o;
}

// ---------------------------------------------------------------- the controller

TStraightnessTableController::TStraightnessTableController(TMainForm& form, TPage::Id page, QObject* parent)
    : QObject(parent), m_form(form), m_page(page)
{
}

QString TStraightnessTableController::Caption() const
{
    const QString plik = QFileInfo(m_form.Pliki().OpenDialog.FileName).fileName();
    return L("CapLaserSysPomZYL", "ZYL Software") + QStringLiteral(" - ")
           + (DynamicStraightness.load() ? L("CapDynProsto", "Dynamic straightness") : L("CapProsto", "Straightness"))
           + QStringLiteral(" - ") + (plik.isEmpty() ? L("CapBezNazwy", "untitled") : plik);
}

const TPunkt* TStraightnessTableController::runOnScreen() const
{
    const int n = m_form.Cykl_Wyswietlany;
    if (n < 0 || n >= m_form.Prostoliniowosc.Count())
        return nullptr;
    return &m_form.Prostoliniowosc[n].Punkt;
}

void TStraightnessTableController::evaluate(int cykl)
{
    if (m_hooks.evaluate) {
        m_hooks.evaluate(cykl);
        return;
    }
    // The straightness page evaluates with its own arrows and optics button.
    if (TPage* strona = m_form.page(TPage::Straightness);
        strona && strona->metaObject()->indexOfMethod("ProstoliniowoscStatystyka(int)") >= 0) {
        QMetaObject::invokeMethod(strona, "ProstoliniowoscStatystyka", Qt::DirectConnection, Q_ARG(int, cykl));
        return;
    }
    TStraightnessStores s{m_form.Cykl, m_form.Prostoliniowosc, m_form.ProstoliniowoscNrPunktu};
    ProstoliniowoscStatystyka(s, cykl, StraightnessTableEvalOptions(m_form, cykl));
}

void TStraightnessTableController::wypelnij()
{
    const TPunkt pusta;
    const TPunkt* run = runOnScreen();
    m_rows = StraightnessTableRows(run ? *run : pusta, metodaPomiaru());
    Q_EMIT rowsChanged(m_rows);
}

void TStraightnessTableController::ProstoliniowoscTabelaPomiarStart()
{
    struct Flaga {
        bool& f;
        explicit Flaga(bool& x) : f(x) { f = true; }
        ~Flaga() { f = false; }
    } startuje(m_starting);
    SetPageTitle(m_form, TPage::StraightnessTable, Caption());
    try {
        evaluate(m_form.Cykl_Wyswietlany);
    } catch (const std::exception& e) {
        logCaught(zylApp(), "evaluating the straightness table", e);
    }
    // Selecting the page also sets its menus and status texts.
    m_form.ChangeMeasurementPage(m_page);
    wypelnij();
}

void TStraightnessTableController::Odswiez()
{
    wypelnij();
}

void TStraightnessTableController::ProstoliniowoscTabelaWrocButtonClick()
{
    // Only the browse view: stopping the measurement would stamp the machine
    // data with the time and weather of now and start the head again.
    if (m_hooks.browse) {
        m_hooks.browse();
        return;
    }
    TPage* strona = m_form.page(TPage::Straightness);
    if (auto* polecenia = dynamic_cast<IPageCommands*>(strona))
        polecenia->ProstoliniowoscPrzegladanie();
    if (strona && activePageMeasurementIndex.load() == m_page)
        m_form.ChangeMeasurementPage(TPage::Straightness);
}

void TStraightnessTableController::StatusTexts(int szerokosc)
{
    TPageStatusState s;
    s.strona = m_page;
    s.runs = m_form.Cykl.Count();
    const TPunkt* run = runOnScreen();
    s.last = run ? run->Count() : 0;
    s.Prostoliniowosc_Metoda = int(metodaPomiaru());
    s.Prostoliniowosc_Rodzaj_Statystyki = ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki;
    s.Is_PomiarProstoliniowosc_OK = Is_PomiarProstoliniowosc_OK(m_form.Cykl);
    const auto pasek = zyl::WyswietlanieStatus(s, szerokosc);
    if (pasek)
        Q_EMIT statusChanged(pasek->teksty, pasek->szerokosci);
}

// ---------------------------------------------------------------- printing

void TStraightnessTableController::ReportData(TStraightnessReportData& d) const
{
    BuildStraightnessReportSource(m_form, m_page, metodaPomiaru(), QString(), QString(),
                                  StraightnessTableEvalOptions(m_form, m_form.Cykl_Wyswietlany), d);
}

TReportOutcome TStraightnessTableController::printTable(bool drukuj)
{
    // Nothing measured: nothing to print.
    if (!runOnScreen() || runOnScreen()->Count() == 0)
        return NothingToPrint();
    TStraightnessReportData d;
    ReportData(d);
    try {
        return m_hooks.report ? m_hooks.report(drukuj, d.source)
                              : RaportTabelaPomiarowPozycjonowanieOn(drukuj, d.source, &m_form);
    } catch (const std::exception& e) {
        logCaught(zylApp(), "the straightness table report", e);
    }
    return TReportOutcome::Failed;
}

} // namespace zyl
