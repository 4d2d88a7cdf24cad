/*
 * Lets the operator choose which series the positioning report chart shows, through a modal window
 * of check boxes. One table ties each box to its flag, and both directions of copying walk it, so
 * loading and saving cannot drift apart. A run sets the band title, copies flags into boxes, waits
 * in the modal loop and copies boxes back only on acceptance. The constructor has to create and
 * name the widgets before it applies the language, because texts are matched to them by object
 * name, and the band title is later rewritten from that localised text.
 */
#include "ui/dialogs/wykresraportparametry.h"

#include "ui/controls/realspinedit.h"
#include "ui/controls/widgetutil.h"

#include "core/global.h"
#include "ui/localize.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <array>
#include <utility>

namespace zyl {

namespace {

using W = TPositioningReportVisibility;
using F = TWykresPozycjonowanieRaportParametryForm;

// Each check box with its flag.
struct TPara {
    // Pointers to members rather than to objects, so one constant table serves whichever window
    // and flag set Wczytaj or Save works on.
    QCheckBox* F::*pole;
    bool W::*flaga;
};
// A new check box needs a row here and a higher count. A count above the number of rows still
// compiles but leaves null member pointers at the end, which Wczytaj and Save would dereference.
constexpr std::array<TPara, 10> kPairs = {{
    {&F::SredniaDoPrzoduCheckBox, &W::PozycjonowanieRaportSredniaDoPrzoduLineSeries_Active},
    {&F::SredniaDoTyluCheckBox, &W::PozycjonowanieRaportSredniaDoTyluLineSeries_Active},
    {&F::SredniaDwukierunkowaCheckBox, &W::PozycjonowanieRaportSredniaDwukierunkowaLineSeries_Active},
    {&F::Srednia3SigmaDoPrzoduCheckBox, &W::PozycjonowanieRaportSrednia3SigmaDoPrzoduLineSeries_Active},
    {&F::Srednia3SigmaDoTyluCheckBox, &W::PozycjonowanieRaportSrednia3SigmaDoTyluLineSeries_Active},
    {&F::Srednia3SigmaDwukierunkowaCheckBox,
     &W::PozycjonowanieRaportSrednia3SigmaDwukierunkowaLineSeries_Active},
    {&F::PomiaryDoPrzoduCheckBox, &W::PozycjonowanieRaportPomiaryDoPrzoduPointSeries_Active},
    {&F::PomiaryDoTyluCheckBox, &W::PozycjonowanieRaportPomiaryDoTyluPointSeries_Active},
    {&F::InneVDICheckBox, &W::PozycjonowanieRaportSredniaVDILineSeries_Active},
    {&F::InneLuzZwrotnyCheckBox, &W::PozycjonowanieRaportLuzZwrotnyLineSeries_Active},
}};

QGroupBox* grupa(QWidget* parent, const char* name, const QString& title)
{
    auto* g = new QGroupBox(title, parent);
    // The object name is the component part of a language key: "SredniaGroupBox.Caption" replaces
    // this title.
    g->setObjectName(QString::fromLatin1(name));
    // Passing g installs the layout on the group box. pole relies on it: without it g->layout()
    // would be null there.
    new QVBoxLayout(g);
    return g;
}

// Boxes stack in the order of the calls, and indexed language keys count in that order too:
// "SredniaGroupBox.Items.1" means the second box, SredniaDoTyluCheckBox.
QCheckBox* pole(QGroupBox* g, const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, g);
    c->setObjectName(QString::fromLatin1(name));
    g->layout()->addWidget(c);
    return c;
}



} // namespace

QString ChangeSigmaScaler(const QString& tytul, int k)
{
    QString t = tytul;
    // This replacement has to come first. In the reverse order k = 3 would turn "± 2σ" into "± 3σ"
    // and then straight back into "± 2σ".
    t.replace(QLatin1Char('3'), QLatin1Char('2'));
    t.replace(QLatin1Char('2'), QString::number(k));
    return t;
}

