/*
 * Runs the dialog that collects the settings of a straightness run: type, point capture, optics,
 * end positions, base length, feed rate and time interval. AngularOpticsOn builds the form, calls
 * Prepare to fit it to the requested kind of run, shows it, and reads back the result and whether
 * to return to the menu. Position edits and optics presses go through RequirementsMet, which
 * updates the confirm picture and the prompt; ApplyImageClick repeats that check, then stores the
 * values and closes. Lengths are held in millimetres and converted only for display. The capture
 * method sits in the global StraightnessPointCaptureMethod, which the layouts and writeSettings
 * both read.
 */
#include "app/dialogs/straightnessparameters.h"

#include "app/config/radiogroup.h"
#include "app/dialogs/straightnessoptics.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/picturelibrary.h"
#include "core/capturemode.h"
#include "core/global.h"
#include "core/language.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/units.h"
#include "link/signalthread.h"
#include "ui/controls/realspinedit.h"
#include "ui/controls/storedvalue.h"
#include "ui/controls/widgetutil.h"
#include "ui/dialogs/smalldialogs.h"
#include "ui/localize.h"

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtCore/QTimer>

#include <algorithm>
#include <cmath>

namespace zyl {

// Read once, when the form is built, to pick the lower limit of the time interval. A change
// therefore reaches the next dialog opened, not one already on screen.
std::atomic<bool> ProstoliniowoscDynamiczne3D{false};


namespace {

// Length of one colour phase, so a full red and black cycle takes 600 ms.
constexpr int kBlinkMs = 300;
// How long the position warning stays up if nothing hides it sooner; the tooltip of the
// information sign uses the same time.
constexpr int kBalloonMs = 60000;
// Upper end of the base length slider in millimetres once FeedRateExit has run. It must stay above
// the minimum derived from the feed: at the highest feed, 10000 mm/min, that minimum is 167, so
// the range is not empty.
constexpr int kSliderMax = 200;
// In millimetres, whatever unit is shown; in inch mode it goes through fromMm before it becomes a
// limit of the edit.
constexpr double kBaseLengthMax = 99999.0;
// A run's start and end lie within 100 m either way of the zero.
constexpr double kPositionMax = 100000.0;

// Indexed here as 0 automatic, 1 time interval, 2 manual. The radio group lists the methods the
// other way round, so an index of one must not be used for the other.
const auto& kCaptureItems = kAcceptanceMenuItems;

// Text of a position edit as a number; 0 when it is not one. Either decimal
// separator is taken.
double positionOf(const QString& text)
{
    bool ok = false;
    double v = parseDouble(text, QLatin1Char('.'), &ok);
    if (!ok)
        v = parseDouble(text, QLatin1Char(','), &ok);
    // Text that parses to an infinity or NaN also counts as 0, so positionsDiffer compares finite
    // numbers only.
    return ok && std::isfinite(v) ? v : 0.0;
}

QWidget* newPanel(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Builds a number edit in a fixed order: precision and limits first, the value last, so that the
// starting value meets the final format and range. lo, hi and value are in the unit the edit
// shows.
TOldRealSpinEdit* newEdit(QWidget* parent, const char* name, int precision, double lo, double hi, double value)
{
    auto* e = new TOldRealSpinEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetPrecision(precision);
    // The feed rate and the period are kept whole: a fraction is rounded,
    // said, never cut off by the reader unseen.
    e->SetWholeNumbers(precision == 0);
    e->SetIncrement(1.0);
    e->SetMinValue(lo);
    e->SetMaxValue(hi);
    e->SetValue(value);
    return e;
}

// The button is checkable so that the button group can keep one of them down as the current
// choice.
QToolButton* newOpticsButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setCheckable(true);
    b->setMinimumSize(64, 48);
    return b;
}

// Sets two palette roles because line edits draw their text with Text and labels with WindowText,
// and both kinds of widget come through here. Starting from the widget's own palette keeps its
// other colours.
void setTextColour(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

// Turns an entry of the type list into the stored method. Both 3D entries give the same method;
// writeSettings keeps the difference between them in measurement3DWithInterferometer.
TProstoliniowosc_Metoda methodOfItem(int item)
{
    switch (item) {
    case kTypeWollaston:
        return _prost_wollaston;
    case kType3D:
    case kType3DAbs:
        return _prost_3d;
    case kTypePitch:
        return _prost_pitch;
    default:
        return _prost_katowa;
    }
}

} // namespace

// ---------------------------------------------------------------- creation

TStraightnessParametersForm::TStraightnessParametersForm(TMainForm& form, TStraightnessParametersHooks hooks,
                                                         QWidget* parent)
    : QDialog(parent), m_form(form), m_hooks(std::move(hooks))
{
    // Order matters in this constructor: widgets, then translation, then values, and the signal
    // connections last. Setting the values therefore runs none of the handlers, and where a
    // handler's effect is needed, as with the feed rate, it is called by hand.
    setObjectName(QStringLiteral("StraightnessParametersForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Straightness parameters"));

    // ------------------------------------------------ type list
    TopPanel = newPanel(this, "TopPanel");
    MeasurmentTypeComboBox = new QComboBox(TopPanel);
    MeasurmentTypeComboBox->setObjectName(QStringLiteral("MeasurmentTypeComboBox"));
    auto* top = new QHBoxLayout(TopPanel);
    top->addWidget(MeasurmentTypeComboBox, 1);

    PointCaptureRadioGroup =
        MakeRadioGroup(this, QStringLiteral("PointCaptureRadioGroup"), QStringLiteral("Point capture"),
                       {QStringLiteral("manual"), QStringLiteral("time interval"), QStringLiteral("automatic (CNC)")},
                       TRadioGroupLayout{3});

    // ------------------------------------------------ main panel, stacked in this order
    MainPanel = newPanel(this, "MainPanel");
    LaserHeadImage = NewLabel(MainPanel, "LaserHeadImage", QString());
    LaserHeadImage->setAlignment(Qt::AlignCenter);
    SelectOpticsConfLabel = NewLabel(MainPanel, "SelectOpticsConfLabel", QStringLiteral("select optics configuration"));
    SelectOpticsConfLabel->setAlignment(Qt::AlignCenter);
    QFont pogrubiona = SelectOpticsConfLabel->font();
    pogrubiona.setBold(true);
    SelectOpticsConfLabel->setFont(pogrubiona);

    OpticsConfigPanel = newPanel(MainPanel, "OpticsConfigPanel");
    LeftVX2SpeedButton = newOpticsButton(OpticsConfigPanel, "LeftVX2SpeedButton", QStringLiteral("VX2"));
    RightVX2SpeedButton = newOpticsButton(OpticsConfigPanel, "RightVX2SpeedButton", QStringLiteral("VX2"));
    QV1SpeedButton = newOpticsButton(OpticsConfigPanel, "QV1SpeedButton", QStringLiteral("QV1"));
    // The group's ids are the numbers kept in ProstoliniowoscTypKorekty: 1 for QV1, 2 for the left
    // VX2, 3 for the right VX2. pressOptics, OpticsDown and mapLineOptics rely on this match.
    m_optics = new QButtonGroup(this);
    m_optics->setExclusive(true);
    m_optics->addButton(QV1SpeedButton, 1);
    m_optics->addButton(LeftVX2SpeedButton, 2);
    m_optics->addButton(RightVX2SpeedButton, 3);
    // One button is down from the start, and an exclusive group does not let the operator release
    // it by clicking it again, so OpticsDown gives 3 until another choice is made.
    RightVX2SpeedButton->setChecked(true);
    SignCalibrationLabel = NewLabel(OpticsConfigPanel, "SignCalibrationLabel", QString());
    SignCalibrationLabel->setAlignment(Qt::AlignCenter);
    SignCalibrationPngBitBtn = new QToolButton(OpticsConfigPanel);
    SignCalibrationPngBitBtn->setObjectName(QStringLiteral("SignCalibrationPngBitBtn"));
    SignCalibrationPngBitBtn->setIconSize(QSize(32, 32));
    auto* znak = new QVBoxLayout;
    znak->addWidget(SignCalibrationLabel);
    znak->addWidget(SignCalibrationPngBitBtn, 0, Qt::AlignHCenter);
    auto* optyka = new QHBoxLayout(OpticsConfigPanel);
    optyka->addStretch(1);
    optyka->addWidget(LeftVX2SpeedButton);
    optyka->addWidget(RightVX2SpeedButton);
    optyka->addWidget(QV1SpeedButton);
    optyka->addStretch(1);
    optyka->addLayout(znak);

    StartEndPositionPanel = newPanel(MainPanel, "StartEndPositionPanel");
    StartPositionRealSpinEdit =
        newEdit(StartEndPositionPanel, "StartPositionRealSpinEdit", 1, -kPositionMax, kPositionMax, 0.0);
    EndPositionRealSpinEdit =
        newEdit(StartEndPositionPanel, "EndPositionRealSpinEdit", 1, -kPositionMax, kPositionMax, 0.0);
    StartPositionRealSpinEdit->SetMinus(true);
    EndPositionRealSpinEdit->SetMinus(true);
    StartUnitLabel = NewLabel(StartEndPositionPanel, "StartUnitLabel", QStringLiteral("mm"));
    EndUnitLabel = NewLabel(StartEndPositionPanel, "EndUnitLabel", QStringLiteral("mm"));
    auto* startLabel = NewLabel(StartEndPositionPanel, "StartPositionLabel", QStringLiteral("start position"));
    auto* endLabel = NewLabel(StartEndPositionPanel, "EndPositionLabel", QStringLiteral("end position"));
    startLabel->setBuddy(StartPositionRealSpinEdit);
    endLabel->setBuddy(EndPositionRealSpinEdit);
    auto* pozycje = new QGridLayout(StartEndPositionPanel);
    pozycje->addWidget(startLabel, 0, 0);
    pozycje->addWidget(StartPositionRealSpinEdit, 0, 1);
    pozycje->addWidget(StartUnitLabel, 0, 2);
    pozycje->addWidget(endLabel, 1, 0);
    pozycje->addWidget(EndPositionRealSpinEdit, 1, 1);
    pozycje->addWidget(EndUnitLabel, 1, 2);

    AutomaticPointCapturePanel = newPanel(MainPanel, "AutomaticPointCapturePanel");
    BaseLengthTrackBar = new QSlider(Qt::Horizontal, AutomaticPointCapturePanel);
    BaseLengthTrackBar->setObjectName(QStringLiteral("BaseLengthTrackBar"));
    // A provisional range. FeedRateExit replaces it with one that depends on the feed rate as soon
    // as automatic capture is in use.
    BaseLengthTrackBar->setRange(1, 500);
    BaseLengthTrackBar->setTickPosition(QSlider::TicksBelow);
    BaseLengthTrackBar->setTickInterval(100);
    BaseLengthValueLabel = NewLabel(AutomaticPointCapturePanel, "BaseLengthValueLabel", QStringLiteral("0"));
    FeedRateRealSpinEdit = newEdit(AutomaticPointCapturePanel, "FeedRateRealSpinEdit", 0, 60.0, 10000.0, 1000.0);
    FeedRateUnitLabel = NewLabel(AutomaticPointCapturePanel, "FeedRateUnitLabel", QStringLiteral("mm/min"));
    auto* feedLabel = NewLabel(AutomaticPointCapturePanel, "FeedRateLabel", QStringLiteral("feed rate"));
    feedLabel->setBuddy(FeedRateRealSpinEdit);
    auto* sliderLabel = NewLabel(AutomaticPointCapturePanel, "BaseLengthTrackBarLabel", QStringLiteral("base length [mm]"));
    auto* auto_ = new QGridLayout(AutomaticPointCapturePanel);
    auto_->addWidget(sliderLabel, 0, 0);
    auto_->addWidget(BaseLengthTrackBar, 0, 1);
    auto_->addWidget(BaseLengthValueLabel, 0, 2);
    auto_->addWidget(feedLabel, 1, 0);
    auto_->addWidget(FeedRateRealSpinEdit, 1, 1);
    auto_->addWidget(FeedRateUnitLabel, 1, 2);

    BaseLengthPanel = newPanel(MainPanel, "BaseLengthPanel");
    BaseLengthRealSpinEdit = newEdit(BaseLengthPanel, "BaseLengthRealSpinEdit", 1, 0.1, kBaseLengthMax, 100.0);
    BaseLengthUnitLabel = NewLabel(BaseLengthPanel, "BaseLengthUnitLabel", QStringLiteral("mm"));
    auto* baseLabel = NewLabel(BaseLengthPanel, "BaseLengthLabel", QStringLiteral("base length"));
    baseLabel->setBuddy(BaseLengthRealSpinEdit);
    auto* baza = new QHBoxLayout(BaseLengthPanel);
    baza->addWidget(baseLabel);
    baza->addWidget(BaseLengthRealSpinEdit, 1);
    baza->addWidget(BaseLengthUnitLabel);

    TimeIntervalPanel = newPanel(MainPanel, "TimeIntervalPanel");
    // Down to 0 while the service page's "dynamic 3d" box is ticked.
    TimeIntervalOldRealSpinEdit = newEdit(TimeIntervalPanel, "TimeIntervalOldRealSpinEdit", 0,
                                          ProstoliniowoscDynamiczne3D.load() ? 0.0 : 1.0, 3600.0, 2.0);
    auto* timeLabel = NewLabel(TimeIntervalPanel, "TimeIntervalLabel", QStringLiteral("time interval"));
    timeLabel->setBuddy(TimeIntervalOldRealSpinEdit);
    auto* czas = new QHBoxLayout(TimeIntervalPanel);
    czas->addWidget(timeLabel);
    czas->addWidget(TimeIntervalOldRealSpinEdit, 1);
    czas->addWidget(NewLabel(TimeIntervalPanel, "TimeIntervalUnitLabel", QStringLiteral("s")));

    auto* srodek = new QVBoxLayout(MainPanel);
    srodek->setSpacing(1);
    // The casts give the braced list a single element type, since labels and plain widgets are
    // mixed in it.
    for (QWidget* w : {static_cast<QWidget*>(LaserHeadImage), static_cast<QWidget*>(SelectOpticsConfLabel),
                       OpticsConfigPanel, StartEndPositionPanel, AutomaticPointCapturePanel, BaseLengthPanel,
                       TimeIntervalPanel})
        srodek->addWidget(w);

    BottomPanel = newPanel(this, "BottomPanel");
    Image = NewLabel(BottomPanel, "Image", QString());
    Image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    ApplyImage = new QToolButton(BottomPanel);
    ApplyImage->setObjectName(QStringLiteral("ApplyImage"));
    ApplyImage->setAutoRaise(true);
    auto* dol = new QHBoxLayout(BottomPanel);
    dol->addWidget(Image);
    dol->addWidget(ApplyImage);

    auto* glowny = new QVBoxLayout(this);
    glowny->addWidget(TopPanel);
    glowny->addWidget(PointCaptureRadioGroup);
    glowny->addWidget(MainPanel);
    glowny->addStretch(1);
    glowny->addWidget(BottomPanel);

    BlinkTimer = new QTimer(this);
    BlinkTimer->setObjectName(QStringLiteral("BlinkTimer"));
    BlinkTimer->setInterval(kBlinkMs);
    connect(BlinkTimer, &QTimer::timeout, this, [this] { BlinkTimerTimer(); });

    FBalloonHint = NewLabel(this, "BalloonHint", QString());
    FBalloonHint->setWordWrap(true);
    FBalloonHint->setFrameShape(QFrame::Box);
    FBalloonHint->setAutoFillBackground(true);
    {
        QPalette p = FBalloonHint->palette();
        p.setColor(QPalette::Window, QColor(0xff, 0xff, 0xe1));
        p.setColor(QPalette::WindowText, Qt::black);
        FBalloonHint->setPalette(p);
    }
    // Clicks pass through the warning and it takes no focus, so it does not interrupt typing in
    // the position edits.
    FBalloonHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    FBalloonHint->setFocusPolicy(Qt::NoFocus);
    // The warning has a place of its own in the bottom row, between the
    // information sign and the confirm button, kept while it is hidden: it
    // covers no field it asks for and the window does not change its size.
    {
        QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        sp.setRetainSizeWhenHidden(true);
        FBalloonHint->setSizePolicy(sp);
        // Index 1 lies after the information sign and before the confirm button. The layout also
        // makes the warning a child of BottomPanel, and the stretch gives it the width left over.
        static_cast<QBoxLayout*>(BottomPanel->layout())->insertWidget(1, FBalloonHint, 1);
    }
    FBalloonHint->hide();
    m_balloonTimer = new QTimer(this);
    m_balloonTimer->setSingleShot(true);
    m_balloonTimer->setInterval(kBalloonMs);
    connect(m_balloonTimer, &QTimer::timeout, this, [this] { hideBalloon(); });

    // Must come before the unit labels and the warning texts are set below; those later texts are
    // then the ones that remain.
    WczytajJezyk(this);

    // ------------------------------------------------ values
    setApplyPicture();
    const QString opis3D = WyswietlString(QStringLiteral("Info3D"), QStringLiteral("3D"));
    // The entries must stay in the order of the kType constants, because the list's current index
    // is compared with them directly.
    MeasurmentTypeComboBox->addItems({WyswietlString(QStringLiteral("InfoKatowa"), QStringLiteral("Angular")),
                                      WyswietlString(QStringLiteral("InfoWoll"), QStringLiteral("Wollaston")), opis3D,
                                      WyswietlString(QStringLiteral("InfoPitch"), QStringLiteral("Pitch/yaw")),
                                      opis3D + QStringLiteral(" ABS")});
    // No type is chosen until Prepare picks one. An index of -1 makes applyLayout leave the panels
    // alone and writeSettings keep the stored method.
    MeasurmentTypeComboBox->setCurrentIndex(-1);
    SetRadioGroupIndex(PointCaptureRadioGroup, _spcm_manual);
    WyswietlPNG(LaserHeadImage, QStringLiteral("3D_ABS_X"));
    LaserHeadImage->hide();
    setTextColour(SelectOpticsConfLabel, m_ready ? Qt::black : Qt::red);

    const TDystans_Unit u = Dystans_Unit.load();
    // Micrometres are treated as metric, so the dialog shows millimetres for them; any other unit
    // that is not millimetres gives inches.
    m_inches = u != _mm && u != _um;
    const QString jednostka = m_inches ? QStringLiteral("inch") : QStringLiteral("mm");
    StartUnitLabel->setText(jednostka);
    EndUnitLabel->setText(jednostka);
    BaseLengthUnitLabel->setText(jednostka);
    FeedRateUnitLabel->setText(DystUnitText(_mm_min));
    if (m_inches) {
        // A tenth of an inch is too coarse for a base length or a position.
        for (TOldRealSpinEdit* e : {StartPositionRealSpinEdit, EndPositionRealSpinEdit, BaseLengthRealSpinEdit})
            e->SetPrecision(3);
        // The range in inches before the lengths are shown: a tenth of a
        // millimetre must not meet a minimum of a tenth of an inch.
        BaseLengthRealSpinEdit->SetMinValue(fromMm(0.1));
        BaseLengthRealSpinEdit->SetMaxValue(fromMm(kBaseLengthMax));
        // The position limits are also converted before showMm fills the edits, so the values are
        // shown against limits in the same unit.
        for (TOldRealSpinEdit* e : {StartPositionRealSpinEdit, EndPositionRealSpinEdit}) {
            e->SetMinValue(fromMm(-kPositionMax));
            e->SetMaxValue(fromMm(kPositionMax));
        }
    }
    showMm(StartPositionRealSpinEdit, StraightnessDistanceCoordinate.StartPosition);
    showMm(EndPositionRealSpinEdit, StraightnessDistanceCoordinate.EndPosition);
    showMm(BaseLengthRealSpinEdit, m_form.Dlugosc_Podstawka);

    QAction* automatyczne = m_form.menuItem(QString::fromLatin1(kCaptureItems[0]));
    // A menu item that is not found counts as not checked, and the dialog then starts with the
    // plain minimum of 0.1 mm.
    if (automatyczne && automatyczne->isChecked()) {
        BaseLengthTrackBar->setValue(sliderMm(m_form.Dlugosc_Podstawka));
        FeedRateRealSpinEdit->SetMaxValue(10000.0);
        FeedRateRealSpinEdit->SetValue(m_form.Predkosc_Posuwu);
        // The feed is per minute, so dividing by 60 gives the travel in one second, rounded up to
        // a whole millimetre. At 1000 mm/min this is 16.67, so the minimum becomes 17 mm.
        BaseLengthRealSpinEdit->SetMinValue(fromMm(std::ceil(m_form.Predkosc_Posuwu / 60.0)));
        // Narrows the slider range, which can move the slider: a base length of 350 mm ends at
        // 200, and one of 5 mm at a feed of 1000 ends at 17. The next call copies the result to
        // the label and the edit, since the slider's signal is not connected yet.
        FeedRateExit();
        BaseLengthTrackBarChange();
    } else {
        BaseLengthRealSpinEdit->SetMinValue(fromMm(0.1));
    }
    TimeIntervalOldRealSpinEdit->SetValue(ProgramSettings().ProstoliniowoscPomiarCzasRealSpinEdit);

    const QString ostrzezenie = WyswietlString(QStringLiteral("ProstSetParamWarning"),
                                               QStringLiteral("Enter the start and the end position of the run."));
    FBalloonHint->setText(ostrzezenie);
    Image->setToolTip(ostrzezenie);
    Image->setToolTipDuration(kBalloonMs);
    // Holds for any way of closing the dialog except a completed ApplyImageClick, which clears it
    // just before done().
    m_goToMenu = true;
    SignCalibrationLabel->setText(WyswietlString(QStringLiteral("SignCalibration"), QStringLiteral("sign calibration")));
    showSignCalibrationStatus();

    // ------------------------------------------------ operator
    connect(RadioGroupIds(PointCaptureRadioGroup), &QButtonGroup::idClicked, this,
            [this](int item) { PointCaptureRadioGroupClick(item); });
    // activated, like idClicked, comes only from the operator's own choice. Code that changes the
    // list or the buttons has to call the matching handler itself, as Prepare and pressOptics do.
    connect(MeasurmentTypeComboBox, &QComboBox::activated, this, [this] { MeasurmentTypeComboBoxChange(); });
    // Unlike the signals above, valueChanged also follows changes made by code, so moving the
    // slider or narrowing its range carries the new value into the base length edit.
    connect(BaseLengthTrackBar, &QSlider::valueChanged, this, [this] { BaseLengthTrackBarChange(); });
    // The feed takes effect on leaving the edit or on a step of its arrows, not while digits are
    // typed; otherwise a half-typed number would already shift the slider range.
    connect(FeedRateRealSpinEdit, &TCustomRealSpinEdit::Exit, this, [this] { FeedRateExit(); });
    connect(FeedRateRealSpinEdit, &TCustomRealSpinEdit::UpDownChange, this, [this] { FeedRateExit(); });
    connect(m_optics, &QButtonGroup::idClicked, this, [this](int id) { OpticsButtonClick(id); });
    connect(StartPositionRealSpinEdit, &QLineEdit::textChanged, this, [this] { PositionChange(); });
    connect(EndPositionRealSpinEdit, &QLineEdit::textChanged, this, [this] { PositionChange(); });
    connect(SignCalibrationPngBitBtn, &QToolButton::clicked, this, [this] { SignCalibrationPngBitBtnClick(); });
    connect(ApplyImage, &QToolButton::clicked, this, [this] { ApplyImageClick(); });
    ConfirmOnEnter(this, ApplyImage);
}

TStraightnessParametersForm::~TStraightnessParametersForm()
{
    BlinkTimer->stop();
    hideBalloon();
}

// ---------------------------------------------------------------- preparing

void TStraightnessParametersForm::Prepare(int typ)
{
    // A kind outside the known range is pulled to the nearest end, so the code below works with a
    // valid one.
    m_typ = std::clamp(typ, int(kStraightnessDialogDynamic), int(kStraightnessDialog3DAbs));

    auto zaznaczone = [this](int i) {
        QAction* a = m_form.menuItem(QString::fromLatin1(kCaptureItems[i]));
        return a && a->isChecked();
    };
    // Automatic is looked at first, then manual. Time interval is what remains, also when none of
    // the menu items is checked or found.
    const int metoda = zaznaczone(0) ? _spcm_automatic : zaznaczone(2) ? _spcm_manual : _spcm_time_interval;
    SetRadioGroupIndex(PointCaptureRadioGroup, metoda);
    if (metoda != _spcm_manual)
        PointCaptureRadioGroupClick(metoda);

    int item = -1;
    switch (m_typ) {
    case kStraightnessDialogAngular:
        // Angular and pitch share one kind of dialog, and the stored method decides between them:
        // anything other than _prost_katowa opens as pitch, even a stored 3D or Wollaston method.
        item = ProgramSettings().Prostoliniowosc_Metoda != _prost_katowa ? kTypePitch : kTypeAngular;
        break;
    case kStraightnessDialogWollaston:
        item = kTypeWollaston;
        break;
    case kStraightnessDialog3D:
        item = kType3D;
        break;
    case kStraightnessDialog3DAbs:
        item = kType3DAbs;
        break;
    default:
        break;
    }
    // A dynamic run and a map's line arrive here with -1, because their type is not chosen from
    // the list.
    MeasurmentTypeComboBox->setCurrentIndex(item);
    // Changing the index in code does not raise activated, so the layout is run by hand. It has to
    // precede the check that follows, since positionsDiffer depends on which panels are shown.
    MeasurmentTypeComboBoxChange();
    setApplyPicture();
}

void TStraightnessParametersForm::PointCaptureRadioGroupClick(int item)
{
    if (item < _spcm_manual || item > _spcm_automatic)
        return;
    // Stored at once rather than on acceptance, because applyLayout and writeSettings take the
    // method from here and not from the radio group.
    StraightnessPointCaptureMethod = static_cast<TStraightnessPointCaptureMethod>(item);
    if (StraightnessPointCaptureMethod == _spcm_automatic) {
        // The base length in the edit becomes the slider's value in whole millimetres. If that
        // moves the slider, its signal writes the rounded number back, so 25.4 mm becomes 25.
        BaseLengthTrackBar->setValue(sliderMm(mmOf(BaseLengthRealSpinEdit)));
        FeedRateRealSpinEdit->SetMaxValue(10000.0);
        // The feed starts again from the value stored in the main form, and FeedRateExit then
        // derives the slider range from it.
        FeedRateRealSpinEdit->SetValue(m_form.Predkosc_Posuwu);
        BaseLengthRealSpinEdit->SetMinValue(fromMm(std::ceil(m_form.Predkosc_Posuwu / 60.0)));
        FeedRateExit();
    } else {
        BaseLengthRealSpinEdit->SetMinValue(fromMm(0.1));
    }
    // Last, because the layout reads the method set above and may replace the minimum base length:
    // both 3D types set it to 1 mm.
    MeasurmentTypeComboBoxChange();
}

void TStraightnessParametersForm::MeasurmentTypeComboBoxChange()
{
    // The size is worked out from the panels that are shown, so the layout has to come first.
    applyLayout();
    sizeDialog();
}

void TStraightnessParametersForm::FeedRateExit()
{
    TOldRealSpinEdit* e = FeedRateRealSpinEdit;
    const double posuw = e->CheckValue(e->Value());
    // At the set feed a step then takes at least one second.
    const int minimum = std::clamp(int(std::ceil(posuw / 60.0)), 1, kSliderMax);
    // The slider and the edit get the same lower limit. A feed of 60 gives 1 mm, 1000 gives 17 and
    // 10000 gives 167. Qt moves a slider value outside the new range to its nearest end, and the
    // valueChanged signal then updates the edit.
    BaseLengthTrackBar->setRange(minimum, kSliderMax);
    BaseLengthRealSpinEdit->SetMinValue(fromMm(minimum));
}

void TStraightnessParametersForm::BaseLengthTrackBarChange()
{
    // The slider and its label count whole millimetres even when the edit shows inches: a position
    // of 100 appears as 100 in the label and as 3.937 in the edit.
    const int v = BaseLengthTrackBar->value();
    BaseLengthValueLabel->setText(QString::number(v));
    showMm(BaseLengthRealSpinEdit, v);
}

// ---------------------------------------------------------------- layouts

void TStraightnessParametersForm::setPanels(bool typeList, bool capture, bool laser, bool opticsShown,
                                            bool startEnd)
{
    TopPanel->setVisible(typeList);
    PointCaptureRadioGroup->setVisible(capture);
    LaserHeadImage->setVisible(laser);
    SelectOpticsConfLabel->setVisible(opticsShown);
    OpticsConfigPanel->setVisible(opticsShown);
    StartEndPositionPanel->setVisible(startEnd);
}

// The first two panels follow the arguments, because the types treat automatic capture
// differently. The time interval panel depends on the stored method alone.
void TStraightnessParametersForm::showCapturePanels(bool automatic, bool baseLength)
{
    AutomaticPointCapturePanel->setVisible(automatic);
    BaseLengthPanel->setVisible(baseLength);
    TimeIntervalPanel->setVisible(StraightnessPointCaptureMethod == _spcm_time_interval);
}

void TStraightnessParametersForm::applyAngularLayout()
{
    const bool poziomica = IsTiltorConnected.load();
    if (poziomica) {
        // The level gives angles only point by point, and it is a QV1 mount.
        SetRadioGroupIndex(PointCaptureRadioGroup, _spcm_manual);
        StraightnessPointCaptureMethod = _spcm_manual;
        BaseLengthRealSpinEdit->SetMinValue(fromMm(0.1));
        // With the level the optics panel is hidden, so ApplyImageClick stores no optics of its
        // own: this 1, the QV1, stays in place and the dialog closes as accepted.
        ProstoliniowoscTypKorekty.store(1);
    }
    TopPanel->setVisible(true);
    PointCaptureRadioGroup->setVisible(!poziomica);
    LaserHeadImage->setVisible(false);
    SelectOpticsConfLabel->setVisible(!poziomica);
    OpticsConfigPanel->setVisible(!poziomica);
    StartEndPositionPanel->setVisible(true);
    const bool automatic = StraightnessPointCaptureMethod == _spcm_automatic;
    showCapturePanels(automatic, !automatic);
    // Done after the panels are set, because pressing a button runs RequirementsMet, which looks
    // at what is shown.
    if (!poziomica)
        pressOptics(ProstoliniowoscTypKorekty.load());
}

void TStraightnessParametersForm::applyLayout()
{
    const bool automatic = StraightnessPointCaptureMethod == _spcm_automatic;
    // A dynamic run asks for optics alone. The optics panel and its prompt are not touched here
    // and stay visible.
    if (m_typ == kStraightnessDialogDynamic) {
        TopPanel->setVisible(false);
        PointCaptureRadioGroup->setVisible(false);
        LaserHeadImage->setVisible(false);
        StartEndPositionPanel->setVisible(false);
        AutomaticPointCapturePanel->setVisible(false);
        BaseLengthPanel->setVisible(false);
        TimeIntervalPanel->setVisible(false);
        return;
    }
    if (m_typ == kStraightnessDialogFlatnessLine) {
        // The map's method is fixed: no type list. The level measures a map's
        // line as it measures any angular run.
        if (IsTiltorConnected.load()) {
            // The angular layout shows the type list, so it has to be hidden again afterwards.
            applyAngularLayout();
            TopPanel->setVisible(false);
            return;
        }
        TopPanel->setVisible(false);
        PointCaptureRadioGroup->setVisible(true);
        LaserHeadImage->setVisible(false);
        SelectOpticsConfLabel->setVisible(true);
        OpticsConfigPanel->setVisible(true);
        StartEndPositionPanel->setVisible(true);
        showCapturePanels(automatic, !automatic);
        // The list holds at least one entry in either case, which is what makes front() below
        // valid.
        const std::vector<int> oferowane = mapLineOptics();
        for (int typ : {1, 2, 3})
            m_optics->button(typ)->setVisible(std::find(oferowane.begin(), oferowane.end(), typ) != oferowane.end());
        // The optics the page is set to when offered, else the first offered;
        // laid out again (another capture method), the operator's choice.
        const int typ = m_liniaOptykaWybrana ? OpticsDown() : ProstoliniowoscTypKorekty.load();
        // On a map's first line the offer is {3, 1}: a stored 2 is not in it, so 3 is pressed,
        // while a stored 1 is kept.
        pressOptics(std::find(oferowane.begin(), oferowane.end(), typ) != oferowane.end() ? typ : oferowane.front());
        // From here on the pressed button counts, not the stored type, so switching the capture
        // method does not undo the operator's choice.
        m_liniaOptykaWybrana = true;
        return;
    }
    switch (MeasurmentTypeComboBox->currentIndex()) {
    case kTypeAngular:
    case kTypePitch:
        applyAngularLayout();
        break;
    case kTypeWollaston:
        // The position panel keeps its present state. isVisibleTo tells whether it would show
        // together with the dialog, so the answer also holds while the window is not on screen.
        setPanels(true, true, false, false, StartEndPositionPanel->isVisibleTo(this));
        showCapturePanels(automatic, !automatic);
        break;
    case kType3D:
    case kType3DAbs: {
        const bool abs = MeasurmentTypeComboBox->currentIndex() == kType3DAbs;
        setPanels(true, true, abs, false, StartEndPositionPanel->isVisibleTo(this));
        // The slider and feed panel is not used for 3D. The base length edit stays visible in
        // automatic capture too and gives way only to the time interval.
        showCapturePanels(false, StraightnessPointCaptureMethod != _spcm_time_interval);
        BaseLengthRealSpinEdit->SetMinValue(fromMm(1.0));
        BaseLengthRealSpinEdit->SetMaxValue(fromMm(kBaseLengthMax));
        break;
    }
    default:
        break;
    }
}

std::vector<int> TStraightnessParametersForm::mapLineOptics() const
{
    // All lines of a map share one optics: once another line is measured,
    // only the map's own (0, automatic, is measured on the right VX2).
    const TCykl& c = m_form.Cykl;
    // The line now displayed is skipped, so measuring a map's only line again leaves its optics
    // open. A cycle without points does not count as measured.
    for (int i = 0; i < c.Count(); ++i)
        if (i != m_form.Cykl_Wyswietlany && !c[i].Punkt.isEmpty()) {
            const int mapy = m_form.MapaPlaskosciTypKorekty;
            // Yields a list with one element: a map value of 1, 2 or 3 is returned as it is, and
            // anything else becomes 3.
            return {mapy >= 1 && mapy <= 3 ? mapy : 3};
        }
    // The first line gives the map its optics: the right VX2 or a QV1.
    return {3, 1};
}

// Presses a button as if the operator had clicked it. A number outside 1 to 3, such as 0, leaves
// the current choice untouched.
void TStraightnessParametersForm::pressOptics(int typKorekty)
{
    QAbstractButton* b = typKorekty >= 1 && typKorekty <= 3 ? m_optics->button(typKorekty) : nullptr;
    if (!b)
        return;
    // Checked before the handler runs, because RequirementsMet reads the button that is down;
    // setChecked alone does not raise idClicked.
    b->setChecked(true);
    OpticsButtonClick(typKorekty);
}

void TStraightnessParametersForm::sizeDialog()
{
    // Panels shown or hidden while the window is not on screen leave the
    // layouts unaware: the heights are summed afresh.
    for (QWidget* w : {MainPanel, OpticsConfigPanel, static_cast<QWidget*>(this)}) {
        if (QLayout* l = w->layout()) {
            l->invalidate();
            l->activate();
        }
    }
    adjustSize();
    // The window is at least as wide as its title.
    if (width() < TitleWidth(this))
        resize(TitleWidth(this), height());
    // Dynamic runs and map lines get a fixed height, but not less than their contents need: a map
    // line whose contents need 610 pixels gets 610, not 550. Other kinds keep the height from
    // adjustSize.
    int wysokosc = 0;
    if (m_typ == kStraightnessDialogDynamic)
        wysokosc = 300;
    else if (m_typ == kStraightnessDialogFlatnessLine)
        wysokosc = 550;
    if (wysokosc > 0)
        resize(width(), std::max(wysokosc, minimumSizeHint().height()));
}

// ---------------------------------------------------------------- requirements

bool TStraightnessParametersForm::shown(const QWidget* w) const { return w->isVisibleTo(this); }

// Tells whether the run has a length. A hidden position panel gives false, so a kind that depends
// on this check cannot be confirmed without the panel.
bool TStraightnessParametersForm::positionsDiffer() const
{
    if (!shown(StartEndPositionPanel))
        return false;
    // The text is read rather than the edit's value, so the answer follows each keystroke. Empty
    // or unreadable text counts as 0 and equals a typed 0.
    const double a = positionOf(StartPositionRealSpinEdit->text());
    const double b = positionOf(EndPositionRealSpinEdit->text());
    // The tolerance grows with the smaller of the two numbers and has a floor for values near
    // zero. At 100000 it is 1e-7, so a difference of 0.1 still counts, while 10 and 10.0 are
    // equal.
    const double tolerancja = std::max(1e-12 * std::min(std::fabs(a), std::fabs(b)), 1e-12);
    return std::fabs(a - b) > tolerancja;
}

int TStraightnessParametersForm::OpticsDown() const
{
    const int id = m_optics->checkedId();
    // checkedId gives -1 when no button is down; callers get 0 for that.
    return id >= 1 && id <= 3 ? id : 0;
}

// Decides whether the dialog may be confirmed and refreshes what depends on it: the confirm
// picture, m_ready and the colour of the prompt. It is called after each position or optics change
// and again on confirmation.
bool TStraightnessParametersForm::RequirementsMet()
{
    bool ok = false;
    switch (m_typ) {
    case kStraightnessDialogDynamic:
        ok = OpticsDown() != 0;
        break;
    case kStraightnessDialogFlatnessLine: {
        // With the level no optics are chosen: it is a QV1.
        const std::vector<int> oferowane = mapLineOptics();
        // With the optics panel hidden only the positions count. Otherwise the pressed button must
        // also be among the optics the map still offers.
        ok = positionsDiffer()
             && (!shown(OpticsConfigPanel)
                 || std::find(oferowane.begin(), oferowane.end(), OpticsDown()) != oferowane.end());
        break;
    }
    case kStraightnessDialogWollaston:
        ok = positionsDiffer() && OpticsDown() != 0;
        break;
    default:
        // Angular and 3D runs need only two different positions here. Where the optics panel is
        // shown, ApplyImageClick checks separately that a button is down.
        ok = positionsDiffer();
        break;
    }
    ShowApplyPicture(ApplyImage, ok);
    // The prompt asks for attention only while something is still missing.
    m_ready = ok && OpticsDown() != 0;
    // While the blinking runs, the timer decides the colours, and setting one here would disturb
    // its phase.
    if (!BlinkTimer->isActive())
        setTextColour(SelectOpticsConfLabel, m_ready ? Qt::black : Qt::red);
    return ok;
}

void TStraightnessParametersForm::setApplyPicture() { RequirementsMet(); }

// ---------------------------------------------------------------- operator

void TStraightnessParametersForm::OpticsButtonClick(int)
{
    // The check comes first because stopBlink paints the prompt from m_ready, which the check has
    // just updated.
    RequirementsMet();
    stopBlink();
}

void TStraightnessParametersForm::PositionChange()
{
    // Runs on each change of the text, so the first keystroke already ends the blinking and
    // removes the warning, even if the positions are still equal.
    RequirementsMet();
    stopBlink();
    hideBalloon();
}

void TStraightnessParametersForm::showSignCalibrationStatus()
{
    // The first-run flag takes precedence: while it is set the error picture is shown even if a
    // sign is already known.
    const QString nazwa = ProstoliniowoscPierwszeUruchomienie                ? QStringLiteral("StatusError")
                          : ProstoliniowoscCalibrationSign != _scs_undefined ? QStringLiteral("StatusOK")
                                                                              : QStringLiteral("StatusUndefined");
    SetPngIcon(SignCalibrationPngBitBtn, nazwa);
    // Keeps the picture's name on the button, since it cannot be read back from the icon.
    SignCalibrationPngBitBtn->setProperty("picture", nazwa);
}

void TStraightnessParametersForm::SignCalibrationPngBitBtnClick()
{
    // The calibration reads raw angles: the measured quantity and the method
    // are angular for its duration only.
    const TTyp_Pomiar typ = Typ_Pomiar.load();
    // A reference, so the assignment below changes the program settings themselves; the copy on
    // the next line is what puts the old method back.
    TProstoliniowosc_Metoda& metoda = ProgramSettings().Prostoliniowosc_Metoda;
    const TProstoliniowosc_Metoda staraMetoda = metoda;
    Typ_Pomiar.store(_kat);
    metoda = _prost_pitch;
    try {
        // The hook goes first, then the main form's commands if there are any. Only the last way
        // is run directly from here, and then its result has to be stored as the sign.
        if (m_hooks.signCalibration)
            m_hooks.signCalibration();
        else if (TMenuCommands* p = m_form.polecenia())
            p->StraightnessSignCalibrationPngBitBtnClick();
        else
            ProstoliniowoscCalibrationSign = StraightnessSignCalibrationOn(this);
    } catch (const std::exception& e) {
        logCaught(zylApp(), "sign calibration", e);
    }
    // Placed after the try block so that the old values also return when the calibration ends in a
    // caught exception.
    Typ_Pomiar.store(typ);
    metoda = staraMetoda;
    showSignCalibrationStatus();
}

// ---------------------------------------------------------------- blinking and balloon

bool TStraightnessParametersForm::Blinking() const { return BlinkTimer->isActive(); }

// The two prompts alternate: in the red phase the positions are red and the optics prompt black,
// and in the other phase the reverse. When m_ready is set the optics prompt stays black
// throughout.
void TStraightnessParametersForm::setBlinkColours(bool red)
{
    const QColor pozycja = red ? Qt::red : Qt::black;
    setTextColour(StartPositionRealSpinEdit, pozycja);
    setTextColour(EndPositionRealSpinEdit, pozycja);
    setTextColour(SelectOpticsConfLabel, red || m_ready ? Qt::black : Qt::red);
}

void TStraightnessParametersForm::startBlink()
{
    // Starting a running timer would begin its interval again, so repeated confirm clicks would
    // hold up the next colour change.
    if (!BlinkTimer->isActive())
        BlinkTimer->start();
}

void TStraightnessParametersForm::stopBlink()
{
    BlinkTimer->stop();
    // Resetting the phase lets the next blinking begin with red, and the call below leaves the
    // widgets in their resting colours.
    m_blinkRed = false;
    setBlinkColours(false);
}

void TStraightnessParametersForm::BlinkTimerTimer()
{
    m_blinkRed = !m_blinkRed;
    setBlinkColours(m_blinkRed);
}

bool TStraightnessParametersForm::BalloonShown() const { return FBalloonHint->isVisibleTo(this); }

void TStraightnessParametersForm::showBalloon()
{
    FBalloonHint->show();
    // Starting the timer again gives a repeated warning its full minute.
    m_balloonTimer->start();
}

void TStraightnessParametersForm::hideBalloon()
{
    // Stopped so that an old timeout cannot take down a warning shown later.
    m_balloonTimer->stop();
    FBalloonHint->hide();
}

// ---------------------------------------------------------------- accept

double TStraightnessParametersForm::toMm(double v) const { return m_inches ? Dyst_inch_mm(v) : v; }

double TStraightnessParametersForm::fromMm(double v) const { return m_inches ? Dyst_mm_inch(v) : v; }

// Hands over the exact millimetres together with the displayed number. This matters in inches: 100
// mm shows as 3.937, which converted back would be only 99.9998 mm.
void TStraightnessParametersForm::showMm(TOldRealSpinEdit* e, double mm) { ShowStoredValue(e, mm, fromMm(mm)); }

// The inverse of showMm: a number the operator has not changed gives back the stored millimetres,
// and a changed one is converted from the displayed unit.
double TStraightnessParametersForm::mmOf(TOldRealSpinEdit* e) const
{
    return StoredValueOf(e, [this](double v) { return toMm(v); });
}

int TStraightnessParametersForm::sliderMm(double mm) const
{
    // A base length shown to the edit's last digit may lie up to half of it
    // below the whole millimetre it shows (a whole millimetre typed in
    // inches, a length kept from such a reading): that millimetre is meant,
    // not the one under it.
    const double halfDigit = 0.5 * std::pow(10.0, -BaseLengthRealSpinEdit->Precision());
    // In inches with three decimals the half digit is 0.0005 inch, or 0.0127 mm: 3.937 inch is
    // 99.9998 mm, the sum 100.0125 and the result 100, where plain truncation gives 99. In
    // millimetres with one decimal, 99.9 becomes 99.95 and stays 99.
    return int(std::trunc(mm + toMm(halfDigit)));
}

void TStraightnessParametersForm::writeSettings()
{
    auto wartosc = [](TOldRealSpinEdit* e) { return e->CheckValue(e->Value()); };
    // A number left as the dialog showed it keeps its millimetres exactly.
    const double start = mmOf(StartPositionRealSpinEdit);
    const double koniec = mmOf(EndPositionRealSpinEdit);
    const double baza = mmOf(BaseLengthRealSpinEdit);
    TSettingsValues& s = ProgramSettings();

    StraightnessDistanceCoordinate.StartPosition = start;
    StraightnessDistanceCoordinate.EndPosition = koniec;
    // The base length and the run's step go together, as Edit > Base length
    // sets them.
    UstawDlugoscPodstawki(baza);
    old_dlugosc_podstawki_wczytaj_plik = baza;
    s.Dystans_Punkt_Startowy = start;
    Dystans_Punkt_Startowy.store(start);
    s.ProstoliniowoscPomiarCzasRealSpinEdit = wartosc(TimeIntervalOldRealSpinEdit);
    // The edit allows 60 to 10000 and keeps whole numbers, so the conversion to an integer loses
    // nothing and fits the type.
    m_form.Predkosc_Posuwu = static_cast<std::int32_t>(std::trunc(wartosc(FeedRateRealSpinEdit)));

    const char* pozycja = StraightnessPointCaptureMethod == _spcm_automatic       ? kCaptureItems[0]
                          : StraightnessPointCaptureMethod == _spcm_time_interval ? kCaptureItems[1]
                                                                                  : kCaptureItems[2];
    if (QAction* a = m_form.menuItem(QString::fromLatin1(pozycja))) {
        // Only a checkable action can be checked, hence the order. Prepare reads these menu items
        // the next time the dialog opens.
        a->setCheckable(true);
        a->setChecked(true);
    }
    // Exactly one of the three flags is true for a valid method, matching the menu item checked
    // above.
    s.AutomatyczneZaliczenieMenuItem = StraightnessPointCaptureMethod == _spcm_automatic;
    s.CzasoweZaliczenieMenuItem = StraightnessPointCaptureMethod == _spcm_time_interval;
    s.ReczneZaliczenieMenuItem = StraightnessPointCaptureMethod == _spcm_manual;
    // Numbered like kCaptureItems, with 0 for automatic, and not like the radio group.
    ProstoliniowoscMetodaZaliczaniaPunktow = StraightnessPointCaptureMethod == _spcm_manual          ? 2
                                             : StraightnessPointCaptureMethod == _spcm_time_interval ? 1
                                                                                                     : 0;
    // Only points taken at the feed rate are dynamic straightness: manual or
    // timed capture chosen there makes the page plain straightness again.
    DynamicStraightness.store(StraightnessPointCaptureMethod == _spcm_automatic);

    const int item = MeasurmentTypeComboBox->currentIndex();
    // For a map's line the index is -1, so the stored method and the interferometer flag keep
    // their values.
    if (item >= 0) {
        s.Prostoliniowosc_Metoda = methodOfItem(item);
        // True for every type except 3D ABS, including the types that are not 3D.
        measurement3DWithInterferometer.store(item != kType3DAbs);
        if (!m_form.Prostoliniowosc_Mapa_Plaskosci && m_hooks.typeListChanged)
            m_hooks.typeListChanged(item);
    }
}

void TStraightnessParametersForm::ApplyImageClick()
{
    // The button takes no focus: a number the edits change now is shown
    // with its note before the window takes it.
    if (SettleNumberFields(this))
        return;
    // A refusal keeps the dialog open. The warning text speaks of positions, so it appears only
    // when these are the cause; missing optics are signalled by the blinking alone.
    if (!RequirementsMet()) {
        startBlink();
        if (shown(StartEndPositionPanel) && !positionsDiffer())
            showBalloon();
        return;
    }
    const bool optyka = shown(OpticsConfigPanel);
    const int wcisniety = OpticsDown();
    // Needed in addition to the check above, because angular runs pass RequirementsMet on their
    // positions alone.
    if (optyka && wcisniety == 0) {
        startBlink();
        return;
    }
    // A dynamic run changes no setting except the optics stored further down.
    if (m_typ != kStraightnessDialogDynamic) {
        // Accepting restarts the straightness page, which empties its cycles.
        const bool restart = !m_form.Prostoliniowosc_Mapa_Plaskosci;
        // Asked before anything is written, so a refusal leaves the settings as they were and the
        // dialog open. Without a hook the answer counts as yes.
        if (restart && m_hooks.mayDiscardUnsavedCycles && !m_hooks.mayDiscardUnsavedCycles())
            return;
        writeSettings();
    }
    int wynik = QDialog::Accepted;
    if (optyka) {
        ProstoliniowoscTypKorekty.store(wcisniety);
        // Only the QV1 is an angular set-up the dialog confirms; a VX2
        // choice closes it without OK.
        wynik = wcisniety == 1 ? QDialog::Accepted : QDialog::Rejected;
    }
    // A VX2 choice ends as Rejected, just like a cancelled dialog. This flag lets AngularOpticsOn
    // tell the two apart, so a confirmed VX2 does not lead back to the menu.
    m_goToMenu = false;
    hideBalloon();
    BlinkTimer->stop();
    done(wynik);
}

// ---------------------------------------------------------------- opening

bool AngularOpticsOn(TMainForm& form, int typPomiaru, TStraightnessParametersHooks hooks)
{
    bool ok = false;
    bool doMenu = false;
    auto doMenuHook = hooks.backToMenu;
    try {
        // The form lives inside the try block, so it is destroyed before the status is refreshed
        // and the menu hook runs. An exception raised while it is being built or shown leaves ok
        // and doMenu false.
        TStraightnessParametersForm f(form, hooks, &form);
        f.Prepare(typPomiaru);
        if (hooks.beep)
            hooks.beep();
        else
            QApplication::beep();
        const int wynik = hooks.exec ? hooks.exec(f) : f.exec();
        ok = wynik == QDialog::Accepted;
        // Read here because the form no longer exists after the block.
        doMenu = f.goToMenu();
    } catch (const std::exception& e) {
        logCaught(zylApp(), "straightness parameters dialog", e);
    }
    form.WyswietlanieStatus();
    // In dynamic capture mode the menu hook is not called even when the dialog was closed without
    // confirmation.
    if (doMenu && activeCaptureMode.load() != TCaptureMode::dynamic && doMenuHook)
        doMenuHook();
    // False covers a cancelled dialog, a failure and also a confirmed VX2, whose optics and
    // settings have been stored all the same.
    return ok;
}

} // namespace zyl
