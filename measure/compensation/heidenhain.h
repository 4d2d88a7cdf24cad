#pragma once
// Heidenhain TNC compensation tables (.com): the bidirectional mean error of
// one axis ("TNC 530" or "TNC 640" layout), and the three-axis table with
// the main and the two transverse curves in the columns X, Y and Z.

#include "measure/compensation/compensation.h"

namespace zyl {

inline constexpr std::array<const char*, 2> HEIDENHAIN_TYP_STRING = {"TNC 530", "TNC 640"};

// The name the first line carries until the table is saved.
inline constexpr char kHeidenhainFileName[] = "FILENAME.COM";

// Rows in ascending position whatever the order measured; the base point is
// the selected target (o.basePoint counts in measured order). A rotary axis
// is written in degrees. "TNC 530" needs two points for DISTANCE.
TCompensationText TabelaKompensacjiHeidenhain(const TCompensationInput& in, const TCompensationOptions& o);
// Needs SredniaXx and SredniaYy with a point per target of Srednia.
TCompensationText TabelaKompensacjiHeidenhainCross(const TCompensationInput& in, const TCompensationOptions& o);

// "+" and four decimals for a value that is not negative, else four
// decimals with its "-".
QString ConvertValueToString(double x);

// The first line with every "FILENAME.COM" replaced by the saved file's
// name (name and extension, no folder); the other lines as they are.
void HeidenhainNameFile(QStringList& lines, const QString& fileName);

} // namespace zyl
