#pragma once
// The entry routines through which the measurement pages print and preview
// their reports. Each makes one document from the page's report source and
// says what happened.

#include <QtCore/QString>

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

} // namespace zyl
