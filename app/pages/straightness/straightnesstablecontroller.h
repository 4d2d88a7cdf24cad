#pragma once
// Page 9: the evaluated points of the straightness run on screen as a table
// (number, position, vertical and horizontal deviation in the deviation
// unit and again in the position unit), its preview and print, and the way
// back to the straightness page's browse view.
//
// The page owns no data: it reads Cykl, Prostoliniowosc and
// Cykl_Wyswietlany of the main window. Back only shows the straightness
// page again: it never stops a measurement, so the machine data keep their
// date, time and weather and the head is not started again.
//
// Main thread only.

#include "app/page.h"
#include "app/reports/reportentry.h"
#include "core/datamodel.h"
#include "core/enums.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace zyl {

class TMainForm;
struct TReportSource;
struct TStraightnessEvalOptions;
struct TStraightnessReportData;

inline constexpr int kStraightnessTableColumns = 6;

// The texts of the table, row 0 the header, then point i in row i + 1:
// number, position (always a length), Xv and Xh in the deviation unit, Dv
// and Dh in the position unit. Pitch/yaw deviations are angles; Xh and Dh
// are "--" unless the method is 3D. Units are the program's display units.
QList<QStringList> StraightnessTableRows(const TPunkt& punkty, TProstoliniowosc_Metoda metoda);

// Evaluation options of the straightness page as the program settings give
// them, for run `cykl`, when the page itself cannot be asked.
TStraightnessEvalOptions StraightnessTableEvalOptions(const TMainForm& f, int cykl);

// What the page reaches outside itself; an empty member gets the default
// named with it. Tests and the main window's wiring fill them in.
struct TStraightnessTableHooks {
    // Evaluates run `cykl` into Prostoliniowosc. Empty: the straightness
    // page's own evaluation (its invokable "ProstoliniowoscStatystyka(int)"),
    // else the evaluation with StraightnessTableEvalOptions.
    std::function<void(int cykl)> evaluate;
    // Back to the straightness page's browse view. Empty: that page's
    // ProstoliniowoscPrzegladanie, then the page is shown.
    std::function<void()> browse;
    // Previews (drukuj false) or prints the table report of `zrodlo`.
    // Empty: RaportTabelaPomiarowPozycjonowanieOn.
    std::function<TReportOutcome(bool drukuj, const TReportSource& zrodlo)> report;
};

class TStraightnessTableController : public QObject {
    Q_OBJECT
public:
    TStraightnessTableController(TMainForm& form, TPage::Id page, QObject* parent = nullptr);

    void setHooks(TStraightnessTableHooks hooks) { m_hooks = std::move(hooks); }
    const TStraightnessTableHooks& hooks() const { return m_hooks; }

    // Caption, evaluation of the run on screen, the page selected, the table.
    void ProstoliniowoscTabelaPomiarStart();
    // The table again from the evaluated runs as they are (units changed).
    void Odswiez();
    void ProstoliniowoscTabelaWrocButtonClick();
    // The table report of every run and, with several runs outside a
    // flatness map, of their mean; what the routine said.
    TReportOutcome printTable(bool drukuj);
    bool starting() const { return m_starting; }

    // The caption of the page (also the report's title).
    QString Caption() const;
    // What the table report prints.
    void ReportData(TStraightnessReportData& d) const;
    // The panels of the status bar for a bar `szerokosc` pixels wide.
    void StatusTexts(int szerokosc);

    const QList<QStringList>& rows() const { return m_rows; }

Q_SIGNALS:
    void rowsChanged(const QList<QStringList>& wiersze);
    void statusChanged(const QStringList& teksty, const QList<int>& szerokosci);

private:
    void evaluate(int cykl);
    void wypelnij();
    const TPunkt* runOnScreen() const;

    TMainForm& m_form;
    TPage::Id m_page;
    TStraightnessTableHooks m_hooks;
    QList<QStringList> m_rows;
    bool m_starting = false;
};

} // namespace zyl
