#include "app/dialogs/onoffprogramview.h"

#include "core/textlines.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {

QComboBox* Combo(const char* name, const QStringList& items, int selected)
{
    auto* c = new QComboBox;
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setCurrentIndex(selected);
    return c;
}

QLabel* Label(const char* name, const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text);
    l->setObjectName(QLatin1String(name));
    l->setBuddy(buddy);
    return l;
}

} // namespace

TOnOffCompensationView::TOnOffCompensationView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OnOffCompensationView"));

    QComboBox* family = Combo("ControllerTypeComboBox", {QStringLiteral("Siemens")}, 0);
    QComboBox* type = Combo("ControllerSubtypeComboBox",
                            {QStringLiteral("810"), QStringLiteral("828"), QStringLiteral("840")}, 2);
    QComboBox* system = Combo("MeasurementSystemComboBox", {QStringLiteral("SYSTEM 0"), QStringLiteral("SYSTEM 1")}, 0);
    QStringList axes;
    for (int i = 1; i <= 20; ++i)
        axes << QStringLiteral("AX") + QString::number(i);
    QComboBox* axis = Combo("AxisComboBox", axes, 0);
    // A machine axis may carry a name of its own.
    axis->setEditable(true);
    connect(family, &QComboBox::currentIndexChanged, this, &TOnOffCompensationView::controllerTypeChosen);
    connect(type, &QComboBox::currentIndexChanged, this, &TOnOffCompensationView::controllerSubtypeChosen);
    connect(system, &QComboBox::currentIndexChanged, this, &TOnOffCompensationView::measurementSystemChosen);
    connect(axis, &QComboBox::currentTextChanged, this, &TOnOffCompensationView::axisEdited);

    auto* onOff = new QGroupBox;
    onOff->setObjectName(QStringLiteral("OnOffCompensationRadioGroup"));
    auto* on = new QRadioButton(QStringLiteral("ON"));
    on->setObjectName(QStringLiteral("OnRadioButton"));
    auto* off = new QRadioButton(QStringLiteral("OFF"));
    off->setObjectName(QStringLiteral("OffRadioButton"));
    off->setChecked(true);
    auto* onOffRow = new QHBoxLayout(onOff);
    onOffRow->addWidget(on);
    onOffRow->addWidget(off);
    connect(on, &QRadioButton::toggled, this, &TOnOffCompensationView::onOffChosen);

    auto* form = new QFormLayout;
    form->addRow(Label("ControllerTypeLabel", tr("Data format"), family), family);
    form->addRow(Label("ControllerSubtypeLabel", tr("Type"), type), type);
    form->addRow(Label("MeasurementSystemLabel", tr("Measuring system"), system), system);
    form->addRow(Label("AxisLabel", tr("Axis"), axis), axis);
    form->addRow(onOff);

    auto button = [this](const char* name, const QString& text, void (TOnOffCompensationView::*signal)()) {
        auto* b = new QPushButton(text);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, signal);
        return b;
    };
    QPushButton* generate = button("GenerateButton", tr("&Generate"), &TOnOffCompensationView::generateClicked);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(generate);
    left->addStretch(1);

    m_code = new QPlainTextEdit;
    m_code->setObjectName(QStringLiteral("CodeMemo"));
    m_code->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_code->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(m_code, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(button("SaveButton", tr("&Save"), &TOnOffCompensationView::saveClicked));
    buttons->addWidget(button("CloseButton", tr("&Close"), &TOnOffCompensationView::closeClicked));

    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(buttons);
}

QStringList TOnOffCompensationView::codeText() const
{
    return TypedLines(m_code->toPlainText());
}

void TOnOffCompensationView::showCode(const QStringList& lines) { m_code->setPlainText(lines.join(QLatin1Char('\n'))); }

} // namespace zyl
