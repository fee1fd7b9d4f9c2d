#pragma once

#include "foundation/ordered_json.h"

class DomainContext;
class DatabaseService;

// The start-up diagnostics record: which file is open, under which profile,
// the working scope and how much data it holds.
class DatabaseStartupDiagnostics {
public:
    static OrderedJson collect(const DomainContext* service, DatabaseService& databaseService);
    // collect(), written to the debug console, returned unchanged.
    static OrderedJson log(DatabaseService& databaseService, const DomainContext* service);
};
