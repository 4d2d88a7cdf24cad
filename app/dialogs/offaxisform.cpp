#include "app/dialogs/offaxisform.h"

#include "ui/controls/widgetutil.h"

#include "app/dialogs/offaxisview.h"
#include "platform/chart/chart.h"
#include "ui/controls/realspinedit.h"
#include "ui/localize.h"

#include <QtCore/QEvent>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <atomic>

namespace zyl {

namespace {

QPointer<TOffaxisForm>& current()
{
    static QPointer<TOffaxisForm> form;
    return form;
}

std::atomic<bool>& exists()
{
    static std::atomic<bool> on{false};
    return on;
}

constexpr QSize kPictureSize(260, 180);

TRealSpinEdit* positionEdit(QWidget* parent, const char* name, double lo, double hi)
{
    auto* e = new TRealSpinEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetPrecision(3);
    e->SetMinValue(lo);
    e->SetMaxValue(hi);
    e->SetIncrement(0.001);
    e->SetMinus(true);
    e->SetValue(0.0);
    return e;
}

} // namespace

QPointer<TOffaxisForm> OffaxisForm()
{
    return current();
}

bool OffaxisFormExists()
{
    return exists().load();
}

TOffaxisForm::TOffaxisForm(TMainForm* mainForm, TOffaxisHooks hooks, QWidget* parent)
    : QDialog(parent), m_mainForm(mainForm), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("OffaxisForm"));
    setWindowTitle(QStringLiteral("Off-axis set-up"));

    TitleLabel = NewLabel(this, "TitleLabel", QString());
    QFont f = TitleLabel->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    TitleLabel->setFont(f);

    OffaxisPageControl = new QStackedWidget(this);
    OffaxisPageControl->setObjectName(QStringLiteral("OffaxisPageControl"));
    for (int i = 0; i < PageCount; ++i)
        addPage(i);

    buildPage0(OffaxisPageControl->widget(0));

    auto rotateRow = [this](int page, const char* right, const char* left) {
        QWidget* p = OffaxisPageControl->widget(page);
        auto* row = new QHBoxLayout;
        QPushButton* l = NewButton(p, left, QStringLiteral("\u21BA -"));
        QPushButton* r = NewButton(p, right, QStringLiteral("\u21BB +"));
        row->addWidget(l);
        row->addWidget(r);
        row->addStretch(1);
        static_cast<QVBoxLayout*>(p->layout())->addLayout(row);
        return std::pair{r, l};
    };
    std::tie(RotateBriskRightPngSpeedButton, RotateBriskLeftPngSpeedButton) =
        rotateRow(2, "RotateBriskRightPngSpeedButton", "RotateBriskLeftPngSpeedButton");
    std::tie(RotateBriskRightPngSpeedButton2, RotateBriskLeftPngSpeedButton2) =
        rotateRow(6, "RotateBriskRightPngSpeedButton2", "RotateBriskLeftPngSpeedButton2");

    auto positionRow = [this](int page, const char* labelName, const QString& caption, const char* editName) {
        QWidget* p = OffaxisPageControl->widget(page);
        auto* row = new QHBoxLayout;
        QLabel* l = NewLabel(p, labelName, caption);
        TRealSpinEdit* e = positionEdit(p, editName, -100000.0, 100000.0);
        row->addWidget(l);
        row->addWidget(e);
        row->addWidget(new QLabel(QStringLiteral("mm"), p));
        row->addStretch(1);
        static_cast<QVBoxLayout*>(p->layout())->addLayout(row);
        return std::pair{l, e};
    };
    const QString deg = QString(QChar(0x00B0));
    std::tie(OffAxisXPlusAlphaValueLabel, OffAxisX0ValueRealSpinEdit) =
        positionRow(4, "OffAxisXPlusAlphaValueLabel", QStringLiteral("P0 + 45") + deg, "OffAxisX0ValueRealSpinEdit");
    std::tie(OffAxisXMinusAlphaValueLabel, OffAxisXPlusAlphaValueRealSpinEdit) = positionRow(
        8, "OffAxisXMinusAlphaValueLabel", QStringLiteral("P0 + 90") + deg, "OffAxisXPlusAlphaValueRealSpinEdit");

    QWidget* last = OffaxisPageControl->widget(PageCount - 1);
    SummaryLabel = NewLabel(last, "SummaryLabel", QString());
    SummaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    static_cast<QVBoxLayout*>(last->layout())->addWidget(SummaryLabel);

    AdjustmentGroupBox = new QGroupBox(QStringLiteral("Adjustment"), this);
    AdjustmentGroupBox->setObjectName(QStringLiteral("AdjustmentGroupBox"));
    auto* gl = new QVBoxLayout(AdjustmentGroupBox);
    AdjustmentChart = new TChart(AdjustmentGroupBox);
    AdjustmentChart->setObjectName(QStringLiteral("AdjustmentChart"));
    AdjustmentChart->setMinimumSize(300, 300);
    for (TChartAxis* a : {AdjustmentChart->bottomAxis(), AdjustmentChart->leftAxis()})
        a->setMinMax(-kOffaxisViewRange, kOffaxisViewRange);
    gl->addWidget(AdjustmentChart, 1);
    AdjustmentFullScreenButton = NewButton(AdjustmentGroupBox, "AdjustmentFullScreenButton", QStringLiteral("Full screen"));
    gl->addWidget(AdjustmentFullScreenButton, 0, Qt::AlignRight);

    BackButton = NewButton(this, "BackButton", QStringLiteral("Back"));
    NextButton = NewButton(this, "NextButton", QStringLiteral("Next"));
    NextButton->setDefault(true);

    auto* body = new QHBoxLayout;
    body->addWidget(OffaxisPageControl, 1);
    body->addWidget(AdjustmentGroupBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BackButton);
    buttons->addWidget(NextButton);
    auto* top = new QVBoxLayout(this);
    top->addWidget(TitleLabel);
    top->addLayout(body, 1);
    top->addLayout(buttons);

    connect(NextButton, &QPushButton::clicked, this, [this] {
        if (FOffaxisView)
            FOffaxisView->NextPage();
    });
    connect(BackButton, &QPushButton::clicked, this, [this] {
        if (FOffaxisView)
            FOffaxisView->PreviousPage();
    });
    // The captions follow the axis the operator picks (list, keys, wheel)
    // and, for an axis handed in, the leaving of its box.
    connect(OffAxisCompensationAxisNameComboBox, &QComboBox::activated, this, [this] {
        if (FOffaxisView)
            FOffaxisView->UpdateAxis1Captions();
    });
    OffAxisCompensationAxisNameComboBox->installEventFilter(this);
    for (QPushButton* b : {RotateBriskRightPngSpeedButton, RotateBriskRightPngSpeedButton2})
        connect(b, &QPushButton::clicked, this, [this] {
            if (FOffaxisView)
                FOffaxisView->RotateBriskByPositiveAngle();
        });
    for (QPushButton* b : {RotateBriskLeftPngSpeedButton, RotateBriskLeftPngSpeedButton2})
        connect(b, &QPushButton::clicked, this, [this] {
            if (FOffaxisView)
                FOffaxisView->RotateBriskByNegativeAngle();
        });
    connect(AdjustmentFullScreenButton, &QPushButton::clicked, this, [this] {
        if (FOffaxisView && FOffaxisView->beams())
            FOffaxisView->beams()->ToggleFullScreen();
    });

    WczytajJezyk(this);
    current() = this;
    exists().store(true);
}

