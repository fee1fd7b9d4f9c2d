// The voucher archive: the settlement vouchers that still stand (also those
// paid without the cash box) and a customer's opening-balance vouchers, for
// finding and printing them again or cancelling them.
#include "partners/partner_voucher_archive.h"

#include "core/catalog_text.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "partners/partner_ledger.h"
#include "partners/partner_messages.h"
#include "partners/partner_reports.h"
#include "storage/row_columns.h"
#include "storage/sql.h"

#include <algorithm>
#include <cmath>

namespace {
// Limits each kind's query as well as the merged list. Taking 80 of each is enough, because the
// newest 80 overall can't hold more than 80 of one kind.
constexpr int kMergedLimit = 80;

// Makes the sort key from the parsed time, so the merged list is ordered by instant and not by
// text. A date that doesn't parse counts as 0, the start of 1970, and falls behind later ones.
qint64 sortKeyOf(const PartnerPaymentVoucherRow& row) {
    const QDateTime when = LocalTimestamp::parse(row.transactionDate);
    return when.isValid() ? when.toMSecsSinceEpoch() : 0;
}
} // namespace

PartnerVoucherArchive::PartnerVoucherArchive(DomainContext& context) : _context(context) {}

// Includes vouchers without a cash row. A blank partnerId lists the vouchers of all partners of
// the kind.
std::vector<PartnerPaymentVoucherRow> PartnerVoucherArchive::listPartnerPaymentVouchers(const QString& partnerKind,
                                                                                 const QString& search, int limit,
                                                                                 const QString& partnerId) {
    return _paymentVouchers(partnerKind, search, limit, partnerId, false);
}

std::vector<PartnerPaymentVoucherRow> PartnerVoucherArchive::listCashPartnerPaymentVouchers(const QString& partnerKind,
                                                                                     const QString& search, int limit) {
    // The permission is asked for before anything is read, so the merged list, which goes through
    // here twice, is covered by it too.
    _context.permissions().requireManageCash(PartnerMessages::voidVoucherRefused());
    _context.requireSession();
    return _paymentVouchers(partnerKind, search, limit, QString(), true);
}

