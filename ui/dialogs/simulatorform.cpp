#include "ui/dialogs/simulatorform.h"

#include "core/mainthread.h"

#include "ui/controls/realspinedit.h"
#include "ui/localize.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zyl {

namespace {

QSlider* makeSlider(QWidget* parent, const char* name, int min, int max)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    s->setSingleStep(1);
    s->setPageStep(std::max(1, (max - min) / 20));
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(std::max(1, (max - min) / 20));
    return s;
}

QCheckBox* makeBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

int TSymulatorForm::PositionForMm(double mm)
{
    // 1 count is 1e-7 mm.
    const double p = std::nearbyint(mm * 1e7 / double(DystansKrok));
    return int(std::clamp(p, double(-DystansZakres), double(DystansZakres)));
}

double TSymulatorForm::MmForPosition(int pozycja)
{
    return double(pozycja) * double(DystansKrok) * 1e-7;
}

std::int64_t TSymulatorForm::CountsForMm(double mm)
{
    constexpr double granica = double(DystansZakres) * double(DystansKrok);
    return std::llround(std::clamp(mm * 1e7, -granica, granica));
}

TSymulatorForm::TSymulatorForm(TSimulatorState& state, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_state(state)
{
    // A tool window of the main window: the window manager keeps it above
    // its parent, so the operator can move the simulated axis while the
    // measurement page is on screen.
    setObjectName(QStringLiteral("SymulatorForm"));
    setWindowTitle(QStringLiteral("Simulator"));

    // Distance: steps of 5000 counts (0.0005 mm) either side of zero.
    auto* dystansGroup = new QGroupBox(QStringLiteral("Dystans"), this);
    dystansGroup->setObjectName(QStringLiteral("DystansGroupBox"));
    DystansTrackBar1 = makeSlider(dystansGroup, "DystansTrackBar1", -DystansZakres, DystansZakres);
    DystansTrackBar1->setSingleStep(DystansKrokDrobny);
    DystansTrackBar1->setPageStep(DystansKrokDuzy);
    DystansTrackBar1->setTickInterval(DystansZakres / 10);
    // Narrow enough to stand beside a main window at its minimum width on
    // a 1280-pixel screen.
    DystansTrackBar1->setMinimumWidth(180);
    // The program's number edit: "1e9" is no 19 mm; a distance past the
    // range is brought in with a note.
    DystansMmSpinBox = new TOldRealSpinEdit(dystansGroup);
    DystansMmSpinBox->setObjectName(QStringLiteral("DystansMmSpinBox"));
    DystansMmSpinBox->SetPrecision(4);
    DystansMmSpinBox->SetMinValue(MmForPosition(-DystansZakres));
    DystansMmSpinBox->SetMaxValue(MmForPosition(DystansZakres));
    DystansMmSpinBox->SetIncrement(MmForPosition(DystansKrokDrobny));
    DystansMmSpinBox->SetValue(0.0);
    DystansMmSpinBox->setAlignment(Qt::AlignRight);
    auto* mmLabel = new QLabel(QStringLiteral("mm"), dystansGroup);
    m_distanceValue = new QLabel(dystansGroup);
    m_distanceValue->setObjectName(QStringLiteral("DystansValueLabel"));
    m_distanceValue->setMinimumWidth(m_distanceValue->fontMetrics().horizontalAdvance(QStringLiteral("-00000000000")));
    m_distanceValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_distanceValue->setToolTip(QStringLiteral("counts"));
    DystansDokladnieTrackBar = makeSlider(dystansGroup, "DystansDokladnieTrackBar", -DokladnieZakres, DokladnieZakres);
    DystansDokladnieTrackBar->setPageStep(DystansKrokDrobny);
    DystansDokladnieTrackBar->setTickInterval(DokladnieZakres / 4);
    auto* dokladnieLabel = new QLabel(QStringLiteral("dokładnie"), dystansGroup);
    dokladnieLabel->setObjectName(QStringLiteral("DystansDokladnieLabel"));
    dokladnieLabel->setBuddy(DystansDokladnieTrackBar);
    auto* dokladnie = new QHBoxLayout;
    dokladnie->addWidget(dokladnieLabel);
    dokladnie->addWidget(DystansDokladnieTrackBar, 1);
    auto* dystansGrid = new QGridLayout(dystansGroup);
    // The counts under the millimetres, so the column stays narrow.
    dystansGrid->addWidget(DystansTrackBar1, 0, 0, 1, 2);
    dystansGrid->addWidget(DystansMmSpinBox, 1, 0);
    dystansGrid->addWidget(mmLabel, 1, 1);
    dystansGrid->addWidget(m_distanceValue, 2, 0, 1, 2);
    dystansGrid->addLayout(dokladnie, 3, 0, 1, 2);

    auto* statusGroup = new QGroupBox(QStringLiteral("Status"), this);
    statusGroup->setObjectName(QStringLiteral("StatusGroupBox"));
    CheckBox1 = makeBox(statusGroup, "CheckBox1", QStringLiteral("instrument error"));
    CheckBox2 = makeBox(statusGroup, "CheckBox2", QStringLiteral("stabilizacja_warning"));
    CheckBox3 = makeBox(statusGroup, "CheckBox3", QStringLiteral("stabilizacja"));
    CheckBox4 = makeBox(statusGroup, "CheckBox4", QStringLiteral("predkosc"));
    CheckBox5 = makeBox(statusGroup, "CheckBox5", QStringLiteral("sygnał"));
    CheckBox6 = makeBox(statusGroup, "CheckBox6", QStringLiteral("glowica on/off"));
    CheckBox7 = makeBox(statusGroup, "CheckBox7", QStringLiteral("wibracje error"));
    // One column: the window stands in a narrow strip beside the main window.
    auto* statusColumn = new QVBoxLayout(statusGroup);
    for (QCheckBox* b : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7})
        statusColumn->addWidget(b, 0, Qt::AlignLeft);  // a box as wide as its caption, all of it clickable
    // The head's remote input (a switch or the machine's signal): one press,
    // one point trigger, as the head reports it.
    RemoteInputButton = new QPushButton(QStringLiteral("remote input (TRG)"), statusGroup);
    RemoteInputButton->setObjectName(QStringLiteral("RemoteInputButton"));
    RemoteInputButton->setFocusPolicy(Qt::NoFocus);
    statusColumn->addWidget(RemoteInputButton);

    // Beam power of the two detectors, as the head reports it (one byte each).
    auto* mocGroup = new QGroupBox(QStringLiteral("Moc"), this);
    mocGroup->setObjectName(QStringLiteral("MocGroupBox"));
    MocXTrackBar = makeSlider(mocGroup, "MocXTrackBar", 0, 255);
    MocYTrackBar = makeSlider(mocGroup, "MocYTrackBar", 0, 255);
    auto* mocXLabel = new QLabel(QStringLiteral("X"), mocGroup);
    mocXLabel->setObjectName(QStringLiteral("MocXLabel"));
    auto* mocYLabel = new QLabel(QStringLiteral("Y"), mocGroup);
    mocYLabel->setObjectName(QStringLiteral("MocYLabel"));
    auto* mocGrid = new QGridLayout(mocGroup);
    mocGrid->addWidget(mocXLabel, 0, 0);
    mocGrid->addWidget(MocXTrackBar, 0, 1);
    mocGrid->addWidget(mocYLabel, 1, 0);
    mocGrid->addWidget(MocYTrackBar, 1, 1);

    auto* otherGroup = new QGroupBox(QStringLiteral("Symulacja"), this);
    otherGroup->setObjectName(QStringLiteral("SymulacjaGroupBox"));
    StartPointEdit = new QLineEdit(otherGroup);
    StartPointEdit->setObjectName(QStringLiteral("StartPointEdit"));
    SzumEdit = new QLineEdit(otherGroup);
    SzumEdit->setObjectName(QStringLiteral("SzumEdit"));
    X3DRealSpinEdit = new TRealSpinEdit(otherGroup);
    X3DRealSpinEdit->setObjectName(QStringLiteral("X3DRealSpinEdit"));
    Y3DRealSpinEdit = new TRealSpinEdit(otherGroup);
    Y3DRealSpinEdit->setObjectName(QStringLiteral("Y3DRealSpinEdit"));
    StartButton = new QPushButton(QStringLiteral("Start"), otherGroup);
    StartButton->setObjectName(QStringLiteral("StartButton"));
    auto* otherForm = new QFormLayout(otherGroup);
    auto addRow = [&](const char* labelName, const QString& caption, QWidget* field) {
        auto* l = new QLabel(caption, otherGroup);
        l->setObjectName(QString::fromLatin1(labelName));
        l->setBuddy(field);
        otherForm->addRow(l, field);
    };
    addRow("StartPointLabel", QStringLiteral("Start"), StartPointEdit);
    addRow("SzumLabel", QStringLiteral("Szum"), SzumEdit);
    addRow("X3DLabel", QStringLiteral("X 3D"), X3DRealSpinEdit);
    addRow("Y3DLabel", QStringLiteral("Y 3D"), Y3DRealSpinEdit);
    otherForm->addRow(StartButton);
    // Nothing is attached to these: shown disabled, so nobody waits for them.
    otherGroup->setEnabled(false);

    auto* main = new QVBoxLayout(this);
    main->addWidget(dystansGroup);
    main->addWidget(statusGroup);
    main->addWidget(mocGroup);
    main->addWidget(otherGroup);
    main->addStretch(1);

    connect(DystansTrackBar1, &QSlider::valueChanged, this, [this] { DystansTrackBar2Change(); });
    // A distance set by code moves the head at once; one typed when it is
    // confirmed (left, Enter, a step), not at every key.
    connect(DystansMmSpinBox, &QLineEdit::textChanged, this, [this] {
        if (!DystansMmSpinBox->hasFocus())
            DystansMmConfirmed(DystansMmSpinBox->Value());
    });
    OnValueConfirmed(DystansMmSpinBox, this, [this](double mm) { DystansMmConfirmed(mm); });
    connect(DystansDokladnieTrackBar, &QSlider::valueChanged, this, [this](int v) { DystansDokladnieChange(v); });
    connect(DystansDokladnieTrackBar, &QSlider::sliderReleased, this, [this] { DystansDokladnieRelease(); });
    // Ticked by the operator or by code alike, as the status word must follow.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    for (QCheckBox* b : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7})
        connect(b, &QCheckBox::toggled, this, [this] { PublishFlags(); });
    connect(RemoteInputButton, &QPushButton::clicked, this, [this] { m_state.RemoteInput = true; });
    connect(MocXTrackBar, &QSlider::valueChanged, this, [this] { PublishPower(); });
    connect(MocYTrackBar, &QSlider::valueChanged, this, [this] { PublishPower(); });

    WczytajJezyk(this);
    FormCreate();
}

