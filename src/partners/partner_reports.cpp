// The period reports of one supplier (its invoices, opening balances, cash
// rows and products bought) and of one customer (its invoices, its ledger
// total, its opening balances and opening cash).
#include "partners/partner_reports.h"

#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_text_table.h"
#include "partners/partner_ledger.h"
#include "storage/counted_documents.h"
#include "storage/direct_statement.h"
#include "storage/row_columns.h"
#include "storage/sql.h"

#include <algorithm>
#include <cmath>

namespace {
// Picks one of two languages from a flag passed by the caller: true reads the English text, false
// the Arabic one.
QString textIn(AppTextKey key, bool english) {
    return AppTextTable::text(key, english ? AppTextTable::Language::English : AppTextTable::Language::Arabic);
}

// The voucher number of a document's ledger rows: the first row that has
// one, so a document with several rows still gives one report line.
QString ledgerVoucherOf(const QString& documentColumn, const QString& kindCondition) {
    // The argument is an alias and a column, split at the first dot: "pi.id" gives alias "pi" for
    // the organization and branch match and column "id" for the reference match. The sort
    // expression is 0 for a row with a number and 1 for a null or blank one, so numbered rows come
    // first and the lowest rowid wins among them. With no matching ledger row the result is null.
    // A "?" inside kindCondition becomes part of the outer statement, and its value must be bound
    // at the place where this text is inserted.
    return QStringLiteral("(SELECT l.voucherNumber FROM partnerLedger l WHERE l.organizationId = %1.organizationId AND "
                          "l.branchId = %1.branchId AND l.referenceId = %1.%2 AND %3 ORDER BY "
                          "(l.voucherNumber IS NULL OR TRIM(l.voucherNumber) = ''), l.rowid LIMIT 1)")
        .arg(documentColumn.section(QLatin1Char('.'), 0, 0), documentColumn.section(QLatin1Char('.'), 1),
             kindCondition);
}

// The invoices of a statement whose columns are id, invoiceDate, total and
// paymentType, read straight into rows as QtSql would hand the values out:
// a null text reads empty, a number in a text column as its digits, a
// total stored as text as the number it spells.
// The statement of a partner's invoices with its values bound, standing
// before its first row.
struct InvoiceStatement {
    // The values go in the order of the "?" marks in the text, so a change to the text's
    // conditions has to be matched in the list.
    QString sql;
    QVariantList binds;
};

// Hands the live statement to the callback once per row, without building a row object. The
// callback reads columns 0 to 3 (id, invoiceDate, total, paymentType) of the row the statement
// stands on and must leave the stepping to this loop: a next() of its own would make the loop miss
// a row.
void eachInvoiceRow(QSqlDatabase& db, const InvoiceStatement& s, const PartnerReports::InvoiceRowReader& each) {
    DirectStatement q(db, s.sql);
    q.bind(s.binds);
    while (q.next()) {
        each(q);
    }
}

// Collects the whole result into a vector, in the order the statement gives. It depends on the
// same four column positions as eachInvoiceRow, so both invoice statements must keep their select
// lists alike.
std::vector<PartnerInvoiceRow> invoiceRows(QSqlDatabase& db, const InvoiceStatement& s) {
    DirectStatement q(db, s.sql);
    q.bind(s.binds);
    std::vector<PartnerInvoiceRow> out;
    // The payment codes are a handful: a code the row before had is that
    // row's text, shared, not a copy of its own.
    bool lastIsText = false;
    // The previous row's code is kept twice: as raw bytes for a comparison without decoding, and
    // as the decoded text that gets shared. For the codes cash, cash, deferred the second row
    // takes the first row's QString, and the third is decoded and becomes the new one to compare
    // with.
    QByteArray lastCode;
    QString lastPayment;
    while (q.next()) {
        // Raw bytes are compared only when both this row's value and the remembered one are stored
        // as text. A null or a number goes through RowColumns::text instead, and so does the row
        // after it.
        const bool isText = q.kind(3) == DirectStatement::Kind::text;
        QString payment;
        if (isText && lastIsText && q.utf8(3) == QByteArrayView(lastCode)) {
            payment = lastPayment;
        } else {
            payment = RowColumns::text(q, 3);
            lastIsText = isText;
            // toByteArray() makes an owned copy, so the comparison on the next row does not depend
            // on the bytes of a row the statement has already left. A value that is not text
            // clears the copy.
            lastCode = isText ? q.utf8(3).toByteArray() : QByteArray();
            lastPayment = payment;
        }
        // The payment text can be moved here because lastPayment holds its own reference to the
        // same shared data.
        out.push_back({RowColumns::text(q, 0), RowColumns::text(q, 1), RowColumns::real(q, 2), std::move(payment)});
    }
    return out;
}

// A voucher number made of blanks counts as missing. With voucher "  " and id "a1b2c3d4e5" the
// reference is "a1b2c3d4"; with voucher " 17 " it is "17".
QString refOr(const QString& voucher, const QString& id) {
    const QString v = voucher.trimmed();
    return v.isEmpty() ? PartnerReports::shortReference(id) : v;
}
} // namespace

