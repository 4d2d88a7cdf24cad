#pragma once
// The linear page's live export to LibreOffice Calc: the page's Calc button
// starts a sheet through the spreadsheet bridge, and each accepted point
// (the page's row timer) appends the read-outs as one row. The office works
// in its own process; a failure comes back through the event loop and
// releases the button. There is no Excel here: its button stays disabled.

#include "platform/spreadsheet/spreadsheetbridge.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

namespace zyl {

class TLinearPage;

class TSpreadsheetExport : public QObject {
    Q_OBJECT
public:
    explicit TSpreadsheetExport(TLinearPage& page);

    // Puts the export's routines into the page's hooks (those a test set
    // stay).
    void install();

    // "com.sun.star.ServiceManager": Calc is installed; anything else: no.
    static bool IsOle(const QString& server);
    bool OleUruchomCalc();
    bool OleDodajWartoscCalc();
    void stop();

    TSpreadsheetBridge& bridge() { return m_bridge; }
    int Nr_Pomiar_OLE() const { return m_nr; }

    // The sheet's name, title block and headings for the current quantity
    // and units.
    static QString SheetName();
    static QList<TSpreadsheetCell> HeaderCells(bool head3D);
    // Why an export was given up while its sheet was opening, and what
    // became of the office and the sheet (the error box's second part).
    static QString StartFailureText(const TSpreadsheetBridge& bridge);

private:
    TSpreadsheetReadings readings() const;

    QPointer<TLinearPage> m_page;
    TSpreadsheetBridge m_bridge;
    int m_nr = 1;
    QString m_why;  // why the last start failed, for the operator
};

} // namespace zyl
