// The service page's detector tabs ("XY", "new XY", "XYZ", "Optyka") with
// their data switches and read-outs, and the accessory tabs ("Rotary",
// "Tavo", "Calibration3D"), whose own controls come with their devices.

#include "app/pages/service/serviceview.h"
#include "app/pages/service/calibration3dview.h"
#include "app/pages/service/rotarydeviceview.h"
#include "app/pages/service/rotaryreftable.h"
#include "app/pages/service/tavotab.h"

#include "app/pages/service/serviceopticsview.h"

#include <QtCore/QPointer>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {

using C = TServiceCommand;
using L = TServiceLabel;

// The title may hold translated or accented text and comes as a QString. The object name is read
// as Latin-1, so it must stay a plain ASCII literal.
QGroupBox* grupa(QWidget* rodzic, const char* nazwa, const QString& tytul)
{
    auto* g = new QGroupBox(tytul, rodzic);
    g->setObjectName(QLatin1String(nazwa));
    return g;
}

// The data switch pair of a tab.
QHBoxLayout* przelaczniki(TServiceWidgets& w, QWidget* tab, C on, C off, const QString& nazwa)
{
    // The row has no parent yet: the caller must add it to the tab's column, which then takes it
    // over. The two buttons get the tab as parent at once.
    auto* row = new QHBoxLayout;
    // The captions are put together from the tab's name: "XY" gives "XY ON" and "XY OFF".
    row->addWidget(w.command(tab, on, nazwa + QStringLiteral(" ON")));
    row->addWidget(w.command(tab, off, nazwa + QStringLiteral(" OFF")));
    row->addStretch(1);
    return row;
}

// Rows of a read-out group: caption, decimal, hexadecimal (when given).
void odczyty(TServiceWidgets& w, QGridLayout* g, QWidget* rodzic,
             std::initializer_list<std::tuple<const char*, L, int>> wiersze)
{
    // Rows follow the order of the list, so moving an entry moves it on the screen.
    int row = 0;
    // The third member is an int and not an L so that -1 can say "no second label". The test is >=
    // 0, so a label whose enum value is 0 still counts as given.
    for (const auto& [opis, dec, hex] : wiersze) {
        // The value label is made before its caption because the caption is built from the label's
        // object name.
        QLabel* wartosc = w.label(rodzic, dec);
        // The captions are UTF-8 bytes: read as Latin-1, the "ó" of "obrót" would show as two
        // wrong characters.
        g->addWidget(serviceCaption(rodzic, wartosc->objectName(), QString::fromUtf8(opis)), row, 0);
        g->addWidget(wartosc, row, 1);
        if (hex >= 0)
            g->addWidget(w.label(rodzic, L(hex)), row, 2);
        ++row;
    }
}

} // namespace

