/*
 * Holds the ordered lists of backup table names and the per-row work that fits a backup's rows to
 * the local database. loadLocalTableColumns() reads the column sets that filterRowToLocalColumns()
 * needs to drop foreign keys, and prepareRowForRestore() renames repeated products. The renaming
 * depends on a set of seen names owned by the caller, which has to live across the product rows
 * being compared. The name lists are built once, on first use, and then shared by reference.
 */
#include "backup/backup_table_registry.h"

#include "storage/sql.h"

#include <QSqlQuery>

namespace {
// Missing keys, nulls and rows that are not objects all give an empty text, so two products
// without a branchId count as being in the same branch.
QString jsonValueText(const OrderedJson& row, const char* key) {
    if (!row.is_object()) {
        return {};
    }
    const auto it = row.find(key);
    if (it == row.end() || it->is_null()) {
        return {};
    }
    // Strings are taken unquoted, since dump() would add quotes: the id 7 and the id "7" then both
    // give 7 and match.
    if (it->is_string()) {
        return QString::fromStdString(it->get<std::string>());
    }
    // A number or other value is compared by its written form.
    return QString::fromStdString(it->dump());
}

// Only the name is lowercased, so "Tea" and "TEA" clash within one branch while ids stay
// case-sensitive.
QString productKey(const QString& organizationId, const QString& branchId, const QString& name) {
    return organizationId + QLatin1Char('|') + branchId + QLatin1Char('|') + name.toLower();
}
} // namespace

const QStringList& BackupTableRegistry::tables() {
    static const QStringList names = {
        QStringLiteral("organizations"),        QStringLiteral("branches"),
        QStringLiteral("users"),                QStringLiteral("warehouses"),
        QStringLiteral("taxes"),                QStringLiteral("price_lists"),
        QStringLiteral("product_categories"),   QStringLiteral("customers"),
        QStringLiteral("suppliers"),            QStringLiteral("products"),
        QStringLiteral("product_sale_units"),   QStringLiteral("price_list_items"),
        QStringLiteral("product_stock"),        QStringLiteral("openingStocks"),
        QStringLiteral("salesInvoices"),        QStringLiteral("salesInvoiceItems"),
        QStringLiteral("purchaseInvoices"),     QStringLiteral("purchaseInvoiceItems"),
        QStringLiteral("invoice_payment_splits"), QStringLiteral("salesReturns"),
        QStringLiteral("salesReturnItems"),     QStringLiteral("purchaseReturns"),
        QStringLiteral("purchaseReturnItems"),  QStringLiteral("stockMovements"),
        QStringLiteral("partnerLedger"),        QStringLiteral("customerPayments"),
        QStringLiteral("supplierPayments"),     QStringLiteral("cashTransactions"),
        QStringLiteral("banks"),                QStringLiteral("bank_movements"),
        QStringLiteral("cheques"),              QStringLiteral("cheque_events"),
        QStringLiteral("wallets"),              QStringLiteral("wallet_movements"),
        QStringLiteral("payment_cards"),        QStringLiteral("card_movements"),
        QStringLiteral("expenses"),             QStringLiteral("warehouseTransfers"),
        QStringLiteral("warehouseTransferLines"), QStringLiteral("auditLogs"),
    };
    return names;
}

const QStringList& BackupTableRegistry::trailingTables() {
    // The voucher counters come back with the ledger, so a restored branch
    // never hands out a voucher number it has already printed.
    static const QStringList names = {QStringLiteral("product_units"), QStringLiteral("product_trash"),
                                      QStringLiteral("inventoryAdjustments"), QStringLiteral("partnerVoucherSequences")};
    return names;
}

// The trailing tables come after the main ones, and the order within each list is kept.
const QStringList& BackupTableRegistry::allTables() {
    static const QStringList names = tables() + trailingTables();
    return names;
}

QHash<QString, QSet<QString>> BackupTableRegistry::loadLocalTableColumns(QSqlDatabase& db) {
    QHash<QString, QSet<QString>> out;
    for (const QString& table : allTables()) {
        QSet<QString> columns;
        for (const QString& name : Sql::columnNames(db, table)) {
            columns.insert(name);
        }
        // A table with no columns found still gets an entry, with an empty set; filtering by that
        // set leaves nothing of a row.
        out.insert(table, columns);
    }
    return out;
}

// Names are matched exactly, including case. The result is an object even when no key matches or
// the input is not an object.
OrderedJson BackupTableRegistry::filterRowToLocalColumns(const OrderedJson& row, const QSet<QString>& columns) {
    OrderedJson out = OrderedJson::object();
    if (!row.is_object()) {
        return out;
    }
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (columns.contains(QString::fromStdString(it.key()))) {
            out[it.key()] = it.value();
        }
    }
    return out;
}

// attempt counts from 0 and must not be negative, as it indexes the letters. Attempts 0 to 9 use
// the plain letters, and 10 to 19 go through them again with a longer suffix: attempt 12 takes the
// letter at index 2.
QString BackupTableRegistry::duplicateNameCandidate(const QString& trimmedName, int attempt) {
    static const QStringList letters = {
        QStringLiteral("ب"), QStringLiteral("ج"), QStringLiteral("د"), QStringLiteral("هـ"), QStringLiteral("و"),
        QStringLiteral("ز"), QStringLiteral("ح"), QStringLiteral("ط"), QStringLiteral("ي"), QStringLiteral("ك"),
    };
    if (attempt < 10) {
        return trimmedName + QStringLiteral(" (") + letters.at(attempt) + QLatin1Char(')');
    }
    if (attempt < 20) {
        return trimmedName + QStringLiteral(" (") + letters.at(attempt % 10) + QStringLiteral(" — إضافي)");
    }
    // The lettered forms are used up after 21 products of one name: number
    // the rest by their place among the namesakes (the 22nd gets "(22)").
    return trimmedName + QStringLiteral(" (") + QString::number(attempt + 2) + QLatin1Char(')');
}

// The first product of a name passes unchanged and later ones are renamed, so the result depends
// on row order.
OrderedJson BackupTableRegistry::prepareRowForRestore(const OrderedJson& row, QSet<QString>& seenProductNames,
                                                      const QString& table) {
    if (table != QLatin1String("products") || !row.is_object()) {
        return row;
    }
    const QString organizationId = jsonValueText(row, "organizationId").trimmed();
    const QString branchId = jsonValueText(row, "branchId").trimmed();
    const QString name = jsonValueText(row, "name").trimmed();
    if (name.isEmpty()) {
        return row;
    }
    const QString key = productKey(organizationId, branchId, name);
    if (!seenProductNames.contains(key)) {
        seenProductNames.insert(key);
        return row;
    }
    // Candidates are checked against the seen names too: after "X" and "X (ب)", another "X"
    // becomes "X (ج)". The loop ends because the numbered forms never repeat and the set is
    // finite.
    for (int attempt = 0;; ++attempt) {
        const QString candidate = duplicateNameCandidate(name, attempt);
        const QString candidateKey = productKey(organizationId, branchId, candidate);
        if (!seenProductNames.contains(candidateKey)) {
            // Recording the new name makes a later row that already bears it get renamed in turn.
            seenProductNames.insert(candidateKey);
            OrderedJson copy = row;
            copy["name"] = candidate.toStdString();
            return copy;
        }
    }
}
