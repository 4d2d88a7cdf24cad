#pragma once
// Flipping a straightness run: horizontally (along the distance axis) or
// vertically (the forward or the reverse deviations), about the middle of the
// chart or about the coordinate axes.
//
// The flip is computed on a copy and written back only when every value came
// out sound, so a failure leaves the run as it was. Values of magnitude 1e12
// or more (and NaN) mark values not measured: they keep their place and
// value, and take no part in the middle.
//
// Main thread only.

#include "core/datamodel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zyl {

enum TObrocWykresOs : int {
    _obroc_poziomo = 0,     // along the distance axis
    _obroc_pionowo_xa = 1,  // the forward deviations
    _obroc_pionowo_xr = 2,  // the reverse deviations
};


// The run flipped. Horizontally the points go in reverse order (each keeps
// its deviations) and each position p becomes 2c - p, c the mean of the
// first and last positions before the flip, or -p about the axes.
// Vertically each deviation d becomes 2m - d, m the mean of the measured
// deviations of that kind, or -d about the axes. False, with `punkty`
// untouched, for an unknown `os` or when a measured value would come out
// not finite or as large as a not-measured mark.
bool RotatePoints(TPunkt& punkty, TObrocWykresOs os, bool wzgledemSrodka);

class TObrocWykresForm : public QDialog {
    Q_OBJECT
public:
    explicit TObrocWykresForm(QWidget* parent = nullptr);

    // Heading and caption for the kind of flip.
    void Przygotuj(TObrocWykresOs os);
    // The choice in the window: about the middle (true) or the axes.
    bool RelativeToCentre() const;
    // Flips `punkty`. Without `bezOkna` the window is shown and anything but
    // Apply returns false without change; with it the flip is made at once
    // with the choice last applied in the window (about the middle before
    // any). True when the run was flipped.
    bool UstawWartosc(TPunkt& punkty, TObrocWykresOs os, bool bezOkna);

    // The choice last applied in the window, kept for the flips without it.
    static bool LastRelativeToCentre();
    static void SetLastRelativeToCentre(bool srodek);

    QLabel* NaglowekLabel = nullptr;
    QGroupBox* ObrocWykresGroupBox = nullptr;
    QRadioButton* ObrocWykresWzgledemSrodkaRadioButton = nullptr;
    QRadioButton* ObrocWykresWzgledemOsiRadioButton = nullptr;
    QPushButton* ZastosujButton = nullptr;
    QPushButton* AnulujButton = nullptr;
};

// Flips the run (see TObrocWykresForm::UstawWartosc); false on Cancel or a
// failure, with the run as it was.
bool ObrocWykresOn(TPunkt& punkty, TObrocWykresOs os, bool bezOkna = false);
// The living window, if any.
QPointer<TObrocWykresForm>& ObrocWykresForm();

} // namespace zyl
