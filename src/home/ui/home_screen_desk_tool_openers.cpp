// The desk tools of the home's footer: calendar, clock, converter,
// calculator and quick notes.
#include "home/ui/home_screen.h"

void HomeScreen::installDeskToolOpeners() {}
