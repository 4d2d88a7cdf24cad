/*
 * Passes values between the controller and the widgets of the page. The getters read a widget at
 * the moment of the call, so the widgets themselves hold the state, and the digit count and its
 * limits live in dynamic properties of the digit selector. The show methods write the other way,
 * and those that refill or reselect a combo box block its signals so that a change made by the
 * program is not taken for the operator's choice. The event filter refits the reading's font and
 * turns clicks on the sensor labels into a signal. The recorder methods gather what is on display,
 * texts and units included, into one record.
 */
#include "app/pages/linear/linearview.h"

#include "app/pages/alignmentview.h"
#include "core/language.h"
#include "core/units.h"
#include "link/meteothread.h"
#include "ui/controls/display.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/realspinedit.h"
#include "ui/controls/storedvalue.h"

#include <QtCore/QEvent>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <initializer_list>

// What the linear view shows and what the operator entered in it; the
// building is in linearview.cpp.

namespace zyl {

namespace {

// Sets the visibility explicitly on each widget, which is the state recorderReadings() later asks
// for with isHidden(). The pointers are used unchecked, so the widgets must already be built.
void widoczne(std::initializer_list<QWidget*> w, bool widoczny)
{
    for (QWidget* x : w)
        x->setVisible(widoczny);
}

} // namespace

// ---------------------------------------------------------------- inputs

double TLinearView::startPoint() const
{
    return LinioweParametryPunktStartowyRealSpinEdit->Value();
}

int TLinearView::startPointDecimals() const
{
    return LinioweParametryPunktStartowyRealSpinEdit->Precision();
}

// The count is the "Tag" property last written by showDigits(). A property that was never set
// reads as 0, and the same holds for the two limits below.
int TLinearView::digits() const
{
    return LinioweWyswietlaczCyfryUpDown->property("Tag").toInt();
}

int TLinearView::digitsMin() const
{
    return LinioweWyswietlaczCyfryUpDown->property("minimum").toInt();
}

int TLinearView::digitsMax() const
{
    return LinioweWyswietlaczCyfryUpDown->property("maximum").toInt();
}

// Together with edycja() and wartosc() this maps a weather field to its check box, edit field and
// value label, so the three switches must stay in step. Material temperature leaves the switch and
// gets the final return, as would an enumerator added without a case of its own.
QCheckBox* TLinearView::pole(TWeatherField f) const
{
    switch (f) {
    case TWeatherField::Humidity: return LinioweWiWilgotnoscCheckBox;
    case TWeatherField::Pressure: return LinioweWiCisnienieCheckBox;
    case TWeatherField::AirTemperature: return LinioweWiTemperaturaPowietrzaCheckBox;
    case TWeatherField::MaterialTemperature: break;
    }
    return LinioweWiTemperaturaBazyCheckBox;
}

TOldRealSpinEdit* TLinearView::edycja(TWeatherField f) const
{
    switch (f) {
    case TWeatherField::Humidity: return LinioweWiWilgotnoscRealSpinEdit;
    case TWeatherField::Pressure: return LinioweWiCisnienieRealSpinEdit;
    case TWeatherField::AirTemperature: return LinioweWiTemperaturaPowietrzaRealSpinEdit;
    case TWeatherField::MaterialTemperature: break;
    }
    return LinioweWiTemperaturaBazyRealSpinEdit;
}

QLabel* TLinearView::wartosc(TWeatherField f) const
{
    switch (f) {
    case TWeatherField::Humidity: return LinioweWiWilgotnoscValueLabel;
    case TWeatherField::Pressure: return LinioweWiCisnienieValueLabel;
    case TWeatherField::AirTemperature: return LinioweWiTemperaturaPowietrzaValueLabel;
    case TWeatherField::MaterialTemperature: break;
    }
    return LinioweWiTemperaturaBazyValueLabel;
}

// Takes the value from the edit field whether or not showWeatherInput() has hidden it behind the
// measured value's label.
double TLinearView::weather(TWeatherField f) const
{
    return StoredValueOf(edycja(f), {});
}

// The index getters return the position in the list, or -1 when nothing is selected, so the order
// in which a list is filled is part of what the caller relies on.
int TLinearView::quantityIndex() const { return LiniowePomiarTypComboBox->currentIndex(); }
int TLinearView::axisIndex() const { return LiniowePomiarOsComboBox->currentIndex(); }
int TLinearView::resolutionIndex() const { return RodzielczoscComboBox->currentIndex(); }
int TLinearView::materialIndex() const { return LinioweMaterialTypComboBox->currentIndex(); }
double TLinearView::materialCoefficient() const { return LinioweMaterialRozszezalnoscRealSpinEdit->Value(); }
bool TLinearView::weatherBoxChecked(TWeatherField f) const { return pole(f)->isChecked(); }
bool TLinearView::excelChecked() const { return LinioweExcelSpeedButton->isChecked(); }
bool TLinearView::calcChecked() const { return LinioweCalcSpeedButton->isChecked(); }

// Compares page pointers rather than tab indices, so reordering the tabs does no harm. Any page
// other than the two tested counts as optics.
TLowerTab TLinearView::lowerTab() const
{
    QWidget* w = LiniowePageControl->currentWidget();
    if (w == LinioweXYTabSheet)
        return TLowerTab::Alignment;
    if (w == LinioweAkcelerometrTabSheet)
        return TLowerTab::Accelerometer;
    return TLowerTab::Optics;
}

bool TLinearView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == WyswietlaczGornyDispalyPanel && event->type() == QEvent::Resize) {
        // The font size follows the panel's height, so it is worked out again on each resize.
        // Returning false lets the panel handle the event as usual.
        refreshReadingFont();
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // A sensor k from 0 to 3 has three labels, its value, Bat and SignalImages entry, and a
        // release of any mouse button on one of them reports the same k. Returning true ends the
        // event here, so the label itself does not see it.
        for (int k = 0; k < 4; ++k) {
            const std::size_t i = std::size_t(k);
            if (watched == LinioweWiTemperaturaValueLabel[i] || watched == Bat[i] || watched == SignalImages[i]) {
                Q_EMIT sensorClicked(k);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- displays

void TLinearView::showPng(QLabel* obraz, const QString& nazwa)
{
    if (!obraz)
        return;
    // The name is kept on the label even when no picture shower has been set; in that case nothing
    // is drawn.
    obraz->setProperty("Obrazek", nazwa);
    if (m_pokazObraz)
        m_pokazObraz(obraz, nazwa);
}

void TLinearView::showLinkAvailable(bool system)
{
    LinioweRejestracjaButton->setEnabled(system);
    LinioweZerowanieButton->setEnabled(system);
}

void TLinearView::showMessage(const QString& text)
{
    LinioweKomunikatLabel->setText(text);
}

void TLinearView::showMessageBar(bool shown)
{
    LinioweKomunikatALProgressBar->setVisible(shown);
}

// The tab chosen here also decides which bar showSignalLevel() moves.
void TLinearView::showUpperTab(bool reading)
{
    LinioweGoraPageControl->setCurrentWidget(reading ? LiniowePomiarTabSheet : LinioweStatusTabSheet);
}

void TLinearView::showMenuCaption(const QString& caption)
{
    LinioweMenuButton->setText(caption);
}

// Refills the list with texts in the current language and selects `item` again. The positions are
// what quantityIndex() returns: 0 is distance, 3 velocity, 6 rotary. A new entry in the middle
// would shift the meaning of those after it.
void TLinearView::refreshQuantityList(int item)
{
    const QString d3 = L("InfoDyst3D", "Distance 3D");
    const QStringList teksty = {L("InfoDyst", "Distance"), d3, d3 + QStringLiteral(" ABS"),
                                L("InfoPred", "Velocity"), L("InfoKat", "Angle"), L("InfoWoll", "Wollaston"),
                                L("InfoRotary", "Rotary")};
    // Without the blocker the refill could report indices nobody chose: for item 4 the selection
    // can run through -1 after clear(), 0 after addItems() and then 4.
    const QSignalBlocker blok(LiniowePomiarTypComboBox);
    LiniowePomiarTypComboBox->clear();
    LiniowePomiarTypComboBox->addItems(teksty);
    // A negative item, meaning no selection, becomes the first entry.
    LiniowePomiarTypComboBox->setCurrentIndex(item < 0 ? 0 : item);
}

void TLinearView::showQuantity(bool rotary)
{
    LinioweWyswietlaczJednostkaButton->setEnabled(true);
    RotaryParamGroupBox->setVisible(rotary);
    LinioweRotaryBatteryInfoPanel->setVisible(rotary);
}

void TLinearView::showRotaryBattery(const QString& text)
{
    LinioweRotaryBatteryValueLabel->setText(text);
}

void TLinearView::showRotaryBatteryPicture(const QString& name)
{
    LinioweRotaryBatteryImage->setProperty("Obrazek", name);
    if (m_pokazObraz)
        m_pokazObraz(LinioweRotaryBatteryImage, name);
}

// The list has two entries for angular measurements and three otherwise, so an old index may not
// fit the new list and the selection goes back to 0. The combo box emits nothing meanwhile, so a
// caller that depends on the axis must read axisIndex() afterwards.
void TLinearView::showAxisList(bool angular)
{
    const QSignalBlocker b(LiniowePomiarOsComboBox);
    LiniowePomiarOsComboBox->clear();
    if (angular)
        LiniowePomiarOsComboBox->addItems({L("InfoOsPionowa", "Vertical"), L("InfoOsPozioma", "Horizontal")});
    else
        LiniowePomiarOsComboBox->addItems({L("InfoOsX", "X axis"), L("InfoOsY", "Y axis"), L("InfoOsZ", "Z axis")});
    LiniowePomiarOsComboBox->setCurrentIndex(0);
}

void TLinearView::enableAxisChoice(bool enabled)
{
    LiniowePomiarOsComboBox->setEnabled(enabled);
}

void TLinearView::showPicture(const QString& name)
{
    showPng(LiniowePomiarImage, name);
}

void TLinearView::showReading(double value)
{
    LinioweWyswietlaczDisplay->SetValue(value);
}

// Empties the displays without hiding them; recorderReadings() then finds them empty and marks
// their values as absent.
void TLinearView::clearReadings()
{
    for (TDisplay* d : {LinioweWyswietlaczDisplay, LinioweXDisplay, LinioweYDisplay})
        d->Clear();
}

void TLinearView::showReadingAngle(bool degreesMinutesSeconds)
{
    LinioweWyswietlaczDisplay->SetAngle(degreesMinutesSeconds);
}

void TLinearView::refreshReadingFont()
{
    QFont f = LinioweWyswietlaczDisplay->font();
    // The size is the panel's height plus 28 pixels, so a panel 100 high gives 128. The lower
    // bound of 1 is there because Qt does not accept a pixel size of zero or less.
    f.setPixelSize(std::max(1, WyswietlaczGornyDispalyPanel->height() + 28));
    LinioweWyswietlaczDisplay->setFont(f);
    // The digit count comes from the selector, so a resize keeps the number of decimals the
    // operator set.
    LinioweWyswietlaczDisplay->SetPrecision(digits());
}

void TLinearView::showTransverse(double x, double y)
{
    LinioweXDisplay->SetValue(x);
    LinioweYDisplay->SetValue(y);
}

void TLinearView::showTransverseDisplays(bool shown)
{
    widoczne({LinioweXDisplay, LinioweYDisplay, LinioweXLabel, LinioweYLabel, LinioweXLabel2, LinioweYLabel2}, shown);
}

void TLinearView::showTransverseQuality(bool shown)
{
    widoczne({LinioweSignalQuality3DMeasurementBeamALProgressBar, LinioweSignalQuality3DReferenceBeamALProgressBar,
              LinioweSignalQuality3DMeasurementBeamImage, LinioweSignalQuality3DReferenceBeamImage},
             shown);
}

void TLinearView::showTransversePrecision(int decimals)
{
    LinioweXDisplay->SetPrecision(decimals);
    LinioweYDisplay->SetPrecision(decimals);
}

void TLinearView::showTransverseUnit(const QString& unit)
{
    LinioweXLabel2->setText(unit);
    LinioweYLabel2->setText(unit);
}

// Only the bar on the upper tab in front is moved. The other keeps its last position until a level
// arrives while its own tab is shown.
void TLinearView::showSignalLevel(int level)
{
    TALProgressBar* bar = LinioweGoraPageControl->currentWidget() == LiniowePomiarTabSheet
                              ? LinioweWyswietlaczPoziomALProgressBar
                              : LinioweKomunikatALProgressBar;
    bar->SetPosition(level);
}

// Both bars get the same range, so a level means the same on either upper tab.
void TLinearView::showSignalLevelRange(int min, int max)
{
    for (TALProgressBar* bar : {LinioweWyswietlaczPoziomALProgressBar, LinioweKomunikatALProgressBar}) {
        bar->SetMax(max);
        bar->SetMin(min);
    }
}

void TLinearView::showSignalQuality3D(int measurementBeam, int referenceBeam)
{
    LinioweSignalQuality3DMeasurementBeamALProgressBar->SetPosition(measurementBeam);
    LinioweSignalQuality3DReferenceBeamALProgressBar->SetPosition(referenceBeam);
}

void TLinearView::showAccelerometer(const QString& tilt, const QString& rotation)
{
    LinioweNachylenieWartoscLabel->setText(tilt);
    LinioweObrotWartoscLabel->setText(rotation);
}

// Moves the limit only. The current count stays as it is until showDigits() is called.
void TLinearView::showDigitsMax(int max)
{
    LinioweWyswietlaczCyfryUpDown->setProperty("maximum", max);
}

// Keeps three things equal: the count digits() returns, the decimals of the reading and those of
// the start point. The number is taken as given, without comparing it with digitsMin() or
// digitsMax(), so the caller must pass one within them.
void TLinearView::showDigits(int tag)
{
    LinioweWyswietlaczCyfryUpDown->setProperty("Tag", tag);
    LinioweWyswietlaczDisplay->SetPrecision(tag);
    LinioweParametryPunktStartowyRealSpinEdit->SetPrecision(tag);
}

void TLinearView::showStartPoint(double value)
{
    LinioweParametryPunktStartowyRealSpinEdit->SetValue(value);
}

void TLinearView::showSign(bool plus)
{
    (plus ? LinioweParametryZnakPlusSpeedButton : LinioweParametryZnakMinusSpeedButton)->setChecked(true);
}

// The blocker keeps an index set by the program from being reported as a choice; an index of -1
// clears the selection.
void TLinearView::showResolution(int index)
{
    const QSignalBlocker b(RodzielczoscComboBox);
    RodzielczoscComboBox->setCurrentIndex(index);
}

void TLinearView::showAveraging(int index)
{
    const QSignalBlocker b(UsrednianieComboBox);
    UsrednianieComboBox->setCurrentIndex(index);
}

void TLinearView::enableAveraging(bool enabled)
{
    UsrednianieComboBox->setEnabled(enabled);
}

void TLinearView::showMaterial(int item, double coefficient, bool editable)
{
    {
        // The inner braces end the blocking once the index is set. The coefficient field is not
        // covered by it, so its own signals stay active.
        const QSignalBlocker b(LinioweMaterialTypComboBox);
        LinioweMaterialTypComboBox->setCurrentIndex(item);
    }
    LinioweMaterialRozszezalnoscRealSpinEdit->SetValue(coefficient);
    LinioweMaterialRozszezalnoscRealSpinEdit->setEnabled(editable);
}

// In Qt, setChecked() can emit toggled() but not clicked(), which is what separates this call from
// a click by the operator.
void TLinearView::checkWeather(TWeatherField f, bool checked)
{
    pole(f)->setChecked(checked);
}

// Exactly one of the two is shown: the label for a measured value, the edit field for a typed one.
// Neither loses its content, so a typed value is still there after switching back.
void TLinearView::showWeatherInput(TWeatherField f, bool measured)
{
    wartosc(f)->setVisible(measured);
    edycja(f)->setVisible(!measured);
}

// A sensor in use is black and plain, one not in use light grey and struck out. A k outside 0 to 3
// is ignored, because it would index past the array.
void TLinearView::styleSensor(int k, bool on)
{
    if (k < 0 || k > 3)
        return;
    QLabel* l = LinioweWiTemperaturaValueLabel[std::size_t(k)];
    QFont f = l->font();
    f.setStrikeOut(!on);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, on ? QColor(Qt::black) : QColor(192, 192, 192));
    l->setPalette(p);
}

void TLinearView::showPressureDecimals(int decimals)
{
    LinioweWiCisnienieRealSpinEdit->SetPrecision(decimals);
}

void TLinearView::enableSpreadsheets(bool excel, bool calc)
{
    LinioweExcelSpeedButton->setEnabled(excel);
    LinioweCalcSpeedButton->setEnabled(calc);
}

void TLinearView::checkExcel(bool on)
{
    LinioweExcelSpeedButton->setChecked(on);
}

void TLinearView::checkCalc(bool on)
{
    LinioweCalcSpeedButton->setChecked(on);
}

void TLinearView::setReadingColour(const QColor& c)
{
    LinioweWyswietlaczDisplay->SetFontColor(c);
}

QStringList TLinearView::weatherTexts() const
{
    return {LinioweWiTemperaturaValueLabel[1]->text(), LinioweWiTemperaturaValueLabel[2]->text(),
            LinioweWiTemperaturaValueLabel[3]->text(), LinioweWiTemperaturaPowietrzaValueLabel->text(),
            LinioweWiCisnienieValueLabel->text(),      LinioweWiWilgotnoscValueLabel->text()};
}

// Values and decimals are copied even from an empty display, so the reader must look at hasValue
// and hasTransverse first. The X display alone decides for the transverse pair, which works
// because the show and clear methods here treat X and Y together. isHidden() asks whether the
// display itself was hidden; isVisible() would also be false while the page or its tab is out of
// sight, and the transverse values would then drop out of the record.
TRecorderReadings TLinearView::recorderReadings() const
{
    TRecorderReadings r;
    r.value = LinioweWyswietlaczDisplay->Value();
    r.valueDecimals = LinioweWyswietlaczDisplay->Precision();
    r.hasValue = !LinioweWyswietlaczDisplay->IsEmpty();
    // The transverse displays are shown for the 3D distance only.
    r.hasTransverse = !LinioweXDisplay->isHidden() && !LinioweXDisplay->IsEmpty();
    r.x = LinioweXDisplay->Value();
    r.xDecimals = LinioweXDisplay->Precision();
    r.y = LinioweYDisplay->Value();
    r.yDecimals = LinioweYDisplay->Precision();
    r.humidity = LinioweWiWilgotnoscValueLabel->text();
    r.pressure = LinioweWiCisnienieValueLabel->text();
    r.airTemperature = LinioweWiTemperaturaPowietrzaValueLabel->text();
    // Sensor numbers match the array indices, so the label at index 0 is not part of the record.
    r.temperature1 = LinioweWiTemperaturaValueLabel[1]->text();
    r.temperature2 = LinioweWiTemperaturaValueLabel[2]->text();
    r.temperature3 = LinioweWiTemperaturaValueLabel[3]->text();
    r.units = recorderUnits();
    return r;
}

TRecorderUnits TLinearView::recorderUnits() const
{
    TRecorderUnits u;
    u.value = LinioweWyswietlaczJednostkaValueLabel->text();
    // The X label can stand for both axes because showTransverseUnit() writes the same text to
    // both.
    u.transverse = LinioweXLabel2->text();
    // The weather labels are written in the program's units (a "--" names none).
    u.pressure = CISNIENIE_UNIT_STRING[std::clamp(int(Cisnienie_Unit.load()), 0, 2)].toString();
    // The clamp keeps an unexpected unit number inside the table: 3 would be read as 1, the last
    // temperature unit.
    u.temperature = TEMPERATURA_UNIT_STRING[std::clamp(int(Temperatura_Unit.load()), 0, 1)].toString();
    return u;
}

// Labels are found by objectName anywhere below the page, and a name that matches none is skipped
// silently. Renaming a label therefore stops its updates without any error.
void TLinearView::showLiveWeather(const TWeatherDisplay& w)
{
    for (const TWeatherPicture& o : w.WeatherPictures) {
        if (auto* l = m_capturePage.findChild<QLabel*>(o.Nazwa))
            showPng(l, o.ResourceName);
    }
    for (const TWeatherLabel& e : w.WeatherLabels) {
        auto* l = m_capturePage.findChild<QLabel*>(e.Nazwa);
        if (!l)
            continue;
        l->setText(e.Tekst);
        // NoColour changes the text and leaves the colour as it was. The font is never touched
        // here, so a strike-out set by styleSensor() survives each update.
        if (e.Kolor != TWeatherColour::NoColour) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, e.Kolor == TWeatherColour::BlackColour ? QColor(Qt::black) : QColor(128, 128, 128));
            l->setPalette(p);
        }
    }
}

std::pair<TBeamXY, TBeamXY> TLinearView::drawBeams(const TDetectorXY& d)
{
    return m_alignment->Wyswietl(d);
}

void TLinearView::toggleAlignmentFullScreen()
{
    // The view is switched while the argument is evaluated, and the number it returns becomes the
    // button's image index, so picture and state change together.
    LinioweZoomPngBitBtn->setProperty("ImageIndex", m_alignment->ToggleFullScreen());
}

void TLinearView::markAlignment()
{
    m_alignment->Mark();
}

} // namespace zyl
