#include "app/dialogs/gcodesview.h"

#include "app/dialogs/pathdialogshared.h"
#include "core/textlines.h"
#include "ui/controls/realspinedit.h"
#include "ui/controls/widgetutil.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

// ---------------------------------------------------------------- shared parts

namespace pathview {

TOldRealSpinEdit* edit(QWidget* parent, const char* name, int precision, double lo, double hi, double value)
{
    auto* e = new TOldRealSpinEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetPrecision(precision);
    // Counts, seconds and the file number are whole: a fraction is rounded,
    // said, rather than cut off by the program's reader.
    e->SetWholeNumbers(precision == 0);
    e->SetMinValue(lo);
    e->SetMaxValue(hi);
    e->SetMinus(lo < 0.0);
    e->SetIncrement(1.0);
    e->SetValue(value);
    return e;
}

QPlainTextEdit* memo(QWidget* parent, const char* name)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return m;
}

QStringList lines(const QPlainTextEdit* m)
{
    // The footer's last line stays its "END PGM" after an Enter there.
    return TypedLines(m->toPlainText());
}

void setLines(QPlainTextEdit* m, const QStringList& l)
{
    m->setPlainText(l.join(u'\n'));
}

QButtonGroup* radioGroup(QWidget* box, const QStringList& captions)
{
    auto* group = new QButtonGroup(box);
    auto* lay = new QVBoxLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto* r = new QRadioButton(captions[i], box);
        r->setObjectName(box->objectName() + QStringLiteral("Item") + QString::number(i));
        group->addButton(r, i);
        lay->addWidget(r);
    }
    if (QAbstractButton* first = group->button(0))
        first->setChecked(true);
    return group;
}

} // namespace pathview

// ---------------------------------------------------------------- the view

namespace {

QLabel* unit(QWidget* parent, const char* name)
{
    return NewLabel(parent, name, QStringLiteral("mm"));
}

} // namespace

TGcodesView::TGcodesView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GcodesView"));
    // The parameters and the program scroll on a screen too low for both;
    // the buttons below them stay in view.
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("GcodesContent"));
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(buildParameters());
    inner->addWidget(buildProgram(), 1);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(ScrollWhenTaller(content, this), 1);
    lay->addLayout(buildButtons());
}

