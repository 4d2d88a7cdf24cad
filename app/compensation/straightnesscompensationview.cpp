/*
 * Builds the window's controls once, in the constructor, and from then on carries data two ways
 * between them and whoever is connected. Operator actions leave as signals: lists and boxes send
 * their enum key with the new state, while buttons and grid fields send a bare signal, after which
 * the listener reads rangeValues() or tableText(). Data comes back through the show slots, which
 * block the signals of the list or box they write, so a displayed state is not reported as an
 * operator's choice. Two arrays indexed by the enums tie each key to its widget; the constructor
 * fills them before a slot can use them.
 */
#include "app/compensation/straightnesscompensationview.h"

#include "app/compensation/compensationcontrols.h"

#include "core/textlines.h"
#include "ui/controls/realspinedit.h"

#include <algorithm>
#include <QtCore/QSignalBlocker>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {

// The third argument is how many entries to make, not the last number: ("AX", 1, 3) gives AX1,
// AX2, AX3. A count of zero gives an empty list.
QStringList Numbered(const QString& prefix, int from, int count)
{
    QStringList l;
    for (int i = 0; i < count; ++i)
        l << prefix + QString::number(from + i);
    return l;
}

// QFormLayout makes a buddy only for a label it creates itself from a text. These labels are made
// by hand to carry an object name, so the buddy has to be set here. The label has no parent until
// its layout adopts it.
QLabel* Label(const char* name, const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text);
    l->setObjectName(QLatin1String(name));
    l->setBuddy(buddy);
    return l;
}

// With minus true no limits are set and max is ignored, so the 0 passed for the start and end
// fields is not an upper bound; showRange gives those two their limits. Without minus the field
// runs from 0 to max.
TOldRealSpinEdit* Edit(const char* name, int precision, bool minus, double max)
{
    auto* e = new TOldRealSpinEdit;
    e->setObjectName(QLatin1String(name));
    e->SetPrecision(precision);
    e->SetMinus(minus);
    if (!minus) {
        e->SetMinValue(0.0);
        e->SetMaxValue(max);
    }
    return e;
}

} // namespace

TStraightnessCompensationView::TStraightnessCompensationView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StraightnessCompensationView"));

    auto* format = new QComboBox;
    format->setObjectName(QStringLiteral("ParametryFormatComboBox"));
    m_combos[std::size_t(TProstCompChoice::Format)] = format;
    // Connected while the list is still empty; showFormats fills it later with signals blocked, so
    // what gets through here is a change made in the list itself.
    connect(format, &QComboBox::currentIndexChanged, this,
            [this](int i) { Q_EMIT choiceChanged(TProstCompChoice::Format, i); });
    auto* formatRow = new QFormLayout;
    formatRow->addRow(Label("ParametryFormatLabel", tr("Format"), format), format);

    m_sheets = new QStackedWidget;
    m_sheets->setObjectName(QStringLiteral("ParametersPageControl"));
    // The order of these three calls must match the values of TProstCompSheet (0, 1, 2), because
    // showSheet casts the enum straight to the page index.
    m_sheets->addWidget(buildGeneral());
    m_sheets->addWidget(buildHeidenhain());
    m_sheets->addWidget(buildSiemens());

    auto* left = new QVBoxLayout;
    left->addWidget(buildGrid());
    left->addLayout(formatRow);
    left->addWidget(m_sheets);
    left->addStretch(1);

    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("TabelaKompensacjiTabControl"));
    m_tabs->setExpanding(false);
    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(QStringLiteral("TabelaKompensacjiMemo"));
    // Without wrapping, and in a fixed-width font, each table line stays on one row and its
    // columns line up.
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(m_tabs);
    right->addWidget(m_memo, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right, 1);

    auto* buttons = new QHBoxLayout;
    // Appends to the button row in the order of the calls, so the stretch between them pushes Save
    // and Close to the right. The click is forwarded signal to signal; Qt drops the checked
    // argument that the view's signals don't take.
    auto button = [&](const char* name, const QString& text, void (TStraightnessCompensationView::*signal)()) {
        auto* b = new QPushButton(text);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, signal);
        buttons->addWidget(b);
        return b;
    };
    m_print = button("DrukujButton", tr("&Print"), &TStraightnessCompensationView::printClicked);
    m_preview = button("PodgladButton", tr("Pre&view"), &TStraightnessCompensationView::previewClicked);
    buttons->addStretch(1);
    m_save = button("ZapisButton", tr("&Save"), &TStraightnessCompensationView::saveClicked);
    button("ZamknijButton", tr("&Close"), &TStraightnessCompensationView::closeClicked);

    // This layout is installed on the window itself, so adding the nested layouts to it gives the
    // widgets created above without a parent their owner.
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(buttons);
}

