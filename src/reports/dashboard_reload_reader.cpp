/*
 * Reads what a home reload needs in one call, from a request that carries all the ids, limits and
 * days. read opens a connection of its own and hands it to readOn, which makes up to three reads.
 * Each is caught apart, so one that fails leaves its result empty and adds its words to the error
 * while the others still run.
 */
#include "reports/dashboard_reload_reader.h"

#include "banking/banking_service.h"
#include "reports/dashboard_figures_service.h"

#include <QAtomicInteger>
#include <QSqlError>

namespace {
// Numbers the connection names, so that two reloads running at once on different threads do not
// replace each other's connection.
QAtomicInteger<quint64> homeReloadConnections;
} // namespace

bool DashboardReloadReader::readableElsewhere(const QString& databasePath) {
    // An in-memory database belongs to its connection; a second one opened by that name would find
    // an empty database.
    return !databasePath.isEmpty() && databasePath != QStringLiteral(":memory:") &&
           !databasePath.startsWith(QStringLiteral("file::memory:"));
}

DashboardReloadReader::Result DashboardReloadReader::readOn(QSqlDatabase& db, const Request& request) {
    Result out;
    if (request.readFigures) {
        try {
            out.figures = DashboardFiguresService::readFigures(db, request.organizationId, request.branchId, request.days);
        } catch (const std::exception& e) {
            out.error = QString::fromUtf8(e.what());
        }
    }
    try {
        out.lowStock = DashboardFiguresService::readLowStock(db, request.organizationId, request.branchId,
                                                        request.warehouseId, request.lowStockLimit,
                                                        request.lowStockMax);
    } catch (const std::exception& e) {
        out.error += (out.error.isEmpty() ? QString() : QStringLiteral("; ")) + QString::fromUtf8(e.what());
    }
    // An invalid day means the alerts were not asked for, which leaves them empty without an
    // error.
    if (request.today.isValid()) {
        try {
            out.chequeAlerts = BankingService::readChequeAlerts(db, request.organizationId, request.branchId,
                                                                request.chequeAlertWindowDays, request.today);
        } catch (const std::exception& e) {
            out.error += (out.error.isEmpty() ? QString() : QStringLiteral("; ")) + QString::fromUtf8(e.what());
        }
    }
    return out;
}

DashboardReloadReader::Result DashboardReloadReader::read(const Request& request) {
    const QString name = QStringLiteral("ruzidov_home_reload_%1").arg(homeReloadConnections.fetchAndAddRelaxed(1));
    Result out;
    {
        // The inner block ends the life of this handle before removeDatabase, which needs the
        // connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(request.databasePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            out = readOn(db, request);
        } else {
            out.error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}
