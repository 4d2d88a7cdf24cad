#pragma once
// A stored value shown in a number edit in another unit: millimetres shown in
// inches, seconds of arc in degrees. The edit shows the converted value to
// its decimals, so converting the text back lands beside the stored value
// (100 mm shows as 3.937 inch and reads back as 99.9998 mm). Filled here, the
// edit gives the stored value itself back for as long as its text is the one
// filled; a value the operator typed or stepped is taken as shown.

#include <functional>

namespace zyl {

class TCustomRealSpinEdit;

// Shows `shown` (the stored value `stored` in the edit's unit) and keeps
// `stored` with the text it gave. A value the edit cannot show as it is (not
// finite, outside the range) keeps nothing: the edit reads as shown.
void ShowStoredValue(TCustomRealSpinEdit* e, double stored, double shown);

// The stored value when the edit's text is still the one ShowStoredValue
// gave; otherwise `toStored` of the edit's value in range.
double StoredValueOf(TCustomRealSpinEdit* e, const std::function<double(double)>& toStored);

// The value ShowStoredValue showed while the edit still shows it (not its
// rounding to the decimals); otherwise the edit's value in range.
double ShownValueOf(TCustomRealSpinEdit* e);

// Whether the edit still shows the text ShowStoredValue gave it, and the
// value filled is still within its range.
bool ShowsStoredValue(TCustomRealSpinEdit* e);

// Sets the edit's decimals; a stored value it still shows is shown anew with
// them and kept, where a plain change of decimals would round the text.
void SetPrecisionKeepingStoredValue(TCustomRealSpinEdit* e, int precision);

} // namespace zyl
