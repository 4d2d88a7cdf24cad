/*
 * Builds the controls of a positioning page and moves values between them and a
 * TPozycjonowanieKonfiguracja. The base class makes the shared controls and reads or fills them as
 * one TPositioningShown; the derived page adds its own rows and fields. Prepare turns the
 * configuration into shown values in the current distance unit and puts them in the controls, and
 * Apply takes the same path back with the unit remembered from Prepare. The chosen method governs
 * the point generation group, and updateGenerationState keeps the two in step after each change.
 * The conversions and the rules for storing are in the positioningvalues functions.
 */
#include "app/config/positioningtabs.h"

#include "app/config/configwindow.h"
#include "app/config/radiogroup.h"
#include "app/config/straightnesstab.h"
#include "app/picturelibrary.h"
#include "core/settings.h"
#include "core/units.h"
#include "ui/controls/realspinedit.h"
#include "ui/dialogs/punkty.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {

QString name(const char* prefix, const char* rest)
{
    return QString::fromLatin1(prefix) + QString::fromLatin1(rest);
}

// Parallel to kMethods and to m_methodButtons: the same index must mean the same method in all
// three, since methodSlot turns a method into that index.
const char* const kGlyphs[3] = {"liniowe_small", "pielgrzym_1_small", "pielgrzym_3_small"};
const TPositioningMethodButton kMethods[3] = {TPositioningMethodButton::Linear,
                                              TPositioningMethodButton::Pendulum,
                                              TPositioningMethodButton::Pilgrim};

// The point generation item "Z listy".
constexpr int kFromList = 1;

int methodSlot(TPositioningMethodButton m)
{
    for (int i = 0; i < 3; ++i)
        if (kMethods[i] == m)
            return i;
    // A method without a button falls back to slot 0, the linear one, so the result can always
    // index the arrays.
    return 0;
}

} // namespace

// The object is made on first use and stays in KonfPoz, so Prepare and Apply edit the same one.
// The returned reference is good only as long as KonfPoz keeps that object.
TPozycjonowanieKonfiguracja& ConfigPositioning()
{
    if (!KonfPoz)
        KonfPoz = std::make_unique<TPozycjonowanieKonfiguracja>(TPozycjonowanieKonfiguracja::liniowa());
    return *KonfPoz;
}

TPozycjonowanieKonfiguracja& ConfigRotary()
{
    if (!KonfRotary)
        KonfRotary = std::make_unique<TPozycjonowanieKonfiguracja>(TPozycjonowanieKonfiguracja::obrotowa());
    return *KonfRotary;
}

// ---------------------------------------------------------------- scroll box

TWheelScrollBox::TWheelScrollBox(QWidget* parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Strong focus lets the box accept the focus that enterEvent gives it, as well as focus by Tab
    // or click.
    setFocusPolicy(Qt::StrongFocus);
}

void TWheelScrollBox::enterEvent(QEnterEvent* e)
{
    QScrollArea::enterEvent(e);
    setFocus(Qt::MouseFocusReason);
}

