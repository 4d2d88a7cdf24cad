#include "app/dialogs/dcgcodeview.h"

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
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

TDCGcodeView::TDCGcodeView(QWidget* parent) : QWidget(parent)
{
    using pathview::edit;
    setObjectName(QStringLiteral("DCGcodeView"));
    auto* lay = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    lay->addLayout(left);
    auto* grid = new QGridLayout;
    left->addLayout(grid);
    m_radius = edit(this, "DCGCodeRadiusOldRealSpinEdit", 3, 0, 100000, 0);
    m_feed = edit(this, "DCGCodeFeedrateOldRealSpinEdit", 0, 200, 2000, 800);
    auto axis = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->addItems({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")});
        return c;
    };
    m_axis1 = axis("DCAxis1NameComboBox");
    m_axis2 = axis("DCAxis2NameComboBox");
    // The circle lies in the XY plane unless the operator says otherwise.
    m_axis2->setCurrentIndex(1);
    m_fileNumber = edit(this, "FileNameOldRealSpinEdit", 0, 0, 9999, 1000);
    grid->addWidget(NewLabel(this, "DCGCodeRadiusLabel", QStringLiteral("Radius")), 0, 0);
    grid->addWidget(m_radius, 0, 1);
    grid->addWidget(NewLabel(this, "DCGCodeRadiusUnitLabel", QStringLiteral("mm")), 0, 2);
    grid->addWidget(NewLabel(this, "DCGCodeFeedrateLabel", QStringLiteral("Feed rate")), 1, 0);
    grid->addWidget(m_feed, 1, 1);
    grid->addWidget(NewLabel(this, "DCGCodeFeedrateUnitLabel", QStringLiteral("mm/min")), 1, 2);
    grid->addWidget(NewLabel(this, "DCAxis1NameLabel", QStringLiteral("Axis 1")), 2, 0);
    grid->addWidget(m_axis1, 2, 1);
    grid->addWidget(NewLabel(this, "DCAxis2NameLabel", QStringLiteral("Axis 2")), 3, 0);
    grid->addWidget(m_axis2, 3, 1);
    grid->addWidget(NewLabel(this, "FileNameLabel", QStringLiteral("File number")), 4, 0);
    grid->addWidget(m_fileNumber, 4, 1);

    auto* controls = new QGroupBox(QString(), this);
    controls->setObjectName(QStringLiteral("DCGCodeTypeRadioGroup"));
    m_control = pathview::radioGroup(controls, {CNCTypeCaption(_cnc_fanuc, true), CNCTypeCaption(_cnc_sinumerik, true)});
    left->addWidget(controls);
    auto* generate = NewButton(this, "DCGenerateButton", QStringLiteral("Generate"));
    m_print = NewButton(this, "DCPrintButton", QStringLiteral("&Drukuj"));
    m_preview = NewButton(this, "DCPreviewButton", QStringLiteral("&Podgląd"));
    auto* save = NewButton(this, "DCSaveButton", QStringLiteral("&Zapis"));
    auto* close = NewButton(this, "DCCloseButton", QStringLiteral("Za&mknij"));
    left->addWidget(generate);
    left->addStretch(1);
    for (QPushButton* b : {m_print, m_preview, save, close})
        left->addWidget(b);

    m_memo = pathview::memo(this, "DCCodeMemo");
    m_memo->setMinimumWidth(280);
    lay->addWidget(m_memo, 1);

    connect(generate, &QPushButton::clicked, this, &TDCGcodeView::generateClicked);
    connect(m_print, &QPushButton::clicked, this, &TDCGcodeView::printClicked);
    connect(m_preview, &QPushButton::clicked, this, &TDCGcodeView::previewClicked);
    connect(save, &QPushButton::clicked, this, &TDCGcodeView::saveClicked);
    connect(close, &QPushButton::clicked, this, &TDCGcodeView::closeClicked);
}

TDCGcodeValues TDCGcodeView::values() const
{
    TDCGcodeValues v;
    v.radius = m_radius->Value();
    v.feed = m_feed->Value();
    v.axis1 = m_axis1->currentText();
    v.axis2 = m_axis2->currentText();
    v.fileNumber = m_fileNumber->Value();
    v.control = m_control->checkedId() < 0 ? 0 : m_control->checkedId();
    return v;
}

QStringList TDCGcodeView::program() const
{
    return pathview::lines(m_memo);
}

void TDCGcodeView::showRadius(double mm)
{
    m_radius->SetValue(mm);
}

void TDCGcodeView::showProgram(const QStringList& lines)
{
    pathview::setLines(m_memo, lines);
}

void TDCGcodeView::enablePrint(bool enabled)
{
    m_print->setEnabled(enabled);
}

void TDCGcodeView::showReportAvailable(bool available)
{
    m_print->setEnabled(available);
    m_preview->setEnabled(available);
}

} // namespace zyl