// Keeps a reference to the context, which therefore has to outlive this object. The session and
// the database are asked for again on each report call, not stored here.
PartnerReports::PartnerReports(DomainContext& context) : _context(context) {}

// Gives a display form, not a key: two ids that share their first eight characters give the same
// reference, so it must not be used to look a document up.
QString PartnerReports::shortReference(const QString& id) {
    const QString t = id.trimmed();
    // A blank id gives a dash, so the reference column of a report line is not left empty.
    if (t.isEmpty()) {
        return QStringLiteral("—");
    }
    // An id of exactly eight characters is returned whole; one of nine loses its last character.
    return t.size() > 8 ? t.left(8) : t;
}

namespace {
// Invoices of the same instant come in the order of the partner's history
// index (status, then id, last first), whichever plan reads them: ordered
// by the date alone, their order was the plan's. The index gives that
// order as it is walked, so nothing is sorted.
InvoiceStatement supplierInvoices(const AppUserSession& session, const QString& supplierId, const QDate& from,
                                  const QDate& to) {
    // Five values are bound for the five "?" marks written here, while the counted-documents
    // condition is inserted between the supplier mark and the date marks. That condition must
    // bring no "?" of its own, or the dates would be bound to the wrong places. Both ends of the
    // period are included, from the start of the first day to the end of the last.
    return {QStringLiteral("SELECT id, invoiceDate, total, paymentType FROM purchaseInvoices WHERE "
                           "organizationId = ? AND branchId = ? AND supplierId = ? AND %1 AND "
                           "invoiceDate >= ? AND invoiceDate <= ? "
                           "ORDER BY invoiceDate DESC, invoiceStatus DESC, id DESC")
                .arg(CountedDocuments::purchase()),
            {session.organizationId, session.branchId, supplierId, LocalTimestamp::dayStart(from),
             LocalTimestamp::dayEnd(to)}};
}

// A price quote or a draft is not a sale the customer made.
InvoiceStatement customerInvoices(const AppUserSession& session, const QString& customerId, const QDate& from,
                                  const QDate& to) {
    // COALESCE makes an invoice with a null status count as posted. Without it the NOT IN test
    // would give null for such a row, and the invoice would drop out of the report.
    return {QStringLiteral("SELECT id, invoiceDate, total, paymentType FROM salesInvoices WHERE "
                           "organizationId = ? AND branchId = ? AND customerId = ? AND "
                           "COALESCE(invoiceStatus, 'posted') NOT IN ('voided', 'quote', 'draft') "
                           "AND invoiceDate >= ? AND invoiceDate <= ? "
                           "ORDER BY invoiceDate DESC, invoiceStatus DESC, id DESC"),
            {session.organizationId, session.branchId, customerId, LocalTimestamp::dayStart(from),
             LocalTimestamp::dayEnd(to)}};
}
} // namespace

// Shares its statement with readSupplierInvoicesBetween, so both give the same invoices in the
// same order. This one holds the whole list in memory; the other passes each row on as it is read.
std::vector<PartnerInvoiceRow> PartnerReports::supplierInvoicesBetween(const QString& supplierId, const QDate& from,
                                                                       const QDate& to) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    return invoiceRows(db, supplierInvoices(session, supplierId, from, to));
}

