#include "app/dialogs/dpgcodesview.h"

#include "app/dialogs/gcodesview.h"
#include "app/dialogs/pathdialogshared.h"
#include "ui/controls/realspinedit.h"
#include "ui/controls/widgetutil.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

TDPGcodesView::TDPGcodesView(QWidget* parent) : QWidget(parent)
{
    using pathview::edit;
    setObjectName(QStringLiteral("DPGcodesView"));
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lay->addLayout(top);

    auto* controls = new QGroupBox(QStringLiteral("Control"), this);
    controls->setObjectName(QStringLiteral("CNCTypeRadioGroup"));
    QStringList captions;
    for (int i = 0; i < kCNCTypeCount; ++i)
        captions << CNCTypeCaption(i, false);
    m_control = pathview::radioGroup(controls, captions);
    top->addWidget(controls);

    auto* common = new QGridLayout;
    top->addLayout(common);
    m_cycles = edit(this, "SeriesCountRealSpinEdit", 0, 1, 10000, 2);
    m_feed = edit(this, "FeedRateRealSpinEdit", 0, 100, 420000, 1000);
    m_fileNumber = edit(this, "FileNameOldRealSpinEdit", 0, 0, 9999, 1000);
    m_feedUnit = NewLabel(this, "FeedRateUnitLabel", QStringLiteral("mm/min"));
    common->addWidget(NewLabel(this, "SeriesCountLabel", QStringLiteral("Ilość cykli")), 0, 0);
    common->addWidget(m_cycles, 0, 1);
    common->addWidget(NewLabel(this, "FeedRateLabel", QStringLiteral("Przesuw")), 1, 0);
    common->addWidget(m_feed, 1, 1);
    common->addWidget(m_feedUnit, 1, 2);
    common->addWidget(NewLabel(this, "FileNameLabel", QStringLiteral("Numer pliku")), 2, 0);
    common->addWidget(m_fileNumber, 2, 1);
    common->setRowStretch(3, 1);

    m_sheets = new QTabWidget(this);
    m_sheets->setObjectName(QStringLiteral("CNCPageControl"));
    top->addWidget(m_sheets, 1);
    auto* oneD = new QWidget(m_sheets);
    oneD->setObjectName(QStringLiteral("CNC1DDataTabSheet"));
    auto* g1 = new QGridLayout(oneD);
    m_axis = new QComboBox(oneD);
    m_axis->setObjectName(QStringLiteral("AxisNameComboBox"));
    for (const char* a : {"X", "Y", "Z", "A", "B", "C", "U", "V", "W"})
        m_axis->addItem(QString::fromLatin1(a));
    m_start = edit(oneD, "StartPointRealSpinEdit", 3, -50000, 50000, 0);
    m_stop = edit(oneD, "StopPointRealSpinEdit", 3, -50000, 50000, 0);
    auto unit = [this](QWidget* p, const char* name) {
        QLabel* l = NewLabel(p, name, QStringLiteral("mm"));
        m_lengthUnits << l;
        return l;
    };
    g1->addWidget(NewLabel(oneD, "AxisNameLabel", QStringLiteral("Axis")), 0, 0);
    g1->addWidget(m_axis, 0, 1);
    g1->addWidget(NewLabel(oneD, "StartPointLabel", QStringLiteral("Start point")), 1, 0);
    g1->addWidget(m_start, 1, 1);
    g1->addWidget(unit(oneD, "StartPointUnitLabel"), 1, 2);
    g1->addWidget(NewLabel(oneD, "StopPointLabel", QStringLiteral("End point")), 2, 0);
    g1->addWidget(m_stop, 2, 1);
    g1->addWidget(unit(oneD, "StopPointUnitLabel"), 2, 2);
    g1->setRowStretch(3, 1);
    m_sheets->addTab(oneD, QStringLiteral("linear - 1D"));

    auto* twoD = new QWidget(m_sheets);
    twoD->setObjectName(QStringLiteral("CNC2DDataTabSheet"));
    auto* g2 = new QGridLayout(twoD);
    auto name = [twoD](const char* objectName, const char* text) {
        auto* e = new QLineEdit(QString::fromLatin1(text), twoD);
        e->setObjectName(QLatin1String(objectName));
        e->setMaxLength(5);
        return e;
    };
    m_axis1Name = name("Axis1Name", "X");
    m_axis2Name = name("Axis2Name", "Y");
    m_axis1Start = edit(twoD, "Axis1StartPointRealSpinEdit", 4, -50000, 50000, 0);
    m_axis2Start = edit(twoD, "Axis2StartPointRealSpinEdit", 4, -50000, 50000, 0);
    m_axis1End = edit(twoD, "Axis1EndPointRealSpinEdit", 4, -50000, 50000, 0);
    m_axis2End = edit(twoD, "Axis2EndPointRealSpinEdit", 4, -50000, 50000, 0);
    g2->addWidget(NewLabel(twoD, "AxisNamesLabel", QStringLiteral("Axis")), 0, 0);
    g2->addWidget(NewLabel(twoD, "StartPointsLabel", QStringLiteral("Start point")), 0, 1);
    g2->addWidget(NewLabel(twoD, "EndPointsLabel", QStringLiteral("End point")), 0, 2);
    g2->addWidget(m_axis1Name, 1, 0);
    g2->addWidget(m_axis1Start, 1, 1);
    g2->addWidget(m_axis1End, 1, 2);
    g2->addWidget(NewLabel(twoD, "Axis1UnitLabel", QStringLiteral("mm")), 1, 3);
    g2->addWidget(m_axis2Name, 2, 0);
    g2->addWidget(m_axis2Start, 2, 1);
    g2->addWidget(m_axis2End, 2, 2);
    g2->addWidget(NewLabel(twoD, "Axis2UnitLabel", QStringLiteral("mm")), 2, 3);
    g2->setRowStretch(3, 1);
    m_sheets->addTab(twoD, QStringLiteral("diagonal - 2D"));

    auto* generate = NewButton(this, "GenerateButton", QStringLiteral("Generuj"));
    auto* genRow = new QHBoxLayout;
    genRow->addStretch(1);
    genRow->addWidget(generate);
    lay->addLayout(genRow);

    m_header = pathview::memo(this, "HeaderMemo");
    m_program = pathview::memo(this, "MainProgramMemo");
    m_footer = pathview::memo(this, "FooterMemo");
    lay->addWidget(m_header, 2);
    lay->addWidget(m_program, 5);
    lay->addWidget(m_footer, 1);
    auto* buttons = new QHBoxLayout;
    m_print = NewButton(this, "PrintButton", QStringLiteral("&Drukuj"));
    m_preview = NewButton(this, "ShowReportButton", QStringLiteral("&Podgląd"));
    auto* save = NewButton(this, "SaveButton", QStringLiteral("&Zapis"));
    auto* close = NewButton(this, "CloseButton", QStringLiteral("Za&mknij"));
    buttons->addWidget(m_print);
    buttons->addWidget(m_preview);
    buttons->addWidget(save);
    buttons->addStretch(1);
    buttons->addWidget(close);
    lay->addLayout(buttons);

    connect(generate, &QPushButton::clicked, this, &TDPGcodesView::generateClicked);
    connect(m_print, &QPushButton::clicked, this, &TDPGcodesView::printClicked);
    connect(m_preview, &QPushButton::clicked, this, &TDPGcodesView::previewClicked);
    connect(save, &QPushButton::clicked, this, &TDPGcodesView::saveClicked);
    connect(close, &QPushButton::clicked, this, &TDPGcodesView::closeClicked);
    connect(m_control, &QButtonGroup::idClicked, this, &TDPGcodesView::controlChosen);
}

