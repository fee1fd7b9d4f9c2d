#pragma once

#include <QString>
#include <functional>

class QAction;
class QMenu;
class QToolButton;
class QWidget;

// The drop-down menu of a tool button whose entries may open screens that
// change the language, the session or the store, and so rebuild the very
// menu they were chosen from.
//
// A button in instant-popup mode runs its menu's own event loop; an entry
// run inside it would open its screen while the menu's exec and the
// activation of the entry are still on the stack, and a rebuild of the menu
// during that screen would free them under Qt. So the menu is made once and
// only ever emptied and filled again in place, and an entry's action is
// posted and runs once the menu has returned (see RowActions::post).
namespace KeptMenu {

// The button's menu, made on the first call with that object name and set
// on the button; later calls empty it so the caller fills it again.
QMenu* emptied(QToolButton* button, const QString& objectName);

// Runs run when action is chosen, once the choice is over: posted, and
// dropped when control is gone by then. Chosen in the open menu, it runs
// once the loop is back at the level the menu was opened at (the menu's own
// exec has returned); triggered otherwise, once the event now delivered is.
void onChosen(QAction* action, QWidget* control, std::function<void()> run);

} // namespace KeptMenu