// Calls the reader on the calling thread and returns after the last row. With no invoice in the
// period the reader is not called at all.
void PartnerReports::readSupplierInvoicesBetween(const QString& supplierId, const QDate& from, const QDate& to,
                                                 const InvoiceRowReader& each) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    eachInvoiceRow(db, supplierInvoices(session, supplierId, from, to), each);
}

// An opening balance is recognized by its shape: a purchase invoice that is not voided and has no
// item rows. Adding a single item to such an invoice takes it out of this list.
std::vector<SupplierOpeningBalanceRow> PartnerReports::supplierOpeningBalancesBetween(const QString& supplierId,
                                                                                      const QDate& from, const QDate& to) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    std::vector<SupplierOpeningBalanceRow> out;
    // The supplier is joined with LEFT JOIN, so an invoice whose supplier row is gone is still
    // listed, with a null name. The voucher number is looked up in a subquery, not by a join, so
    // several ledger rows do not repeat the invoice.
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT pi.id, pi.invoiceDate, pi.total, pi.paymentType, pi.supplierId, s.name AS "
                                  "supplierName, %1 AS voucherNumber FROM purchaseInvoices pi LEFT JOIN suppliers s ON "
                                  "s.id = pi.supplierId AND s.organizationId = pi.organizationId AND s.branchId = "
                                  "pi.branchId WHERE pi.organizationId = ? AND pi.branchId = ? AND pi.supplierId = ? AND "
                                  "COALESCE(pi.invoiceStatus, 'posted') != 'voided' AND NOT EXISTS (SELECT 1 FROM "
                                  "purchaseInvoiceItems it WHERE it.invoiceId = pi.id) AND pi.invoiceDate >= ? AND "
                                  "pi.invoiceDate <= ? ORDER BY pi.invoiceDate DESC")
                       .arg(ledgerVoucherOf(QStringLiteral("pi.id"), QStringLiteral("l.partnerKind = 'supplier'"))),
                   {session.organizationId, session.branchId, supplierId, LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to)})) {
        SupplierOpeningBalanceRow row;
        row.id = RowColumns::text(r, QStringLiteral("id"));
        row.invoiceDate = RowColumns::text(r, QStringLiteral("invoiceDate"));
        row.total = r.value(QStringLiteral("total")).toDouble();
        row.paymentType = RowColumns::text(r, QStringLiteral("paymentType"));
        row.supplierId = RowColumns::text(r, QStringLiteral("supplierId"));
        // The name and voucher number are optional, so a caller can tell a missing value from an
        // empty text; the other text fields do not keep that difference.
        row.supplierName = RowColumns::optionalText(r, QStringLiteral("supplierName"));
        row.voucherNumber = RowColumns::optionalText(r, QStringLiteral("voucherNumber"));
        out.push_back(std::move(row));
    }
    return out;
}

