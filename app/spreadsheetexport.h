#pragma once
// The linear page's live export to LibreOffice Calc: the page's Calc button
// starts a sheet through the spreadsheet bridge, and each accepted point
// (the page's row timer) appends the read-outs as one row. The office works
// in its own process; a failure comes back through the event loop and
// releases the button. There is no Excel here: its button stays disabled.

#include "core/enums.h"
#include "core/units.h"
#include "platform/spreadsheet/spreadsheetbridge.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

namespace zyl {

class TLinearPage;
struct TLinearShownReading;

// What the sheet's headings name. Fixed when the export starts: every row
// after it is written in these units and columns, whatever unit or quantity
// the page shows by then (another page entered meanwhile may have changed
// the program's units).
struct TSpreadsheetColumns {
    TTyp_Pomiar typ = _dystans;
    TDystans_Unit unit = _mm;
    // The read-out's decimals, the last time it showed this unit.
    int decimals = 3;
    bool head3D = false;
    TDystans_Unit transverseUnit = _um;
    TCisnienie_Unit pressure = _hPa;
    TTemperatura_Unit temperature = _stC;
};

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

    // The sheet's name, title block and headings.
    static QString SheetName();
    // The program's quantity and units now (`decimals`: the read-out's).
    static TSpreadsheetColumns ColumnsNow(int decimals);
    static QList<TSpreadsheetCell> HeaderCells(const TSpreadsheetColumns& k);
    // The value cell of a reading under the headings `k`: converted into
    // their unit when it is their quantity, else a text naming its own
    // quantity and unit. `shownDecimals`: the read-out's decimals now; the
    // column's are kept when the reading is in the column's unit.
    static void PutValue(TSpreadsheetReadings& r, const TLinearShownReading& s, TSpreadsheetColumns& k,
                         int shownDecimals);
    // Why an export was given up while its sheet was opening, and what
    // became of the office and the sheet (the error box's second part).
    static QString StartFailureText(const TSpreadsheetBridge& bridge);

private:
    TSpreadsheetReadings readings();

    QPointer<TLinearPage> m_page;
    TSpreadsheetBridge m_bridge;
    TSpreadsheetColumns m_kolumny;
    int m_nr = 1;
    QString m_why;  // why the last start failed, for the operator
};

} // namespace zyl
