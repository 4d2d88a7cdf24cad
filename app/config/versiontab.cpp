#include "app/config/versiontab.h"

#include "app/config/configwindow.h"
#include "app/config/headtabrules.h"
#include "app/mainform.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/service/servicepage.h"
#include "app/pages/service/serviceview.h"
#include "core/numberformat.h"
#include "link/headrequests.h"
#include "link/headstate.h"
#include "link/sendtable.h"

#include <QtCore/QTimer>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace zyl {

TVersionTab::TVersionTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("VersionTabSheet"), QStringLiteral("Info"))
{
    m_form = new QFormLayout;
    bodyLayout()->addLayout(m_form);
    auto row = [this](const QString& caption, const char* name) {
        QLabel* l = value(name);
        // The caption's name follows its value's, for the language files.
        auto* c = new QLabel(caption, body());
        c->setObjectName(QString::fromLatin1(name).replace(QStringLiteral("ValueLabel"), QStringLiteral("Label")));
        m_form->addRow(c, l);
        return l;
    };
    VersionSoftwareValueLabel = row(QStringLiteral("Software version"), "VersionSoftwareValueLabel");
    VersionSerialNumberValueLabel = row(QStringLiteral("Serial number"), "VersionSerialNumberValueLabel");
    VersionSystemValueLabel = row(QStringLiteral("Main processor"), "VersionSystemValueLabel");
    VersionLogicValueLabel = row(QStringLiteral("Logic"), "VersionLogicValueLabel");
    VersionWirelessValueLabel = row(QStringLiteral("Wireless module"), "VersionWirelessValueLabel");
    Version3DValueLabel = row(QStringLiteral("3D module"), "Version3DValueLabel");
    VersionBoardValueLabel = row(QStringLiteral("Board"), "VersionBoardValueLabel");
    VersionWavelengthVaccumValueLabel = row(QStringLiteral("Wavelength in vacuum [nm]"), "VersionWavelengthVaccumValueLabel");
    VersionWavelengthAirValueLabel = row(QStringLiteral("Wavelength in air [nm]"), "VersionWavelengthAirValueLabel");
    VersionRefractionCoeffValueLabel = row(QStringLiteral("Refraction coefficient"), "VersionRefractionCoeffValueLabel");

    auto* buttons = new QHBoxLayout;
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), body());
    refresh->setObjectName(QStringLiteral("RefractionRefreshButton"));
    buttons->addWidget(refresh);
    buttons->addStretch(1);
    bodyLayout()->addLayout(buttons);
    connect(refresh, &QPushButton::clicked, this, [this] { RefractionTimerTimer(); });

    RefractionTimer = new QTimer(this);
    RefractionTimer->setObjectName(QStringLiteral("RefractionTimer"));
    RefractionTimer->setInterval(kRefreshMs);
    connect(RefractionTimer, &QTimer::timeout, this, [this] { RefractionTimerTimer(); });
}

QLabel* TVersionTab::value(const char* name)
{
    auto* l = new QLabel(body());
    l->setObjectName(QString::fromLatin1(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

void TVersionTab::Prepare()
{
    RequestHeadVersions([this](int c, int r, int h, int l) { return window().WysylanieRamka(c, r, h, l); });
}

void TVersionTab::Shown()
{
    ShowVersions();
    WyswietlLambda();
    RefractionTimer->start();
}

void TVersionTab::Hidden()
{
    RefractionTimer->stop();
}

void TVersionTab::ShowVersions()
{
    VersionSoftwareValueLabel->setText(SoftwareVersion());
    auto* menu = form().pageOf<TMenuPage>();
    VersionSerialNumberValueLabel->setText(menu ? menu->NumerSystemu() : QString());
    auto* serwis = form().pageOf<TServicePage>();
    auto wersja = [serwis](TServiceVersionField pole) { return serwis ? serwis->Wersja(pole) : QString(); };
    VersionSystemValueLabel->setText(wersja(TServiceVersionField::System));
    VersionLogicValueLabel->setText(wersja(TServiceVersionField::Adc));
    VersionWirelessValueLabel->setText(wersja(TServiceVersionField::Wireless));
    Version3DValueLabel->setText(wersja(TServiceVersionField::Avr));
    VersionBoardValueLabel->setText(wersja(TServiceVersionField::Board));
}

void TVersionTab::WyswietlLambda()
{
    const double prozni = headState().Lambda.load();
    const double powietrza = headState().Lambda2.load();
    VersionWavelengthVaccumValueLabel->setText(formatFixed(prozni, 6));
    VersionWavelengthAirValueLabel->setText(formatFixed(powietrza, 6));
    VersionRefractionCoeffValueLabel->setText(formatFixed(headtabs::RefractionCoefficient(prozni, powietrza), 8));
}

void TVersionTab::RefractionTimerTimer()
{
    window().WysylanieRamka(TargetADC, 15, 0, 0);
}

} // namespace zyl