QWidget* TStraightnessCompensationView::buildGrid()
{
    auto* panel = new QGroupBox(tr("Re-sampling"));
    panel->setObjectName(QStringLiteral("DPPanel"));
    m_panel = panel;
    m_start = Edit("StartPointOldRealSpinEdit", 3, true, 0);
    m_end = Edit("EndPointOldRealSpinEdit", 3, true, 0);
    m_step = Edit("StepOldRealSpinEdit", kResamplingStepDecimals, false, 1e6);
    m_count = Edit("PointCountOldRealSpinEdit", 0, false, kProstMaxPanelPoints);
    // Edit() started the range at 0; a grid needs at least its two end points.
    m_count->SetMinValue(2.0);
    m_byStep = new QRadioButton(tr("Step"));
    m_byStep->setObjectName(QStringLiteral("StepRadioButton"));
    m_byCount = new QRadioButton(tr("Point count"));
    m_byCount->setObjectName(QStringLiteral("PointCountRadioButton"));
    m_byCount->setChecked(true);
    for (TOldRealSpinEdit* e : {m_start, m_end, m_step, m_count}) {
        connect(e, &TCustomRealSpinEdit::Exit, this, &TStraightnessCompensationView::rangeEdited);
        connect(e, &TCustomRealSpinEdit::UpDownChange, this, &TStraightnessCompensationView::rangeEdited);
    }
    // clicked, unlike toggled, stays silent when showRange checks a button from code, and it fires
    // once per click, where toggled would fire for both the button set and the one released.
    for (QRadioButton* b : {m_byStep, m_byCount})
        connect(b, &QRadioButton::clicked, this, &TStraightnessCompensationView::rangeEdited);
    auto* update = new QPushButton(tr("Update"));
    update->setObjectName(QStringLiteral("UpdateDataButton"));
    connect(update, &QPushButton::clicked, this, &TStraightnessCompensationView::updateClicked);

    auto* f = new QFormLayout(panel);
    f->addRow(Label("StartPointLabel", tr("Start [mm]"), m_start), m_start);
    f->addRow(Label("EndPointLabel", tr("End [mm]"), m_end), m_end);
    f->addRow(m_byStep, m_step);
    f->addRow(m_byCount, m_count);
    f->addRow(update);
    return panel;
}

// The items and the first selection go in before the connection, so the starting index is not
// emitted. A selected of -1 with no items leaves the list blank until showItems fills it.
QComboBox* TStraightnessCompensationView::combo(TProstCompChoice k, const char* name, const QStringList& items,
                                                int selected)
{
    auto* c = new QComboBox;
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setCurrentIndex(selected);
    m_combos[std::size_t(k)] = c;
    connect(c, &QComboBox::currentIndexChanged, this, [this, k](int i) { Q_EMIT choiceChanged(k, i); });
    return c;
}

// toggled also fires when code changes the box, which is why showCheck has to block signals.
QCheckBox* TStraightnessCompensationView::box(TProstCompCheck k, const char* name, const QString& text)
{
    auto* b = new QCheckBox(text);
    b->setObjectName(QLatin1String(name));
    m_boxes[std::size_t(k)] = b;
    connect(b, &QCheckBox::toggled, this, [this, k](bool on) { Q_EMIT checkChanged(k, on); });
    return b;
}

QWidget* TStraightnessCompensationView::buildGeneral()
{
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("GeneralTabSheet"));
    auto* f = new QFormLayout(sheet);
    // Starts empty because its entries depend on the measured points; they arrive through
    // showItems.
    QComboBox* base = combo(TProstCompChoice::BasePoint, "ParametryPunktBazowyComboBox", {}, -1);
    f->addRow(Label("ParametryPunktBazowyLabel", tr("Base point"), base), base);
    f->addRow(box(TProstCompCheck::Negative, "NegativeCheckBox", tr("Negative")));
    f->addRow(box(TProstCompCheck::AbsoluteValue, "AbsoluteValueCheckBox", tr("Absolute value")));
    f->addRow(box(TProstCompCheck::Reverse, "OdwrocPunktyCheckBox", tr("Reverse the measurement points")));
    // The index is one less than the number shown: index 0 stands for 1 µm, index 19 for 20 µm.
    QComboBox* res = combo(TProstCompChoice::Resolution, "ResolutionComboBox", Numbered(QString(), 1, 20), 0);
    f->addRow(Label("ResolutionLabel", tr("Resolution [\u00B5m]"), res), res);
    return sheet;
}