void TWheelScrollBox::wheelEvent(QWheelEvent* e)
{
    const QPoint global = e->globalPosition().toPoint();
    // The viewport is mapped to global coordinates because the event's global position does not
    // depend on which child widget the wheel event came through. Positions outside it, such as
    // over the scroll bar, get Qt's own handling.
    const QRect client(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
    if (!client.contains(global)) {
        QScrollArea::wheelEvent(e);
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    // A positive delta, the wheel turned away from the user, lowers the bar's value and so scrolls
    // up. A usual notch of 120 moves the content 120 pixels, and setValue clamps at both ends.
    bar->setValue(bar->value() - e->angleDelta().y());
    // Accepting the event stops it from travelling on to a parent that might scroll too.
    e->accept();
}

// ---------------------------------------------------------------- shared part

TPositioningTabBase::TPositioningTabBase(TMainConfigForm& window, const QString& sheetName,
                                         const QString& caption, const Names& n)
    : TConfigTab(window, sheetName, caption)
{
    m_scroll = new TWheelScrollBox(body());
    m_scroll->setObjectName(name(n.prefix, "ScrollBox"));
    bodyLayout()->addWidget(m_scroll, 1);
    m_content = new QWidget;
    m_content->setObjectName(name(n.prefix, "ScrollBoxContent"));
    auto* layout = new QVBoxLayout(m_content);
    layout->setAlignment(Qt::AlignTop);
    m_scroll->setWidget(m_content);

    m_methodGroup = new QGroupBox(QStringLiteral("Method"), m_content);
    m_methodGroup->setObjectName(name(n.prefix, "MethodGroupBox"));
    auto* ml = new QHBoxLayout(m_methodGroup);
    const char* const buttonNames[3] = {"LinearSpeedButton", "PendulumSpeedButton", "PilgrimSpeedButton"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QToolButton(m_methodGroup);
        b->setObjectName(name(n.prefix, buttonNames[i]));
        b->setText(QString::fromUtf8(n.methodCaptions[i]));
        b->setCheckable(true);
        // Auto-exclusive buttons exclude each other only under a common parent, which is why all
        // three are children of m_methodGroup.
        b->setAutoExclusive(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumWidth(110);
        ml->addWidget(b);
        m_methodButtons[i] = b;
        // A copy for the lambda to capture by value, as the lambda outlives the loop and its
        // index.
        const TPositioningMethodButton metoda = kMethods[i];
        connect(b, &QToolButton::clicked, this, [this, metoda] { MethodClick(metoda); });
    }
    ml->addStretch(1);
    m_methodButtons[0]->setChecked(true);
    layout->addWidget(m_methodGroup);

    auto* groups = new QHBoxLayout;
    m_captureGroup = MakeRadioGroup(m_content, QString::fromLatin1(n.captureGroup), QStringLiteral("Point capture"),
                                    {QStringLiteral("Ręczne"), QStringLiteral("Automatyczne")});
    SetRadioGroupIndex(m_captureGroup, 0);
    groups->addWidget(m_captureGroup);

    m_generationGroup = MakeRadioGroup(m_content, QString::fromLatin1(n.generationGroup),
                                       QStringLiteral("Point generation"),
                                       {QStringLiteral("Generowane automatycznie"), QStringLiteral("Z listy")});
    SetRadioGroupIndex(m_generationGroup, 0);
    groups->addWidget(m_generationGroup);
    layout->addLayout(groups);
    // Outside the generation group: pendulum and pilgrim disable the group
    // but need the list.
    m_createList = new QPushButton(QStringLiteral("Create point list"), m_content);
    m_createList->setObjectName(name(n.prefix, "CreatePointListButton"));
    auto* listRow = new QHBoxLayout;
    listRow->addStretch(1);
    listRow->addWidget(m_createList);
    layout->addLayout(listRow);
    // Connected after the first SetRadioGroupIndex and after m_createList exists, because the
    // handler uses that button. The call at the end of the constructor sets the starting state.
    for (QAbstractButton* r : RadioGroupButtons(m_generationGroup))
        connect(r, &QAbstractButton::toggled, this, [this] { updateGenerationState(); });
    connect(m_createList, &QPushButton::clicked, this, [this] { CreatePointListClick(); });

    // The check box column and the grid join the page layout while still empty or part filled, so
    // rows that a derived page adds later still land in these places.
    m_checks = new QVBoxLayout;
    layout->addLayout(m_checks);
    m_skipOverrun = addCheckBox(QString::fromLatin1(n.skipOverrun), QStringLiteral("Skip the overrun"));
    m_correctTarget = addCheckBox(QString::fromLatin1(n.correctTarget), QStringLiteral("Correct the target value"));
    m_stopAfterSeries = addCheckBox(QString::fromLatin1(n.stopCheckBox), QStringLiteral("Stop after each series"));
    m_unidirectional = addCheckBox(QString::fromLatin1(n.unidirectional), QStringLiteral("Unidirectional measurement"));

    m_grid = new QGridLayout;
    // Columns 0 to 2 hold label, edit and unit. The empty column 3 takes the spare width and keeps
    // them together on the left.
    m_grid->setColumnStretch(3, 1);
    layout->addLayout(m_grid);
    m_seriesCount = addEditRow(QString::fromLatin1(n.seriesEdit), QStringLiteral("Number of series"), 1, 99, 1, 0);

    updateGenerationState();
}

QCheckBox* TPositioningTabBase::addCheckBox(const QString& objectName, const QString& text)
{
    auto* c = new QCheckBox(text, m_content);
    c->setObjectName(objectName);
    m_checks->addWidget(c);
    return c;
}

void TPositioningTabBase::addDefaultsButton()
{
    m_defaults = new QPushButton(QStringLiteral("&Domyślne"), m_content);
    // objectName() returns a copy, so the replacement does not rename the content widget:
    // "PositioningScrollBoxContent" gives "PositioningDefaultButton".
    m_defaults->setObjectName(m_content->objectName().replace(QStringLiteral("ScrollBoxContent"),
                                                              QStringLiteral("DefaultButton")));
    connect(m_defaults, &QPushButton::clicked, this, [this] { DefaultButtonClick(); });
    auto* dl = new QHBoxLayout;
    dl->addStretch(1);
    dl->addWidget(m_defaults);
    // The cast holds because the constructor gave m_content a QVBoxLayout; another layout type
    // there would break it.
    auto* layout = static_cast<QVBoxLayout*>(m_content->layout());
    layout->addSpacing(8);
    layout->addLayout(dl);
}

TRealSpinEdit* TPositioningTabBase::addEditRow(const QString& objectName, const QString& label, double min,
                                               double max, double step, int decimals, QLabel** unit)
{
    // An empty QGridLayout already reports one row, so the first edit goes into row 1. Later calls
    // append below it, which makes the order of calls the order on the page.
    const int row = m_grid->rowCount();
    auto* l = new QLabel(label, m_content);
    // The name is copied because replace() works in place. "PositioningPointToleranceRealSpinEdit"
    // gives "PositioningPointToleranceLabel", and the unit label ends in "UnitLabel" in the same
    // way.
    l->setObjectName(QString(objectName).replace(QStringLiteral("RealSpinEdit"), QStringLiteral("Label")));
    auto* e = MakeRealEdit(m_content, objectName, min, max, step, decimals);
    e->SetValue(min);
    e->setMaximumWidth(160);
    m_grid->addWidget(l, row, 0);
    m_grid->addWidget(e, row, 1, Qt::AlignLeft);
    if (unit) {
        *unit = new QLabel(m_content);
        (*unit)->setObjectName(QString(objectName).replace(QStringLiteral("RealSpinEdit"), QStringLiteral("UnitLabel")));
        m_grid->addWidget(*unit, row, 2);
    }
    return e;
}

// A picture that is absent, fails to load or comes back null leaves its button with text only, so
// the page works without the picture files. Icons are fitted into 64 by 40 and never enlarged: 200
// by 100 becomes 64 by 32, while 32 by 20 stays as it is.
void TPositioningTabBase::loadGlyphs()
{
    for (int i = 0; i < 3; ++i) {
        QPixmap glyph;
        QToolButton* b = m_methodButtons[i];
        if (PictureExists(TPictureKind::Bitmap, QString::fromLatin1(kGlyphs[i]))
            && WyswietlBitmapa(glyph, QString::fromLatin1(kGlyphs[i])) && !glyph.isNull()) {
            b->setIcon(QIcon(glyph));
            // The method pictures are drawn large; a button shows them small.
            b->setIconSize(glyph.size().scaled(64, 40, Qt::KeepAspectRatio).boundedTo(glyph.size()));
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        } else {
            b->setIcon(QIcon());
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
    }
}

TPositioningMethodButton TPositioningTabBase::method() const
{
    for (int i = 0; i < 3; ++i)
        if (m_methodButtons[i]->isChecked())
            return kMethods[i];
    return TPositioningMethodButton::Linear;
}

void TPositioningTabBase::MethodClick(TPositioningMethodButton metoda)
{
    // A click has already checked the button; this line matters when the method is called from
    // code.
    m_methodButtons[methodSlot(metoda)]->setChecked(true);
    // Going back to linear does not undo this: the list stays selected, but the group is enabled
    // again and the user can change it.
    if (metoda != TPositioningMethodButton::Linear)
        SetRadioGroupIndex(m_generationGroup, kFromList);
    // Called explicitly because the radio buttons signal only a change. If the list was already
    // selected, nothing toggles, yet the group must still be enabled or disabled for the new
    // method.
    updateGenerationState();
}

void TPositioningTabBase::updateGenerationState()
{
    m_generationGroup->setEnabled(method() == TPositioningMethodButton::Linear);
    // Depends on the selection and not on the method, so the button also works for a linear
    // measurement that uses the list.
    m_createList->setEnabled(RadioGroupIndex(m_generationGroup) == kFromList);
}

void TPositioningTabBase::CreatePointListClick()
{
    PunktyOn();
}

// Reads only the shared controls. Fields for tolerance, vibration and 3D keep their initial values
// until the derived page fills them in.
TPositioningShown TPositioningTabBase::values() const
{
    TPositioningShown v;
    v.zaliczanie = RadioGroupIndex(m_captureGroup) == 1 ? 1 : 0;
    v.punkty = RadioGroupIndex(m_generationGroup) == kFromList ? 1 : 0;
    v.kasujNajazd = m_skipOverrun->isChecked();
    v.korekcjaWartosci = m_correctTarget->isChecked();
    v.stopPoKazdymCyklu = m_stopAfterSeries->isChecked();
    v.jednokierunkowy = m_unidirectional->isChecked();
    v.metoda = method();
    v.liczbaCykli = EditValue(m_seriesCount);
    v.czasPostoju = EditValue(m_captureTime);
    return v;
}

void TPositioningTabBase::setValues(const TPositioningShown& v)
{
    SetRadioGroupIndex(m_captureGroup, v.zaliczanie != 0 ? 1 : 0);
    SetRadioGroupIndex(m_generationGroup, v.punkty != 0 ? kFromList : 0);
    m_skipOverrun->setChecked(v.kasujNajazd);
    m_correctTarget->setChecked(v.korekcjaWartosci);
    m_stopAfterSeries->setChecked(v.stopPoKazdymCyklu);
    m_unidirectional->setChecked(v.jednokierunkowy);
    // setChecked does not emit clicked, so MethodClick does not run and the generation choice set
    // above is kept.
    m_methodButtons[methodSlot(v.metoda)]->setChecked(true);
    m_seriesCount->SetValue(v.liczbaCykli);
    m_captureTime->SetValue(v.czasPostoju);
    // Needed after the method is set: a toggle of the generation group earlier in this method ran
    // the update with the previous method still checked.
    updateGenerationState();
}

// ---------------------------------------------------------------- positioning

TPositioningTab::TPositioningTab(TMainConfigForm& window)
    : TPositioningTabBase(window, QStringLiteral("PositioningTabSheet"), QStringLiteral("Positioning"),
                          Names{"Positioning",
                                "PositioningPointCaptureRadioGroup",
                                "PositioningPointGenerationMethodRadioGroup",
                                "PositioningSkipOverrunCheckBox",
                                "PositioningCorrectTargetValueCheckBox",
                                "PositioningStopAfertEachSeriesCheckBox",
                                "PositioningSeriesCountRealSpinEdit",
                                "PositioningUnidirectionalMeasurementCheckBox",
                                {"Liniowa", "Pielgrzym 1", "Pielgrzym standard"}})
{
    m_3d = addCheckBox(QStringLiteral("Positioning3DMeasurmentCheckBox"), QStringLiteral("3D measurement"));
    m_tolerance = addEditRow(QStringLiteral("PositioningPointToleranceRealSpinEdit"), QStringLiteral("Point tolerance"),
                             0.005, 100, 0.001, kToleranceDecimals, &m_toleranceUnit);
    m_vibration = addEditRow(QStringLiteral("PositioningVibrationLevelRealSpinEdit"), QStringLiteral("Vibration level"),
                             0.001, 2000, 0.001, kVibrationDecimals, &m_vibrationUnit);
    m_captureTime = addEditRow(QStringLiteral("PositioningPointCaptureTimeoutRealSpinEdit"),
                               QStringLiteral("Point capture time [s]"), 1, 20, 0.5, 1);
    m_averaging = addEditRow(QStringLiteral("PositioningAveragingUnitRealSpinEdit"), QStringLiteral("3D averaging [s]"),
                             1, 10, 1, 0);
    m_statistics = BuildStatisticsGroup(content(), QStringLiteral("Positioning3DStatisticsRadioGroup"),
                                        &m_statisticsButtons);
    content()->layout()->addWidget(m_statistics);
    addDefaultsButton();
}

void TPositioningTab::Prepare()
{
    loadGlyphs();
    // Kept for Apply and DefaultButtonClick, because the edits hold numbers in this unit even if
    // Dystans_Unit changes while the window is open.
    m_unit = int(Dystans_Unit.load());
    const bool distance = PositioningDistanceShown(m_unit);
    m_toleranceUnit->setText(PositioningToleranceUnit(m_unit));
    m_vibrationUnit->setText(PositioningVibrationUnit(m_unit));
    // With a unit that is not a length, the two edits are disabled and keep their old numbers,
    // which Apply then ignores.
    m_tolerance->setEnabled(distance);
    m_vibration->setEnabled(distance);

    const TPositioningShown v = PositioningShown(ConfigPositioning(), m_unit);
    setValues(v);
    m_3d->setChecked(v.pomiar3D);
    m_averaging->SetValue(v.usrednianie3D);
    if (distance) {
        m_tolerance->SetValue(v.tolerancja);
        m_vibration->SetValue(v.drgania);
    }
    setStatisticsIndex(ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki);
    connect(m_statisticsButtons, &QButtonGroup::idClicked, this,
            [this](int id) { window().straightnessTab().setStatisticsIndex(id); });
}

void TPositioningTab::Apply()
{
    TPositioningShown v = values();
    v.pomiar3D = m_3d->isChecked();
    v.usrednianie3D = EditValue(m_averaging);
    // The same test as in ApplyPositioningShown, so for other units the stored tolerance and
    // vibration stay untouched.
    if (PositioningDistanceShown(m_unit)) {
        v.tolerancja = EditValue(m_tolerance);
        v.drgania = EditValue(m_vibration);
    }
    ApplyPositioningShown(v, m_unit, ConfigPositioning());
    // checkedId() is -1 when no button is checked; the setting then keeps its value.
    if (const int i = statisticsIndex(); i >= 0)
        ProgramSettings().Prostoliniowosc_Rodzaj_Statystyki = i;
}

// Starts from the shown tolerance and vibration, since PositioningDefaults replaces them only for
// a length unit. Only the edits change; the method, check boxes, series count and the
// configuration itself are left alone.
void TPositioningTab::DefaultButtonClick()
{
    TPositioningShown v;
    v.tolerancja = EditValue(m_tolerance);
    v.drgania = EditValue(m_vibration);
    PositioningDefaults(v, m_unit);
    if (PositioningDistanceShown(m_unit)) {
        m_tolerance->SetValue(v.tolerancja);
        m_vibration->SetValue(v.drgania);
    }
    m_captureTime->SetValue(v.czasPostoju);
    m_averaging->SetValue(v.usrednianie3D);
}

int TPositioningTab::statisticsIndex() const
{
    return m_statisticsButtons->checkedId();
}

void TPositioningTab::setStatisticsIndex(int index)
{
    // An index without a button leaves the selection as it was. Checking from code emits no
    // idClicked, so a choice mirrored from the other page does not bounce back.
    if (QAbstractButton* b = m_statisticsButtons->button(index))
        b->setChecked(true);
}

} // namespace zyl