TSymulatorForm::~TSymulatorForm() = default;

bool TSymulatorForm::event(QEvent* e)
{
    if (e->type() == QEvent::WindowBlocked) {
        // After the modal window's show has blocked every window it blocks.
        QMetaObject::invokeMethod(this, [this] { FollowModalWindow(); }, Qt::QueuedConnection);
    }
    return QWidget::event(e);
}

void TSymulatorForm::FollowModalWindow()
{
    QWindow* okno = windowHandle();
    QWindow* modalne = QGuiApplication::modalWindow();
    // A modal window that is going away still heads the modal list a moment.
    if (!okno || !modalne || modalne == okno || modalne == m_modalWindow || !modalne->isVisible())
        return;
    if (!m_modalWindow)
        m_owner = okno->transientParent();
    m_modalWindow = modalne;
    // A window transient for the modal one is never blocked by it.
    okno->setTransientParent(modalne);
    connect(modalne, &QWindow::visibleChanged, this, [this, modalne](bool widoczne) {
        if (!widoczne && m_modalWindow == modalne)
            BackToOwner();
    });
    connect(modalne, &QObject::destroyed, this, [this] { BackToOwner(); });
}

void TSymulatorForm::BackToOwner()
{
    if (m_modalWindow)
        disconnect(m_modalWindow, nullptr, this, nullptr);
    m_modalWindow.clear();
    QWindow* okno = windowHandle();
    if (!okno)
        return;
    QWindow* wlasciciel = m_owner ? m_owner.data() : (parentWidget() ? parentWidget()->window()->windowHandle() : nullptr);
    okno->setTransientParent(wlasciciel);
    m_owner.clear();
    // Another modal window still open (one question over another) takes it.
    if (QGuiApplication::modalWindow())
        FollowModalWindow();
}