// Puts the query together in steps. Each optional condition appends its text and its binds at the
// same moment, and this must stay so: the marks are filled by position, and a bind added out of
// turn would shift the ones after it.
std::vector<PartnerPaymentVoucherRow> PartnerVoucherArchive::_paymentVouchers(const QString& partnerKind, const QString& search,
                                                                       int limit, const QString& partnerId,
                                                                       bool withCashRowOnly) {
    const AppUserSession session = _context.requireSession();
    const QString kindText = partnerKind.trimmed();
    // After trimming, the match is exact: " customer " passes, while "Customer" throws.
    if (kindText != QLatin1String("customer") && kindText != QLatin1String("supplier")) {
        throw ServiceException(PartnerMessages::partnerKindInvalid());
    }
    // The table names spliced into the SQL come from this record and not from the caller's text,
    // which only decides between the two kinds.
    const PartnerKindInfo& k = info(kindText == QLatin1String("customer") ? PartnerKind::Customer : PartnerKind::Supplier);
    QSqlDatabase db = _context.database();
    // The cash row is joined, not required: a payment by bank, card, wallet
    // or cheque may have none, and must still be found to be printed again
    // or cancelled. Its amount then comes from the payment itself.
    QString sql = QStringLiteral(
                      "SELECT l.referenceId AS paymentId, l.voucherNumber, l.partnerId, COALESCE(p.name, '') AS "
                      "partnerName, l.notes AS ledgerNotes, l.entryDate, COALESCE(c.amount, pay.amount, "
                      "ABS(l.amountSigned)) AS amount, c.description AS cashDescription, COALESCE(c.transactionDate, "
                      "l.entryDate) AS transactionDate, c.id AS cashRowId, COALESCE(pay.settlementMethod, "
                      "pay.paymentMethod, l.paymentMethod) AS settlementMethod FROM partnerLedger l LEFT JOIN "
                      "cashTransactions c ON c.organizationId = l.organizationId AND c.branchId = l.branchId AND "
                      "c.referenceId = l.referenceId AND c.referenceType = l.referenceType LEFT JOIN %1 p ON p.id = "
                      "l.partnerId AND p.organizationId = l.organizationId AND p.branchId = l.branchId LEFT JOIN %2 pay "
                      "ON pay.id = l.referenceId AND pay.organizationId = l.organizationId AND pay.branchId = "
                      "l.branchId WHERE l.organizationId = ? AND l.branchId = ? AND l.partnerKind = ? AND "
                      "l.referenceType = ?")
                      .arg(k.table, k.paymentTable);
    // These four fill the marks of the base query; the binds of the optional conditions follow
    // behind them.
    QVariantList binds{session.organizationId, session.branchId, k.ledgerKind, k.paymentReference};
    if (withCashRowOnly) {
        // A LEFT JOIN that finds no cash row leaves c.id NULL, so this test keeps just the
        // vouchers that have one.
        sql += QStringLiteral(" AND c.id IS NOT NULL");
    }
    const QString partner = partnerId.trimmed();
    if (!partner.isEmpty()) {
        // Filtered here, not after the limit: a partner's older vouchers
        // stay in its archive however many others came since.
        sql += QStringLiteral(" AND l.partnerId = ?");
        binds << partner;
    }
    // The search text is trimmed and then cut to kMaxSearchLength, which bounds the pattern. A
    // search of blanks adds no condition.
    const QString needle = search.trimmed().left(kMaxSearchLength);
    if (!needle.isEmpty()) {
        sql += QStringLiteral(" AND (IFNULL(l.voucherNumber, '') LIKE ? OR LOWER(l.referenceId) LIKE ? OR "
                              "LOWER(IFNULL(c.id, '')) LIKE ?)");
        // The voucher number is compared with the text as typed, the ids with its lower-case form,
        // since the query lowers them too. "AB12" gives "%AB12%" once and "%ab12%" twice, in the
        // order of the three marks.
        const QString pattern = QLatin1Char('%') + needle + QLatin1Char('%');
        const QString lowered = QLatin1Char('%') + needle.toLower() + QLatin1Char('%');
        binds << pattern << lowered << lowered;
    }
    sql += QStringLiteral(" ORDER BY COALESCE(c.transactionDate, l.entryDate) DESC LIMIT ?");
    // SQLite takes a negative LIMIT as no limit at all. With the floor at 0, a limit of -1 returns
    // no rows instead of the whole archive.
    binds << std::max(0, limit);

    std::vector<PartnerPaymentVoucherRow> out;
    for (const QVariantMap& r : Sql::rows(db, sql, binds)) {
        PartnerPaymentVoucherRow row;
        row.paymentId = RowColumns::text(r, QStringLiteral("paymentId"));
        row.voucherNumber = RowColumns::text(r, QStringLiteral("voucherNumber"));
        row.partnerId = RowColumns::text(r, QStringLiteral("partnerId"));
        row.partnerName = RowColumns::text(r, QStringLiteral("partnerName"));
        row.ledgerNotes = RowColumns::text(r, QStringLiteral("ledgerNotes"));
        row.entryDate = RowColumns::text(r, QStringLiteral("entryDate"));
        // The query has already chosen the amount: the cash row's, else the payment's, else the
        // ledger amount without its sign. A ledger entry of -250 with neither of the others shows
        // as 250.
        row.amount = r.value(QStringLiteral("amount")).toDouble();
        row.cashDescription = RowColumns::text(r, QStringLiteral("cashDescription"));
        row.transactionDate = RowColumns::text(r, QStringLiteral("transactionDate"));
        row.cashRowId = RowColumns::text(r, QStringLiteral("cashRowId"));
        row.ledgerPartnerKind = k.ledgerKind;
        // Taken from the payment's settlement method, then its payment method, then the ledger
        // row's; the query moves on to the next one only past a NULL.
        row.settlementMethod = RowColumns::text(r, QStringLiteral("settlementMethod"));
        out.push_back(std::move(row));
    }
    return out;
}