QWidget* TStraightnessCompensationView::buildHeidenhain()
{
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("HHCrossTabSheet"));
    auto* f = new QFormLayout(sheet);
    const QStringList xyz = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
    // Puts a list and its sign box on one form row. The row's field is a layout, which can't be a
    // buddy, so the label points at the list.
    auto axis = [&](TProstCompChoice c, const char* comboName, int selected, TProstCompCheck sign, const char* boxName,
                    const char* labelName, const QString& caption) {
        auto* row = new QHBoxLayout;
        QComboBox* a = combo(c, comboName, xyz, selected);
        row->addWidget(a);
        row->addWidget(box(sign, boxName, tr("Negative")));
        f->addRow(Label(labelName, caption, a), row);
    };
    axis(TProstCompChoice::HHMainAxis, "HHMainAxisComboBox", 0, TProstCompCheck::HHMainNegative,
         "HHMainAxisNegativeCheckBox", "HHMainAxisLabel", tr("Main axis"));
    axis(TProstCompChoice::HHAux1Axis, "HHAux1AxisComboBox", 1, TProstCompCheck::HHAux1Negative,
         "HHAux1AxisNegativeCheckBox", "HHAux1AxisLabel", tr("Auxiliary axis 1"));
    axis(TProstCompChoice::HHAux2Axis, "HHAux2AxisComboBox", 2, TProstCompCheck::HHAux2Negative,
         "HHAux2AxisNegativeCheckBox", "HHAux2AxisLabel", tr("Auxiliary axis 2"));
    QComboBox* base = combo(TProstCompChoice::HHBasePoint, "HHMainBasePointComboBox", {}, -1);
    f->addRow(Label("HHMainBasePointLabel", tr("Base point"), base), base);
    return sheet;
}

QWidget* TStraightnessCompensationView::buildSiemens()
{
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("SiemensCECTabSheet"));
    auto* f = new QFormLayout(sheet);
    const QStringList axes = Numbered(QStringLiteral("AX"), 1, kProstCecAxisCount);
    // Table numbers start at 0, so here the index equals the number shown, while in the axis lists
    // index 0 is AX1.
    const QStringList tables = Numbered(QString(), 0, kProstCecTableCount);
    auto row = [&](TProstCompChoice c, const char* name, const QStringList& items, const char* labelName,
                   const QString& caption) {
        QComboBox* b = combo(c, name, items, 0);
        f->addRow(Label(labelName, caption, b), b);
    };
    row(TProstCompChoice::Axis, "AxisComboBox", axes, "AxisLabel", tr("Axis:"));
    row(TProstCompChoice::AxisHorizontal, "AxisHorizontalComboBox", axes, "AxisHorizontalLabel",
        tr("Axis - horizontal:"));
    row(TProstCompChoice::AxisVertical, "AxisVerticalComboBox", axes, "AxisVerticalLabel", tr("Axis - vertical:"));
    row(TProstCompChoice::TableHorizontal, "TableHorizontalComboBox", tables, "TableHorizontalLabel",
        tr("Table no. - horizontal:"));
    row(TProstCompChoice::TableVertical, "TableVerticalComboBox", tables, "TableVerticalLabel", tr("Table no. - vertical:"));
    return sheet;
}

// ---------------------------------------------------------------- what the operator typed

TProstResampleRange TStraightnessCompensationView::rangeValues() const
{
    // Both step and pointCount are read whichever is chosen; byStep tells the reader which of the
    // two leads.
    TProstResampleRange r;
    r.start = m_start->Value();
    r.end = m_end->Value();
    r.step = m_step->Value();
    r.pointCount = m_count->Value();
    r.byStep = m_byStep->isChecked();
    return r;
}

