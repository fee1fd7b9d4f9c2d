#pragma once

#include "foundation/ordered_json.h"

#include <QFuture>

class DomainContext;
class DatabaseService;

// The start-up diagnostics record: which file is open, under which profile,
// the working scope and how much data it holds.
class DatabaseStartupDiagnostics {
public:
    static OrderedJson collect(const DomainContext* service, DatabaseService& databaseService);
    // collect(), written to the debug console, returned unchanged.
    static OrderedJson log(DatabaseService& databaseService, const DomainContext* service);
    // The same record written from a pool thread on a connection of its own,
    // so that the caller's thread is not held by the counts.
    static QFuture<void> logInBackground(DatabaseService& databaseService, const DomainContext* service);
};