// Lists both directions of cash together, newest first, with transactionType and referenceType
// passed on as stored. The amount is not signed or filtered here, so a caller that sums the rows
// has to look at the transaction type itself.
std::vector<SupplierCashVoucherRow> PartnerReports::supplierCashVouchersBetween(const QString& supplierId,
                                                                                const QDate& from, const QDate& to) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    // A cash row belongs to the supplier through its purchase invoice, or
    // through the supplier's own ledger row of a settlement or opening
    // balance. The voucher number comes from the supplier's first ledger row
    // that has one; a purchase with several ledger rows is still one line.
    const QString supplierLedger = QStringLiteral("l.partnerKind = 'supplier' AND l.partnerId = ?");
    // supplierLedger carries a "?" and is inserted twice, so supplierId is bound three times. The
    // first value belongs to the voucher subquery in the select list, ahead of organization and
    // branch; the second is for pi.supplierId and the third for the EXISTS test. Moving any of
    // these parts in the text means moving its value in the list.
    std::vector<SupplierCashVoucherRow> out;
    // The join finds an invoice just for 'purchase' and 'purchase_void' rows. For other reference
    // types pi.supplierId is null, its comparison fails, and the row must qualify through the
    // ledger test. EXISTS answers yes or no, so a settlement with three ledger rows still gives
    // one cash line.
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT c.transactionDate AS eventDate, c.amount, c.description, c.transactionType, "
                                  "c.referenceType, c.referenceId, %1 AS voucherNumber FROM cashTransactions c LEFT JOIN "
                                  "purchaseInvoices pi ON pi.id = c.referenceId AND c.referenceType IN ('purchase', "
                                  "'purchase_void') WHERE c.organizationId = ? AND c.branchId = ? AND c.transactionDate "
                                  ">= ? AND c.transactionDate <= ? AND (pi.supplierId = ? OR (c.referenceType IN "
                                  "('supplier_payment', 'opening_balance', 'supplier_opening_balance') AND EXISTS "
                                  "(SELECT 1 FROM partnerLedger l WHERE l.organizationId = c.organizationId AND "
                                  "l.branchId = c.branchId AND l.referenceId = c.referenceId AND %2))) ORDER BY "
                                  "c.transactionDate DESC")
                       .arg(ledgerVoucherOf(QStringLiteral("c.referenceId"), supplierLedger), supplierLedger),
                   {supplierId, session.organizationId, session.branchId, LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to), supplierId,
                    supplierId})) {
        SupplierCashVoucherRow row;
        row.eventDate = RowColumns::text(r, QStringLiteral("eventDate"));
        row.amount = r.value(QStringLiteral("amount")).toDouble();
        row.description = RowColumns::text(r, QStringLiteral("description"));
        row.transactionType = RowColumns::text(r, QStringLiteral("transactionType"));
        row.referenceType = RowColumns::text(r, QStringLiteral("referenceType"));
        row.referenceId = RowColumns::text(r, QStringLiteral("referenceId"));
        // Stays empty when no ledger row of this supplier refers to the document.
        row.voucherNumber = RowColumns::optionalText(r, QStringLiteral("voucherNumber"));
        out.push_back(std::move(row));
    }
    return out;
}

// The supplier's lines of the period summed by product, every column from
// an index (the invoices by supplier and date, the items by invoice), then
// each product's name read once for its sum; read in place, row by row.
std::vector<PartnerProductTotalRow> PartnerReports::supplierProductTotalsBetween(const QString& supplierId,
                                                                                 const QDate& from, const QDate& to) {
    // Invoices without items, such as opening balances, add nothing here because the items are
    // reached by an inner join. The product is joined from outside the grouped query with LEFT
    // JOIN, so the totals of a deleted product remain, under the name "?".
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    DirectStatement q(db, QStringLiteral("SELECT g.productId, COALESCE(p.name, '?') AS productName, g.quantity, g.total "
                                         "FROM (SELECT it.productId AS productId, SUM(it.quantity) AS quantity, "
                                         "COALESCE(SUM(it.lineTotal), 0) AS total FROM purchaseInvoices pi JOIN "
                                         "purchaseInvoiceItems it ON it.invoiceId = pi.id WHERE pi.organizationId = ? "
                                         "AND pi.branchId = ? AND pi.supplierId = ? AND %1 AND pi.invoiceDate >= ? AND "
                                         "pi.invoiceDate <= ? GROUP BY it.productId) g LEFT JOIN products p ON p.id = "
                                         "g.productId ORDER BY productName")
                              .arg(CountedDocuments::purchase(QStringLiteral("pi"))));
    // One value for each "?" in the inner query, in order: organization, branch, supplier, first
    // day, last day.
    q.bind({session.organizationId, session.branchId, supplierId, LocalTimestamp::dayStart(from),
            LocalTimestamp::dayEnd(to)});
    std::vector<PartnerProductTotalRow> out;
    while (q.next()) {
        PartnerProductTotalRow row;
        row.productId = RowColumns::text(q, 0);
        row.productName = RowColumns::text(q, 1);
        // SUM skips nulls and is null when every quantity is null. Quantities 3, null and 2 give
        // 5, while null and null leave the field empty. Reading the column without this test would
        // turn "not known" into a quantity of 0.
        if (!q.isNull(2)) {
            row.quantityPurchased = RowColumns::real(q, 2);
        }
        // Needs no null test, since the query already turns a missing sum into 0.
        row.lineTotal = RowColumns::real(q, 3);
        out.push_back(std::move(row));
    }
    return out;
}

