#pragma once
// A page whose content is not built yet: a named, empty tab sheet that hides
// the main menu and has no restart, saved-check or recent files.

#include "app/page.h"

namespace zyl {

class TEmptyPage : public TPage {
    Q_OBJECT
public:
    TEmptyPage(TMainForm& form, Id number, const QString& sheetName,
               TConfigurationTopic topic = TConfigurationTopic::Connection);
    TConfigurationTopic ConfigurationTopic() const override { return m_topic; }

private:
    TConfigurationTopic m_topic;
};

} // namespace zyl
