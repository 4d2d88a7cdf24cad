// The service page's tabs of head commands: "Meteo", "ADC", "Ustawienia",
// "Wersja", "ZYL" and "ZYL RF".

#include "app/pages/service/servicecontroller.h"
#include "app/pages/service/serviceview.h"
#include "app/pages/service/tavotab.h"
#include "link/meteothread.h"

#include "platform/chart/chart.h"
#include "ui/controls/realspinedit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zyl {

namespace {

using E = TServiceEdit;
using C = TServiceCommand;
using L = TServiceLabel;
using K = TServiceCheck;

// Makes a titled group box as a child of rodzic. It gets no layout and no place on the tab here:
// the caller installs a layout on it, fills it, and then adds the box to the layout of the tab.
QGroupBox* grupa(QWidget* rodzic, const char* nazwa, const QString& tytul)
{
    auto* g = new QGroupBox(tytul, rodzic);
    // The name goes through QLatin1String, so nazwa has to stay plain ASCII. The title arrives as
    // a QString and may hold Polish letters.
    g->setObjectName(QLatin1String(nazwa));
    return g;
}

// A row: caption, edits, then buttons.
void wiersz(QGridLayout* grid, int row, TServiceWidgets& w, QWidget* rodzic, const QString& opis,
            std::initializer_list<E> edycje, std::initializer_list<std::pair<C, QString>> przyciski)
{
    // One counter runs through the whole row: the caption takes column 0, the edits follow from
    // column 1, and the buttons come after the last edit. With two edits and one button the edits
    // land in columns 1 and 2 and the button in column 3, which is what the callers count on when
    // they place headings and further buttons by hand.
    int col = 0;
    auto* podpis = new QLabel(opis, rodzic);
    grid->addWidget(podpis, row, col++);
    // Stays null when both lists are empty; the caption is then left without an object name.
    QWidget* pierwszy = nullptr;
    // Captures by reference, so both loops below advance the same col and share the same pierwszy.
    // The first widget passed in is remembered and later ones leave it alone.
    auto dodaj = [&](QWidget* x) {
        pierwszy = pierwszy ? pierwszy : x;
        grid->addWidget(x, row, col++);
    };
    // The edits go in before the buttons, so a row with an edit has its caption named after that
    // edit, and a row of buttons alone after its first button. Swapping the loops would change
    // both the columns and the caption names.
    for (E e : edycje)
        dodaj(w.edit(rodzic, e));
    // The braces in the calls give a key and its text. The same text, such as "Wpisz", is used for
    // several buttons, so the key is what tells them apart.
    for (const auto& [c, napis] : przyciski)
        dodaj(w.command(rodzic, c, napis));
    // Named after the row's first control, for the language files.
    if (pierwszy)
        podpis->setObjectName(pierwszy->objectName() + QStringLiteral("Caption"));
}

} // namespace