// Joins the cash vouchers of customers and suppliers into one list, newest first. The search
// applies to each kind separately before the merge.
std::vector<PartnerPaymentVoucherRow> PartnerVoucherArchive::listMergedPartnerPayments(const QString& search) {
    std::vector<PartnerPaymentVoucherRow> all =
        listCashPartnerPaymentVouchers(QStringLiteral("customer"), search, kMergedLimit);
    std::vector<PartnerPaymentVoucherRow> suppliers =
        listCashPartnerPaymentVouchers(QStringLiteral("supplier"), search, kMergedLimit);
    all.insert(all.end(), std::make_move_iterator(suppliers.begin()), std::make_move_iterator(suppliers.end()));
    // Being stable, the sort leaves customers ahead of suppliers at the same instant and keeps the
    // query's order within a kind.
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return sortKeyOf(a) > sortKeyOf(b); });
    // Cut only after sorting, so the oldest go: 80 customer and 30 supplier vouchers make 110, and
    // the last 30 are dropped whatever their kind.
    if (all.size() > size_t(kMergedLimit)) {
        all.resize(size_t(kMergedLimit));
    }
    return all;
}

// The two directions are stored in different places. What the customer owes is read from sales
// invoices that have no items and aren't voided; the other direction is read from ledger entries
// of type opening_balance. Both end in the same row type, newest first.
std::vector<OpeningBalanceVoucherRow> PartnerVoucherArchive::customerOpeningBalanceVouchersForReprint(const QString& customerId,
                                                                                               bool customerOwesUs) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    const QString id = customerId.trimmed();
    std::vector<OpeningBalanceVoucherRow> out;
    // A voucher without a printed number still needs something to be found by, so a blank number
    // is replaced by a short reference made from the row's id.
    const auto voucherOr = [](const QString& voucher, const QString& fallbackId) {
        const QString v = voucher.trimmed();
        return v.isEmpty() ? PartnerReports::shortReference(fallbackId) : v;
    };
    if (customerOwesUs) {
        // The ledger is joined by LEFT JOIN, so an invoice without a matching sale_ar entry is
        // still listed, only without voucher number and ledger notes. A NULL invoice status counts
        // as posted.
        for (const QVariantMap& r :
             Sql::rows(db,
                       QStringLiteral("SELECT si.id, si.invoiceDate, si.total, si.notes, l.voucherNumber, l.notes AS "
                                      "ledgerNotes FROM salesInvoices si LEFT JOIN partnerLedger l ON l.referenceId = "
                                      "si.id AND l.referenceType = 'sale' AND l.partnerKind = 'customer' AND l.partnerId "
                                      "= si.customerId AND l.entryType = 'sale_ar' AND l.organizationId = "
                                      "si.organizationId AND l.branchId = si.branchId WHERE si.organizationId = ? AND "
                                      "si.branchId = ? AND si.customerId = ? AND COALESCE(si.invoiceStatus, 'posted') != "
                                      "'voided' AND NOT EXISTS (SELECT 1 FROM salesInvoiceItems it WHERE it.invoiceId = "
                                      "si.id) ORDER BY si.invoiceDate DESC"),
                       {session.organizationId, session.branchId, id})) {
            const double amount = r.value(QStringLiteral("total")).toDouble();
            // Written as a negated "greater than", so a total that is not a number is skipped
            // together with those at or below kNoAmount.
            if (!(amount > PartnerLedger::kNoAmount)) {
                continue;
            }
            OpeningBalanceVoucherRow row;
            row.amount = amount;
            const QString notes = RowColumns::text(r, QStringLiteral("notes")).trimmed();
            // The invoice's own notes are taken whole. Ledger notes are used only when those are
            // blank, and pass through the parser because they may carry the opening-balance label.
            row.statement = notes.isEmpty()
                                ? openingBalanceUserStatementFromNotes(RowColumns::text(r, QStringLiteral("ledgerNotes")))
                                : std::optional<QString>(notes);
            row.voucherNumber =
                voucherOr(RowColumns::text(r, QStringLiteral("voucherNumber")), RowColumns::text(r, QStringLiteral("id")));
            row.entryDate = RowColumns::text(r, QStringLiteral("invoiceDate"));
            row.customerOwesUs = true;
            out.push_back(std::move(row));
        }
        return out;
    }
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT amountSigned, notes, voucherNumber, referenceId, entryDate FROM partnerLedger "
                                  "WHERE organizationId = ? AND branchId = ? AND partnerKind = 'customer' AND partnerId = "
                                  "? AND entryType = 'opening_balance' AND referenceType = 'opening_balance' ORDER BY "
                                  "entryDate DESC"),
                   {session.organizationId, session.branchId, id})) {
        // The sign is dropped because customerOwesUs gives the direction: an entry of -300 becomes
        // a voucher of 300.
        const double amount = std::abs(r.value(QStringLiteral("amountSigned")).toDouble());
        if (!(amount > PartnerLedger::kNoAmount)) {
            continue;
        }
        OpeningBalanceVoucherRow row;
        row.amount = amount;
        row.statement = openingBalanceUserStatementFromNotes(RowColumns::text(r, QStringLiteral("notes")));
        // There is no invoice on this side, so the short reference falls back on the entry's
        // referenceId.
        row.voucherNumber =
            voucherOr(RowColumns::text(r, QStringLiteral("voucherNumber")), RowColumns::text(r, QStringLiteral("referenceId")));
        row.entryDate = RowColumns::text(r, QStringLiteral("entryDate"));
        row.customerOwesUs = false;
        out.push_back(std::move(row));
    }
    return out;
}

