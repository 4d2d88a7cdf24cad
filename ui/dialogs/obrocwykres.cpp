/*
 * Flips a run of measured points end for end or upside down, and asks in a small window which
 * centre to use. RotatePoints picks the helper for the kind of flip, lets it work on a copy and
 * moves the copy back once the helper has succeeded. ObrocWykresOn is the entry: with the window
 * it goes through UstawWartosc, without it straight to RotatePoints. Both ways share
 * g_ostatnioSrodek, which Apply sets, so a flip without the window repeats the last applied
 * choice.
 */
#include "ui/dialogs/obrocwykres.h"

#include "ui/controls/realspinedit.h"
#include "ui/log.h"
#include "ui/controls/widgetutil.h"

#include "core/global.h"
#include "core/language.h"
#include "core/textformat.h"
#include "ui/localize.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <optional>
#include <utility>

namespace zyl {

namespace {

bool g_ostatnioSrodek = true;

// The flipped value of a measured one, or nothing when it would not be sound.
std::optional<double> obrocona(double v, double srodek, bool wzgledemSrodka)
{
    // The result is tested as well as the input, because a mirrored value can grow into the
    // not-measured range. With deviations 9e11, 9e11 and -9e11 the mean is 3e11, and the last one
    // would become 1.5e12, which later code would read as not measured.
    const double r = wzgledemSrodka ? 2.0 * srodek - v : -v;
    if (!IsMeasured(r))
        return std::nullopt;
    return r;
}

// Reversing the order and mirroring the positions belong together: positions 0, 10, 30 are first
// reversed to 30, 10, 0 and then, with c = 15, become 0, 20, 30, so an ascending run stays
// ascending.
bool obrocPoziomo(TPunkt& kopia, bool wzgledemSrodka)
{
    const int n = kopia.Count();
    // The middle from the first and last measured positions, before the flip.
    int a = 0;
    while (a < n && !IsMeasured(kopia[a].Dystans))
        ++a;
    int b = n - 1;
    while (b >= 0 && !IsMeasured(kopia[b].Dystans))
        --b;
    // When a stops before n there is a measured point, so b has stopped at a valid index too. With
    // none measured c is a mere filler, as the loop below skips every point.
    const double c = a < n ? (kopia[a].Dystans + kopia[b].Dystans) / 2.0 : 0.0;

    for (int i = 0, j = n - 1; i < j; ++i, --j)
        std::swap(kopia[i], kopia[j]);
    for (TP& p : kopia) {
        if (!IsMeasured(p.Dystans))
            continue;
        const std::optional<double> r = obrocona(p.Dystans, c, wzgledemSrodka);
        if (!r)
            return false;
        p.Dystans = *r;
    }
    return true;
}

// The member pointer lets one routine serve both deviation fields. Deviations 1, 2, 6 have the
// mean 3 and become 5, 4, 0 about it, or -1, -2, -6 about the axes.
bool obrocPionowo(TPunkt& kopia, double TP::*pole, bool wzgledemSrodka)
{
    double suma = 0.0;
    int ile = 0;
    for (const TP& p : kopia) {
        if (IsMeasured(p.*pole)) {
            suma += p.*pole;
            ++ile;
        }
    }
    // Also keeps the division below from dividing by zero. The caller gets success although no
    // deviation has changed.
    if (ile == 0)
        return true;  // nothing measured, nothing to flip
    const double m = suma / ile;
    for (TP& p : kopia) {
        if (!IsMeasured(p.*pole))
            continue;
        const std::optional<double> r = obrocona(p.*pole, m, wzgledemSrodka);
        if (!r)
            return false;
        p.*pole = *r;
    }
    return true;
}


} // namespace

bool RotatePoints(TPunkt& punkty, TObrocWykresOs os, bool wzgledemSrodka)
{
    try {
        TPunkt kopia = punkty;
        bool ok = false;
        switch (os) {
        case _obroc_poziomo:
            ok = obrocPoziomo(kopia, wzgledemSrodka);
            break;
        case _obroc_pionowo_xa:
            ok = obrocPionowo(kopia, &TP::Xa, wzgledemSrodka);
            break;
        case _obroc_pionowo_xr:
            ok = obrocPionowo(kopia, &TP::Xr, wzgledemSrodka);
            break;
        default:
            ok = false;
            break;
        }
        if (!ok)
            return false;
        // Comes after the check, since a helper that fails partway leaves the copy with some
        // values flipped and some not.
        punkty = std::move(kopia);
        return true;
    } catch (const std::exception& e) {
        logCaught(zylUi(), "turning the chart points", e);
        return false;
    } catch (...) {
        logCaught(zylUi(), "turning the chart points");
        return false;
    }
}

// ---------------------------------------------------------------- window

TObrocWykresForm::TObrocWykresForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ObrocWykresForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    NaglowekLabel = new QLabel(this);
    NaglowekLabel->setObjectName(QStringLiteral("NaglowekLabel"));
    QFont f = NaglowekLabel->font();
    f.setBold(true);
    NaglowekLabel->setFont(f);

