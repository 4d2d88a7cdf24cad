// The service page's frame tools: the sniffer tab, the terminal notebook
// ("Terminal", "Wykres", "3D") and the sender notebook ("Send", "3D").

#include "app/pages/service/serviceview.h"

#include "app/pages/service/servicealignment.h"

#include "platform/chart/chart.h"
#include "ui/controls/realspinedit.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {

using C = TServiceCommand;
using K = TServiceCheck;
using E = TServiceEdit;
using L = TServiceLabel;

} // namespace

// Puts the monitoring switches in a left column and the frame filters in a group beside it.
// Nothing is connected here: the widgets come from w, and this function decides their captions and
// places.
void BuildServiceSnifferTab(TServiceWidgets& w, QTabWidget* notebook)
{
    QWidget* tab = serviceTab(notebook, "SerwisSnifferTabSheet", QStringLiteral("Sniffer"));
    auto* row = new QHBoxLayout(tab);
    // The column has no parent until row->addLayout takes it over below. The switches themselves
    // get the tab as parent at once.
    auto* lewa = new QVBoxLayout;
    lewa->addWidget(w.check(tab, K::SerwisMonitorujCheckBox, QStringLiteral("Monitoruj")));
    lewa->addWidget(w.check(tab, K::SerwisZapiszSniffCheckBox, QStringLiteral("Zapisz do pliku")));
    lewa->addWidget(w.check(tab, K::SerwisMonitorAutoStartCheckBox, QStringLiteral("Uruchom przy starcie")));
    // The label starts with a text of its own, so a zero count shows before the first update.
    lewa->addWidget(w.label(tab, L::SnifferLiczbaBledowCRCValueLabel, QStringLiteral("CRC: 0")));
    lewa->addStretch(1);
    row->addLayout(lewa);

    auto* filtry = new QGroupBox(QStringLiteral("Filtry"), tab);
    filtry->setObjectName(QStringLiteral("SerwisFiltryGroupBox"));
    auto* g = new QGridLayout(filtry);
    // The order of this table sets the grid, but not in the pairs written here: the boxes run down
    // the columns, four to a column.
    const std::pair<K, const char*> boxy[] = {
        {K::SerwisFiltrWyslaneCheckBox, "Wysłane"}, {K::SerwisFiltrOdebraneCheckBox, "Odebrane"},
        {K::SerwisFiltrADCCheckBox, "ADC"},         {K::SerwisFiltrDSPCheckBox, "DSP"},
        {K::SerwisFiltrSYSCheckBox, "SYS"},         {K::SerwisFiltrCRCCheckBox, "Błędy CRC"},
        {K::SerwisFiltrDaneCheckBox, "Dane"},       {K::SerwisFiltrRamkaPowitalnaCheckBox, "Kom. powitalny"},
    };
    int i = 0;
    for (const auto& [k, napis] : boxy) {
        // Row is i % 4 and column is i / 4: "DSP" with i = 3 ends column 0 in row 3, and "SYS"
        // with i = 4 starts column 1 in row 0. A ninth filter would open a third column.
        g->addWidget(w.check(filtry, k, QString::fromUtf8(napis)), i % 4, i / 4);
        ++i;
    }
    row->addWidget(filtry);
    row->addStretch(1);
}