TOffaxisForm::~TOffaxisForm()
{
    // From here on the display routine finds no window.
    if (current() == this) {
        current().clear();
        exists().store(false);
    }
    FOffaxisView.reset();
}

QWidget* TOffaxisForm::addPage(int index)
{
    auto* page = new QWidget(OffaxisPageControl);
    page->setObjectName(QStringLiteral("OffaxisPage%1").arg(index));
    auto* col = new QVBoxLayout(page);
    Pictures[std::size_t(index)] = new QLabel(page);
    Pictures[std::size_t(index)]->setObjectName(QStringLiteral("OffaxisPicture%1").arg(index));
    Pictures[std::size_t(index)]->setPixmap(OffaxisPicture(index, kPictureSize));
    Pictures[std::size_t(index)]->setAlignment(Qt::AlignCenter);
    col->addWidget(Pictures[std::size_t(index)]);
    OffaxisPageControl->addWidget(page);
    return page;
}

void TOffaxisForm::buildPage0(QWidget* page)
{
    auto* g = new QGridLayout;
    int row = 0;
    MainAxisLabel = NewLabel(page, "MainAxisLabel", QStringLiteral("Linear axis - Main"));
    g->addWidget(MainAxisLabel, row++, 0, 1, 3);
    OffAxisCompensationAxisNameComboBox = new QComboBox(page);
    OffAxisCompensationAxisNameComboBox->setObjectName(QStringLiteral("OffAxisCompensationAxisNameComboBox"));
    for (const char* n : {"X", "Y", "Z", "A", "B", "C", "U", "V", "W"})
        OffAxisCompensationAxisNameComboBox->addItem(QLatin1String(n));
    g->addWidget(OffAxisCompensationAxisNameComboBox, row++, 0);

    g->addWidget(NewLabel(page, "OffAxisCompensationRotaryAxisLabel", QString(QChar(0x03B1))), row, 0);
    OffAxisCompensationRotaryAxisRealSpinEdit =
        positionEdit(page, "OffAxisCompensationRotaryAxisRealSpinEdit", -360.0, 360.0);
    g->addWidget(OffAxisCompensationRotaryAxisRealSpinEdit, row, 1);
    g->addWidget(new QLabel(QStringLiteral("deg"), page), row++, 2);

    OffAxisX0ValueLabel = NewLabel(page, "OffAxisX0ValueLabel", QStringLiteral("P0"));
    g->addWidget(OffAxisX0ValueLabel, row, 0);
    OffAxisXMinusAlphaValueRealSpinEdit =
        positionEdit(page, "OffAxisXMinusAlphaValueRealSpinEdit", -100000.0, 100000.0);
    g->addWidget(OffAxisXMinusAlphaValueRealSpinEdit, row, 1);
    g->addWidget(new QLabel(QStringLiteral("mm"), page), row++, 2);

    AuxAxisLabel = NewLabel(page, "AuxAxisLabel", QStringLiteral("Linear axis - Aux"));
    g->addWidget(AuxAxisLabel, row++, 0, 1, 3);
    OffAxisY0ValueRealSpinEdit = positionEdit(page, "OffAxisY0ValueRealSpinEdit", -100000.0, 100000.0);
    g->addWidget(OffAxisY0ValueRealSpinEdit, row, 1);
    g->addWidget(new QLabel(QStringLiteral("mm"), page), row++, 2);

    CalibrationStepsRadioGroup = new QGroupBox(QStringLiteral("Calibration steps"), page);
    CalibrationStepsRadioGroup->setObjectName(QStringLiteral("CalibrationStepsRadioGroup"));
    auto* rl = new QVBoxLayout(CalibrationStepsRadioGroup);
    const QString a = QString(QChar(0x03B1));
    const QString deg = QString(QChar(0x00B0));
    LargeStepRadioButton = new QRadioButton(a + QStringLiteral(" / ") + a + QStringLiteral("+45") + deg +
                                                QStringLiteral(" / ") + a + QStringLiteral("+90") + deg,
                                            CalibrationStepsRadioGroup);
    LargeStepRadioButton->setObjectName(QStringLiteral("LargeStepRadioButton"));
    SmallStepRadioButton = new QRadioButton(a + QStringLiteral(" / ") + a + QStringLiteral("+5") + deg +
                                                QStringLiteral(" / ") + a + QStringLiteral("+10") + deg,
                                            CalibrationStepsRadioGroup);
    SmallStepRadioButton->setObjectName(QStringLiteral("SmallStepRadioButton"));
    LargeStepRadioButton->setChecked(true);
    rl->addWidget(LargeStepRadioButton);
    rl->addWidget(SmallStepRadioButton);
    g->addWidget(CalibrationStepsRadioGroup, row++, 0, 1, 3);
    g->setColumnStretch(3, 1);
    static_cast<QVBoxLayout*>(page->layout())->addLayout(g);
}

