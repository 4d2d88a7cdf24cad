#pragma once
// Questions the main window asks before it leaves what is on screen.

namespace zyl {

class IMessenger;

// Is_Pomiar_OK: may the page on screen be left? True at once while no
// measurement runs (Is_Pomiar_Start); otherwise the operator is asked
// ("InfoAplTrakPom", warning, Yes/No) and only Yes leaves the page.
bool Is_Pomiar_OK(IMessenger& m);
// The same through the installed messenger().
bool Is_Pomiar_OK();

} // namespace zyl
