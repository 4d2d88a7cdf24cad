#pragma once
// Rows of the positioning report's result table: for the chosen accuracy
// standard, the figures it defines, each with the tolerance limit of the
// chosen machine and a mark when the figure exceeds its limit. The grid
// loads the rows' texts (cells separated by '|') and draws the value cell of
// a marked row in red; the printed report reads the value column.
//
// Figures come from measure/positioning/statistics.h over the runs handed
// in (main axis). A figure with no result shows "--" and is never marked; a
// limit of 0 or less shows "--" and never marks. A value is marked when its
// magnitude is above the limit: a signed mean reversal of -6 um exceeds a
// 5 um limit as much as +6 um does.

#include "core/datamodel.h"
#include "core/enums.h"
#include "core/machinelimits.h"
#include "core/units.h"
#include "measure/positioning/statistics.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <optional>
#include <vector>

namespace zyl {

// The standard choice's items, in TNorma order.
inline constexpr std::array<QStringView, 12> STANDARD_NAMES = {
    u"ISO 230-2:2014",      u"ISO 230-2:1997",       u"VDI/DGQ 3441",   u"VDI 2617",
    u"Kestrova",            u"NMTBA",                u"BSI BS 4656 P16", u"PN - 81/M-55551.32-3",
    u"JIS B-6330-1980",     u"JIS B-6192-1999",      u"ASME B5.54",     u"GB/T 1721.2",
};

// A choice index as a standard: an index outside the list (nothing chosen)
// gives ISO 230-2:2014.
TNorma StandardFromIndex(int index);

enum class TResultRowKind { HeaderRow, GroupRow, Odstep, Wartosc };

struct TResultRow {
    TResultRowKind rodzaj = TResultRowKind::Odstep;
    QString nazwa;    // cell 0: caption
    QString wartosc;  // cell 1: value (or header text)
    QString limit;    // cell 2: limit (or header text)
    // Value rows: the value shown, in base units (no value: no result), and
    // the limit in base units (0 or less: none).
    TOutcome baseValue;
    double baseLimit = 0.0;
    bool exceeded = false;  // over-limit mark of the value cell

    // The grid line: the three cells joined with '|'.
    QString Tekst() const;
};

struct TResultOptions {
    TNorma norma = _ISO_2014;
    // The machine whose limits are compared; none: every limit "--", nothing
    // marked (no machine chosen, or the limit list could not be loaded).
    const TMachine* maszyna = nullptr;
    bool rotary = false;            // rotary axis: angular limit group, limits in arcseconds
    bool jednokierunkowy = false;   // one-way test: the two-way rows are left out
    TDystans_Unit jednostka = _um;  // display unit of the deviations
    // A continuous test's backlash in place of the mean reversal.
    std::optional<double> continuousBacklash;

    // Options for the program state now: Is_Rotary_Pomiar,
    // Pozycjonowanie_Pomiar_Jednokierunkowy, TypDystansUnit(_typ_odchylka).
    static TResultOptions FromProgramState(int normaIndex, const TMachine* maszyna);
};

// The machine's limit group for the axis kind.
const TMachineParams& LimitGroup(const TMachine& maszyna, bool rotary);

// The rows of the table: the header row, then the chosen standard's rows.
// Empty (the grid stays as it is) when there is no run or the first run has
// no point.
std::vector<TResultRow> PozycjonowanieRaportWyswietlWyniki(const TCykl& cykl,
                                                              const TResultOptions& opcje);

// The grid lines of the rows, in order.
QStringList RowsText(const std::vector<TResultRow>& wiersze);

} // namespace zyl