// Recovers the user's own words from notes that may carry an opening-balance label in Arabic or
// English. No value means the notes held nothing but blanks or began with the label.
std::optional<QString> PartnerVoucherArchive::openingBalanceUserStatementFromNotes(const QString& notes) {
    const QString text = notes.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // Looks for the label behind a dash and keeps what stands before it: "Old shop debt — Opening
    // balance" gives "Old shop debt". This runs before the test for a leading label, so "Opening
    // balance check — Opening balance" still gives "Opening balance check".
    for (const QString& marker : {QStringLiteral(" — رصيد افتتاحي"), QStringLiteral(" — Opening balance")}) {
        const qsizetype at = text.indexOf(marker);
        if (at > 0) {
            const QString user = text.left(at).trimmed();
            if (!user.isEmpty()) {
                return user;
            }
        }
    }
    // With no text in front of a dash, notes that begin with the label are taken as the label
    // alone, including whatever follows it.
    if (text.startsWith(QStringLiteral("رصيد افتتاحي")) || text.startsWith(QStringLiteral("Opening balance"))) {
        return std::nullopt;
    }
    // Notes without either form of the label are the user's text as a whole.
    return text;
}

// Finds the voucher number for a reference that may have several ledger entries. Blank numbers are
// passed over in the query, and the earliest entry with a number wins.
std::optional<QString> PartnerVoucherArchive::ledgerVoucherNumber(PartnerKind kind, const QString& referenceId) {
    // The session is required before the id is looked at, so even a blank id needs one.
    const AppUserSession session = _context.requireSession();
    const QString id = referenceId.trimmed();
    if (id.isEmpty()) {
        return std::nullopt;
    }
    QSqlDatabase db = _context.database();
    const std::optional<QVariant> v = Sql::scalar(db,
                                   QStringLiteral("SELECT voucherNumber FROM partnerLedger WHERE organizationId = ? AND "
                                                  "branchId = ? AND partnerKind = ? AND referenceId = ? AND "
                                                  "TRIM(IFNULL(voucherNumber, '')) <> '' ORDER BY entryDate LIMIT 1"),
                                   {session.organizationId, session.branchId, info(kind).ledgerKind, id});
    // No matching row becomes an empty text, so that case and a blank value leave by the same
    // return below.
    const QString text = v ? CatalogText::text(*v).trimmed() : QString();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

// Collects the partner's invoices that have no item rows, for either kind; the tables and the
// partner column come from the kind's record. Unlike the opening-balance query above, it doesn't
// look at the invoice status, so voided invoices are included.
QSet<QString> PartnerVoucherArchive::itemlessInvoiceIds(PartnerKind kind, const QString& partnerId) {
    const AppUserSession session = _context.requireSession();
    const PartnerKindInfo& k = info(kind);
    QSqlDatabase db = _context.database();
    QSet<QString> out;
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT h.id FROM %1 h WHERE h.organizationId = ? AND h.branchId = ? AND h.%2 = ? AND "
                                  "NOT EXISTS (SELECT 1 FROM %3 it WHERE it.invoiceId = h.id)")
                       .arg(k.invoiceTable, k.invoiceColumn, k.itemTable),
                   {session.organizationId, session.branchId, partnerId.trimmed()})) {
        // The id goes in without trimming here, so a caller should look it up in the form the
        // database holds.
        out.insert(RowColumns::text(r, QStringLiteral("id")));
    }
    return out;
}
