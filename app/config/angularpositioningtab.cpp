/*
 * Builds the positioning page of the rotary axis on the shared positioning base and moves its
 * values between the edits and the rotary configuration. Prepare fills the edits from
 * ConfigRotary() and Apply writes them back to the same place. The defaults button changes edits
 * alone, so its values reach the configuration only with a later Apply.
 */
#include "app/config/positioningtabs.h"

#include "app/accessories.h"
#include "app/config/configwindow.h"
#include "app/mainform.h"
#include "core/global.h"
#include "link/rotary/rotary.h"
#include "ui/controls/realspinedit.h"
#include "ui/dialogs/punkty.h"

namespace zyl {

TAngularPositioningTab::TAngularPositioningTab(TMainConfigForm& window)
    : TPositioningTabBase(window, QStringLiteral("AngularPositioningTabSheet"),
                          QStringLiteral("Rotary encoder - Brisk"),
                          Names{"AngularPositioning",
                                "AngularPositioningPointCaptureMethodRadioGroup",
                                "AngularPositioningPointGenerationMethodRadioGroup",
                                "AngularPositioningSkipOverrunCheckBox",
                                "AngularPositioningCorrectTargetValueCheckBox",
                                "AngularPositioningStopAfterEachSeriesCheckBox",
                                "AngularPositioningSeriesCountiRealSpinEdit",
                                "AngularPositioningUnidirectionalCheckBox",
                                {"Liniowa", "Pendulum", "Pielgrzym"}})
{
    m_minStep = addEditRow(QStringLiteral("AngularPositioningMinStepBetweenPointsRealSpinEdit"),
                           QStringLiteral("Minimum step between points [deg]"), 0.0001, 5, 0.0001,
                           kDegreeDecimals);
    m_vibration = addEditRow(QStringLiteral("AngularPositioningVibrationLevelRealSpinEdit"),
                             QStringLiteral("Vibration level [deg]"), 0.0001, 200, 0.0001, kDegreeDecimals);
    m_captureTime = addEditRow(QStringLiteral("AngularPositioningPointCaptureTimeoutRealSpinEdit"),
                               QStringLiteral("Point capture time [s]"), 1, 30, 0.5, 1);
    m_maxError = addEditRow(QStringLiteral("AngularPositioningMaxErrorRealSpinEdit"),
                            QStringLiteral("Permitted error [deg]"), 0.0001, 5, 0.0001, kDegreeDecimals);
    addDefaultsButton();
}

bool TAngularPositioningTab::oldRotaryFirmware() const
{
    TAccessories* a = form().akcesoria();
    // Without an accessories object the rotary counts as having newer firmware, and the limits and
    // defaults follow from that.
    return a && a->rotary().IsOldFirmwareVersion();
}

void TAngularPositioningTab::Prepare()
{
    loadGlyphs();
    // The lower limit depends on the rotary's firmware, so it is put in place before any value is
    // loaded into the edits.
    m_captureTime->SetMinValue(AngularCaptureTimeMinimum(oldRotaryFirmware()));
    const TPositioningShown v = AngularPositioningShown(ConfigRotary());
    setValues(v);
    m_minStep->SetValue(v.minOdstep);
    m_vibration->SetValue(v.drganiaKat);
    m_maxError->SetValue(v.dopuszczalnyBlad);
}

void TAngularPositioningTab::Apply()
{
    // values() supplies the fields of the shared controls and the three angular ones are laid over
    // them. EditValue keeps each in its edit's range: a step of 7 degrees is written as 5.
    TPositioningShown v = values();
    v.minOdstep = EditValue(m_minStep);
    v.drganiaKat = EditValue(m_vibration);
    v.dopuszczalnyBlad = EditValue(m_maxError);
    ApplyAngularPositioningShown(v, ConfigRotary());
}

void TAngularPositioningTab::DefaultButtonClick()
{
    // Four edits are reset. The other fields of v are not passed on, so the methods, the series
    // count and the check boxes stay as the operator left them.
    TPositioningShown v;
    AngularPositioningDefaults(v, oldRotaryFirmware());
    m_minStep->SetValue(v.minOdstep);
    m_vibration->SetValue(v.drganiaKat);
    m_captureTime->SetValue(v.czasPostoju);
    m_maxError->SetValue(v.dopuszczalnyBlad);
}

void TAngularPositioningTab::CreatePointListClick()
{
    // The point-list window works in the rotary axis's units meanwhile.
    struct Restore {
        bool poprzedni;
        // Runs when PunktyOn returns or throws, so the flag goes back to its earlier value on
        // either way out.
        ~Restore() { Is_Rotary_Pomiar = poprzedni; }
    } restore{Is_Rotary_Pomiar.exchange(true)};
    PunktyOn();
}

} // namespace zyl
