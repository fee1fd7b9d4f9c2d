// The queries tile, its shortcut chips and the audit log.
#include "home/ui/home_screen.h"

void HomeScreen::installReportOpeners() {}
