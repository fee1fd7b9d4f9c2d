#pragma once

#include "core/app_user_session.h"
#include "core/security_preferences.h"

#include <QSqlDatabase>
#include <memory>
#include <optional>

class AccountingService;
class DatabaseService;

// The working session as it stood when a read began, with a set of area
// services of its own that read through a connection of a worker: a long
// report is read and built on that worker with the same services the
// interface uses, none of whose state (caches, session, settings) it then
// shares with the interface thread.
//
// Taken on the interface thread (`take`); opened, used and dropped on one
// worker. Its services only read: the connection is read-only, and a copy
// never opens a guest session of its own.
class SessionReadCopy {
public:
    struct Taken {
        std::optional<AppUserSession> session;
        SecurityPreferences security = SecurityPreferences::defaults();
        bool cloudAccountSignedIn = false;
        DatabaseService* databaseService = nullptr;
    };
    // The session in force (a guest session opened first, as an operation
    // of the interface does), its security settings and cloud sign-in.
    static Taken take(AccountingService& service);

    SessionReadCopy(const Taken& taken, QSqlDatabase connection);
    ~SessionReadCopy();
    SessionReadCopy(const SessionReadCopy&) = delete;
    SessionReadCopy& operator=(const SessionReadCopy&) = delete;

    AccountingService& service() { return *_service; }

    // Runs `read` with the services that read through `on`: a copy's on a
    // worker's connection, or `here` itself when `on` is its own connection
    // (a store no second connection can see, read on the interface thread).
    // `here` is touched only in that second case.
    template <typename Read>
    static auto readThrough(const Taken& taken, AccountingService& here, const QString& hereConnection,
                            QSqlDatabase& on, Read&& read) {
        if (on.connectionName() == hereConnection) {
            return read(here);
        }
        SessionReadCopy copy(taken, on);
        return read(copy.service());
    }

private:
    std::unique_ptr<AccountingService> _service;
};
