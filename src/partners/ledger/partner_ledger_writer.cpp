/*
 * Inserts, restores and deletes rows of partnerLedger. Every method first requires an open
 * transaction, so the caller starts it and also decides on commit or rollback, which lets several
 * ledger changes stand or fall together. In the statements built here values are bound, and only
 * column names and "?" marks are joined into the SQL text.
 */
#include "partners/ledger/partner_ledger_writer.h"

#include "storage/sql.h"

namespace {
const char* const kLedgerWriter = "PartnerLedgerWriter";

// An empty QVariant is bound as NULL, which keeps missing notes distinct from empty ones.
QVariant noneOrText(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }

// A count of 3 gives "?, ?, ?".
QString ledgerReferenceMarks(qsizetype count) {
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i) {
        marks << QStringLiteral("?");
    }
    return marks.join(QStringLiteral(", "));
}
} // namespace

bool PartnerLedgerWriter::write(QSqlDatabase& db, const PartnerLedgerRow& r, OnDuplicate duplicate) {
    Sql::requireOpenTransaction(db, kLedgerWriter);
    // Columns, marks and values must grow in step and in the same order. The twelve fixed ones
    // come first, so a row with only a voucher number has thirteen of each.
    QString columns = QStringLiteral("id, organizationId, branchId, partnerKind, partnerId, entryType, referenceType, "
                                     "referenceId, amountSigned, notes, entryDate, createdBy");
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?");
    QVariantList values{r.id,          r.organizationId, r.branchId,      r.partnerKind,    r.partnerId,
                        r.entryType,   r.referenceType,  r.referenceId,   r.amountSigned,   noneOrText(r.notes),
                        r.entryDate,   r.createdBy};
    // When absent, this column and the payment method are left out of the statement, so the
    // table's own default applies, unlike notes, which are bound as NULL.
    if (r.voucherNumber) {
        columns += QStringLiteral(", voucherNumber");
        marks += QStringLiteral(", ?");
        values << *r.voucherNumber;
    }
    if (r.paymentMethod) {
        columns += QStringLiteral(", paymentMethod");
        marks += QStringLiteral(", ?");
        values << *r.paymentMethod;
    }
    // With Skip, an id that is already stored changes no row and write() returns false. The clause
    // names only id, so a conflict on another unique key is not skipped.
    const QString tail = duplicate == OnDuplicate::Skip ? QStringLiteral(" ON CONFLICT(id) DO NOTHING") : QString();
    return Sql::run(db, QStringLiteral("INSERT INTO partnerLedger (%1) VALUES (%2)").arg(columns, marks) + tail,
                    values) == 1;
}

void PartnerLedgerWriter::restore(QSqlDatabase& db, const std::vector<QVariantMap>& rows) {
    Sql::requireOpenTransaction(db, kLedgerWriter);
    if (rows.empty()) {
        return;
    }
    const QString table = QStringLiteral("partnerLedger");
    // The column names are read once and serve all the rows.
    const QStringList columns = Sql::columnNames(db, table);
    for (const QVariantMap& row : rows) {
        Sql::insertKnownColumns(db, table, row, columns);
    }
}

int PartnerLedgerWriter::remove(QSqlDatabase& db, const QString& id) {
    Sql::requireOpenTransaction(db, kLedgerWriter);
    return Sql::run(db, QStringLiteral("DELETE FROM partnerLedger WHERE id = ?"), {id});
}

int PartnerLedgerWriter::removeOf(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                  const QStringList& referenceTypes, const QString& referenceId) {
    Sql::requireOpenTransaction(db, kLedgerWriter);
    // Without types there is nothing to match, so no statement is run and the list in IN is never
    // empty.
    if (referenceTypes.isEmpty()) {
        return 0;
    }
    // The order follows the marks in the statement: organization, branch, the types, then the
    // reference id.
    QVariantList binds{organizationId, branchId};
    for (const QString& type : referenceTypes) {
        binds << type;
    }
    binds << referenceId;
    // Found by the reference index: the "+" keeps the scope indexes out.
    return Sql::run(db,
                    QStringLiteral("DELETE FROM partnerLedger WHERE +organizationId = ? AND +branchId = ? AND "
                                   "referenceType IN (") +
                        ledgerReferenceMarks(referenceTypes.size()) + QStringLiteral(") AND referenceId = ?"),
                    binds);
}

// Removes the branch's entries for all partners and entry types; both ids must match.
int PartnerLedgerWriter::removeBranch(QSqlDatabase& db, const QString& organizationId, const QString& branchId) {
    Sql::requireOpenTransaction(db, kLedgerWriter);
    return Sql::run(db, QStringLiteral("DELETE FROM partnerLedger WHERE organizationId = ? AND branchId = ?"),
                    {organizationId, branchId});
}