    ObrocWykresGroupBox = new QGroupBox(QStringLiteral("Względem"), this);
    ObrocWykresGroupBox->setObjectName(QStringLiteral("ObrocWykresGroupBox"));
    ObrocWykresWzgledemSrodkaRadioButton =
        new QRadioButton(QStringLiteral("Środka wykresu"), ObrocWykresGroupBox);
    ObrocWykresWzgledemSrodkaRadioButton->setObjectName(
        QStringLiteral("ObrocWykresWzgledemSrodkaRadioButton"));
    ObrocWykresWzgledemOsiRadioButton =
        new QRadioButton(QStringLiteral("Osi układu współrzędnych"), ObrocWykresGroupBox);
    ObrocWykresWzgledemOsiRadioButton->setObjectName(QStringLiteral("ObrocWykresWzgledemOsiRadioButton"));
    ObrocWykresWzgledemSrodkaRadioButton->setChecked(true);
    auto* wybor = new QVBoxLayout(ObrocWykresGroupBox);
    wybor->addWidget(ObrocWykresWzgledemSrodkaRadioButton);
    wybor->addWidget(ObrocWykresWzgledemOsiRadioButton);

    const TClosingRow przyciski =
        NewClosingRow(this, "ZastosujButton", QStringLiteral("&Zastosuj"), QStringLiteral("&Anuluj"));
    ZastosujButton = przyciski.ok;
    AnulujButton = przyciski.cancel;
    connect(ZastosujButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* glowny = new QVBoxLayout(this);
    glowny->addWidget(NaglowekLabel);
    glowny->addWidget(ObrocWykresGroupBox);
    glowny->addLayout(przyciski.row);

    WczytajJezyk(this);
}

// Both vertical kinds get the same word, so the heading does not tell the forward deviations from
// the reverse ones.
void TObrocWykresForm::Przygotuj(TObrocWykresOs os)
{
    const QString kierunek = os == _obroc_poziomo
                                 ? WyswietlString(QStringLiteral("InfoPoz"), QStringLiteral("Horizontal"))
                                 : WyswietlString(QStringLiteral("InfoPion"), QStringLiteral("Vertical"));
    const QString naglowek = FormatTextV(
        WyswietlString(QStringLiteral("InfoObrWykOs"), QStringLiteral("Flip chart - %s")), kierunek);
    NaglowekLabel->setText(naglowek);
    setWindowTitle(naglowek);
}

bool TObrocWykresForm::RelativeToCentre() const
{
    return !ObrocWykresWzgledemOsiRadioButton->isChecked();
}

bool TObrocWykresForm::UstawWartosc(TPunkt& punkty, TObrocWykresOs os, bool bezOkna)
{
    if (bezOkna)
        return RotatePoints(punkty, os, g_ostatnioSrodek);
    Przygotuj(os);
    CentreOnScreen(this);
    if (exec() != QDialog::Accepted)
        return false;
    // Stored before the flip is tried, so the choice is remembered even when RotatePoints then
    // refuses it. Cancel has returned above and leaves the earlier choice in place.
    g_ostatnioSrodek = RelativeToCentre();
    return RotatePoints(punkty, os, g_ostatnioSrodek);
}

bool TObrocWykresForm::LastRelativeToCentre() { return g_ostatnioSrodek; }

void TObrocWykresForm::SetLastRelativeToCentre(bool srodek) { g_ostatnioSrodek = srodek; }

// The QPointer turns null by itself when the window is destroyed, so it does not keep a dangling
// address.
QPointer<TObrocWykresForm>& ObrocWykresForm()
{
    static QPointer<TObrocWykresForm> form;
    return form;
}

bool ObrocWykresOn(TPunkt& punkty, TObrocWykresOs os, bool bezOkna)
{
    // The second flip of the same run needs no window.
    if (bezOkna)
        return RotatePoints(punkty, os, g_ostatnioSrodek);
    return UruchomOkno(ObrocWykresForm(), false,
                       [&](TObrocWykresForm& f) { return f.UstawWartosc(punkty, os, false); });
}

} // namespace zyl