void TSymulatorForm::FormCreate()
{
    {
        const QSignalBlocker block(DystansTrackBar1);
        DystansTrackBar1->setValue(0);
    }
    DystansDokladnieRelease();
    DystansTrackBar2Change();
    // The simulated head starts switched on, stabilised and with a good
    // signal, so it measures at once; the boxes take it out of that state.
    for (QCheckBox* b : {CheckBox3, CheckBox5, CheckBox6}) {
        const QSignalBlocker block(b);
        b->setChecked(true);
    }
    PublishFlags();
    PublishPower();
}

void TSymulatorForm::DystansTrackBar2Change()
{
    // The track bar moved by the operator: its position is the distance.
    PublishDistance(std::int64_t(DystansTrackBar1->value()) * DystansKrok);
    const QSignalBlocker block(DystansMmSpinBox);
    DystansMmSpinBox->SetValue(MmForPosition(DystansTrackBar1->value()));
}

void TSymulatorForm::DystansMmConfirmed(double mm)
{
    PublishDistance(CountsForMm(mm));
}

void TSymulatorForm::PublishDistance(std::int64_t counts)
{
    m_state.SymulowanyDystans = counts;
    m_distanceValue->setText(QString::number(counts));
    const QSignalBlocker block(DystansTrackBar1);
    DystansTrackBar1->setValue(PositionForMm(double(counts) * 1e-7));
}

