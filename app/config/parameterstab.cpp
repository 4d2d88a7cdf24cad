/*
 * Builds four number edits and a check box, fills them from the program's state and, on Apply,
 * copies them back and sends two words to the head. Prepare and Apply mirror each other over the
 * same state: ProgramSettings() for the three coefficients, the atomics Temperatura_Odniesienia
 * and superSpeedEnabled for the rest. Apply writes whatever the controls hold at that moment, so
 * Prepare has to fill them first. The high-speed box also depends on headState(), which tells
 * whether the mode is offered.
 */
#include "app/config/parameterstab.h"

#include "app/config/configwindow.h"
#include "app/config/headtabrules.h"
#include "app/mainform.h"
#include "core/global.h"
#include "core/material.h"
#include "core/settings.h"
#include "link/headstate.h"
#include "link/sendtable.h"
#include "ui/controls/realspinedit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

namespace zyl {

namespace {

TRealSpinEdit* edit(QWidget* parent, const char* name, double min, double max, double step, int decimals)
{
    auto* e = MakeRealEdit(parent, QString::fromLatin1(name), min, max, step, decimals);
    // The cap keeps the form layout from stretching the edit across the whole page.
    e->setMaximumWidth(200);
    return e;
}

} // namespace

TParametersTab::TParametersTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("ParametersTabSheet"), QStringLiteral("Parameters"))
{
    auto* form = new QFormLayout;
    AngularOpticCoeffRealSpinEdit = edit(body(), "AngularOpticCoeffRealSpinEdit", 10, 1000, 1, 2);
    WollastonCoeffRealSpinEdit = edit(body(), "WollastonCoeffRealSpinEdit", 5, 200, 1, 2);
    EtalonRealSpinEdit = edit(body(), "EtalonRealSpinEdit", -120, 120, 1, 1);
    ReferenceTemperatureRealSpinEdit = edit(body(), "ReferenceTemperatureRealSpinEdit", 0, 40, 0.01, 2);
    form->addRow(QStringLiteral("Angular optics coefficient"), AngularOpticCoeffRealSpinEdit);
    form->addRow(QStringLiteral("Wollaston coefficient"), WollastonCoeffRealSpinEdit);
    form->addRow(QStringLiteral("Angle standard error [arcsec]"), EtalonRealSpinEdit);
    form->addRow(QStringLiteral("Reference temperature [°C]"), ReferenceTemperatureRealSpinEdit);
    bodyLayout()->addLayout(form);

    SuperSpeedEnabledCheckBox = new QCheckBox(QStringLiteral("High-speed mode"), body());
    SuperSpeedEnabledCheckBox->setObjectName(QStringLiteral("SuperSpeedEnabledCheckBox"));
    bodyLayout()->addWidget(SuperSpeedEnabledCheckBox);

    auto* row = new QHBoxLayout;
    ParametersDefaultButton = new QPushButton(QStringLiteral("Default"), body());
    ParametersDefaultButton->setObjectName(QStringLiteral("ParametersDefaultButton"));
    row->addWidget(ParametersDefaultButton);
    row->addStretch(1);
    bodyLayout()->addLayout(row);
    connect(ParametersDefaultButton, &QPushButton::clicked, this, [this] { ParametersDefaultButtonClick(); });
}

void TParametersTab::Prepare()
{
    // The settings hold the values the program works with and writes back.
    const TSettingsValues& s = ProgramSettings();
    AngularOpticCoeffRealSpinEdit->SetValue(s.Wsp_Optyki_Katowej);
    WollastonCoeffRealSpinEdit->SetValue(s.Wsp_Wollaston);
    EtalonRealSpinEdit->SetValue(s.Blad_Wzorca);
    // The temperature lives in an atomic of its own, outside TSettingsValues, so it is loaded here
    // and stored separately in Apply.
    ReferenceTemperatureRealSpinEdit->SetValue(Temperatura_Odniesienia.load());
    ShowSuperSpeedMode();
}

// Leaves the high-speed box as it is. Each value lies inside its edit's range, for example 91
// within 5 to 200.
void TParametersTab::ParametersDefaultButtonClick()
{
    AngularOpticCoeffRealSpinEdit->SetValue(30);
    WollastonCoeffRealSpinEdit->SetValue(91);
    EtalonRealSpinEdit->SetValue(0);
    ReferenceTemperatureRealSpinEdit->SetValue(20);
}

void TParametersTab::ShowSuperSpeedMode()
{
    const bool dostepny = headState().superSpeedAvailable.load();
    SuperSpeedEnabledCheckBox->setEnabled(dostepny);
    // Ticked only when the mode is both offered and in use. With superSpeedEnabled true but no
    // offer the box is grey and clear, and an Apply then stores false.
    SuperSpeedEnabledCheckBox->setChecked(dostepny && superSpeedEnabled.load());
}

void TParametersTab::Apply()
{
    TSettingsValues& s = ProgramSettings();
    s.Wsp_Optyki_Katowej = AngularOpticCoeffRealSpinEdit->Value();
    s.Wsp_Wollaston = WollastonCoeffRealSpinEdit->Value();
    s.Blad_Wzorca = EtalonRealSpinEdit->Value();
    // The main window's copies follow, so no reader finds an older value.
    form().Wsp_Optyki_Katowej = s.Wsp_Optyki_Katowej;
    form().Wsp_Wollaston = s.Wsp_Wollaston;
    form().Blad_Wzorca = s.Blad_Wzorca;
    Temperatura_Odniesienia.store(ReferenceTemperatureRealSpinEdit->Value());

    window().ZmianaStanuLasera(_Programowanie);
    // The word is made from the value just stored, so the head and the program work with the same
    // temperature.
    window().WysylanieRamka(TargetADC, 48, headtabs::ReferenceTemperatureWord(Temperatura_Odniesienia.load()), 0);
    // Stored before the frame is built, because the next line reads the flag and not the box.
    superSpeedEnabled.store(SuperSpeedEnabledCheckBox->isChecked());
    window().WysylanieRamka(TargetDSP, 60, headtabs::SuperSpeedWord(superSpeedEnabled.load()), 0);
}

} // namespace zyl
