#include "reports/classic_reports_reader.h"

#include "cash/cash_book.h"
#include "partners/partner_service.h"
#include "reports/reports_service.h"
#include "storage/user_error_text.h"

#include <QAtomicInteger>
#include <QSqlError>

namespace {
QAtomicInteger<quint64> classicConnections;
} // namespace

bool ClassicReportsReader::readableElsewhere(const QString& databasePath) {
    return !databasePath.isEmpty() && databasePath != QStringLiteral(":memory:") &&
           !databasePath.startsWith(QStringLiteral("file::memory:"));
}

ClassicReportsReader::Result ClassicReportsReader::readOn(QSqlDatabase& db, const Request& request) {
    Result out;
    try {
        const QString& org = request.organizationId;
        const QString& branch = request.branchId;
        out.inventory = ReportsService::inventoryReportOn(db, org, branch);
        out.customers = PartnerService::balancesReportOn(db, org, branch, PartnerKind::Customer);
        out.suppliers = PartnerService::balancesReportOn(db, org, branch, PartnerKind::Supplier);
        // Only the rows the page shows are read.
        const bool period = request.from && request.to;
        out.cash = CashBook::latestCashMovementsOn(db, org, branch, request.cashRows,
                                                   period ? request.from : std::nullopt,
                                                   period ? request.to : std::nullopt);
    } catch (const std::exception& e) {
        out = Result{};
        out.failure = UserErrorText::of(e);
    }
    return out;
}

ClassicReportsReader::Result ClassicReportsReader::read(const Request& request) {
    const QString name = QStringLiteral("ruzidov_classic_reports_%1").arg(classicConnections.fetchAndAddRelaxed(1));
    Result out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(request.databasePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            out = readOn(db, request);
        } else {
            out.failure = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}
