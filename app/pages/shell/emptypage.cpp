#include "app/pages/shell/emptypage.h"

namespace zyl {

TEmptyPage::TEmptyPage(TMainForm& form, Id number, const QString& sheetName, TConfigurationTopic topic)
    : TPage(form, number, sheetName)
    , m_topic(topic)
{
}

} // namespace zyl
