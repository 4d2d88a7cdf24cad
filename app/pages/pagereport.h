#pragma once
// The end of every chart page's Preview and Print: the button that asked is
// off while the report runs, a throw is logged, and a print that did not
// come out is told to the operator. Main thread only.

#include <functional>

class QPushButton;

namespace zyl {

// Runs `report` (true when the report was produced) and returns its answer;
// `przycisk` may be null or go away meanwhile, `co` names the report in the log.
bool RunPageReport(bool drukuj, QPushButton* przycisk, const char* co, const std::function<bool()>& report);

} // namespace zyl
