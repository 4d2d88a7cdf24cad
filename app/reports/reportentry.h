#pragma once
// The entry routines through which the measurement pages print and preview
// their reports. Each makes one document from the page's report source and
// says what happened.

#include "core/machinedata.h"

#include <QtCore/QString>

#include <array>

class QWidget;

namespace zyl {

class TChart;
struct TReportSource;

enum class TReportOutcome {
    Printed,    // sent to the printer
    Previewed,  // the preview was shown and closed
    Cancelled,  // the print dialog was cancelled
    Failed,     // no document (a template, the layout or the printer failed)
};

// One-chart report. On the positioning report page the operator chooses the
// simple, standard or extended report; elsewhere (except the velocity, MPS
// and dynamic pages) whether the measurement table is added.
TReportOutcome RaportDrukowanieWykresOn(bool drukuj, TChart* wykres_in, const QString& tytul,
                                        const QString& parametr, const TReportSource& source,
                                        QWidget* parent = nullptr);

// The one-page simple report.
TReportOutcome RaportDrukowanieWykresOn2(bool drukuj, TChart* wykres_in, const QString& tytul,
                                         const QString& parametr, const TReportSource& source,
                                         QWidget* parent = nullptr);

// The report made of measurement tables only.
TReportOutcome RaportTabelaPomiarowPozycjonowanieOn(bool drukuj, const TReportSource& source,
                                                    QWidget* parent = nullptr);

// Composite report with two or three charts (a null chart prints an empty
// picture).
TReportOutcome RaportDrukowanieWykresMultiOn(bool drukuj, const std::array<TChart*, 3>& wykresy,
                                             const std::array<QString, 3>& tytuly,
                                             const std::array<QString, 3>& parametry, const TReportSource& source,
                                             QWidget* parent = nullptr);

// The three-page DP3D report.
TReportOutcome RaportDrukowanieDP3D(bool drukuj, const std::array<TChart*, 3>& wykresy,
                                    const std::array<QString, 3>& tytuly, const std::array<QString, 3>& parametry,
                                    const TReportSource& source, QWidget* parent = nullptr);

// The four-page squareness-by-diagonals report; machine data 1 to 3 are the
// three axis measurements' own (0 belongs to the overview and is unused).
TReportOutcome RaportDrukowanieSqrDiagonal(bool drukuj, const std::array<TChart*, 4>& wykresy,
                                           const std::array<QString, 4>& tytuly,
                                           const std::array<TDane_Maszyna, 4>& dane, const TReportSource& source,
                                           QWidget* parent = nullptr);

} // namespace zyl
