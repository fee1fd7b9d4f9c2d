// Opening balances of customers and suppliers.
#include "partners/partner_opening_balances.h"

#include "cash/ledger/cash_row_writer.h"
#include "cloud/outbox/master_data_cloud_payloads.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "l10n/amount_entry.h"
#include "partners/partner_ledger.h"
#include "partners/partner_messages.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {
// Folds absent and blank text into one case, so a voucher field holding only spaces counts as not
// filled in and a number is drawn for it.
std::optional<QString> trimmedOrNone(const std::optional<QString>& v) {
    if (!v) {
        return std::nullopt;
    }
    const QString t = v->trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}
} // namespace

PartnerOpeningBalances::PartnerOpeningBalances(DomainContext& context, PartnerLedger& ledger)
    : _context(context), _ledger(ledger) {}

// With the notes "  old book " and a label L the result is "old book — L"; blank notes give L
// alone, without the dash.
QString PartnerOpeningBalances::openingBalanceNotes(const std::optional<QString>& notes, const QString& directionLabel) {
    const std::optional<QString> user = trimmedOrNone(notes);
    return user ? *user + QStringLiteral(" — ") + directionLabel : directionLabel;
}

// Passes reserve as false, so no transaction is needed and the counter stays put. The number is
// only a preview: another voucher may take it first, and saving with an empty voucher number draws
// a fresh one.
QString PartnerOpeningBalances::peekNextCustomerOpeningVoucherNumber() {
    QSqlDatabase db = _context.database();
    return _ledger.nextVoucherNumber(db, PartnerKind::Customer, false);
}

QString PartnerOpeningBalances::peekNextSupplierOpeningVoucherNumber() {
    QSqlDatabase db = _context.database();
    return _ledger.nextVoucherNumber(db, PartnerKind::Supplier, false);
}

// An id that is unknown, archived or held by another branch is refused with the same "not found"
// text. A null or blank archivedAt counts as live. The table name is put in by arg because SQL
// cannot bind one, while the values are bound.
void PartnerOpeningBalances::requireLivePartner(QSqlDatabase& db, PartnerKind kind, const QString& id) {
    const AppUserSession session = _context.requireSession();
    const bool live = Sql::scalar(db,
                                  QStringLiteral("SELECT id FROM %1 WHERE id = ? AND organizationId = ? AND branchId = ? "
                                                 "AND IFNULL(TRIM(archivedAt), '') = '' LIMIT 1")
                                      .arg(info(kind).table),
                                  {id, session.organizationId, session.branchId})
                          .has_value();
    if (!live) {
        throw ServiceException(kind == PartnerKind::Customer ? PartnerMessages::customerNotFound()
                                                             : PartnerMessages::supplierNotFound());
    }
}

// Checks come first, then the writes in one transaction, then the audit entry and the change
// notice. The returned id is that of the opening balance, under which its ledger row and any cash
// row are filed.
QString PartnerOpeningBalances::addCustomerOpeningBalance(const QString& customerId, double amount, bool customerOwesUs,
                                                  const QDateTime& entryDate, const std::optional<QString>& notes,
                                                  CustomerOpeningBalanceCashEffect cashEffect,
                                                  const std::optional<QString>& voucherNumber) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    // Zero and negative amounts get their own sentence here. A NaN is not caught by this
    // comparison and goes on to AmountEntry::require.
    if (amount <= 0) {
        throw ServiceException(PartnerMessages::openingBalanceAmountInvalid());
    }
    // The checked value replaces the argument, so the invoice, the ledger row and the cash row
    // carry the same figure.
    amount = AmountEntry::require(amount);
    const QString partnerId = customerId.trimmed();
    requireLivePartner(db, PartnerKind::Customer, partnerId);
    const std::optional<QString> userNotes = trimmedOrNone(notes);
    // The composed text goes to the ledger and the cash row; the invoice stores only what the user
    // typed, or null.
    const QString composed = openingBalanceNotes(
        userNotes, customerOwesUs ? QStringLiteral("رصيد افتتاحي (عليه)") : QStringLiteral("رصيد افتتاحي (له)"));
    // One id ties the records together: it is the invoice's own id, when there is an invoice, and
    // the referenceId of the ledger and cash rows.
    const QString id = UuidText::v4();
    const QString date = LocalTimestamp::format(entryDate);
    {
        // The voucher number is taken inside the same transaction as the rows that use it. The
        // commit is reached only once each write has gone through, so a number is not used up by
        // an opening balance that failed halfway.
        SqlTransaction tx(db);
        QString voucher = trimmedOrNone(voucherNumber).value_or(QString());
        if (voucher.isEmpty()) {
            voucher = _ledger.nextVoucherNumber(db, PartnerKind::Customer, true);
        } else {
            // A typed number must still be reported to the counter, or a later automatic number
            // could repeat it.
            _ledger.noteVoucherNumber(db, PartnerKind::Customer, voucher);
        }
        // A debt is booked like a sale on account: for 250 a deferred, posted invoice of 250 and a
        // ledger row of +250 that refers to it as a sale. The positive sign is what makes the
        // customer owe the store.
        if (customerOwesUs) {
            Sql::exec(db,
                      QStringLiteral("INSERT INTO salesInvoices (id, organizationId, branchId, customerId, invoiceDate, total, "
                                     "paymentType, invoiceStatus, createdBy, notes) VALUES (?, ?, ?, ?, ?, ?, 'deferred', "
                                     "'posted', ?, ?)"),
                      {id, session.organizationId, session.branchId, partnerId, date, amount, session.userId,
                       userNotes ? QVariant(*userNotes) : QVariant()});
            _ledger.insertPartnerLedger(db, QStringLiteral("sale_ar"), composed, partnerId, QStringLiteral("customer"), amount, id,
                                QStringLiteral("sale"), entryDate, voucher);
        } else {
            // A credit in the customer's favour has no invoice. The amount was checked as
            // positive, so the minus sign here alone sets the direction: 250 is stored as -250.
            _ledger.insertPartnerLedger(db, QStringLiteral("opening_balance"), composed, partnerId, QStringLiteral("customer"),
                                -amount, id, QStringLiteral("opening_balance"), entryDate, voucher);
        }
        // The cash direction follows cashEffect alone, not customerOwesUs. The amount stays
        // positive and transactionType carries the direction, so 250 added to the box is "in" with
        // 250.
        if (cashEffect != CustomerOpeningBalanceCashEffect::none) {
            CashPayloadInput cash;
            cash.id = UuidText::v4();
            cash.organizationId = session.organizationId;
            cash.branchId = session.branchId;
            cash.transactionType =
                cashEffect == CustomerOpeningBalanceCashEffect::addToCashBox ? QStringLiteral("in") : QStringLiteral("out");
            cash.amount = amount;
            cash.description = composed;
            cash.referenceType = QStringLiteral("customer_opening_balance");
            cash.referenceId = id;
            // Dated now and not with entryDate: an opening balance dated last year still moves the
            // cash box today.
            cash.transactionDate = LocalTimestamp::now();
            cash.createdByUserId = session.userId;
            CashRowWriter::write(db, cash, CashRowWriter::Outbox::Record, QStringLiteral("cash"));
        }
        tx.commit();
    }
    // Runs after the commit, so an opening balance that failed is neither audited nor announced to
    // the screens.
    _context.audit().record(QStringLiteral("create"), QStringLiteral("customer_opening_balance"), id,
                            customerOwesUs ? QStringLiteral("Added customer opening AR")
                                           : QStringLiteral("Added customer opening credit"));
    _context.changes().notify(ChangeNotices::partners());
    return id;
}

