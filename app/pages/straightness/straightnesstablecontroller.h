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

#include "core/datamodel.h"
#include "core/enums.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace zyl {

class TMainForm;
struct TStraightnessEvalOptions;

inline constexpr int kStraightnessTableColumns = 6;

// The texts of the table, row 0 the header, then point i in row i + 1:
// number, position (always a length), Xv and Xh in the deviation unit, Dv
// and Dh in the position unit. Pitch/yaw deviations are angles; Xh and Dh
// are "--" unless the method is 3D. Units are the program's display units.
QList<QStringList> StraightnessTableRows(const TPunkt& punkty, TProstoliniowosc_Metoda metoda);

// What the table report prints: the run on screen and, when more than one
// run was measured outside a flatness map, the mean of the runs.
struct TStraightnessTableReport {
    QString title;      // the window caption of the table page
    QString runTitle;   // "Cycle 2"
    QList<QStringList> run;
    QString meanTitle;  // empty without a mean table
    QList<QStringList> mean;
};

// The rows of the mean profile of all runs (evaluated with `opcje` when
// some run has not been evaluated yet); the header alone without a mean.
QList<QStringList> StraightnessMeanRows(const TMainForm& f, TProstoliniowosc_Metoda metoda,
                                        const TStraightnessEvalOptions& opcje);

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
    // Previews (drukuj false) or prints the report; false when printing
    // failed or was cancelled. Empty: the print preview dialog or the print
    // dialog of the system.
    std::function<bool(bool drukuj, const TStraightnessTableReport&)> report;
};

class TStraightnessTableController : public QObject {
    Q_OBJECT
public:
    TStraightnessTableController(TMainForm& form, int page, QObject* parent = nullptr);

    void setHooks(TStraightnessTableHooks hooks) { m_hooks = std::move(hooks); }
    const TStraightnessTableHooks& hooks() const { return m_hooks; }

    // Caption, evaluation of the run on screen, the page selected, the table.
    void ProstoliniowoscTabelaPomiarStart();
    // The table again from the evaluated runs as they are (units changed).
    void Odswiez();
    void ProstoliniowoscTabelaWrocButtonClick();
    void ProstoliniowoscTabelaPodgladButtonClick() { printTable(false); }
    void ProstoliniowoscTabelaDrukujButtonClick() { printTable(true); }
    bool starting() const { return m_starting; }

    // The caption of the page (also the report's title).
    QString Caption() const;
    TStraightnessTableReport Report() const;
    // The panels of the status bar for a bar `szerokosc` pixels wide.
    void StatusTexts(int szerokosc);

    const QList<QStringList>& rows() const { return m_rows; }

Q_SIGNALS:
    void rowsChanged(const QList<QStringList>& wiersze);
    void statusChanged(const QStringList& teksty, const QList<int>& szerokosci);
    // The preview (false) or print (true) button, while its report runs.
    void printBusy(bool drukuj, bool zajety);

private:
    void evaluate(int cykl);
    void wypelnij();
    void printTable(bool drukuj);
    bool systemReport(bool drukuj, const TStraightnessTableReport& r);
    const TPunkt* runOnScreen() const;

    TMainForm& m_form;
    int m_page;
    TStraightnessTableHooks m_hooks;
    QList<QStringList> m_rows;
    bool m_starting = false;
};

} // namespace zyl