// Lays the tab out on one grid: the on and off commands in row 0, six readings in rows 1 to 6, and
// the averaging controls in row 7.
void BuildServiceMeteoTab(TServiceWidgets& w, QTabWidget* notebook)
{
    QWidget* tab = serviceTab(notebook, "SerwisMeteoTabSheet", QStringLiteral("Meteo"));
    auto* grid = new QGridLayout(tab);
    grid->addWidget(w.command(tab, C::SerwisMeteoOnButton, QStringLiteral("Meteo ON")), 0, 0);
    grid->addWidget(w.command(tab, C::SerwisMeteoOffButton, QStringLiteral("Meteo OFF")), 0, 1);
    grid->addWidget(w.label(tab, L::SerwisMeteoReadLabel, QStringLiteral("●")), 0, 2);
    // The label has just been filed in its register slot by label() in the line above, so this
    // line has to stay after it. Hiding it explicitly keeps it hidden when the tab itself is
    // shown, until something makes it visible again.
    w.labels[std::size_t(L::SerwisMeteoReadLabel)]->setVisible(false);

    // Raw values in decimal and hexadecimal, then the converted ones; the
    // weather thread fills them by these names.
    const QString opisy[6] = {QStringLiteral("Powietrze"), QStringLiteral("Materiał 1"),
                              QStringLiteral("Materiał 2"), QStringLiteral("Materiał 3"),
                              QStringLiteral("Wilgotność"), QStringLiteral("Ciśnienie")};
    // Runs parallel to opisy and to WeatherServiceRows: index i must mean the same quantity in all
    // three. Reordering one alone would put a caption beside another quantity's readings.
    const QString podpisy[6] = {QStringLiteral("SerwisMeteoTemperatura0"), QStringLiteral("SerwisMeteoTemperatura1"),
                                QStringLiteral("SerwisMeteoTemperatura2"), QStringLiteral("SerwisMeteoTemperatura3"),
                                QStringLiteral("SerwisMeteoWilgotnosc"), QStringLiteral("SerwisMeteoCisnienie")};
    // Row 0 is taken by the commands, so reading i goes to row i + 1: index 0 (air) to row 1,
    // index 5 (pressure) to row 6. WeatherServiceRows must have at least six entries.
    for (int i = 0; i < 6; ++i) {
        const int row = i + 1;
        const TWeatherServiceRow& nazwy = WeatherServiceRows[std::size_t(i)];
        grid->addWidget(serviceCaption(tab, podpisy[i], opisy[i]), row, 0);
        // The order of this array is the order on screen: k = 0, 1, 2 go to grid columns 1, 2 and
        // 3, to the right of the caption in column 0.
        const char* kolumny[3] = {nazwy.dec, nazwy.hex, nazwy.wartosc};
        for (int k = 0; k < 3; ++k) {
            // These eighteen labels, six rows of three, have no key and get no slot in the
            // register. No pointer to them is kept here either, so the object name is what finds
            // them again; changing it cuts the label off from its reading.
            auto* l = new QLabel(QStringLiteral("-"), tab);
            l->setObjectName(QString::fromLatin1(kolumny[k]));
            grid->addWidget(l, row, k + 1);
        }
    }
    // The first free row after the six readings. A seventh reading would land here, so this number
    // has to grow together with the loop.
    const int row = 7;
    grid->addWidget(w.check(tab, K::SerwisMeteoUsrednianieCheckBox, QStringLiteral("Uśrednianie")), row, 0);
    // Spans columns 1 and 2, which leaves column 3 for the label that goes with the slider.
    grid->addWidget(w.slider(tab, TServiceSlider::SerwisMeteoUsrednianieScrollBar), row, 1, 1, 2);
    // An empty text is passed on purpose of the layout: leaving the argument out would show the
    // default "-".
    grid->addWidget(w.label(tab, L::SerwisMeteoUsrednianieLabel, QString()), row, 3);
    // Row 8 and column 4 hold nothing and take all the spare space, so the controls keep together
    // at the top left when the tab grows.
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(4, 1);
}