void TOffaxisForm::Init()
{
    FOffaxisView = std::make_unique<TOffaxisView>(*this);
    FOffaxisView->Init(*this);
    SignalReader = TSignalReader();
}

bool TOffaxisForm::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving is the focus going to another control of this window. Opening
    // the box's list is none, whether the list takes the focus (Qt's popup
    // reason) or a window manager first takes it from the whole window, nor
    // is a switch to another window: the focus comes back to the box.
    if (watched == OffAxisCompensationAxisNameComboBox && event->type() == QEvent::FocusOut && FOffaxisView) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        const QWidget* to = QApplication::focusWidget();
        const bool leaving = why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason && to
                             && to != OffAxisCompensationAxisNameComboBox && to->window() == this;
        if (leaving)
            FOffaxisView->UpdateAxis1Captions();
    }
    return QDialog::eventFilter(watched, event);
}

void TOffaxisForm::Deinit()
{
    FOffaxisView.reset();
}

void TOffaxisForm::XYUpdate()
{
    if (FOffaxisView)
        FOffaxisView->Notify(SignalReader);
}

int TOffaxisForm::currentPage() const
{
    return OffaxisPageControl->currentIndex();
}

void TOffaxisForm::setParameters(const TOffaxisParameters& p)
{
    const int i = OffAxisCompensationAxisNameComboBox->findText(p.axisName);
    if (i >= 0)
        OffAxisCompensationAxisNameComboBox->setCurrentIndex(i);
    OffAxisCompensationRotaryAxisRealSpinEdit->SetValue(p.rotaryAxis);
    OffAxisXMinusAlphaValueRealSpinEdit->SetValue(p.mainAtAlpha);
    OffAxisX0ValueRealSpinEdit->SetValue(p.mainAtStep);
    OffAxisXPlusAlphaValueRealSpinEdit->SetValue(p.mainAtTwoSteps);
    OffAxisY0ValueRealSpinEdit->SetValue(p.auxPosition);
    (p.smallAngleRotationMode ? SmallStepRadioButton : LargeStepRadioButton)->setChecked(true);
}

