#pragma once
// Questions the main window asks before it leaves what is on screen.

#include <functional>

namespace zyl {

class IMessenger;
class TMainForm;

// Is_Pomiar_OK: may the page on screen be left? True at once while no
// measurement runs (Is_Pomiar_Start); otherwise the operator is asked
// ("InfoAplTrakPom", warning, Yes/No) and only Yes leaves the page.
bool Is_Pomiar_OK(IMessenger& m);
// The same through the installed messenger().
bool Is_Pomiar_OK();

// Before data not saved yet are left: asks "InfoPomNieZap" (warning,
// Yes/No/Cancel). True to go on: No, or Yes and `save` saved. Cancel, a box
// closed without an answer and a save that did not happen (a cancelled
// dialog, a failed write) keep the data: false.
bool AskToSaveBeforeLeaving(const std::function<bool()>& save);
// The same, saving through File > Save.
bool AskToSaveBeforeLeaving(TMainForm& f);

} // namespace zyl