TDPGcodesValues TDPGcodesView::values() const
{
    TDPGcodesValues v;
    v.control = m_control->checkedId() < 0 ? 0 : m_control->checkedId();
    v.cycles = m_cycles->Value();
    v.feed = m_feed->Value();
    v.fileNumber = m_fileNumber->Value();
    v.twoD = m_sheets->currentIndex() == 1;
    v.axis = m_axis->currentText();
    v.start = m_start->Value();
    v.stop = m_stop->Value();
    v.axis1Name = m_axis1Name->text();
    v.axis2Name = m_axis2Name->text();
    v.axis1Start = m_axis1Start->Value();
    v.axis2Start = m_axis2Start->Value();
    v.axis1End = m_axis1End->Value();
    v.axis2End = m_axis2End->Value();
    return v;
}

TPathProgram TDPGcodesView::program() const
{
    TPathProgram p;
    p.Header = pathview::lines(m_header);
    p.Data = pathview::lines(m_program);
    p.Footer = pathview::lines(m_footer);
    return p;
}

void TDPGcodesView::showSetup(const TDPGcodesSetup& s)
{
    m_sheets->setCurrentIndex(0);
    m_axis->setCurrentIndex(0);
    m_feed->SetMinValue(s.feedMinimum);
    m_feed->SetMaxValue(s.feedMaximum);
    m_feed->SetValue(s.feed);
    m_feedUnit->setText(s.feedUnit);
    for (QLabel* l : m_lengthUnits)
        l->setText(s.lengthUnit);
}

void TDPGcodesView::showFileNumberMaximum(int maximum)
{
    m_fileNumber->SetMaxValue(maximum);
    if (m_fileNumber->Value() > maximum)
        m_fileNumber->SetValue(maximum);
}

void TDPGcodesView::showProgram(const TPathProgram& p)
{
    pathview::setLines(m_header, p.Header);
    pathview::setLines(m_program, p.Data);
    pathview::setLines(m_footer, p.Footer);
}

void TDPGcodesView::enablePrint(bool enabled)
{
    m_print->setEnabled(enabled);
}

void TDPGcodesView::showReportAvailable(bool available)
{
    m_print->setEnabled(available);
    m_preview->setEnabled(available);
}

} // namespace zyl
