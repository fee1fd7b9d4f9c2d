// The expenses tile, its shortcut chips and the "Expense" start-up screen.
#include "home/ui/home_screen.h"

void HomeScreen::installExpenseOpeners() {}