// Builds four group boxes, each with a grid of its own, and arranges them in two columns at the
// end. The boxes are children of the tab from the start but have no position until they are added
// to lewa and prawa.
void BuildServiceADCTab(TServiceWidgets& w, QTabWidget* notebook)
{
    QWidget* tab = serviceTab(notebook, "SerwisADCTabSheet", QStringLiteral("ADC"));
    // A horizontal layout, in spite of the name: it holds the two columns of groups side by side.
    auto* col = new QHBoxLayout(tab);

    QGroupBox* wygrzewanie = grupa(tab, "SerwisADCParametryWygrzewaniaGroupBox", QStringLiteral("Parametry wygrzewania"));
    auto* g1 = new QGridLayout(wygrzewanie);
    // The headings stand in columns 1 and 2 because wiersz() keeps column 0 for the row caption.
    // One heading serves the edits of both rows below, so its name is not that of a single edit.
    g1->addWidget(serviceCaption(wygrzewanie, QStringLiteral("SerwisADCLaser"), QStringLiteral("Laser [16b]")), 0, 1);
    g1->addWidget(serviceCaption(wygrzewanie, QStringLiteral("SerwisADCObudowa"), QStringLiteral("Obudowa [16b]")), 0, 2);
    wiersz(g1, 1, w, wygrzewanie, QStringLiteral("Rejestr"),
           {E::SerwisADCRejestrLaserRealSpinEdit, E::SerwisADCRejestrObudowaRealSpinEdit},
           {{C::SerwisADCRejestrWpiszButton, QStringLiteral("Wpisz")}});
    wiersz(g1, 2, w, wygrzewanie, QStringLiteral("Eprom"),
           {E::SerwisADCEpromLaserRealSpinEdit, E::SerwisADCEpromObudowaRealSpinEdit},
           {{C::SerwisADCEpromWpiszButton, QStringLiteral("Wpisz")}});
    // Placed by hand in column 3, where wiersz() has put the "Wpisz" buttons of rows 1 and 2, so
    // the three buttons line up.
    g1->addWidget(w.command(wygrzewanie, C::SerwisADCRejestrEpromCzytajButton, QStringLiteral("Czytaj")), 3, 3);

    QGroupBox* stabilizacja = grupa(tab, "SerwisADCParametryStabilizacjiGroupBox", QStringLiteral("Parametry stabilizacji"));
    auto* g2 = new QGridLayout(stabilizacja);
    // Here the edits stand one to a row, so captions and controls are placed singly. Rows 0 to 2
    // hold three edits with one "Wpisz" beneath them in row 3; the edit in row 4 has its own
    // "Wpisz" beside it.
    g2->addWidget(serviceCaption(stabilizacja, QStringLiteral("SerwisADCPoziomRealSpinEdit"), QStringLiteral("Poziom [16b]")), 0, 0);
    g2->addWidget(w.edit(stabilizacja, E::SerwisADCPoziomRealSpinEdit), 0, 1);
    g2->addWidget(serviceCaption(stabilizacja, QStringLiteral("SerwisADCCzasTrzymaniaRealSpinEdit"),
                                 QStringLiteral("Czas trzymania [s] [8b]")), 1, 0);
    g2->addWidget(w.edit(stabilizacja, E::SerwisADCCzasTrzymaniaRealSpinEdit), 1, 1);
    g2->addWidget(serviceCaption(stabilizacja, QStringLiteral("SerwisADCWidlyRealSpinEdit"), QStringLiteral("Widły [8b*16]")), 2, 0);
    g2->addWidget(w.edit(stabilizacja, E::SerwisADCWidlyRealSpinEdit), 2, 1);
    g2->addWidget(w.command(stabilizacja, C::SerwisADCParametryStabilizacjiButton, QStringLiteral("Wpisz")), 3, 1);
    g2->addWidget(serviceCaption(stabilizacja, QStringLiteral("SerwisADCGrzanieWstepneRealSpinEdit"),
                                 QStringLiteral("Poziom  górny [16b]")), 4, 0);
    g2->addWidget(w.edit(stabilizacja, E::SerwisADCGrzanieWstepneRealSpinEdit), 4, 1);
    g2->addWidget(w.command(stabilizacja, C::SerwisADCGrzanieWstepneButton, QStringLiteral("Wpisz")), 4, 2);
    g2->addWidget(w.command(stabilizacja, C::SerwisADCGrzanieWstepneONButton, QStringLiteral("Grz.wst. ON")), 5, 1);
    g2->addWidget(w.command(stabilizacja, C::SerwisADCGrzanieWstepneOFFButton, QStringLiteral("Grz.wst. OFF")), 5, 2);

    QGroupBox* stan = grupa(tab, "SerwisADCStanGroupBox", QStringLiteral("Stan lasera"));
    auto* g3 = new QGridLayout(stan);
    // The combo box has its own field in the register and no key, so it is created and named by
    // hand instead of by one of the register's makers.
    w.stateCombo = new QComboBox(stan);
    w.stateCombo->setObjectName(QStringLiteral("SerwisADCStanComboBox"));
    // Items go in by ascending state number, so the item index equals the state: item 3 shows
    // LaserStateText(3). The view passes states in and out as a plain index, so sorting the items
    // or inserting one in between would shift the meaning of those after it.
    for (int k = 0; k <= 5; ++k)
        w.stateCombo->addItem(TServiceController::LaserStateText(k));
    // Qt selects the first item by itself when it is added to an empty combo box, which would look
    // like a state 0 that was never read. The selection is therefore cleared after the loop;
    // clearing it before would be undone by the first addItem().
    w.stateCombo->setCurrentIndex(-1);
    g3->addWidget(w.stateCombo, 0, 0, 1, 2);
    g3->addWidget(w.command(stan, C::SerwisADCUstawStanButton, QStringLiteral("Ustaw stan")), 1, 0);
    g3->addWidget(w.command(stan, C::SerwisADCCzytajButton, QStringLiteral("Czytaj")), 1, 1);
    g3->addWidget(w.command(stan, C::SerwisADCUstawFazeLasera0Button, QStringLiteral("faza lasera 0")), 2, 0);
    g3->addWidget(w.command(stan, C::SerwisADCUstawFazeLasera180Button, QStringLiteral("faza lasera 180")), 2, 1);
    g3->addWidget(w.label(stan, L::SerwisTemporaryLabel, QString()), 3, 0, 1, 2);

    QGroupBox* pid = grupa(tab, "SerwisParametryPIDGroupBox", QStringLiteral("Parametry PID"));
    auto* g4 = new QGridLayout(pid);
    g4->addWidget(serviceCaption(pid, QStringLiteral("SerwisLaserPRealSpinEdit"), QStringLiteral("laser P")), 0, 0);
    g4->addWidget(w.edit(pid, E::SerwisLaserPRealSpinEdit), 0, 1);
    g4->addWidget(serviceCaption(pid, QStringLiteral("SerwisLaserDRealSpinEdit"), QStringLiteral("laser D")), 1, 0);
    g4->addWidget(w.edit(pid, E::SerwisLaserDRealSpinEdit), 1, 1);
    // The group holds two separate read and write pairs with the same captions: this one under the
    // laser P and D edits, and the one in row 4 under the PBS coefficient. Their keys keep them
    // apart.
    g4->addWidget(w.command(pid, C::SerwisOdczytParametryPIDButton, QStringLiteral("Odczyt")), 2, 0);
    g4->addWidget(w.command(pid, C::SerwisZapisParametryPIDButton, QStringLiteral("Zapis")), 2, 1);
    g4->addWidget(serviceCaption(pid, QStringLiteral("SerwisADCPBSCoeffOldRealSpinEdit"), QStringLiteral("PBS coeff")), 3, 0);
    g4->addWidget(w.edit(pid, E::SerwisADCPBSCoeffOldRealSpinEdit), 3, 1);
    g4->addWidget(w.command(pid, C::SerwisADCPBSCoeffReadButton, QStringLiteral("Odczyt")), 4, 0);
    g4->addWidget(w.command(pid, C::SerwisADCPBSCoeffWriteButton, QStringLiteral("Zapis")), 4, 1);

    // Created without a parent; col takes ownership of both vertical layouts when addLayout() is
    // called below. The stretch at the end of each keeps its groups at the top at their natural
    // height.
    auto* lewa = new QVBoxLayout;
    lewa->addWidget(wygrzewanie);
    lewa->addWidget(stabilizacja);
    lewa->addStretch(1);
    auto* prawa = new QVBoxLayout;
    prawa->addWidget(stan);
    prawa->addWidget(pid);
    prawa->addStretch(1);
    col->addLayout(lewa);
    col->addLayout(prawa);
    // Takes the spare width, so the two columns stay to the left instead of spreading over the
    // tab.
    col->addStretch(1);
}