// Adds three pages and leaves in w the pointers that later code needs to feed them: the signal
// bar, the chart and its five series.
void BuildServiceTerminalTabs(TServiceWidgets& w, QTabWidget* notebook)
{
    // "Terminal": replies, counter and level lists.
    QWidget* terminal = serviceTab(notebook, "SerwisTerminalTabSheet", QStringLiteral("Terminal"));
    auto* tg = new QGridLayout(terminal);
    // The reply list spans columns 0 to 2, so the two switches and the clear button in row 1 fit
    // under it.
    tg->addWidget(w.list(terminal, TServiceList::SerwisTerminalListBox), 0, 0, 1, 3);
    tg->addWidget(w.list(terminal, TServiceList::SerwisTerminalLicznikListBox), 0, 3);
    tg->addWidget(w.list(terminal, TServiceList::SerwisTerminalPoziomListBox), 0, 4);
    tg->addWidget(w.check(terminal, K::SerwisTerminalWyswietlajDaneCheckBox, QStringLiteral("Wyświetlaj dane")), 1, 0);
    tg->addWidget(w.check(terminal, K::SerwisTerminalZapisDaneCheckBox, QStringLiteral("Zapis danych")), 1, 1);
    tg->addWidget(w.command(terminal, C::SerwisTerminalWyczyscButton, QStringLiteral("Wyczyść")), 1, 2);
    w.signalLevel = new QProgressBar(terminal);
    w.signalLevel->setObjectName(QStringLiteral("SerwisSignalLevelALProgressBar"));
    // The bar takes a level of one byte, 0 to 255, unscaled.
    w.signalLevel->setRange(0, 255);
    // A new QProgressBar has no value yet; setting 0 makes it show an empty level from the start.
    w.signalLevel->setValue(0);
    // The bar spans columns 3 and 4, under the counter and level lists.
    tg->addWidget(w.signalLevel, 1, 3, 1, 2);
    // Spare width is shared 3 : 1 : 1, so the reply list, whose lines are the longest part, gets
    // three fifths of it.
    tg->setColumnStretch(0, 3);
    tg->setColumnStretch(3, 1);
    tg->setColumnStretch(4, 1);

    // "Wykres": the laser's internal state. The terminal notebook gets the
    // page's lesser part: on a 768-pixel screen one column of the readings
    // and the chart's controls under them were cut off. The chart keeps its
    // controls under it, the readings take the column beside it.
    QWidget* wykres = serviceTab(notebook, "SerwisWykresTabSheet", QStringLiteral("Wykres"));
    auto* wr = new QHBoxLayout(wykres);
    auto* lewa = new QVBoxLayout;
    w.chart = new TChart(wykres);
    w.chart->setObjectName(QStringLiteral("SerwisWykresChart"));
    w.chart->setMinimumSize(200, 100);
    // Colours and series names belong together by index: both arrays and the loop's limit of five
    // must change together, and w.chartSeries needs a slot for each.
    const QColor kolory[5] = {Qt::red, Qt::blue, Qt::darkGreen, Qt::magenta, Qt::black};
    const char* serie[5] = {"SerwisWykresAdc0LineSeries", "SerwisWykresAdc1LineSeries", "SerwisWykresAdc2LineSeries",
                            "SerwisWykresAdc3LineSeries", "SerwisWykresAdc4LineSeries"};
    for (int k = 0; k < 5; ++k) {
        // The index ties the slot, the name and the colour: k = 0 gives the Adc0 series in red, k
        // = 4 the Adc4 series in black.
        w.chartSeries[std::size_t(k)] = w.chart->addLineSeries(QLatin1String(serie[k]));
        w.chartSeries[std::size_t(k)]->setColor(kolory[k]);
    }
    // The chart alone has a stretch factor in this column, so it takes the spare height and the
    // controls under it keep theirs.
    lewa->addWidget(w.chart, 1);
    auto* sterowanie = new QGridLayout;
    sterowanie->addWidget(w.check(wykres, K::SerwisWykresWyswietlajWykresCheckBox, QStringLiteral("Wyświetlaj wykres")), 0, 0);
    sterowanie->addWidget(w.check(wykres, K::SerwisWykresZapisWykresCheckBox, QStringLiteral("Zapis danych z wykresu")), 0, 1);
    // The edit is made after its caption, so its object name is passed as a literal. The two
    // spellings must be kept the same by hand; the readings below avoid this by making the value
    // label first.
    sterowanie->addWidget(serviceCaption(wykres, QStringLiteral("SerwisWykresOdstepRealSpinEdit"), QStringLiteral("Odstęp [x100ms]")), 1, 0);
    sterowanie->addWidget(w.edit(wykres, E::SerwisWykresOdstepRealSpinEdit), 1, 1);
    sterowanie->addWidget(serviceCaption(wykres, QStringLiteral("SerwisWykresPunktyRealSpinEdit"), QStringLiteral("Ilość punktów")), 2, 0);
    sterowanie->addWidget(w.edit(wykres, E::SerwisWykresPunktyRealSpinEdit), 2, 1);
    sterowanie->setColumnStretch(2, 1);  // the edits keep their own width
    lewa->addLayout(sterowanie);
    // The chart's column takes the spare width and the readings beside it stay as narrow as their
    // contents.
    wr->addLayout(lewa, 1);
    auto* wg = new QGridLayout;
    wg->setVerticalSpacing(2);
    // Captions and labels of the readings, in screen order from top to bottom. The captions hold
    // Polish letters and are decoded as UTF-8 below.
    const std::pair<L, const char*> wartosci[] = {
        {L::SerwisWykresAdc0ValueLabel, "Błąd Temp. Ob."}, {L::SerwisWykresAdc1ValueLabel, "Błąd Stab."},
        {L::SerwisWykresAdc2ValueLabel, "Temp. Ob."},      {L::SerwisWykresAdc3ValueLabel, "Temp. Lasera"},
        {L::SerwisWykresAdc4ValueLabel, "Sygnał ref."},    {L::SerwisWykresParametrZValueLabel, "z ="},
        {L::SerwisWykresParametrK1ValueLabel, "k1 ="},     {L::ZYLLabel, "ZYL"},
        {L::SerwisWykresStanValueLabel, "Stan: "},
    };
    int row = 0;
    for (const auto& [l, opis] : wartosci) {
        QLabel* wartosc = w.label(wykres, l);
        wg->addWidget(serviceCaption(wykres, wartosc->objectName(), QString::fromUtf8(opis)), row, 0);
        // The row is raised only here, after the caption has used it, so caption and value share
        // one row.
        wg->addWidget(wartosc, row++, 1);
    }
    // After nine readings row is 9, a row with nothing in it: giving it the stretch keeps the
    // readings together at the top.
    wg->setRowStretch(row, 1);
    wr->addLayout(wg);

    // "3D": the stabilisation and detector log.
    QWidget* log = serviceTab(notebook, "Serwis3DTabSheet", QStringLiteral("3D"));
    auto* lc = new QVBoxLayout(log);
    lc->addWidget(w.check(log, K::SaveLogStabilizationAnd3DCheckBox, QStringLiteral("save")));
    lc->addStretch(1);
}