// Fills w and the notebook with four pages. On each page the data widgets come from w and the more
// involved controls from w.optics, which adds its part to the column it is handed.
void BuildServiceOpticsTabs(TServiceWidgets& w, QTabWidget* notebook)
{
    // This must come before the pages: buildXY, buildNewXY, buildXYZ and buildOptics are all
    // called through this pointer.
    w.optics = new TServiceOpticsWidgets(notebook);
    // "XY": the data switch, the beam read-out and the detector parameters.
    QWidget* xy = serviceTab(notebook, "SerwisXYTabSheet", QStringLiteral("XY"));
    auto* xyCol = new QVBoxLayout(xy);
    xyCol->addLayout(przelaczniki(w, xy, C::SerwisXYOnButton, C::SerwisXYOffButton, QStringLiteral("XY")));
    // The column is filled from top to bottom, so what buildXY adds to it lands between the ON/OFF
    // pair and the read-outs.
    w.optics->buildXY(xy, xyCol);
    // The read-out and parameter groups stand side by side in this row, with the spare width to
    // their right.
    auto* xyRow = new QHBoxLayout;
    QGroupBox* odczyt = grupa(xy, "SerwisXYOdczytGroupBox", QStringLiteral("Odczyt XY"));
    auto* go = new QGridLayout(odczyt);
    // Six rows with both numbers: "X" becomes row 0 and "moc Y" row 5, with the caption in column
    // 0, decimal in column 1 and hexadecimal in column 2.
    odczyty(w, go, odczyt,
            {{"X", L::SerwisXYOdczytXDecLabel, int(L::SerwisXYOdczytXHexLabel)},
             {"Y", L::SerwisXYOdczytYDecLabel, int(L::SerwisXYOdczytYHexLabel)},
             {"delta X", L::SerwisXYOdczytdeltaXDecLabel, int(L::SerwisXYOdczytdeltaXHexLabel)},
             {"delta Y", L::SerwisXYOdczytdeltaYDecLabel, int(L::SerwisXYOdczytdeltaYHexLabel)},
             {"moc X", L::SerwisXYOdczytMocXDecLabel, int(L::SerwisXYOdczytMocXHexLabel)},
             {"moc Y", L::SerwisXYOdczytMocYDecLabel, int(L::SerwisXYOdczytMocYHexLabel)}});
    xyRow->addWidget(odczyt);
    QGroupBox* parametry = grupa(xy, "SerwisXYParametryGroupBox", QStringLiteral("Parametry XY"));
    auto* gp = new QGridLayout(parametry);
    // With -1 as third member these rows end after column 1, and no second label is made.
    odczyty(w, gp, parametry,
            {{"wsp. X", L::SerwisXYParametryWspXValueLabel, -1},
             {"wsp. Y", L::SerwisXYParametryWspYValueLabel, -1},
             {"offset X", L::SerwisXYParametryOffsetXValueLabel, -1},
             {"offset Y", L::SerwisXYParametryOffsetYValueLabel, -1}});
    xyRow->addWidget(parametry);
    xyRow->addStretch(1);
    xyCol->addLayout(xyRow);
    // The stretch takes the spare height, so the groups stay at the top instead of spreading over
    // the page.
    xyCol->addStretch(1);

    // "new XY": the detector's maintenance.
    w.optics->buildNewXY(serviceTab(notebook, "SerwisNewXYTabSheet", QStringLiteral("new XY")));

    // "XYZ": the data switch, the head's inclination and the XYZ parameters.
    QWidget* xyz = serviceTab(notebook, "SerwisXYZTabSheet", QStringLiteral("XYZ"));
    auto* xyzCol = new QVBoxLayout(xyz);
    xyzCol->addLayout(przelaczniki(w, xyz, C::SerwisXYZOnButton, C::SerwisXYZOffButton, QStringLiteral("XYZ")));
    w.optics->buildXYZ(xyz, xyzCol);
    auto* xyzRow = new QHBoxLayout;
    QGroupBox* oxyz = grupa(xyz, "SerwisXYZOdczytGroupBox", QStringLiteral("Odczyt XYZ"));
    auto* gx = new QGridLayout(oxyz);
    // G0 to G2 fill three columns. The last two, rows 3 and 4, have a single value and leave
    // column 2 empty.
    odczyty(w, gx, oxyz,
            {{"G0", L::SerwisXYZOdczytG0DecLabel, int(L::SerwisXYZOdczytG0HexLabel)},
             {"G1", L::SerwisXYZOdczytG1DecLabel, int(L::SerwisXYZOdczytG1HexLabel)},
             {"G2", L::SerwisXYZOdczytG2DecLabel, int(L::SerwisXYZOdczytG2HexLabel)},
             {"obrót", L::SerwisXYZOdczytObrotValueLabel, -1},
             {"nachylenie", L::SerwisXYZOdczytNachylenieValueLabel, -1}});
    xyzRow->addWidget(oxyz);
    QGroupBox* pxyz = grupa(xyz, "SerwisXYZParametryGroupBox", QStringLiteral("Parametry XYZ"));
    auto* gpx = new QGridLayout(pxyz);
    // The third member is not a hexadecimal twin here but the maximum: the helper just puts a
    // second label in column 2, so each row reads minimum, then maximum.
    odczyty(w, gpx, pxyz,
            {{"X min / max", L::SerwisDSPXYZMinXLabel, int(L::SerwisDSPXYZMaxXLabel)},
             {"Y min / max", L::SerwisDSPXYZMinYLabel, int(L::SerwisDSPXYZMaxYLabel)},
             {"Z min / max", L::SerwisDSPXYZMinZLabel, int(L::SerwisDSPXYZMaxZLabel)}});
    xyzRow->addWidget(pxyz);
    xyzRow->addStretch(1);
    xyzCol->addLayout(xyzRow);
    xyzCol->addStretch(1);

    // "Optyka": the optics' own inclination reading, the units' addresses and
    // calibration.
    QWidget* optyka = serviceTab(notebook, "SerwisOptykaTabSheet", QStringLiteral("Optyka"));
    auto* oCol = new QVBoxLayout(optyka);
    QGroupBox* oo = grupa(optyka, "SerwisXYZOptykaOdczytGroupBox", QStringLiteral("Odczyt XYZ optyka"));
    auto* goo = new QGridLayout(oo);
    // These labels are a set of their own, apart from those of the "XYZ" tab, so a change to one
    // read-out's labels does not reach the other.
    odczyty(w, goo, oo,
            {{"G0", L::SerwisXYZOptykaOdczytG0DecLabel, int(L::SerwisXYZOptykaOdczytG0HexLabel)},
             {"G1", L::SerwisXYZOptykaOdczytG1DecLabel, int(L::SerwisXYZOptykaOdczytG1HexLabel)},
             {"G2", L::SerwisXYZOptykaOdczytG2DecLabel, int(L::SerwisXYZOptykaOdczytG2HexLabel)},
             {"obrót", L::SerwisXYZOptykaOdczytObrotValueLabel, -1},
             {"nachylenie", L::SerwisXYZOptykaOdczytNachylenieValueLabel, -1},
             {"bateria", L::SerwisXYZOptykaOdczytBateriaValueLabel, -1}});
    oCol->addWidget(oo);
    // Here the read-out comes first and the builder's controls below it, the reverse of the "XY"
    // and "XYZ" tabs.
    w.optics->buildOptics(optyka, oCol);
    oCol->addStretch(1);
}

