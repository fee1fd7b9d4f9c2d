/*
 * Gathers the scope, row counts and location of the database into one JSON record and writes it to
 * the debug log. collect() and log() do this on the calling thread, while logInBackground() copies
 * the session scope, path and profile first and leaves the counting to a pool thread. Both ways
 * share collectOn(), where a failed query is logged and leaves a zero or empty value, so the rest
 * of the record is still filled.
 */
#include "core/database_startup_diagnostics.h"

#include "foundation/swallowed_failure.h"
#include "storage/database_runtime_config.h"
#include "core/domain_context.h"
#include "storage/database_location.h"
#include "storage/database_service.h"
#include "storage/operational_scope_resolver.h"
#include "storage/sql.h"

#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// The users row whose organization and branch are used when the session does not give both.
const QString kGuestUserId = QStringLiteral("d2847723-2236-6283-9467-427515167826");

// A 0 in the record can therefore mean an empty table or a failed query; the logged failure tells
// them apart.
qint64 safeCount(QSqlDatabase& db, const QString& sql, const QVariantList& binds = {}) {
    try {
        return Sql::count(db, sql, binds);
    } catch (const std::exception& e) {
        SwallowedFailure::log("a start-up diagnostics count (read as 0)", e);
        return 0;
    }
}

// Holds copies of the two ids, so the background task can carry them without touching the session.
struct Scope {
    QString org;
    QString branch;
};

// Without a service or a session both ids stay empty, which sends collectOn() to the guest's row.
Scope sessionScope(const DomainContext* service) {
    Scope scope;
    if (service) {
        if (auto s = service->session()) {
            scope.org = s->organizationId;
            scope.branch = s->branchId;
        }
    }
    return scope;
}

OrderedJson collectOn(QSqlDatabase& db, Scope scope, const QString& databasePath, const QString& profile) {
    QString org = scope.org;
    QString branch = scope.branch;
    // One missing id is enough to replace both, so a session's organization is not paired with the
    // guest's branch. If the row is missing or the query fails, the ids stay as they came.
    if (org.isEmpty() || branch.isEmpty()) {
        try {
            if (auto row = Sql::row(db, QStringLiteral("SELECT organizationId, branchId FROM users WHERE id = ? LIMIT 1"),
                                    {kGuestUserId})) {
                org = row->value(QStringLiteral("organizationId")).toString().trimmed();
                branch = row->value(QStringLiteral("branchId")).toString().trimmed();
            }
        } catch (const std::exception& e) {
            SwallowedFailure::log("the guest's scope for the start-up diagnostics", e);
        }
    }
    const qint64 orgCount = safeCount(db, QStringLiteral("SELECT COUNT(*) FROM organizations"));
    qint64 products = 0;
    qint64 invoices = 0;
    // Without both ids the two counts are not run and stay 0.
    if (!org.isEmpty() && !branch.isEmpty()) {
        products = safeCount(db, QStringLiteral("SELECT COUNT(*) FROM products WHERE organizationId = ? AND branchId = ?"),
                             {org, branch});
        invoices = safeCount(
            db, QStringLiteral("SELECT COUNT(*) FROM salesInvoices WHERE organizationId = ? AND branchId = ?"),
            {org, branch});
    }
    // Looked up independently of the scope above, so the record can show that another scope holds
    // more data. When none is found, its id is written as empty text and its counts as 0.
    std::optional<OperationalScopeResolver::Scope> richest;
    try {
        richest = OperationalScopeResolver::findRichestScope(db);
    } catch (const std::exception& e) {
        SwallowedFailure::log("the richest scope for the start-up diagnostics", e);
    }

    OrderedJson record = OrderedJson::object();
    record["profile"] = profile.toStdString();
    record["databasePath"] = databasePath.toStdString();
    record["organizationId"] = org.toStdString();
    record["branchId"] = branch.toStdString();
    record["organizationCount"] = orgCount;
    record["productsCount"] = products;
    record["invoicesCount"] = invoices;
    record["richestScopeOrganizationId"] = richest ? richest->organizationId.toStdString() : std::string();
    record["richestScopeProductCount"] = richest ? richest->productCount : 0;
    record["richestScopeInvoiceCount"] = richest ? richest->invoiceCount : 0;
    return record;
}

void write(const OrderedJson& record) {
    qDebug().noquote() << "RuziDov database diagnostics:" << QString::fromStdString(record.dump());
}
} // namespace

OrderedJson DatabaseStartupDiagnostics::collect(const DomainContext* service, DatabaseService& databaseService) {
    QSqlDatabase db = databaseService.database();
    return collectOn(db, sessionScope(service), DatabaseLocation::resolveDatabasePath(),
                     DatabaseRuntimeConfig::profileSnakeName(DatabaseRuntimeConfig::profile()));
}

OrderedJson DatabaseStartupDiagnostics::log(DatabaseService& databaseService, const DomainContext* service) {
    OrderedJson record = collect(service, databaseService);
    write(record);
    return record;
}

QFuture<void> DatabaseStartupDiagnostics::logInBackground(DatabaseService& databaseService,
                                                          const DomainContext* service) {
    // The counts read whole tables of a store with history: they run on a
    // pool thread with a connection of its own, after the caller has read
    // what it shares (the session, the path, the profile).
    const Scope scope = sessionScope(service);
    // Resolved here on the calling thread, then captured by value.
    const QString path = DatabaseLocation::resolveDatabasePath();
    const QString profile = DatabaseRuntimeConfig::profileSnakeName(DatabaseRuntimeConfig::profile());
    // The task keeps only this pointer, so the database service must outlive the returned future's
    // work. The domain context is not captured.
    DatabaseService* database = &databaseService;
    return QtConcurrent::run([database, scope, path, profile]() {
        // Gives the thread's connection back on every way out of the try block, exceptions
        // included.
        struct Release {
            ~Release() { DatabaseService::releaseThreadConnection(); }
        };
        try {
            // Declared before db, so it is destroyed after it: the handle is gone by the time the
            // connection is released. It also covers a throw from openThreadConnection().
            Release release;
            QSqlDatabase db = database->openThreadConnection();
            write(collectOn(db, scope, path, profile));
        } catch (const std::exception& e) {
            // Caught inside the task, so a failure ends as a warning and the future finishes
            // normally instead of passing the exception to whoever waits on it.
            qWarning().noquote() << "RuziDov database diagnostics: " + QString::fromUtf8(e.what());
        }
    });
}