void TSymulatorForm::DystansDokladnieChange(int wartosc)
{
    const int zmiana = wartosc - m_dokladnie;
    m_dokladnie = wartosc;
    if (zmiana == 0)
        return;
    // From the distance in force, not from the track bar's position: a
    // distance typed between two positions moves by the nudge alone.
    const double mm = double(m_state.SymulowanyDystans.load()) * 1e-7 + MmForPosition(zmiana);
    {
        const QSignalBlocker block(DystansMmSpinBox);
        DystansMmSpinBox->SetValue(mm);
    }
    // What the field shows is what is in force.
    DystansMmConfirmed(DystansMmSpinBox->Value());
}

void TSymulatorForm::DystansDokladnieRelease()
{
    // Back to the middle without moving the distance: the next drag nudges
    // it from where it is.
    const QSignalBlocker block(DystansDokladnieTrackBar);
    DystansDokladnieTrackBar->setValue(0);
    m_dokladnie = 0;
}

void TSymulatorForm::CheckBox1Click()
{
    CheckBox4->setChecked(false);
    CheckBox5->setChecked(true);
}

std::uint16_t TSymulatorForm::ustawflagi() const
{
    std::uint16_t f = 0;
    if (CheckBox3->isChecked())
        f |= SimFlagStabilisation;
    if (CheckBox5->isChecked())
        f |= SimFlagSignal;
    if (CheckBox1->isChecked())
        f |= SimFlagInstrumentError;
    if (CheckBox4->isChecked())
        f |= SimFlagVelocity;
    if (CheckBox7->isChecked())
        f |= SimFlagVibrationError;
    if (CheckBox2->isChecked())
        f |= SimFlagStabilisationWarning;
    if (CheckBox6->isChecked())
        f |= SimFlagHeadOnOff;
    return f;
}

void TSymulatorForm::PublishFlags() { m_state.HeadFlags = ustawflagi(); }

void TSymulatorForm::PublishPower()
{
    m_state.PowerX = std::uint8_t(MocXTrackBar->value());
    m_state.PowerY = std::uint8_t(MocYTrackBar->value());
}

QPointer<TSymulatorForm>& SymulatorForm()
{
    static QPointer<TSymulatorForm> form;
    return form;
}

void TSymulatorFormWindow::ShowSimulator()
{
    runOnMainThread([form = m_form] {
        if (form && form->isHidden())
            form->show();
    }, MainThreadCall::NowOrPost);
}

void TSymulatorFormWindow::HideSimulator()
{
    runOnMainThread([form = m_form] {
        if (form)
            form->hide();
    }, MainThreadCall::NowOrPost);
}

} // namespace zyl