// Goes through the same invoiceRows as the supplier report, so the two row lists have the same
// form; the difference lies in the table and the status condition of the statement.
std::vector<PartnerInvoiceRow> PartnerReports::customerInvoicesBetween(const QString& customerId, const QDate& from,
                                                                       const QDate& to) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    return invoiceRows(db, customerInvoices(session, customerId, from, to));
}

// The streaming form of customerInvoicesBetween, built on the same statement. The session and
// database are local to the call and stay alive until the last row has been handed out.
void PartnerReports::readCustomerInvoicesBetween(const QString& customerId, const QDate& from, const QDate& to,
                                                 const InvoiceRowReader& each) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    eachInvoiceRow(db, customerInvoices(session, customerId, from, to), each);
}

// Takes no period: it covers the customer's ledger from the first row to the last. The total adds
// signed amounts, so rows of opposite sign cancel: 500 and -200 give an entry count of 2 and a
// total of 300. An entry count of 0 tells an empty ledger from one that balances to 0.
PartnerLedgerAggregate PartnerReports::customerPartnerLedgerAggregate(const QString& customerId) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    PartnerLedgerAggregate out;
    // An aggregate without GROUP BY gives one row even when nothing matches. SUM would then be
    // null, and IFNULL makes it 0.
    if (const auto r = Sql::row(db,
                                QStringLiteral("SELECT COUNT(*) AS entryCount, IFNULL(SUM(amountSigned), 0) AS signedTotal "
                                               "FROM partnerLedger WHERE organizationId = ? AND branchId = ? AND "
                                               "partnerKind = 'customer' AND partnerId = ?"),
                                {session.organizationId, session.branchId, customerId})) {
        out.entryCount = r->value(QStringLiteral("entryCount")).toLongLong();
        out.signedTotal = r->value(QStringLiteral("signedTotal")).toDouble();
    }
    return out;
}