QWidget* TGcodesView::buildParameters()
{
    using pathview::edit;
    auto* group = new QGroupBox(QStringLiteral("Parametry programu"), this);
    group->setObjectName(QStringLiteral("ParametryGroupBox"));
    auto* row = new QHBoxLayout(group);
    auto* grid = new QGridLayout;
    row->addLayout(grid);

    m_method = new QComboBox(group);
    m_method->setObjectName(QStringLiteral("ParametryMetodaPomiaruComboBox"));
    m_method->addItems({QStringLiteral("liniowa"), QStringLiteral("pielgrzym 1"), QStringLiteral("pielgrzym 2")});
    m_axis = new QComboBox(group);
    m_axis->setObjectName(QStringLiteral("ParametryRuchOsComboBox"));
    m_axis->setEditable(true);
    for (const char* a : {"X", "Y", "Z", "A", "B", "C", "U", "V", "W"})
        m_axis->addItem(QString::fromLatin1(a));

    m_start = edit(group, "ParametryPunktStartowyRealSpinEdit", 3, -50000, 50000, 0);
    m_end = edit(group, "ParametryPunktKoncowyRealSpinEdit", 3, -50000, 50000, 0);
    m_step = edit(group, "ParametryKrokRealSpinEdit", 3, -50000, 50000, 10);
    m_cycles = edit(group, "ParametryIloscCykliRealSpinEdit", 0, 1, 10000, 2);
    m_clearance = edit(group, "ParametryOdjazdRealSpinEdit", 3, -50000, 50000, 1);
    m_dwell = edit(group, "ParametryCzasPostojuRealSpinEdit", 0, 0, 20, 3);
    m_feed = edit(group, "ParametryPrzesuwRealSpinEdit", 0, 100, 420000, 1000);
    m_fileNumber = edit(group, "FileNameOldRealSpinEdit", 0, 0, 9999, 1000);
    m_startUnit = unit(group, "ParametryPunktStartowyUnitLabel");
    m_endUnit = unit(group, "ParametryPunktKoncowyUnitLabel");
    m_stepUnit = unit(group, "ParametryKrokUnitLabel");
    m_clearanceUnit = unit(group, "ParametryOdjazdUnitLabel");
    m_feedUnit = NewLabel(group, "ParametryPrzesuwUnitLabel", QStringLiteral("mm/min"));
    m_cyclesLabel = NewLabel(group, "ParametryIloscCykliLabel", QStringLiteral("Cycles"));

    int r = 0;
    auto add = [&](QLabel* caption, QWidget* field, QLabel* unitLabel) {
        grid->addWidget(caption, r, 0);
        grid->addWidget(field, r, 1);
        if (unitLabel)
            grid->addWidget(unitLabel, r, 2);
        ++r;
    };
    add(NewLabel(group, "ParametryMetodaPomiaruLabel", QStringLiteral("Method")), m_method, nullptr);
    add(NewLabel(group, "ParametryRuchOsLabel", QStringLiteral("Axis")), m_axis, nullptr);
    add(NewLabel(group, "ParametryPunktStartowyLabel", QStringLiteral("Start point")), m_start, m_startUnit);
    add(NewLabel(group, "ParametryPunktKoncowyLabel", QStringLiteral("End point")), m_end, m_endUnit);
    add(NewLabel(group, "ParametryKrokLabel", QStringLiteral("Step")), m_step, m_stepUnit);
    add(m_cyclesLabel, m_cycles, nullptr);
    add(NewLabel(group, "ParametryOdjazdLabel", QStringLiteral("Clearance")), m_clearance, m_clearanceUnit);
    add(NewLabel(group, "ParametryCzasPostojuLabel", QStringLiteral("Dwell")), m_dwell,
        NewLabel(group, "ParametryCzasPostojuUnitLabel", QStringLiteral("s")));
    add(NewLabel(group, "ParametryPrzesuwLabel", QStringLiteral("Feed rate")), m_feed, m_feedUnit);
    add(NewLabel(group, "FileNameLabel", QStringLiteral("Numer pliku")), m_fileNumber, nullptr);
    // The rows keep their height when the right column grows (the off-axis
    // summary).
    grid->setRowStretch(r, 1);

    auto* right = new QVBoxLayout;
    row->addLayout(right);
    auto* controls = new QGroupBox(QStringLiteral("Control"), group);
    controls->setObjectName(QStringLiteral("ParametryTypRadioGroup"));
    QStringList captions;
    for (int i = 0; i < kCNCTypeCount; ++i)
        captions << CNCTypeCaption(i, true);
    m_control = pathview::radioGroup(controls, captions);
    right->addWidget(controls);
    m_comments = new QCheckBox(QStringLiteral("Dodaj komentarze"), group);
    m_comments->setObjectName(QStringLiteral("ParametersAddCommentsCheckBox"));
    m_comments->setChecked(true);
    m_offAxis = new QCheckBox(QStringLiteral("Off axis measurement"), group);
    m_offAxis->setObjectName(QStringLiteral("OffAxisCheckBox"));
    m_measurement3D = new QCheckBox(QStringLiteral("Pomiar 3D"), group);
    m_measurement3D->setObjectName(QStringLiteral("ParametryPomiar3DCheckBox"));
    m_measurement3D->setVisible(false);
    m_totalDistance = NewLabel(group, "CalyDystansLabel", QString());
    m_offAxisSummary = NewLabel(group, "OffaxisSummaryLabel", QString());
    m_offAxisSummary->setVisible(false);
    auto* generate = NewButton(group, "GenerujButton", QStringLiteral("Generuj"));
    right->addWidget(m_comments);
    right->addWidget(m_offAxis);
    right->addWidget(m_measurement3D);
    right->addWidget(m_offAxisSummary);
    right->addStretch(1);
    right->addWidget(m_totalDistance);
    right->addWidget(generate);

    connect(generate, &QPushButton::clicked, this, &TGcodesView::generateClicked);
    connect(m_control, &QButtonGroup::idClicked, this, &TGcodesView::controlChosen);
    connect(m_offAxis, &QCheckBox::clicked, this, &TGcodesView::offAxisClicked);
    connect(m_measurement3D, &QCheckBox::clicked, this, &TGcodesView::measurement3DClicked);
    return group;
}

QWidget* TGcodesView::buildProgram()
{
    auto* group = new QGroupBox(QStringLiteral("Tabela programu"), this);
    group->setObjectName(QStringLiteral("TabelaProgramuGroupBox"));
    auto* lay = new QVBoxLayout(group);
    m_header = pathview::memo(group, "NaglowekMemo");
    m_program = pathview::memo(group, "TabelaProgramuMemo");
    m_footer = pathview::memo(group, "StopkaMemo");
    // Low enough that the footer (END PGM, M2, %) is in view without
    // scrolling on a 768-line screen, also below the off-axis summary's
    // seven lines; the program memo takes what is left.
    m_header->setMinimumHeight(40);
    m_program->setMinimumHeight(50);
    m_footer->setMinimumHeight(50);
    m_footer->setMaximumHeight(70);
    lay->addWidget(m_header, 2);
    lay->addWidget(m_program, 6);
    lay->addWidget(m_footer, 1);
    return group;
}