void BuildServiceSettingsTab(TServiceWidgets& w, QTabWidget* notebook)
{
    QWidget* tab = serviceTab(notebook, "SerwisUstawieniaTabSheet", QStringLiteral("Ustawienia"));
    auto* grid = new QGridLayout(tab);
    // The last widget of a line advances row with row++, and the others on that line must use
    // plain row. The checks take rows 0 and 1, the two sliders 2 and 3, the beam group 4, the
    // wavelength group 5 and the folder buttons 6, which leaves 7 for the stretch.
    int row = 0;
    grid->addWidget(w.check(tab, K::SerwisUstawieniaIgnorujPoziomCheckBox, QStringLiteral("Ignoruj poziom")), row, 0);
    grid->addWidget(w.check(tab, K::SerwisUstawieniaIgnorujZaDuzaPredkoscCheckBox,
                            QStringLiteral("Ignoruj za dużą prędkość")), row, 1);
    grid->addWidget(w.check(tab, K::SerwisPierwszePrzerwanieWiazkiCheckBox,
                            QStringLiteral("Pierwsze przerwanie wiązki")), row++, 2);
    // The continuous tests show their tab headers, with the service chart's
    // tab, when they are entered while these are ticked.
    grid->addWidget(w.check(tab, K::DPShowServiceTabCheckBox, QStringLiteral("Zakładka serwisowa DP / DP3D")), row, 0);
    grid->addWidget(w.check(tab, K::DCShowServiceTabCheckBox, QStringLiteral("Zakładka serwisowa DC")), row, 1);
    grid->addWidget(w.check(tab, K::CheckBox1, QStringLiteral("dynamic 3d")), row++, 2);

    grid->addWidget(serviceCaption(tab, QStringLiteral("SerwisUstawieniaWskaznikMaxScrollBar"), QStringLiteral("max")), row, 0);
    grid->addWidget(w.slider(tab, TServiceSlider::SerwisUstawieniaWskaznikMaxScrollBar), row, 1);
    // "255" here and "0" below are starting texts. Nothing in this function ties them to the
    // sliders, so whoever moves a slider has to update its label too.
    grid->addWidget(w.label(tab, L::SerwisUstawieniaWskaznikMaxValueLabel, QStringLiteral("255")), row++, 2);
    grid->addWidget(serviceCaption(tab, QStringLiteral("SerwisUstawieniaWskaznikMinScrollBar"), QStringLiteral("min")), row, 0);
    grid->addWidget(w.slider(tab, TServiceSlider::SerwisUstawieniaWskaznikMinScrollBar), row, 1);
    grid->addWidget(w.label(tab, L::SerwisUstawieniaWskaznikMinValueLabel, QStringLiteral("0")), row++, 2);

    QGroupBox* wiazka = grupa(tab, "SerwisBeamStrengthGroupBox", QStringLiteral("Siła wiązki"));
    auto* g = new QGridLayout(wiazka);
    g->addWidget(w.label(wiazka, L::SerwisBeamStrengthValueLabel), 0, 0, 1, 3);
    // Each entry ties together the edit, button and label of one level, so they end up in one row.
    // A mismatched key would still compile and put a control beside the wrong level.
    const std::tuple<E, C, L, const char*> wiersze[] = {
        {E::SerwisBeamStrengthZeroRealSpinEdit, C::SerwisBeamStrengthZeroSetButton, L::SerwisBeamStrengthZeroLabel, "Ustaw ZERO"},
        {E::SerwisBeamStrengthMinRealSpinEdit, C::SerwisBeamStrengthMinSetButton, L::SerwisBeamStrengthMinLabel, "Ustaw MIN"},
        {E::SerwisBeamStrengthMaxRealSpinEdit, C::SerwisBeamStrengthMaxSetButton, L::SerwisBeamStrengthMaxLabel, "Ustaw MAX"},
    };
    // Row 0 of the group belongs to the value label spanning all three columns, so the table fills
    // rows 1 to 3.
    int r = 1;
    for (const auto& [e, c, l, napis] : wiersze) {
        g->addWidget(w.edit(wiazka, e), r, 0);
        // Latin-1 is enough because these captions are plain ASCII. A caption with Polish letters
        // would need fromUtf8(), as on the version tab.
        g->addWidget(w.command(wiazka, c, QString::fromLatin1(napis)), r, 1);
        g->addWidget(w.label(wiazka, l), r++, 2);
    }
    grid->addWidget(wiazka, row++, 0, 1, 3);

    QGroupBox* lambda = grupa(tab, "SerwisUstawieniaLambdaGroupBox", QStringLiteral("Długość fali"));
    auto* gl = new QGridLayout(lambda);
    gl->addWidget(serviceCaption(lambda, QStringLiteral("SerwisUstawieniaLambdaValueLabel"), QStringLiteral("próżnia")), 0, 0);
    gl->addWidget(w.label(lambda, L::SerwisUstawieniaLambdaValueLabel), 0, 1);
    gl->addWidget(serviceCaption(lambda, QStringLiteral("SerwisUstawieniaLambda2ValueLabel"), QStringLiteral("powietrze")), 1, 0);
    gl->addWidget(w.label(lambda, L::SerwisUstawieniaLambda2ValueLabel), 1, 1);
    grid->addWidget(lambda, row++, 0, 1, 3);

    // The two buttons have a layout of their own inside one grid row spanning three columns, so
    // their widths do not affect the columns of the checks and sliders above.
    auto* foldery = new QHBoxLayout;
    foldery->addWidget(w.command(tab, C::OpenConfigFolderButton, QStringLiteral("config dir")));
    foldery->addWidget(w.command(tab, C::OpenDataFolderButton, QStringLiteral("data dir")));
    foldery->addStretch(1);
    grid->addLayout(foldery, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
}

void BuildServiceVersionTab(TServiceWidgets& w, QTabWidget* notebook)
{
    QWidget* tab = serviceTab(notebook, "SerwisWersjaTabSheet", QStringLiteral("Wersja"));
    auto* grid = new QGridLayout(tab);
    // The head reports 32-bit serial numbers: ten digits show whole.
    auto numer = [&w, tab](E e) {
        TRealSpinEdit* ed = w.edit(tab, e);
        // 4294967295 is the largest unsigned 32-bit number, 2^32 - 1. The greater of the two
        // widths is taken, so the edit is not made narrower than its own size hint in a style
        // where that is already wide enough.
        ed->setMinimumWidth(std::max(ed->sizeHint().width(), ed->WidthForText(QStringLiteral("4294967295"))));
        return ed;
    };
    // The serial numbers take rows 0 and 1, the seven entries of wersje rows 2 to 8 and the read
    // button row 9. The stretch then falls on the empty row 10.
    int row = 0;
    grid->addWidget(serviceCaption(tab, QStringLiteral("SerwisWersjaSNSystemRealSpinEdit"), QStringLiteral("SN systemu")), row, 0);
    grid->addWidget(numer(E::SerwisWersjaSNSystemRealSpinEdit), row, 1);
    grid->addWidget(w.command(tab, C::SerwisWersjaSNSystemZapiszButton, QStringLiteral("Zapisz")), row++, 2);
    grid->addWidget(serviceCaption(tab, QStringLiteral("SerwisWersjaSNADCRealSpinEdit"), QStringLiteral("SN Glowicy")), row, 0);
    grid->addWidget(numer(E::SerwisWersjaSNADCRealSpinEdit), row, 1);
    grid->addWidget(w.command(tab, C::SerwisWersjaSNADCZapiszButton, QStringLiteral("Zapisz")), row++, 2);
    // The order is that of the screen alone: the labels are filed by key, so entries can be moved
    // freely. The USB entry has no counterpart in TServiceVersionField and is reached by its label
    // key.
    const std::pair<L, const char*> wersje[] = {
        {L::SerwisWersjaSystemValueLabel, "Procesor główny"}, {L::SerwisWersjaBoardValueLabel, "Płyta"},
        {L::SerwisWersjaADCValueLabel, "Logika"},              {L::SerwisWersjaAVRValueLabel, "AVR"},
        {L::SerwisWersjaDSPValueLabel, "Moduł 3D"},            {L::SerwisWersjaSkyvaneValueLabel, "Moduł bezprzewodowy"},
        {L::SerwisFTDIDLLWersjaLabel1, "USB"},
    };
    for (const auto& [l, opis] : wersje) {
        // The value label has to exist before its caption, because the caption takes its name from
        // the label's object name.
        QLabel* wartosc = w.label(tab, l);
        // These captions contain Polish letters, so they are decoded as UTF-8; fromLatin1() would
        // garble "Płyta".
        grid->addWidget(serviceCaption(tab, wartosc->objectName(), QString::fromUtf8(opis)), row, 0);
        grid->addWidget(wartosc, row++, 1);
    }
    grid->addWidget(w.command(tab, C::SerwisWersjaReadButton, QStringLiteral("Czytaj numery i wersje")), row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
}

// Splits the tab into a scrolling column of groups on the left and a chart on the right. The chart
// and its two series are left in the register, where the view finds them later.
void BuildServiceZYLTab(TServiceWidgets& w, QTabWidget* notebook)
{
    QWidget* tab = serviceTab(notebook, "SerwisZYLTabSheet", QStringLiteral("ZYL"));
    auto* row = new QHBoxLayout(tab);
    // The controls scroll when the notebook is low; the chart keeps its place.
    auto* przewijanie = new QScrollArea(tab);
    przewijanie->setObjectName(QStringLiteral("SerwisZYLScrollBox"));
    // The panel is handed over while still empty. With this flag the scroll area sizes it to the
    // viewport and to the layout filled in afterwards; without it the panel would not follow the
    // size of the tab.
    przewijanie->setWidgetResizable(true);
    auto* panel = new QWidget(przewijanie);
    przewijanie->setWidget(panel);
    auto* lewa = new QVBoxLayout(panel);

    // The group is created on the tab, but adding it to lewa, the layout of panel, makes it a
    // child of panel and so part of what scrolls. The same goes for the groups below: one not
    // added to lewa would stay on the tab, outside the scroll area.
    QGroupBox* sygnal = grupa(tab, "SerwisZYLSygnalGroupBox", QStringLiteral("ZYL signal parameters"));
    auto* g = new QGridLayout(sygnal);
    wiersz(g, 0, w, sygnal, QStringLiteral("Offset"), {E::SerwisZYLOffset1RealSpinEdit, E::SerwisZYLOffset2RealSpinEdit},
           {{C::SerwisZYLOffsetButton, QStringLiteral("Wpisz")}});
    wiersz(g, 1, w, sygnal, QStringLiteral("Amplific."), {E::SerwisZYLAmpl1RealSpinEdit, E::SerwisZYLAmpl2RealSpinEdit},
           {{C::SerwisZYLAmplButton, QStringLiteral("Wpisz")}});
    g->addWidget(w.command(sygnal, C::SerwisZYLReadButton, QStringLiteral("Czytaj")), 2, 3);
    lewa->addWidget(sygnal);

    QGroupBox* glowica = grupa(tab, "SerwisZYLGlowicaGroupBox", QStringLiteral("Głowica"));
    auto* gg = new QGridLayout(glowica);
    gg->addWidget(w.command(glowica, C::SerwisZYLWlaczButton, QStringLiteral("Włącz głowice")), 0, 0);
    gg->addWidget(w.command(glowica, C::SerwisZYLWylaczButton, QStringLiteral("Wyłącz głowice")), 0, 1);
    gg->addWidget(w.command(glowica, C::ZYLResetLaserButton, QStringLiteral("Reset lasera")), 0, 2);
    gg->addWidget(w.command(glowica, C::SerwisZYLWykresOnButton, QStringLiteral("On")), 1, 0);
    gg->addWidget(w.command(glowica, C::SerwisOnLRButton, QStringLiteral("On LR")), 1, 1);
    gg->addWidget(w.command(glowica, C::SerwisZYLWykresOffButton, QStringLiteral("Off")), 1, 2);
    gg->addWidget(w.command(glowica, C::DaneZKolkaButton, QStringLiteral("Wlacz")), 2, 0);
    gg->addWidget(w.slider(glowica, TServiceSlider::SerwisZYLOdswiezTrackBar), 2, 1, 1, 2);
    lewa->addWidget(glowica);

    QGroupBox* faza = grupa(tab, "SerwisZYLFazaGroupBox", QStringLiteral("Faza"));
    auto* gf = new QGridLayout(faza);
    gf->addWidget(w.edit(faza, E::SerwisZYLFazaRealSpinEdit), 0, 0);
    gf->addWidget(w.command(faza, C::SerwisZYLOdczytFazaButton, QStringLiteral("Odczyt")), 0, 1);
    gf->addWidget(w.command(faza, C::SerwisZYLZapisFazaButton, QStringLiteral("Zapis")), 0, 2);
    gf->addWidget(w.check(faza, K::FlagaAD5620CheckBox, QStringLiteral("Flaga AD5620")), 1, 0);
    gf->addWidget(w.check(faza, K::FlagaXC3S400CheckBox, QStringLiteral("Flaga XC3S400")), 1, 1);
    lewa->addWidget(faza);

    QGroupBox* statystyki = grupa(tab, "SerwisStatystykiGroupBox", QStringLiteral("Statystyki"));
    auto* gs = new QGridLayout(statystyki);
    // Prefix and value share this one label, with no separate caption as on the version tab. A
    // text that replaces this one has to bring the prefix along.
    gs->addWidget(w.label(statystyki, L::SerwisCzasPracySystemuLabel, QStringLiteral("Czas pracy:")), 0, 0);
    gs->addWidget(w.label(statystyki, L::SerwisLiczbaUruchomienSystemuLabel, QStringLiteral("Uruchomiono:")), 1, 0);
    gs->addWidget(w.command(statystyki, C::SerwisOdczytStatystykiButton, QStringLiteral("Czytaj")), 0, 1);
    lewa->addWidget(statystyki);

    QGroupBox* aqb = grupa(tab, "AQBSignalGroupBox", QStringLiteral("AQB Signal"));
    auto* ga = new QHBoxLayout(aqb);
    ga->addWidget(w.edit(aqb, E::AQBSignalSpinEdit));
    ga->addWidget(new QLabel(QStringLiteral("kHz"), aqb));
    // Called after the edit and its unit are in the layout, so whatever it appends to ga stands to
    // their right.
    AddExternalConnectorTest(ga, aqb);
    lewa->addWidget(aqb);
    lewa->addStretch(1);
    // Added before the chart, which puts it on the left. Both get stretch factor 1, so they share
    // the spare width equally.
    row->addWidget(przewijanie, 1);

    w.zylChart = new TChart(tab);
    w.zylChart->setObjectName(QStringLiteral("SerwisZYLChart"));
    w.zylChart->setMinimumSize(240, 240);
    // The signal's whole 12-bit square, fixed: the axes never rescale as
    // points come and go.
    for (TChartAxis* a : {w.zylChart->bottomAxis(), w.zylChart->leftAxis()}) {
        // Values of 12 bits run from 0 to 4095, so 4096 closes the range. Steps of 1024 divide it
        // into four equal parts, with marks at 0, 1024, 2048, 3072 and 4096, all whole numbers as
        // the label format expects.
        a->setMinMax(0.0, 4096.0);
        a->setIncrement(1024.0);
        a->setLabelFormat(QStringLiteral("%.0f"));
    }
    w.circleSeries = w.zylChart->addLineSeries(QStringLiteral("KolkoSeries"));
    w.circleSeries->setColor(Qt::red);
    w.circleSeries->setXOrder(TValueOrder::None);  // a circle, drawn in its own order
    w.zylSeries = w.zylChart->addLineSeries(QStringLiteral("ZYLSeries_X"));
    w.zylSeries->setColor(Qt::blue);
    // Points are joined in the order they were added. Sorted by x, the loop (1000, 2000), (2000,
    // 3000), (3000, 2000), (2000, 1000) would have both points at x = 2000 next to each other and
    // be drawn as a zigzag.
    w.zylSeries->setXOrder(TValueOrder::None);
    row->addWidget(w.zylChart, 1);
}

void BuildServiceZYLRFTab(TServiceWidgets& w, QTabWidget* notebook)
{
    QWidget* tab = serviceTab(notebook, "ZYLRFTabSheet", QStringLiteral("ZYL RF"));
    auto* col = new QVBoxLayout(tab);
    QGroupBox* g = grupa(tab, "ZYLOverinterpolationGroupBox", QStringLiteral("ZYL overinterpolation"));
    auto* grid = new QGridLayout(g);
    // The headings sit over columns 1 and 2, where wiersz() places the two edits of a row. They
    // serve the ALR row as well as the ASR row, although they are named after ASR.
    grid->addWidget(serviceCaption(g, QStringLiteral("ASRCh1"), QStringLiteral("Channel 1")), 0, 1);
    grid->addWidget(serviceCaption(g, QStringLiteral("ASRCh2"), QStringLiteral("Channel 2")), 0, 2);
    wiersz(grid, 1, w, g, QStringLiteral("ALR"), {E::ALRCh1RealSpinEdit, E::ALRCh2RealSpinEdit},
           {{C::ALRWriteButton, QStringLiteral("Wpisz")}});
    // This row has two buttons, so "Wpisz" falls in column 3, under that of the ALR row, and
    // "Czytaj" in column 4, which the ALR row leaves empty.
    wiersz(grid, 2, w, g, QStringLiteral("ASR"), {E::ASRCh1RealSpinEdit, E::ASRCh2RealSpinEdit},
           {{C::ASRWriteButton, QStringLiteral("Wpisz")}, {C::ALRASRReadButton, QStringLiteral("Czytaj")}});
    col->addWidget(g);
    col->addStretch(1);
}

} // namespace zyl
