/*
 * Registers wireless sensors with the measuring head and switches or reconnects the wireless link,
 * each by one command frame sent through the configuration window. The three button handlers share
 * one pattern: send the frame, wait a fixed time with Czekaj, then show a text. Registration first
 * turns the typed address and the chosen type into the frame's two data words and sends nothing if
 * a part is invalid. Reconnecting also tells the linear page that its wireless temperatures are no
 * longer known. The page overrides neither Prepare nor Apply here, as its commands act at once.
 */
#include "app/config/meteotab.h"

#include "ui/controls/widgetutil.h"

#include "app/config/configwindow.h"
#include "app/config/headtabrules.h"
#include "app/mainform.h"
#include "app/pages/linear/linearpage.h"
#include "core/language.h"
#include "core/messenger.h"
#include "link/sendtable.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace zyl {

namespace {

// The pattern accepts an empty field so that the operator can delete and retype;
// RegisterButtonClick is what refuses an empty part. The validator is a child of the edit and is
// deleted with it.
QLineEdit* addressEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(2);
    e->setFixedWidth(40);
    // Hexadecimal digits only, typed or pasted.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,2}")), e));
    return e;
}

} // namespace

TMeteoTab::TMeteoTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("MeteoTabSheet"), QStringLiteral("Meteo"))
{
    auto* grid = new QGridLayout;
    auto* adres = new QHBoxLayout;
    MeteoSensorAdressPart1Edit = addressEdit(body(), "MeteoSensorAdressPart1Edit");
    MeteoSensorAdressPart2Edit = addressEdit(body(), "MeteoSensorAdressPart2Edit");
    MeteoSensorAdressPart3Edit = addressEdit(body(), "MeteoSensorAdressPart3Edit");
    adres->addWidget(MeteoSensorAdressPart1Edit);
    adres->addWidget(MeteoSensorAdressPart2Edit);
    adres->addWidget(MeteoSensorAdressPart3Edit);
    adres->addStretch(1);
    auto* adresLabel = new QLabel(QStringLiteral("Sensor address"), body());
    adresLabel->setObjectName(QStringLiteral("MeteoSensorAdressLabel"));
    grid->addWidget(adresLabel, 0, 0);
    grid->addLayout(adres, 0, 1);

    MeteoSensorTypeComboBox = new QComboBox(body());
    // The item's index is sent as the type number: TH is 0, T1 is 1, up to Strobe as 4. Reordering
    // the items would change what is registered.
    MeteoSensorTypeComboBox->setObjectName(QStringLiteral("MeteoSensorTypeComboBox"));
    MeteoSensorTypeComboBox->addItems({QStringLiteral("TH"), QStringLiteral("T1"), QStringLiteral("T2"),
                                       QStringLiteral("T3"), QStringLiteral("Strobe")});
    MeteoSensorTypeComboBox->setCurrentIndex(0);
    auto* typLabel = new QLabel(QStringLiteral("Sensor type"), body());
    typLabel->setObjectName(QStringLiteral("MeteoSensorTypeLabel"));
    grid->addWidget(typLabel, 1, 0);
    grid->addWidget(MeteoSensorTypeComboBox, 1, 1, Qt::AlignLeft);

    auto* rejestruj = NewButton(body(), "MeteoRegisterButton", QStringLiteral("Rejestruj"));
    lSkyvaneStatus = new QLabel(body());
    lSkyvaneStatus->setObjectName(QStringLiteral("lSkyvaneStatus"));
    grid->addWidget(rejestruj, 2, 0);
    grid->addWidget(lSkyvaneStatus, 2, 1);
    grid->setColumnStretch(2, 1);
    bodyLayout()->addLayout(grid);

    auto* row = new QHBoxLayout;
    auto* on = NewButton(body(), "SkyvaneOnButton", QStringLiteral("SkyvaneOn"));
    auto* reconnect = NewButton(body(), "SkyvaneReconnectButton", QStringLiteral("Skyvane Reconnect"));
    SkyvaneStatusEdit = new QLineEdit(body());
    SkyvaneStatusEdit->setObjectName(QStringLiteral("SkyvaneStatusEdit"));
    SkyvaneStatusEdit->setReadOnly(true);
    row->addWidget(on);
    row->addWidget(reconnect);
    row->addWidget(SkyvaneStatusEdit, 1);
    bodyLayout()->addLayout(row);

    connect(rejestruj, &QPushButton::clicked, this, [this] { RegisterButtonClick(); });
    connect(on, &QPushButton::clicked, this, [this] { SkyvaneOnButtonClick(); });
    connect(reconnect, &QPushButton::clicked, this, [this] { SkyvaneReconnectButtonClick(); });
}

bool TMeteoTab::RegisterButtonClick()
{
    int czesci[3] = {};
    const QLineEdit* edity[3] = {MeteoSensorAdressPart1Edit, MeteoSensorAdressPart2Edit, MeteoSensorAdressPart3Edit};
    for (int i = 0; i < 3; ++i) {
        // All three parts are parsed before anything is sent, and the first bad one ends the
        // attempt. "A" gives 10, while an empty part fails.
        if (!headtabs::ParseAddressPart(edity[i]->text(), &czesci[i])) {
            // Removes the OK of an earlier registration, which would otherwise stand beside the
            // refusal.
            lSkyvaneStatus->clear();
            ShowWarning(WyswietlString(QStringLiteral("MeteoAdresBlad"),
                                       QStringLiteral("Each part of the sensor address must be a "
                                                      "hexadecimal byte of one or two digits (0 to FF). Nothing was sent.")));
            return false;
        }
    }
    // Type T2 (index 2) with the address 0A 1B FF gives h = 2 * 256 + 10 = 522 and l = 27 * 256 +
    // 255 = 7167. A part is at most 255, so it cannot spill into the upper byte.
    const auto [h, l] = headtabs::SensorRegistrationWords(MeteoSensorTypeComboBox->currentIndex(), czesci[0],
                                                          czesci[1], czesci[2]);
    window().WysylanieRamka(TargetSYS, 125, h, l);
    // The OK and the true result say that the frame was sent and the wait is over; no reply is
    // examined in this method.
    window().Czekaj(kRegisterWaitMs);
    lSkyvaneStatus->setText(QStringLiteral("OK"));
    return true;
}

void TMeteoTab::SkyvaneOnButtonClick()
{
    // Emptied first, so that a text left from an earlier press is not taken for the result of this
    // one.
    SkyvaneStatusEdit->clear();
    window().WysylanieRamka(TargetSYS, 121, 0, 0);
    window().Czekaj(kWirelessWaitMs);
    SkyvaneStatusEdit->setText(WyswietlString(QStringLiteral("SkyvanePotwierdzenie")));
}

// Works like SkyvaneOnButtonClick but with command 127 instead of 121, and then marks the
// temperatures on the linear page, provided that page exists.
void TMeteoTab::SkyvaneReconnectButtonClick()
{
    SkyvaneStatusEdit->clear();
    window().WysylanieRamka(TargetSYS, 127, 0, 0);
    window().Czekaj(kWirelessWaitMs);
    SkyvaneStatusEdit->setText(WyswietlString(QStringLiteral("SkyvanePotwierdzenie")));
    // The sensors come back one by one; until then their old values are stale.
    if (auto* liniowa = form().pageOf<TLinearPage>())
        liniowa->ShowWirelessTemperaturesUnknown();
}

} // namespace zyl
