#include "app/pages/shell/intropage.h"

#include "app/mainform.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

TIntroPage::TIntroPage(TMainForm& form) : TPage(form, TPage::Intro, QStringLiteral("WstepMainTabSheet"))
{
    auto* outer = new QVBoxLayout(this);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("WstepPanel"));
    outer->addWidget(panel);
    auto* inner = new QVBoxLayout(panel);
    WstepLabel = new QLabel(panel);
    WstepLabel->setObjectName(QStringLiteral("WstepLabel"));
    WstepLabel->setAlignment(Qt::AlignCenter);
    WstepLabel->setWordWrap(true);
    inner->addWidget(WstepLabel);
    // The connect routine's try caption ("usb (0)", "BT (1)").
    WstepLabel2 = new QLabel(panel);
    WstepLabel2->setObjectName(QStringLiteral("WstepLabel2"));
    WstepLabel2->setAlignment(Qt::AlignCenter);
    inner->addWidget(WstepLabel2);
}

void TIntroPage::PokazWstep(const QString& tekst)
{
    WstepLabel->setText(tekst);
}

QString TIntroPage::Wstep() const
{
    return WstepLabel->text();
}

void TIntroPage::ShowAttempt(const QString& tekst)
{
    WstepLabel2->setText(tekst);
}

QString TIntroPage::Proba() const
{
    return WstepLabel2->text();
}

void TIntroPage::Shown()
{
    // An empty text keeps the label and clears the connection status fields.
    form().WyswietlWstep(QString());
}

} // namespace zyl
