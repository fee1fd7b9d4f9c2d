/*
 * Collects an invoice's finance rows into one list and deletes them, or writes such a list back.
 * The list carries the whole contract between the two methods: take() fills it completely before
 * the first delete, and put() inserts in the same order, so cheques come back ahead of their
 * events and the movements follow.
 */
#include "banking/invoice_instrument_rows.h"

#include "storage/sql.h"

#include <QHash>

std::vector<InstrumentStoredRow> InvoiceInstrumentRows::take(QSqlDatabase& db, const QString& organizationId,
                                                             const QString& branchId,
                                                             const QString& invoiceId, DocumentSide side) {
    // The same word serves as the invoiceKind of cheques and the referenceType of movements. For a
    // sale the movements looked for are "sale" and "sale_void", so both the settlement and its
    // reversal are taken.
    const QString reference =
        side == DocumentSide::Sale ? QStringLiteral("sale") : QStringLiteral("purchase");
    const QString voidReference = reference + QStringLiteral("_void");
    std::vector<InstrumentStoredRow> out;
    const auto cheques = Sql::rows(db,
                                   "SELECT * FROM cheques WHERE organizationId = ? AND branchId = ? AND invoiceId = ? "
                                   "AND invoiceKind = ? ORDER BY rowid",
                                   {organizationId, branchId, invoiceId, reference});
    QStringList chequeIds;
    for (const QVariantMap& c : cheques) {
        out.push_back({QStringLiteral("cheques"), c});
        chequeIds << c.value(QStringLiteral("id")).toString();
    }
    for (const QString& chequeId : chequeIds) {
        for (const QVariantMap& e :
             Sql::rows(db, "SELECT * FROM cheque_events WHERE chequeId = ? ORDER BY rowid", {chequeId})) {
            out.push_back({QStringLiteral("cheque_events"), e});
        }
    }
    const QVariantList scope{organizationId, branchId, reference, voidReference, invoiceId};
    const QString byReference = QStringLiteral(
        " WHERE organizationId = ? AND branchId = ? AND referenceType IN (?, ?) AND referenceId = ? ORDER BY rowid");
    for (const char* table : {"wallet_movements", "card_movements", "bank_movements"}) {
        for (const QVariantMap& m :
             Sql::rows(db, QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table) + byReference, scope)) {
            out.push_back({QString::fromLatin1(table), m});
        }
    }
    // A cheque posted to its bank (and taken back) moved the bank under the
    // cheque's own reference.
    for (const QString& chequeId : chequeIds) {
        // The NOT clause leaves out bank rows that the loop above has already collected by the
        // invoice's reference. Otherwise a row matching both would be in the list twice, and put()
        // would insert it twice.
        for (const QVariantMap& m : Sql::rows(db,
                                              "SELECT * FROM bank_movements WHERE organizationId = ? AND branchId = ? "
                                              "AND chequeId = ? AND NOT (referenceType IN (?, ?) AND referenceId = ?) "
                                              "ORDER BY rowid",
                                              {organizationId, branchId, chequeId, reference, voidReference,
                                               invoiceId})) {
            out.push_back({QStringLiteral("bank_movements"), m});
        }
    }
    // Deleting starts only now because the later queries depend on what the earlier ones found,
    // such as the cheque ids.
    for (const InstrumentStoredRow& r : out) {
        Sql::exec(db, QStringLiteral("DELETE FROM ") + r.table + QStringLiteral(" WHERE id = ?"),
                  {r.row.value(QStringLiteral("id"))});
    }
    return out;
}

void InvoiceInstrumentRows::put(QSqlDatabase& db, const std::vector<InstrumentStoredRow>& rows) {
    QHash<QString, QStringList> columns;
    for (const InstrumentStoredRow& r : rows) {
        // Column names are looked up once per table, so ten wallet movements cost one lookup.
        if (!columns.contains(r.table)) {
            columns.insert(r.table, Sql::columnNames(db, r.table));
        }
        Sql::insertKnownColumns(db, r.table, r.row, columns.value(r.table));
    }
}
