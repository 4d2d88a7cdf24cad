/*
 * Builds the empty page by handing its arguments to TPage.
 */
#include "app/pages/emptypage.h"

namespace zyl {

TEmptyPage::TEmptyPage(TMainForm& form, int number, const QString& sheetName)
    : TPage(form, number, sheetName)
{
}

} // namespace zyl
