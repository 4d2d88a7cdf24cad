#include "app/pages/linear/rotaryparamgroup.h"

#include "app/rotarycontrols.h"
#include "core/language.h"
#include "link/status.h"
#include "ui/controls/realspinedit.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

namespace zyl {

TRotaryParamGroup::TRotaryParamGroup(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RotaryParamPanel"));
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    const auto przycisk = [this](const char* name, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    RotaryLinkSpeedButton = przycisk("RotaryLinkSpeedButton", WyswietlString(QStringLiteral("RotaryLink"), tr("Link")));
    RotaryLinkSpeedButton->setCheckable(true);
    g->addWidget(RotaryLinkSpeedButton, 0, 0, 1, 3);

    RotateByAngleRealSpinEdit = new TOldRealSpinEdit(this);
    RotateByAngleRealSpinEdit->setObjectName(QStringLiteral("RotateByAngleRealSpinEdit"));
    RotateByAngleRealSpinEdit->SetPrecision(1);
    RotateByAngleRealSpinEdit->SetIncrement(1.0);
    RotateByAngleRealSpinEdit->SetMinValue(-360.0);
    RotateByAngleRealSpinEdit->SetMaxValue(360.0);
    RotateByAngleRealSpinEdit->SetValue(5.0);
    g->addWidget(RotateByAngleRealSpinEdit, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("\u00B0"), this), 1, 1);
    RotateByAnglePngSpeedButton =
        przycisk("RotateByAnglePngSpeedButton", WyswietlString(QStringLiteral("RotaryRotate"), tr("Rotate")));
    g->addWidget(RotateByAnglePngSpeedButton, 1, 2);

    RotarySearchSignalPngSpeedButton = przycisk("RotarySearchSignalPngSpeedButton",
                                                WyswietlString(QStringLiteral("RotarySearchSignal"), tr("Search signal")));
    g->addWidget(RotarySearchSignalPngSpeedButton, 2, 0, 1, 3);

    TRotaryControls& c = TRotaryControls::instance();
    RotaryWartoscRLabel = new QLabel(c.rText(), this);
    RotaryWartoscRLabel->setObjectName(QStringLiteral("RotaryWartoscRLabel"));
    g->addWidget(RotaryWartoscRLabel, 3, 0, 1, 3);
    RotaryWartoscBetaLabel = new QLabel(c.betaText(), this);
    RotaryWartoscBetaLabel->setObjectName(QStringLiteral("RotaryWartoscBetaLabel"));
    g->addWidget(RotaryWartoscBetaLabel, 4, 0, 1, 3);

    connect(RotaryLinkSpeedButton, &QToolButton::clicked, this, [this] {
        // The glyph follows the device, not the click.
        showLinkState(Is_Rotary_Link());
        TRotaryControls::instance().LinkClicked();
    });
    connect(RotateByAnglePngSpeedButton, &QToolButton::clicked, this,
            [this] { TRotaryControls::instance().RotateClicked(RotateByAngleRealSpinEdit->Value()); });
    connect(RotarySearchSignalPngSpeedButton, &QToolButton::clicked, this,
            [] { TRotaryControls::instance().SearchSignalClicked(); });
    connect(&c, &TRotaryControls::selfCalibrationShown, this, [this](const QString& r, const QString& beta) {
        RotaryWartoscRLabel->setText(r);
        RotaryWartoscBetaLabel->setText(beta);
    });
    connect(&c, &TRotaryControls::linkStateShown, this, &TRotaryParamGroup::showLinkState);
    connect(&c, &TRotaryControls::linkButtonEnabledChanged, RotaryLinkSpeedButton, &QWidget::setEnabled);
    showLinkState(Is_Rotary_Link());
}

void TRotaryParamGroup::showLinkState(bool linked)
{
    // Glyph 1 linked, 0 not.
    RotaryLinkSpeedButton->setChecked(linked);
    RotaryLinkSpeedButton->setProperty("Obrazek", linked ? 1 : 0);
}

} // namespace zyl