// Gathers lines from three sources (sales invoices without items, opening-balance ledger rows,
// opening cash) into one list and sorts it at the end. Each line fills one side, debit or credit,
// with a positive amount. A single opening balance can show twice, once as the balance and once as
// the cash that moved with it.
std::vector<CustomerOpeningMovementRow> PartnerReports::customerOpeningBalanceAndCashMovementBetween(
    const QString& customerId, const QDate& from, const QDate& to, bool english) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    // The id is trimmed once here and used in the three queries, so blanks around it do not make
    // them miss their rows.
    const QString id = customerId.trimmed();
    // Serves the first two queries, whose marks both run organization, branch, customer, first
    // day, last day. The cash query names the customer twice and so needs a list of its own.
    const QVariantList scope{session.organizationId, session.branchId, id, LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to)};
    std::vector<CustomerOpeningMovementRow> out;

    // Opening balances the customer owes: sales invoices without items.
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT si.id, si.invoiceDate, si.total, si.paymentType, %1 AS voucherNumber FROM "
                                  "salesInvoices si WHERE si.organizationId = ? AND si.branchId = ? AND si.customerId = ? "
                                  "AND COALESCE(si.invoiceStatus, 'posted') != 'voided' AND NOT EXISTS (SELECT 1 FROM "
                                  "salesInvoiceItems it WHERE it.invoiceId = si.id) AND si.invoiceDate >= ? AND "
                                  "si.invoiceDate <= ? ORDER BY si.invoiceDate")
                       .arg(ledgerVoucherOf(QStringLiteral("si.id"),
                                            QStringLiteral("l.referenceType = 'sale' AND l.partnerKind = 'customer' AND "
                                                           "l.partnerId = si.customerId AND l.entryType = 'sale_ar'"))),
                   scope)) {
        const double amount = r.value(QStringLiteral("total")).toDouble();
        // Written as a negated "greater than" so that a NaN is skipped along with zero, negative
        // amounts and amounts up to kNoAmount. The same test guards the other two loops.
        if (!(amount > PartnerLedger::kNoAmount)) {
            continue;
        }
        const QString code = RowColumns::text(r, QStringLiteral("paymentType")).trimmed();
        CustomerOpeningMovementRow row;
        row.eventDate = RowColumns::text(r, QStringLiteral("invoiceDate"));
        // The voucher subquery accepts just this customer's 'sale_ar' row of the sale. Without
        // such a number the line shows the shortened invoice id.
        row.ref = refOr(RowColumns::text(r, QStringLiteral("voucherNumber")), RowColumns::text(r, QStringLiteral("id")));
        row.debit = amount;
        const QString label = textIn(AppTextKey::customerOpeningDue, english);
        // The payment code is appended as stored, not translated: a code of "deferred" gives the
        // label, a dash and "deferred".
        row.description = code.isEmpty() ? label : label + QStringLiteral(" — ") + code;
        out.push_back(std::move(row));
    }

    // Opening credits: the customer's own opening-balance ledger rows.
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT entryDate, amountSigned, voucherNumber, referenceId, notes FROM partnerLedger "
                                  "WHERE organizationId = ? AND branchId = ? AND partnerKind = 'customer' AND partnerId = "
                                  "? AND entryType = 'opening_balance' AND referenceType = 'opening_balance' AND "
                                  "entryDate >= ? AND entryDate <= ? ORDER BY entryDate"),
                   scope)) {
        // The side is shown by the column, not by the sign, so the sign is removed: a stored -250
        // becomes a credit of 250.
        const double amount = std::abs(r.value(QStringLiteral("amountSigned")).toDouble());
        if (!(amount > PartnerLedger::kNoAmount)) {
            continue;
        }
        CustomerOpeningMovementRow row;
        row.eventDate = RowColumns::text(r, QStringLiteral("entryDate"));
        row.ref =
            refOr(RowColumns::text(r, QStringLiteral("voucherNumber")), RowColumns::text(r, QStringLiteral("referenceId")));
        row.credit = amount;
        const QString notes = RowColumns::text(r, QStringLiteral("notes")).trimmed();
        // Notes written on the ledger row take precedence over the standard label, whatever
        // language was asked for.
        row.description = !notes.isEmpty() ? notes : textIn(AppTextKey::customerOpeningCredit, english);
        out.push_back(std::move(row));
    }

    // Opening cash moved with either kind of opening balance.
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT c.id, c.transactionDate, c.transactionType, c.amount, c.description, "
                                  "c.referenceId FROM cashTransactions c WHERE c.organizationId = ? AND c.branchId = ? "
                                  "AND c.referenceType = 'customer_opening_balance' AND (c.referenceId IN (SELECT si.id "
                                  "FROM salesInvoices si WHERE si.customerId = ? AND COALESCE(si.invoiceStatus, "
                                  "'posted') != 'voided' AND NOT EXISTS (SELECT 1 FROM salesInvoiceItems it WHERE "
                                  "it.invoiceId = si.id)) OR c.referenceId IN (SELECT l.referenceId FROM partnerLedger "
                                  "l WHERE l.partnerKind = 'customer' AND l.partnerId = ? AND l.entryType = "
                                  "'opening_balance')) AND c.transactionDate >= ? AND c.transactionDate <= ? ORDER BY "
                                  "c.transactionDate"),
                   {session.organizationId, session.branchId, id, id, LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to)})) {
        // The cash query accepts a row if its reference is one of the customer's item-less, not
        // voided invoices or one of the customer's opening-balance ledger entries. IN tests
        // membership, so a reference found in both sets still gives one line.
        const double amount = r.value(QStringLiteral("amount")).toDouble();
        if (!(amount > PartnerLedger::kNoAmount)) {
            continue;
        }
        // Cash received counts for the customer and goes to the credit side; a transaction type
        // other than "in" goes to the debit side. Cash in of 100 gives credit 100, cash out of 100
        // gives debit 100.
        const bool incoming = RowColumns::text(r, QStringLiteral("transactionType")) == QLatin1String("in");
        CustomerOpeningMovementRow row;
        row.eventDate = RowColumns::text(r, QStringLiteral("transactionDate"));
        QString cashId = RowColumns::text(r, QStringLiteral("id"));
        // The reference of a cash line is the cash row's own id, with the document's id as the
        // fallback, and a dash when both are blank.
        if (cashId.isEmpty()) {
            cashId = RowColumns::text(r, QStringLiteral("referenceId"));
        }
        row.ref = shortReference(cashId);
        (incoming ? row.credit : row.debit) = amount;
        const QString description = RowColumns::text(r, QStringLiteral("description")).trimmed();
        if (!description.isEmpty()) {
            row.description = description;
        } else if (incoming) {
            row.description = textIn(AppTextKey::customerOpeningCashIn, english);
        } else {
            row.description = textIn(AppTextKey::customerOpeningCashOut, english);
        }
        out.push_back(std::move(row));
    }

    // Oldest first; a date that does not read counts as the start of 1970.
    const auto sortKey = [](const CustomerOpeningMovementRow& row) {
        // Compares instants, not the stored text, because the lines come from three tables. The
        // date is parsed on each comparison, so a long list costs more parses than it has lines.
        const QDateTime when = LocalTimestamp::parse(row.eventDate);
        // The fallback is midnight of 1 January 1970 in local time. A line with an unreadable date
        // therefore comes before the lines dated later than that, and is not dropped.
        return when.isValid() ? when.toMSecsSinceEpoch() : QDateTime(QDate(1970, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
    };
    // The stable sort keeps the order of insertion for equal times: the balance owed, then the
    // opening credit, then the cash. Opening cash stamped with the same instant as its balance
    // thus stays below it.
    std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) { return sortKey(a) < sortKey(b); });
    return out;
}