// The supplier side follows the same steps with the supplier voucher sequence and the signs of a
// supplier balance, where positive means the store owes. It has no cash effect, so no cash row is
// written here.
QString PartnerOpeningBalances::addSupplierOpeningBalance(const QString& supplierId, double amount, bool weOwe,
                                                  const QDateTime& entryDate, const std::optional<QString>& notes,
                                                  const std::optional<QString>& voucherNumber) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    if (amount <= 0) {
        throw ServiceException(PartnerMessages::openingBalanceAmountInvalid());
    }
    amount = AmountEntry::require(amount);
    const QString partnerId = supplierId.trimmed();
    requireLivePartner(db, PartnerKind::Supplier, partnerId);
    // Trimmed once for both uses: the purchase invoice gets the bare notes, the ledger row gets
    // them with the direction label.
    const std::optional<QString> userNotes = trimmedOrNone(notes);
    const QString composed = openingBalanceNotes(userNotes, weOwe ? QStringLiteral("رصيد افتتاحي (علينا للمورد)")
                                                                  : QStringLiteral("رصيد افتتاحي (لنا على المورد)"));
    const QString id = UuidText::v4();
    const QString date = LocalTimestamp::format(entryDate);
    {
        SqlTransaction tx(db);
        // A blank number is drawn and reserved, a typed one is only noted in the counter. Both
        // happen inside the transaction, as reserving requires.
        QString voucher = trimmedOrNone(voucherNumber).value_or(QString());
        if (voucher.isEmpty()) {
            voucher = _ledger.nextVoucherNumber(db, PartnerKind::Supplier, true);
        } else {
            _ledger.noteVoucherNumber(db, PartnerKind::Supplier, voucher);
        }
        // Owing 1000 writes a deferred, posted purchase invoice of 1000 and a ledger row of +1000
        // pointing to it by the shared id.
        if (weOwe) {
            Sql::exec(db,
                      QStringLiteral("INSERT INTO purchaseInvoices (id, organizationId, branchId, supplierId, invoiceDate, "
                                     "total, paymentType, invoiceStatus, createdBy, notes) VALUES (?, ?, ?, ?, ?, ?, "
                                     "'deferred', 'posted', ?, ?)"),
                      {id, session.organizationId, session.branchId, partnerId, date, amount, session.userId,
                       userNotes ? QVariant(*userNotes) : QVariant()});
            _ledger.insertPartnerLedger(db, QStringLiteral("purchase_ap"), composed, partnerId, QStringLiteral("supplier"), amount,
                                id, QStringLiteral("purchase"), entryDate, voucher);
        } else {
            // What the supplier owes the store is a negative supplier balance, so 1000 becomes
            // -1000, with no purchase invoice behind it.
            _ledger.insertPartnerLedger(db, QStringLiteral("opening_balance"), composed, partnerId, QStringLiteral("supplier"),
                                -amount, id, QStringLiteral("opening_balance"), entryDate, voucher);
        }
        tx.commit();
    }
    _context.audit().record(QStringLiteral("create"), QStringLiteral("supplier_opening_balance"), id,
                            weOwe ? QStringLiteral("Added supplier opening AP")
                                  : QStringLiteral("Added supplier opening credit"));
    _context.changes().notify(ChangeNotices::partners());
    return id;
}
