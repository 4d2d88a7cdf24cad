#include "ui/controls/storedvalue.h"

#include "ui/controls/realspinedit.h"

#include <QtCore/QVariant>

#include <cmath>

namespace zyl {

namespace {

// Kept on the edit itself, so that every way of filling it (a dialog, a
// slider, a default button) meets the same record.
constexpr const char* kStored = "zylStoredValue";
constexpr const char* kStoredText = "zylStoredText";
constexpr const char* kShown = "zylStoredShown";

void forget(TCustomRealSpinEdit* e)
{
    e->setProperty(kStored, QVariant());
    e->setProperty(kStoredText, QVariant());
    e->setProperty(kShown, QVariant());
}

} // namespace

void ShowStoredValue(TCustomRealSpinEdit* e, double stored, double shown)
{
    if (!e)
        return;
    forget(e);
    e->SetValue(shown);
    if (!std::isfinite(stored) || !std::isfinite(shown) || e->CheckValue(shown) != shown)
        return;
    e->setProperty(kStored, stored);
    e->setProperty(kStoredText, e->text());
    e->setProperty(kShown, shown);
}

bool ShowsStoredValue(TCustomRealSpinEdit* e)
{
    if (!e)
        return false;
    const QVariant text = e->property(kStoredText);
    const QVariant shown = e->property(kShown);
    if (!text.isValid() || !shown.isValid() || e->text() != text.toString())
        return false;
    // A range narrowed since the filling may leave the stored value outside.
    return e->CheckValue(shown.toDouble()) == shown.toDouble();
}

void SetPrecisionKeepingStoredValue(TCustomRealSpinEdit* e, int precision)
{
    if (!e)
        return;
    if (!ShowsStoredValue(e)) {
        e->SetPrecision(precision);
        return;
    }
    const double stored = e->property(kStored).toDouble();
    const double shown = e->property(kShown).toDouble();
    e->SetPrecision(precision);
    ShowStoredValue(e, stored, shown);
}

double StoredValueOf(TCustomRealSpinEdit* e, const std::function<double(double)>& toStored)
{
    // Reading first: a text out of the range is brought into it there, and
    // is then no longer the text filled.
    const double v = e->CheckValue(e->Value());
    if (ShowsStoredValue(e))
        return e->property(kStored).toDouble();
    return toStored ? toStored(v) : v;
}

double ShownValueOf(TCustomRealSpinEdit* e)
{
    const double v = e->CheckValue(e->Value());
    return ShowsStoredValue(e) ? e->property(kShown).toDouble() : v;
}

} // namespace zyl
