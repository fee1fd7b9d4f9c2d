#pragma once

#include "models/app_user_session.h"
#include "utils/ordered_json.h"

#include <QSqlDatabase>
#include <optional>

class DatabaseService;

// The program's one domain service: every screen holds it and calls it for
// all domain work. It holds the working session and reaches the database
// through the one DatabaseService.
class AccountingService {
public:
    explicit AccountingService(DatabaseService& databaseService);
    AccountingService(const AccountingService&) = delete;
    AccountingService& operator=(const AccountingService&) = delete;

    DatabaseService& databaseService() { return _databaseService; }
    QSqlDatabase database();

    // Opens the database (migrations included). Throws on failure.
    void ensureLocalDatabaseReady();
    OrderedJson logDatabaseStartupDiagnostics();

    const std::optional<AppUserSession>& currentSession() const { return _session; }
    void setSession(std::optional<AppUserSession> session) { _session = std::move(session); }

private:
    DatabaseService& _databaseService;
    std::optional<AppUserSession> _session;
};
