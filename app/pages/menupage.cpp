#include "app/pages/menupage.h"

#include "app/mainform.h"
#include "core/global.h"
#include "core/language.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

TMenuPage::TMenuPage(TMainForm& form) : TPage(form, 1, QStringLiteral("MenuMainTabSheet"))
{
    auto* outer = new QVBoxLayout(this);
    MenuPanel = new QWidget(this);
    MenuPanel->setObjectName(QStringLiteral("MenuPanel"));
    outer->addWidget(MenuPanel);
    auto* col = new QVBoxLayout(MenuPanel);

    MenuImage = new QLabel(MenuPanel);
    MenuImage->setObjectName(QStringLiteral("MenuImage"));
    MenuImage->setAlignment(Qt::AlignCenter);
    col->addWidget(MenuImage, 1);

    MenuGoraPanel = new QWidget(MenuPanel);
    MenuGoraPanel->setObjectName(QStringLiteral("MenuGoraPanel"));
    new QHBoxLayout(MenuGoraPanel);
    col->addWidget(MenuGoraPanel);
    MenuDolPanel = new QWidget(MenuPanel);
    MenuDolPanel->setObjectName(QStringLiteral("MenuDolPanel"));
    new QHBoxLayout(MenuDolPanel);
    col->addWidget(MenuDolPanel);

    MenuLinioweBitBtn = addButton(MenuGoraPanel, QStringLiteral("MenuLinioweBitBtn"), tr("Linear"));
    MenuPozycjonowanieBitBtn = addButton(MenuGoraPanel, QStringLiteral("MenuPozycjonowanieBitBtn"), tr("Positioning"));
    MenuPredkoscBitBtn = addButton(MenuGoraPanel, QStringLiteral("MenuPredkoscBitBtn"), tr("Velocity"));
    MenuProstoliniowoscBitBtn = addButton(MenuGoraPanel, QStringLiteral("MenuProstoliniowoscBitBtn"), tr("Straightness"));
    MenuMapaPlaskosciBitBtn = addButton(MenuGoraPanel, QStringLiteral("MenuMapaPlaskosciBitBtn"), tr("Flatness"));
    MenuFFTBitBtn = addButton(MenuDolPanel, QStringLiteral("MenuFFTBitBtn"), tr("Vibration"));
    MenuPitchBitBtn = addButton(MenuDolPanel, QStringLiteral("MenuPitchBitBtn"), tr("Pitch"));
    MenuSquarenessDiagonalBitBtn =
        addButton(MenuDolPanel, QStringLiteral("MenuSquarenessDiagonalBitBtn"), tr("Squareness by diagonals"));
    MenuStraightnessAnalysisBitBtn =
        addButton(MenuDolPanel, QStringLiteral("MenuStraightnessAnalysisBitBtn"), tr("Straightness analysis"));
    MenuKonfiguracjaBitBtn = addButton(MenuDolPanel, QStringLiteral("MenuKonfiguracjaBitBtn"), tr("Configuration"));
    MenuKoniecBitBtn = addButton(MenuDolPanel, QStringLiteral("MenuKoniecBitBtn"), tr("Exit"));

    MenuWersjaLabel = new QLabel(MenuPanel);
    MenuWersjaLabel->setObjectName(QStringLiteral("MenuWersjaLabel"));
    col->addWidget(MenuWersjaLabel);
    MenuWersjaSNSystemLabel = new QLabel(MenuPanel);
    MenuWersjaSNSystemLabel->setObjectName(QStringLiteral("MenuWersjaSNSystemLabel"));
    col->addWidget(MenuWersjaSNSystemLabel);

    // The measurement buttons are wired by their pages as those are built.
    connect(MenuStraightnessAnalysisBitBtn, &QPushButton::clicked, &form,
            &TMainForm::MenuStraightnessAnalysisBitBtnClick);
    connect(MenuKonfiguracjaBitBtn, &QPushButton::clicked, &form, &TMainForm::MenuKonfiguracjaBitBtnClick);
    connect(MenuKoniecBitBtn, &QPushButton::clicked, &form, &TMainForm::MenuKoniecBitBtnClick);
}

QPushButton* TMenuPage::addButton(QWidget* row, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, row);
    b->setObjectName(name);
    row->layout()->addWidget(b);
    return b;
}

void TMenuPage::Shown()
{
    TMainForm& f = form();
    f.WylaczTransmisje();
    f.setWindowTitle(WyswietlString(QStringLiteral("CapLaserSysPomZYL"), QStringLiteral("ZYL Software"))
                     + QStringLiteral(" - ")
                     + WyswietlString(QStringLiteral("CapMenuGlow"), QStringLiteral("Main menu")));
    f.MenuItemsOff();
    // Averaging of the 3D transverse values and the head's reading mode.
    f.hooks().sendFrame(213, 34, 20, int(Usrednianie3D.load()));
    f.hooks().sendFrame(176, 50, 0, 1);
}

} // namespace zyl