TOffaxisParameters TOffaxisForm::parameters() const
{
    TOffaxisParameters p;
    p.axisName = OffAxisCompensationAxisNameComboBox->currentText();
    p.rotaryAxis = OffAxisCompensationRotaryAxisRealSpinEdit->Value();
    p.mainAtAlpha = OffAxisXMinusAlphaValueRealSpinEdit->Value();
    p.mainAtStep = OffAxisX0ValueRealSpinEdit->Value();
    p.mainAtTwoSteps = OffAxisXPlusAlphaValueRealSpinEdit->Value();
    p.auxPosition = OffAxisY0ValueRealSpinEdit->Value();
    p.smallAngleRotationMode = FOffaxisView ? FOffaxisView->smallAngleRotationMode()
                                            : SmallStepRadioButton->isChecked();
    p.summary = SummaryLabel->text();
    return p;
}

bool OpenOffaxisWizard(TMainForm* mainForm, TOffaxisParameters& p, QWidget* parent, TOffaxisHooks hooks)
{
    auto* w = new TOffaxisForm(mainForm, std::move(hooks), parent);
    w->setParameters(p);
    w->Init();
    const bool ok = w->exec() == QDialog::Accepted;
    // However it was closed, what its fields hold is read back, with the
    // summary of those very fields; the mode as the last pass over the first
    // page chose it.
    if (TOffaxisView* v = w->view())
        v->ShowSummary();
    p = w->parameters();
    w->Deinit();
    delete w;
    return ok;
}

} // namespace zyl