// Adds the page for sending single frames and the page with the adjustment chart. The send page
// draws its widgets from w; the chart page makes its own and leaves the view in w.alignment.
void BuildServiceSendTabs(TServiceWidgets& w, QTabWidget* notebook)
{
    QWidget* tab = serviceTab(notebook, "SerwisWyslijTabSheet", QStringLiteral("Send"));
    auto* col = new QVBoxLayout(tab);
    auto* grupa = new QGroupBox(QStringLiteral("Wyślij ramkę"), tab);
    grupa->setObjectName(QStringLiteral("SerwisRamkaGroupBox"));
    auto* g = new QGridLayout(grupa);
    g->addWidget(w.check(grupa, K::SerwisRamkaADCRadioButton, QStringLiteral("ADC")), 0, 0);
    g->addWidget(w.check(grupa, K::SerwisRamkaDSPRadioButton, QStringLiteral("DSP")), 0, 1);
    g->addWidget(w.check(grupa, K::SerwisRamkaSYSRadioButton, QStringLiteral("SYS")), 0, 2);
    // Captions stand in row 1 and their edits in row 2 of the same column, so a new field needs a
    // place in both rows. The send button follows in column 3, on the level of the edits.
    g->addWidget(serviceCaption(grupa, QStringLiteral("SerwisRamkaKomendaRealSpinEdit"), QStringLiteral("Komenda [8b]")), 1, 0);
    g->addWidget(serviceCaption(grupa, QStringLiteral("SerwisRamkaDane1RealSpinEdit"), QStringLiteral("dane 1 [16b]")), 1, 1);
    g->addWidget(serviceCaption(grupa, QStringLiteral("SerwisRamkaDane2RealSpinEdit"), QStringLiteral("dane 2 [16b]")), 1, 2);
    g->addWidget(w.edit(grupa, E::SerwisRamkaKomendaRealSpinEdit), 2, 0);
    g->addWidget(w.edit(grupa, E::SerwisRamkaDane1RealSpinEdit), 2, 1);
    g->addWidget(w.edit(grupa, E::SerwisRamkaDane2RealSpinEdit), 2, 2);
    g->addWidget(w.command(grupa, C::SerwisRamkaWyslijButton, QStringLiteral("Wyslij")), 2, 3);
    col->addWidget(grupa);
    // The list's own controls beside it: under it they left the notebook
    // too low for a 768-pixel screen.
    auto* dol = new QHBoxLayout;
    // The list takes the spare width; the switch and the clear button stay narrow beside it.
    dol->addWidget(w.list(tab, TServiceList::SerwisRamkaListBox), 1);
    auto* obok = new QVBoxLayout;
    obok->addWidget(w.check(tab, K::SerwisShowDataCheckBox, QStringLiteral("Show data")));
    obok->addWidget(w.command(tab, C::SerwisRamkaWyczyscButton, QStringLiteral("Wyczyść")));
    obok->addStretch(1);
    dol->addLayout(obok);
    // This row has the column's only stretch factor, so the list grows with the page and no
    // closing stretch is needed.
    col->addLayout(dol, 1);

    QWidget* wykres3D = serviceTab(notebook, "SerwisWykres3DTabSheet", QStringLiteral("3D"));
    auto* c3 = new QVBoxLayout(wykres3D);
    auto* chart = new TChart(wykres3D);
    chart->setObjectName(QStringLiteral("AdjustmentChart"));
    chart->setMinimumSize(160, 120);
    c3->addWidget(chart, 1);
    // The view works on a chart that already has its name and minimum size. The empty braces leave
    // the second argument at its default.
    w.alignment = new TAlignmentView(chart, {}, chart);
    // Init comes before the button below is connected, so no click can reach a view that has not
    // been set up.
    w.alignment->Init();
    auto* przyciski3D = new QHBoxLayout;
    auto* pelny = new QPushButton(QStringLiteral("Full screen"), wykres3D);
    pelny->setObjectName(QStringLiteral("AdjustmentFullScreenButton"));
    // The lambda copies the pointer instead of capturing w, which is a reference and may be gone
    // by the time of a click. With the view as context object Qt drops the connection when the
    // view is destroyed, so the copied pointer is not used after that.
    QObject::connect(pelny, &QPushButton::clicked, w.alignment, [a = w.alignment] { a->beams().ToggleFullScreen(); });
    przyciski3D->addWidget(pelny);
    przyciski3D->addStretch(1);
    c3->addLayout(przyciski3D);
}

} // namespace zyl