void BuildServiceAccessoryTabs(TServiceWidgets& w, QTabWidget* notebook)
{
    QWidget* rotary = serviceTab(notebook, "RotaryTabSheet", QStringLiteral("Rotary"));
    auto* rotaryCol = new QVBoxLayout(rotary);
    // The page holds nothing but a nested notebook: without margins it fills the page to the edge.
    rotaryCol->setContentsMargins(0, 0, 0, 0);
    w.rotaryPages = new QTabWidget(rotary);
    w.rotaryPages->setObjectName(QStringLiteral("RotaryCalibrationPageControl"));
    rotaryCol->addWidget(w.rotaryPages);
    // The device sheets and the reference sheets go into the same nested notebook, one builder
    // after the other.
    TRotaryDeviceSheets* device = BuildRotaryDeviceSheets(w.rotaryPages);
    // An out parameter: BuildRotaryReferenceSheets gets its address, and the null start value lets
    // the wait source below fall back to the default if it is left unset.
    TRotaryCalibrationView* calibration = nullptr;
    BuildRotaryReferenceSheets(w.rotaryPages, {}, &calibration);
    // The tests wait as long as the calibration does: one edit for both.
    QPointer<TRotaryCalibrationView> cal(calibration);
    // The function looks the wait up at each call, so a later change of the edit counts. Once the
    // view is destroyed the QPointer is null and DefaultWaitMs is returned.
    device->setWaitSource([cal] { return cal ? cal->waitMs() : TCalibrationThread::DefaultWaitMs; });
    // The Tavo builder makes and adds its own page, while the calibration builder below is handed
    // one made here.
    BuildTavoTab(notebook);
    BuildCalibration3DTab(serviceTab(notebook, "ServiceCalibration3DTabSheet", QStringLiteral("Calibration3D")));
}

} // namespace zyl
