// The movement query across bank accounts, wallets and cards, and its totals.
#include "banking/banking_service.h"

#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "storage/sql.h"

#include <QTime>

namespace {
// Builds one SELECT per kind of account, joins them into a single union and filters the result in
// memory. The database narrows by the session's organization and branch and sorts; partner,
// reference, amount, period and flow are tested row by row afterwards. Table and column names
// cannot be bound as parameters, so they come from fixed literals chosen by kind. The totals are
// computed separately from whatever rows the caller passes in and touch no database.
QString selectFor(FinanceAccountKind kind) {
    const char* code = kind == FinanceAccountKind::Wallet ? "wallet" : kind == FinanceAccountKind::Card ? "card" : "bank";
    const char* column = kind == FinanceAccountKind::Wallet ? "walletId"
                         : kind == FinanceAccountKind::Card ? "cardId"
                                                            : "bankId";
    const char* table = kind == FinanceAccountKind::Wallet ? "wallet_movements"
                        : kind == FinanceAccountKind::Card ? "card_movements"
                                                           : "bank_movements";
    // The three tables name their account column differently, so it is aliased to instrumentId and
    // the column lists line up for the union. Each SELECT holds two placeholders, organization
    // then branch; the query must bind the same pair once per SELECT.
    return QStringLiteral("SELECT '%1' AS kind, %2 AS instrumentId, movementType, amount, COALESCE(feeAmount, 0) AS "
                          "feeAmount, balanceBefore, balanceAfter, movementDate, reason, notes, referenceType, "
                          "referenceId, referenceNumber, partnerKind, partnerId, partnerName, createdBy, createdAt "
                          "FROM %3 WHERE organizationId = ? AND branchId = ?")
        .arg(QLatin1String(code), QLatin1String(column), QLatin1String(table));
}
} // namespace

std::vector<FinanceMovementRow> BankingService::queryFinanceMovements(const FinanceMovementQuery& query) {
    const AppUserSession s = _context.requireSession();
    std::vector<FinanceAccountKind> kinds;
    const QString kind = query.kind ? *query.kind : QString();
    // No kind means all three tables, while a kind that is present but unknown, even an empty
    // string, gives an empty result. The early return also keeps the SELECT list from being empty
    // when it is joined.
    if (!query.kind) {
        kinds = {FinanceAccountKind::Bank, FinanceAccountKind::Wallet, FinanceAccountKind::Card};
    } else if (kind == QLatin1String("bank")) {
        kinds = {FinanceAccountKind::Bank};
    } else if (kind == QLatin1String("wallet")) {
        kinds = {FinanceAccountKind::Wallet};
    } else if (kind == QLatin1String("card")) {
        kinds = {FinanceAccountKind::Card};
    } else {
        return {};
    }
    QStringList selects;
    QVariantList binds;
    for (FinanceAccountKind k : kinds) {
        selects << selectFor(k);
        binds << s.organizationId << s.branchId;
    }
    QSqlDatabase db = _db();
    // UNION ALL keeps rows that look alike, which plain UNION would merge. The ORDER BY stands
    // after the last SELECT and so sorts the whole union, newest first.
    const auto rows = Sql::rows(
        db, selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY movementDate DESC, createdAt DESC"),
        binds);

    const QString partner = query.partnerQuery ? query.partnerQuery->trimmed() : QString();
    const QString reference = query.referenceQuery ? query.referenceQuery->trimmed() : QString();
    const QString flow = query.flow ? *query.flow : QString();
    // The period runs from the first day's midnight up to, not including,
    // the midnight after the last day, so 23:59:59.5 still belongs to it.
    const QDateTime fromTime = query.from ? query.from->startOfDay() : QDateTime();
    const QDateTime toLimit = query.to ? query.to->addDays(1).startOfDay() : QDateTime();

    std::vector<FinanceMovementRow> out;
    for (const QVariantMap& map : rows) {
        const QString code = map.value(QStringLiteral("kind")).toString();
        const FinanceAccountKind k = FinanceAccountKinds::fromCode(code);
        FinanceMovementRow r = FinanceMovementRow::fromMap(k, map);
        // A row without a partner name counts as empty text, so it drops out as soon as a partner
        // filter is set. A filter of blanks alone is trimmed to nothing and filters nothing.
        if (!partner.isEmpty() && !r.partnerName.value_or(QString()).contains(partner, Qt::CaseSensitive)) {
            continue;
        }
        if (!reference.isEmpty() && !r.referenceId.value_or(QString()).contains(reference, Qt::CaseSensitive)) {
            continue;
        }
        // Both amount bounds are inclusive: with a minimum of 50, a movement of exactly 50 stays.
        if (query.minAmount && r.amount < *query.minAmount) {
            continue;
        }
        if (query.maxAmount && r.amount > *query.maxAmount) {
            continue;
        }
        // With a last day of 31 March the limit is 1 April 00:00, so a movement at that very
        // moment is out. A row whose date does not parse skips the period test.
        const QDateTime when = LocalTimestamp::parse(r.movementDate);
        if (when.isValid()) {
            if (fromTime.isValid() && when < fromTime) {
                continue;
            }
            if (toLimit.isValid() && when >= toLimit) {
                continue;
            }
        }
        if (flow == QLatin1String("in") && r.movementType != QLatin1String("in")) {
            continue;
        }
        if (flow == QLatin1String("out") && r.movementType != QLatin1String("out")) {
            continue;
        }
        // Here flow is compared with the reference type, and exactly, so "sale" does not take in
        // "sale_void" rows. A flow outside the four known words filters nothing.
        if ((flow == QLatin1String("sale") || flow == QLatin1String("purchase")) &&
            r.referenceType.value_or(QString()) != flow) {
            continue;
        }
        out.push_back(std::move(r));
    }
    return out;
}

FinanceMovementTotals BankingService::financeMovementTotals(const std::vector<FinanceMovementRow>& rows) {
    FinanceMovementTotals t;
    for (const FinanceMovementRow& r : rows) {
        if (r.movementType == QLatin1String("in")) {
            t.in += r.amount;
        } else {
            t.out += r.amount;
        }
        t.fees += r.feeAmount;
    }
    // Fees reduce the net in both directions. In 100 with fee 2 and out 30 with fee 1 give 100 -
    // 30 - 3 = 67.
    t.net = t.in - t.out - t.fees;
    return t;
}