TWykresPozycjonowanieRaportParametryForm::TWykresPozycjonowanieRaportParametryForm(QWidget* parent)
    : QDialog(parent)
{
    // Also the name of this window's section in the language file; without a name no text would be
    // applied.
    setObjectName(QStringLiteral("WykresPozycjonowanieRaportParametryForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Parametry wykresu"));

    SredniaGroupBox = grupa(this, "SredniaGroupBox", QStringLiteral("Średnia"));
    SredniaDoPrzoduCheckBox = pole(SredniaGroupBox, "SredniaDoPrzoduCheckBox", QStringLiteral("Do przodu"));
    SredniaDoTyluCheckBox = pole(SredniaGroupBox, "SredniaDoTyluCheckBox", QStringLiteral("Do tyłu"));
    SredniaDwukierunkowaCheckBox =
        pole(SredniaGroupBox, "SredniaDwukierunkowaCheckBox", QStringLiteral("Dwukierunkowa"));

    // The title, and its translation as well, must contain a 2 or a 3, or SetBandFactor finds no
    // digit to replace.
    Srednia3SigmaGroupBox = grupa(this, "Srednia3SigmaGroupBox", QStringLiteral("Średnia ± 3σ"));
    Srednia3SigmaDoPrzoduCheckBox =
        pole(Srednia3SigmaGroupBox, "Srednia3SigmaDoPrzoduCheckBox", QStringLiteral("Do przodu"));
    Srednia3SigmaDoTyluCheckBox =
        pole(Srednia3SigmaGroupBox, "Srednia3SigmaDoTyluCheckBox", QStringLiteral("Do tyłu"));
    Srednia3SigmaDwukierunkowaCheckBox =
        pole(Srednia3SigmaGroupBox, "Srednia3SigmaDwukierunkowaCheckBox", QStringLiteral("Dwukierunkowa"));

    PomiaryGroupBox = grupa(this, "PomiaryGroupBox", QStringLiteral("Pomiary"));
    PomiaryDoPrzoduCheckBox = pole(PomiaryGroupBox, "PomiaryDoPrzoduCheckBox", QStringLiteral("Do przodu"));
    PomiaryDoTyluCheckBox = pole(PomiaryGroupBox, "PomiaryDoTyluCheckBox", QStringLiteral("Do tyłu"));

    InneGroupBox = grupa(this, "InneGroupBox", QStringLiteral("Inne"));
    InneVDICheckBox = pole(InneGroupBox, "InneVDICheckBox", QStringLiteral("Średnia VDI"));
    InneLuzZwrotnyCheckBox = pole(InneGroupBox, "InneLuzZwrotnyCheckBox", QStringLiteral("Luz zwrotny"));

    WlaczWszystkieButton = NewButton(this, "WlaczWszystkieButton", QStringLiteral("Włącz wszystkie"));
    WylaczWszystkieButton = NewButton(this, "WylaczWszystkieButton", QStringLiteral("Wyłącz wszystkie"));
    const TClosingRow przyciski =
        NewClosingRow(this, "ZastosujButton", QStringLiteral("&Zastosuj"), QStringLiteral("&Anuluj"));
    ZastosujButton = przyciski.ok;
    AnulujButton = przyciski.cancel;

    connect(WlaczWszystkieButton, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(WylaczWszystkieButton, &QPushButton::clicked, this, [this] { CheckAll(false); });
    // accept() ends exec() with Accepted, the one result on which UstawWartosc saves.
    connect(ZastosujButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* grupy = new QGridLayout;
    grupy->addWidget(SredniaGroupBox, 0, 0);
    grupy->addWidget(Srednia3SigmaGroupBox, 0, 1);
    grupy->addWidget(PomiaryGroupBox, 1, 0);
    grupy->addWidget(InneGroupBox, 1, 1);
    auto* wszystkie = new QHBoxLayout;
    wszystkie->addWidget(WlaczWszystkieButton);
    wszystkie->addWidget(WylaczWszystkieButton);
    wszystkie->addStretch(1);
    auto* glowny = new QVBoxLayout(this);
    glowny->addLayout(grupy);
    glowny->addLayout(wszystkie);
    glowny->addLayout(przyciski.row);

    // A widget for which the language file has no key keeps the Polish text given above.
    WczytajJezyk(this);
}

void TWykresPozycjonowanieRaportParametryForm::Wczytaj(const TPositioningReportVisibility& f)
{
    for (const TPara& p : kPairs)
        (this->*p.pole)->setChecked(f.*p.flaga);
}

void TWykresPozycjonowanieRaportParametryForm::Save(TPositioningReportVisibility& f) const
{
    for (const TPara& p : kPairs)
        f.*p.flaga = (this->*p.pole)->isChecked();
}

void TWykresPozycjonowanieRaportParametryForm::CheckAll(bool on)
{
    // The search is recursive, which it must be: the boxes are children of the group boxes, not of
    // the window. Only the boxes change here; the flags wait for Save.
    for (QCheckBox* c : findChildren<QCheckBox*>())
        c->setChecked(on);
}

void TWykresPozycjonowanieRaportParametryForm::SetBandFactor(int k)
{
    Srednia3SigmaGroupBox->setTitle(ChangeSigmaScaler(Srednia3SigmaGroupBox->title(), k));
}

bool TWykresPozycjonowanieRaportParametryForm::UstawWartosc(TPositioningReportVisibility& f)
{
    // Loading at the start of each run discards ticks left over from a cancelled one.
    Wczytaj(f);
    CentreOnScreen(this);
    // Escape and the close box reject the dialog as well, so f is then left unwritten.
    if (exec() != QDialog::Accepted)
        return false;
    Save(f);
    return true;
}

QPointer<TWykresPozycjonowanieRaportParametryForm>& WykresPozycjonowanieRaportParametryForm()
{
    // The pointer becomes null by itself when the window is destroyed, so test it before use.
    static QPointer<TWykresPozycjonowanieRaportParametryForm> form;
    return form;
}

bool WykresPozycjonowanieRaportParametryOn(TPositioningReportVisibility& flagi, int czynnikPasma)
{
    return UruchomOkno(WykresPozycjonowanieRaportParametryForm(), false,
                       [&](TWykresPozycjonowanieRaportParametryForm& f) {
                           // Set before the window is shown, on each opening, because the factor
                           // may differ from one call to the next.
                           f.SetBandFactor(czynnikPasma);
                           f.UstawWartosc(flagi);
                           // Applied or cancelled, the window ran: the caller redraws either way.
                           return true;
                       });
}

} // namespace zyl
