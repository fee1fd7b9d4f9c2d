/*
 * Inserts, restores and deletes rows of cashTransactions on the caller's connection, inside a
 * transaction the caller opens and ends. A new row is checked first, then its id is looked up,
 * then it is inserted, and last its outbox entry is recorded, so a throw at any step leaves the
 * caller to roll back the earlier ones. Restoring goes around the checks and the outbox, and the
 * deletes differ only in how narrowly they match.
 */
#include "cash/ledger/cash_row_writer.h"

#include "cloud/outbox/catalog_sync_outbox_writer.h"
#include "foundation/book_limits.h"
#include "foundation/perceived_text.h"
#include "foundation/service_exception.h"
#include "l10n/amount_entry.h"
#include "l10n/app_localizations.h"
#include "storage/sql.h"

#include <QSet>

namespace {
const char* const kCashWriter = "CashRowWriter";
}

bool CashRowWriter::skipsOutbox(const QString& referenceType) {
    // Built once, on the first call. The entries must stay lower case because the type is trimmed
    // and lowered before the look-up: " Sale_Void " matches "sale_void". An empty type is not in
    // the set, so it is not skipped.
    static const QSet<QString> skipped = {QStringLiteral("customer_payment"),    QStringLiteral("supplier_payment"),
                                          QStringLiteral("sale_void"),           QStringLiteral("purchase_void"),
                                          QStringLiteral("sale_return_void"),    QStringLiteral("purchase_return_void")};
    return skipped.contains(referenceType.trimmed().toLower());
}

CashPayloadInput CashRowWriter::checked(const CashPayloadInput& row) {
    // The comparison is exact, with no trimming or lowering: "IN" or " in" is refused.
    if (row.transactionType != QLatin1String("in") && row.transactionType != QLatin1String("out")) {
        throw ServiceException(AppLocalizations::cashInvalidType());
    }
    const double cents = AmountEntry::require(row.amount);
    if (!BookLimits::stampInRange(row.transactionDate)) {
        throw ServiceException(AppLocalizations::bookDateOutOfRange(BookLimits::kMinYear, BookLimits::kMaxYear));
    }
    if (PerceivedText::exceeds(row.description, BookLimits::kMaxNotesLength)) {
        throw ServiceException(AppLocalizations::bookTextTooLong(BookLimits::kMaxNotesLength));
    }
    // Only the amount of the copy changes; the caller's row stays as it was passed.
    CashPayloadInput out = row;
    out.amount = cents;
    return out;
}

bool CashRowWriter::write(QSqlDatabase& db, const CashPayloadInput& row, Outbox outbox,
                          const std::optional<QString>& paymentMethod) {
    Sql::requireOpenTransaction(db, kCashWriter);
    // The checks come before the id look-up, so a bad row throws even when its id is already
    // stored. From here on only the checked copy is used, which keeps the stored amount and the
    // outbox payload the same.
    const CashPayloadInput r = checked(row);
    // The look-up goes by id alone, whatever the branch. Returning here also keeps a repeated call
    // from recording a second outbox entry.
    if (Sql::scalar(db, QStringLiteral("SELECT id FROM cashTransactions WHERE id = ? LIMIT 1"), {r.id})) {
        return false;
    }
    // The payment method only where a posting names one, so a file from
    // before that column takes every other row.
    QString columns = QStringLiteral("id, organizationId, branchId, transactionType, amount, description, "
                                     "referenceType, referenceId, transactionDate, createdBy");
    // Columns, marks and values must stay in step: ten of each here, eleven once the payment
    // method is added at the end of all three.
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, ?");
    QVariantList values{r.id,          r.organizationId, r.branchId,        r.transactionType, r.amount,
                        r.description, r.referenceType,  r.referenceId,     r.transactionDate, r.createdByUserId};
    if (paymentMethod) {
        columns += QStringLiteral(", paymentMethod");
        marks += QStringLiteral(", ?");
        values << *paymentMethod;
    }
    Sql::run(db, QStringLiteral("INSERT INTO cashTransactions (%1) VALUES (%2)").arg(columns, marks), values);
    // Both conditions must hold: a "sale_void" row records no entry even when the caller asks for
    // Outbox::Record.
    if (outbox == Outbox::Record && !skipsOutbox(r.referenceType)) {
        MasterDataOutboxEntry entry;
        entry.organizationId = r.organizationId;
        entry.branchId = r.branchId;
        entry.entityType = QStringLiteral("cash_transaction");
        entry.entityId = r.id;
        entry.operation = QStringLiteral("create");
        entry.payload = cashEntityCloudPayload(r);
        CatalogSyncOutboxWriter::record(db, entry);
    }
    return true;
}

void CashRowWriter::restore(QSqlDatabase& db, const std::vector<QVariantMap>& rows) {
    Sql::requireOpenTransaction(db, kCashWriter);
    if (rows.empty()) {
        return;
    }
    const QString table = QStringLiteral("cashTransactions");
    // Read once before the loop, since every row goes into the same table.
    const QStringList columns = Sql::columnNames(db, table);
    for (const QVariantMap& row : rows) {
        Sql::insertKnownColumns(db, table, row, columns);
    }
}

int CashRowWriter::remove(QSqlDatabase& db, const QString& id) {
    Sql::requireOpenTransaction(db, kCashWriter);
    return Sql::run(db, QStringLiteral("DELETE FROM cashTransactions WHERE id = ?"), {id});
}

int CashRowWriter::remove(QSqlDatabase& db, const QString& id, const QString& organizationId, const QString& branchId,
                          const QString& referenceType) {
    Sql::requireOpenTransaction(db, kCashWriter);
    return Sql::run(db,
                    QStringLiteral("DELETE FROM cashTransactions WHERE id = ? AND organizationId = ? AND branchId = ? "
                                   "AND referenceType = ?"),
                    {id, organizationId, branchId, referenceType});
}

int CashRowWriter::removeOf(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                            const QStringList& referenceTypes, const QString& referenceId) {
    Sql::requireOpenTransaction(db, kCashWriter);
    if (referenceTypes.isEmpty()) {
        return 0;
    }
    // The binds follow the order of the marks: organization, branch, types, reference id. Two
    // types give "IN (?, ?)" and five binds.
    QVariantList binds{organizationId, branchId};
    QStringList marks;
    for (const QString& type : referenceTypes) {
        binds << type;
        marks << QStringLiteral("?");
    }
    binds << referenceId;
    // Found by the reference index: the "+" keeps the scope indexes out.
    return Sql::run(db,
                    QStringLiteral("DELETE FROM cashTransactions WHERE +organizationId = ? AND +branchId = ? AND "
                                   "referenceType IN (") +
                        marks.join(QStringLiteral(", ")) + QStringLiteral(") AND referenceId = ?"),
                    binds);
}

// Matches whatever the reference type, and records nothing in the outbox.
int CashRowWriter::removeBranch(QSqlDatabase& db, const QString& organizationId, const QString& branchId) {
    Sql::requireOpenTransaction(db, kCashWriter);
    return Sql::run(db, QStringLiteral("DELETE FROM cashTransactions WHERE organizationId = ? AND branchId = ?"),
                    {organizationId, branchId});
}
