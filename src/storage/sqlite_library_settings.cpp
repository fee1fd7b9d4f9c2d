#include "storage/sqlite_library_settings.h"

#include <sqlite3.h>

namespace {
// Made once, at load: later SQLite refuses it as misuse, harmlessly.
const bool sqliteAllocationsUncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
} // namespace

bool SqliteLibrarySettings::allocationsUncounted() { return sqliteAllocationsUncounted; }