QLayout* TGcodesView::buildButtons()
{
    auto* buttons = new QHBoxLayout;
    m_print = NewButton(this, "DrukujButton", QStringLiteral("&Drukuj"));
    m_preview = NewButton(this, "PodgladButton", QStringLiteral("&Podgląd"));
    auto* save = NewButton(this, "ZapisButton", QStringLiteral("&Zapis"));
    auto* close = NewButton(this, "ZamknijButton", QStringLiteral("Za&mknij"));
    buttons->addWidget(m_print);
    buttons->addWidget(m_preview);
    buttons->addWidget(save);
    buttons->addStretch(1);
    buttons->addWidget(close);
    connect(m_print, &QPushButton::clicked, this, &TGcodesView::printClicked);
    connect(m_preview, &QPushButton::clicked, this, &TGcodesView::previewClicked);
    connect(save, &QPushButton::clicked, this, &TGcodesView::saveClicked);
    connect(close, &QPushButton::clicked, this, &TGcodesView::closeClicked);
    return buttons;
}

TGcodesValues TGcodesView::values() const
{
    TGcodesValues v;
    v.method = m_method->currentIndex();
    v.axis = m_axis->currentText();
    v.start = m_start->Value();
    v.end = m_end->Value();
    v.step = m_step->Value();
    v.cycles = m_cycles->Value();
    v.clearance = m_clearance->Value();
    v.dwell = m_dwell->Value();
    v.feed = m_feed->Value();
    v.fileNumber = m_fileNumber->Value();
    v.control = m_control->checkedId() < 0 ? 0 : m_control->checkedId();
    v.comments = m_comments->isChecked();
    v.offAxis = m_offAxis->isChecked();
    v.measurement3D = m_measurement3D->isChecked();
    return v;
}

TPathProgram TGcodesView::program() const
{
    TPathProgram p;
    p.Header = pathview::lines(m_header);
    p.Data = pathview::lines(m_program);
    p.Footer = pathview::lines(m_footer);
    return p;
}

void TGcodesView::showSetup(const TGcodesSetup& s)
{
    m_method->setCurrentIndex(0);
    m_method->setEnabled(s.positioning);
    m_axis->setCurrentText(s.axis);
    m_clearance->SetValue(s.clearance);
    m_feed->SetMinValue(s.feedMinimum);
    m_feed->SetMaxValue(s.feedMaximum);
    m_feed->SetValue(s.feed);
    m_dwell->SetMinValue(s.dwellMinimum);
    m_dwell->SetMaxValue(s.dwellMaximum);
    m_dwell->SetValue(s.dwell);
    m_end->SetValue(s.end);
    m_fileNumber->SetMaxValue(s.fileNumberMaximum);
    for (QLabel* l : {m_startUnit, m_endUnit, m_stepUnit, m_clearanceUnit})
        l->setText(s.lengthUnit);
    m_feedUnit->setText(s.feedUnit);
    m_cyclesLabel->setVisible(s.positioning);
    m_cycles->setVisible(s.positioning);
    m_cycles->SetValue(s.cycles);
    m_offAxis->setVisible(s.offAxisShown);
    m_offAxis->setEnabled(s.offAxisEnabled);
}

void TGcodesView::showFileNumberMaximum(int maximum)
{
    m_fileNumber->SetMaxValue(maximum);
    if (m_fileNumber->Value() > maximum)
        m_fileNumber->SetValue(maximum);
}

void TGcodesView::showDwellMinimum(double minimum)
{
    m_dwell->SetMinValue(minimum);
    if (m_dwell->Value() < minimum)
        m_dwell->SetValue(minimum);
}

void TGcodesView::showProgram(const TPathProgram& p)
{
    pathview::setLines(m_header, p.Header);
    pathview::setLines(m_program, p.Data);
    pathview::setLines(m_footer, p.Footer);
}

void TGcodesView::showTotalDistance(const QString& text)
{
    m_totalDistance->setText(text);
}

void TGcodesView::showOffAxisSummary(bool shown, const QString& text)
{
    m_offAxisSummary->setText(text);
    m_offAxisSummary->setVisible(shown);
}

void TGcodesView::enablePrint(bool enabled)
{
    m_print->setEnabled(enabled);
}

void TGcodesView::showReportAvailable(bool available)
{
    m_print->setEnabled(available);
    m_preview->setEnabled(available);
}

} // namespace zyl
