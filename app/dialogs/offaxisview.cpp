#include "app/dialogs/offaxisview.h"

#include "app/accessories.h"
#include "app/dialogs/offaxisform.h"
#include "app/log.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "core/language.h"
#include "core/mainthread.h"
#include "link/rotary/rotary.h"
#include "platform/chart/chart.h"
#include "ui/controls/realspinedit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>

namespace zyl {

namespace {

QString stepCaption(const QString& axis, int degrees)
{
    return axis + QStringLiteral(" + ") + QString::number(degrees) + QChar(0x00B0);
}

} // namespace

TOffaxisView::TOffaxisView(TOffaxisForm& form) : QObject(nullptr), FForm(&form), m_xyOff(form.hooks().XYOff)
{
    if (form.hooks().XYOn)
        form.hooks().XYOn();
    else
        SerwisXYOnButtonClick();
}

TOffaxisView::~TOffaxisView()
{
    if (m_xyOff)
        m_xyOff();
    else
        SerwisXYOffButtonClick();
}

void TOffaxisView::Init(TOffaxisForm& form)
{
    FForm = &form;
    if (!m_beams)
        m_beams = new TBeamChart(form.AdjustmentChart, TAlignmentRange{kOffaxisViewRange}, false,
                                 form.AdjustmentChart);
    LoadViewConstraints();
}

void TOffaxisView::LoadViewConstraints()
{
    showPage(0);
    if (m_beams)
        m_beams->LoadViewConstraints();
}

void TOffaxisView::Notify(const TSignalReader& reader)
{
    QPointer<TOffaxisView> self(this);
    runOnMainThread([self, reader] {
        if (self)
            self->UpdateAdjustmentData(reader);
    }, MainThreadCall::NowOrPost);
}

void TOffaxisView::UpdateAdjustmentData(const TSignalReader& reader)
{
    if (!FForm || !m_beams || !FForm->isVisible())
        return;
    FMeasurementPoint.Assign(reader.MeasurementBeamCoordinates());
    FReferencePoint.Assign(reader.ReferenceBeamCoordinates());
    m_beams->ShowBeam(TBeamKind::Measurement, FMeasurementPoint);
    m_beams->ShowBeam(TBeamKind::Reference, FReferencePoint);
}

void TOffaxisView::showPage(int index)
{
    if (!FForm)
        return;
    FForm->OffaxisPageControl->setCurrentIndex(index);
    FForm->NextButton->setEnabled(true);
    FForm->BackButton->setEnabled(index > 0);
    ChangeTitle();
    if (index == TOffaxisForm::PageCount - 1)
        ShowSummary();
}

void TOffaxisView::NextPage()
{
    if (!FForm)
        return;
    const int page = FForm->currentPage();
    if (page == TOffaxisForm::PageCount - 1) {
        FForm->accept();
        return;
    }
    if (page == 0) {
        FSmallAngleRotationMode = FForm->SmallStepRadioButton->isChecked();
        const QString axis = FForm->OffAxisX0ValueLabel->text();
        FForm->OffAxisXPlusAlphaValueLabel->setText(stepCaption(axis, stepDegrees()));
        FForm->OffAxisXMinusAlphaValueLabel->setText(stepCaption(axis, 2 * stepDegrees()));
    }
    showPage(page + 1);
}

void TOffaxisView::PreviousPage()
{
    if (!FForm)
        return;
    const int page = FForm->currentPage();
    if (page > 0)
        showPage(page - 1);
}

void TOffaxisView::ChangeTitle()
{
    if (!FForm)
        return;
    const int page = FForm->currentPage();
    QString t;
    if (page == TOffaxisForm::PageCount - 1) {
        t = WyswietlString(QStringLiteral("Summary"), QStringLiteral("Summary"));
    } else {
        t = WyswietlString(QStringLiteral("Phase"), QStringLiteral("Phase")) + QLatin1Char(' ') +
            QString::number(page + 1);
        // The phases that turn the device say by how much.
        if (page == 2 || page == 6)
            t += QStringLiteral(" + ") + QString::number(stepDegrees()) + QChar(0x00B0);
    }
    FForm->TitleLabel->setText(t);
}

void TOffaxisView::UpdateAxis1Captions()
{
    if (!FForm)
        return;
    const QString axis = FForm->OffAxisCompensationAxisNameComboBox->currentText();
    FForm->OffAxisX0ValueLabel->setText(axis);
    FForm->OffAxisXPlusAlphaValueLabel->setText(stepCaption(axis, stepDegrees()));
    FForm->OffAxisXMinusAlphaValueLabel->setText(stepCaption(axis, 2 * stepDegrees()));
}

void TOffaxisView::rotate(double arcseconds)
{
    if (!FForm)
        return;
    bool sent = false;
    if (FForm->hooks().RotateByAngle) {
        sent = FForm->hooks().RotateByAngle(arcseconds);
    } else if (TMainForm* f = FForm->mainForm(); f && f->akcesoria()) {
        sent = f->akcesoria()->rotary().RotateByAngle(arcseconds);
    }
    if (!sent)
        qCWarning(zylApp) << "off-axis wizard: the rotary device did not take the turn by" << arcseconds << "\"";
}

void TOffaxisView::RotateBriskByPositiveAngle()
{
    rotate(FSmallAngleRotationMode ? kOffaxisSmallStep : kOffaxisLargeStep);
}

void TOffaxisView::RotateBriskByNegativeAngle()
{
    rotate(-(FSmallAngleRotationMode ? kOffaxisSmallStep : kOffaxisLargeStep));
}

void TOffaxisView::ShowSummary()
{
    if (!FForm)
        return;
    const TOffaxisForm& f = *FForm;
    const QString mm = QStringLiteral(" mm");
    const QStringList lines{
        f.MainAxisLabel->text() + QStringLiteral(": ") + f.OffAxisCompensationAxisNameComboBox->currentText(),
        f.OffAxisX0ValueLabel->text() + QStringLiteral(" = ") + f.OffAxisXMinusAlphaValueRealSpinEdit->text() + mm,
        f.OffAxisXPlusAlphaValueLabel->text() + QStringLiteral(" = ") + f.OffAxisX0ValueRealSpinEdit->text() + mm,
        f.OffAxisXMinusAlphaValueLabel->text() + QStringLiteral(" = ") +
            f.OffAxisXPlusAlphaValueRealSpinEdit->text() + mm,
        QString(),
        f.AuxAxisLabel->text(),
        f.OffAxisY0ValueRealSpinEdit->text() + mm,
    };
    FForm->SummaryLabel->setText(lines.join(QStringLiteral("\r\n")));
}

} // namespace zyl