QStringList TStraightnessCompensationView::tableText() const
{
    // Read from the memo at each call, so edits made since the last showTable are included.
    return TypedLines(m_memo->toPlainText());
}

// ---------------------------------------------------------------- display slots

void TStraightnessCompensationView::showFormats(const QStringList& items, int selected)
{
    QComboBox* c = m_combos[std::size_t(TProstCompChoice::Format)];
    // Refilling moves the current index several times: to -1 on clear, to 0 on the first item
    // added, then to selected. Unblocked, each move would go out as a choice of the operator.
    const QSignalBlocker b(c);
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(selected);
}

void TStraightnessCompensationView::showSheet(TProstCompSheet sheet) { m_sheets->setCurrentIndex(int(sheet)); }

void TStraightnessCompensationView::showTabs(const QStringList& tabs)
{
    // Removing the first tab shifts the rest down, so index 0 is valid until the bar is empty.
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    for (const QString& t : tabs)
        m_tabs->addTab(t);
}

void TStraightnessCompensationView::showItems(TProstCompChoice k, const QStringList& items, int selected)
{
    QComboBox* c = m_combos[std::size_t(k)];
    // Blocked for the same reason as in showFormats. k must be a real list, not Count, which lies
    // past the end of the array.
    const QSignalBlocker b(c);
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(selected);
}

void TStraightnessCompensationView::showChoice(TProstCompChoice k, int index)
{
    QComboBox* c = m_combos[std::size_t(k)];
    const QSignalBlocker b(c);
    c->setCurrentIndex(index);
}

void TStraightnessCompensationView::showCheck(TProstCompCheck k, bool on)
{
    QCheckBox* c = m_boxes[std::size_t(k)];
    const QSignalBlocker b(c);
    c->setChecked(on);
}

void TStraightnessCompensationView::showRange(const TProstResampleRange& range)
{
    // Start and end keep to the measured range: past it the table would be
    // extrapolated without limit; the edits say when they bring a number back.
    const double lo = std::min(range.start, range.end), hi = std::max(range.start, range.end);
    // A descending range is ordered first: start 500 and end 0 give limits 0 to 500 for both
    // fields. When start equals end the earlier limits stay, as a range of no width would pin both
    // fields to one number.
    if (hi > lo)
        for (TOldRealSpinEdit* e : {m_start, m_end}) {
            e->SetMinValue(lo);
            e->SetMaxValue(hi);
        }
    // Values follow the limits, so they are set under the new range and not the previous one.
    m_start->SetValue(range.start);
    m_end->SetValue(range.end);
    m_step->SetValue(range.step);
    m_count->SetValue(range.pointCount);
    (range.byStep ? m_byStep : m_byCount)->setChecked(true);
}

void TStraightnessCompensationView::showResampleFields(const TProstResampleRange& range,
                                                       const TResamplingRanges& limits)
{
    // Limits come before values here too. Start, end and the two radio buttons are left alone;
    // showRange sets those.
    m_step->SetMinValue(limits.stepMin);
    m_step->SetMaxValue(limits.stepMax);
    m_count->SetMinValue(limits.countMin);
    m_count->SetMaxValue(limits.countMax);
    m_step->SetValue(range.step);
    m_count->SetValue(range.pointCount);
    // The field not chosen follows the other: it shows, it is not typed.
    m_step->setEnabled(range.byStep);
    m_count->setEnabled(!range.byStep);
}

void TStraightnessCompensationView::showRangePanel(bool shown)
{
    // Hides the whole group with its Update button; the fields keep their values, and
    // rangeValues() still returns them.
    m_panel->setVisible(shown);
}

void TStraightnessCompensationView::showTable(const QStringList& lines)
{
    // Replaces the entire text, so edits typed into the old table are lost, along with the undo
    // history.
    m_memo->setPlainText(lines.join(QLatin1Char('\n')));
}

void TStraightnessCompensationView::showPrint(bool available)
{
    // Sets both buttons, whereas enablePrint touches only Print. The two slots share that button's
    // enabled state, so the later call wins.
    for (QPushButton* b : {m_print, m_preview})
        b->setEnabled(available);
}

void TStraightnessCompensationView::showSave(bool available)
{
    m_save->setEnabled(available);
}

void TStraightnessCompensationView::enablePrint(bool enabled)
{
    m_print->setEnabled(enabled);
}

} // namespace zyl