// The purchase totals of all suppliers for a period: deferred purchases by
// supplier, and purchases by payment type. Voided invoices are left out.
namespace {
// Reads columns by the names label, invoicesCount and total, so the queries that feed it must use
// these aliases.
std::vector<PurchaseTotalsRow> totalsRows(const std::vector<QVariantMap>& rows) {
    std::vector<PurchaseTotalsRow> out;
    out.reserve(rows.size());
    for (const QVariantMap& r : rows) {
        const QVariant label = r.value(QStringLiteral("label"));
        // A null label becomes an empty text, as for purchases stored without a payment type.
        out.push_back({label.isNull() ? QString() : label.toString(), r.value(QStringLiteral("invoicesCount")).toLongLong(),
                       r.value(QStringLiteral("total")).toDouble()});
    }
    return out;
}
} // namespace

// Grouping by supplier id as well as name keeps two suppliers of the same name on separate lines.
// Purchases whose supplier row is gone appear as "?", one line for each missing id. The largest
// total comes first, and equal totals are ordered by name.
std::vector<PurchaseTotalsRow> PartnerReports::deferredPurchasesTotalsBySupplierBetween(const QDate& from,
                                                                                       const QDate& to) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    return totalsRows(Sql::rows(
        db,
        QStringLiteral("SELECT COALESCE(s.name, '?') AS label, COUNT(*) AS invoicesCount, COALESCE(SUM(pi.total), 0) AS "
                       "total FROM purchaseInvoices pi LEFT JOIN suppliers s ON s.id = pi.supplierId AND "
                       "s.organizationId = pi.organizationId AND s.branchId = pi.branchId WHERE pi.organizationId = ? "
                       "AND pi.branchId = ? AND %1 AND pi.paymentType = "
                       "'deferred' AND pi.invoiceDate >= ? AND pi.invoiceDate <= ? GROUP BY pi.supplierId, s.name "
                       "ORDER BY total DESC, label")
            .arg(CountedDocuments::purchase(QStringLiteral("pi"))),
        {session.organizationId, session.branchId, LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to)}));
}

// Gives one line for each payment type found in the period; a type without purchases has no line,
// so a caller must not expect a fixed set. Purchases with a null type form one group with an empty
// label.
std::vector<PurchaseTotalsRow> PartnerReports::purchaseTotalsByPaymentTypeBetween(const QDate& from, const QDate& to) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    return totalsRows(Sql::rows(
        db,
        QStringLiteral("SELECT paymentType AS label, COUNT(*) AS invoicesCount, COALESCE(SUM(total), 0) AS total FROM "
                       "purchaseInvoices WHERE organizationId = ? AND branchId = ? AND %1 AND invoiceDate >= ? AND "
                       "invoiceDate <= ? GROUP BY paymentType ORDER BY paymentType")
            .arg(CountedDocuments::purchase()),
        {session.organizationId, session.branchId, LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to)}));
}
