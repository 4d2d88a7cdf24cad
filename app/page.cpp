#include "app/page.h"

#include "app/mainform.h"

namespace zyl {

TPage::TPage(TMainForm& form, Id number, const QString& sheetName)
    : QWidget(nullptr), m_form(form), m_number(number)
{
    setObjectName(sheetName);
}

TPage::~TPage() = default;

void TPage::UstawMenu()
{
    m_form.MenuItemsOff();
}

} // namespace zyl
