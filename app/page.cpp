/*
 * Offers a signal error or head status to the page's run first; only when there is no run, or it
 * returns false, does the page's own virtual routine act.
 */
#include "app/page.h"

#include "app/mainform.h"
#include "app/pages/pagerun.h"

namespace zyl {

TPage::TPage(TMainForm& form, Id number, const QString& sheetName)
    : QWidget(nullptr), m_form(form), m_number(number)
{
    setObjectName(sheetName);
}

TPage::~TPage() = default;

void TPage::Restart()
{
    if (TPageRun* r = Run(); r && r->restarted())
        return;
    RestartPage();
}

void TPage::PokazKomunikatGlowicy(TTyp_Komunikat typ)
{
    if (TPageRun* r = Run(); r && r->statusChecked())
        return;
    HeadMessage(typ);
}

void TPage::UstawMenu()
{
    m_form.MenuItemsOff();
}

} // namespace zyl
