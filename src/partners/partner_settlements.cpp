// Receipts from customers and payments to suppliers: recording them as
// posted payment documents, the cash-box rule of each way of paying, and
// cancelling them.
#include "partners/partner_settlements.h"

#include "banking/banking_service.h"
#include "banking/partner_settlement_input.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "foundation/double_text.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "invoicing/invoicing_messages.h"
#include "l10n/amount_entry.h"
#include "partners/partner_ledger.h"
#include "partners/partner_messages.h"
#include "posting/change/posting_change.h"
#include "posting/payment/transaction_payment_sync_service.h"
#include "settings/held_store_settings.h"
#include "settings/store_ui_preferences.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <QDebug>
#include <cmath>

namespace {
StoreUiPreferences storePreferences(const DomainContext& context) {
    try {
        return context.storeSettings().preferences();
    } catch (const std::exception& e) {
        qWarning() << "store preferences unreadable, defaults used:" << e.what();
        return StoreUiPreferences();
    }
}

// A refused posting reads as an invoice's does: a partner that is gone in
// the program's sentence, in the interface language.
QString failureText(const PostingResult& result) { return InvoicingMessages::postingFailed(result); }
} // namespace

PartnerSettlements::PartnerSettlements(DomainContext& context, PartnerLedger& ledger, BankingService& banking)
    : _context(context), _ledger(ledger), _banking(banking) {}

bool PartnerSettlements::settlementRecordsCashBox(SettlementMethod method) const {
    switch (method) {
    case SettlementMethod::Cash:
        return true;
    case SettlementMethod::Bank:
        // Money that went to a bank account never passes the cash box.
        return false;
    case SettlementMethod::Card:
        // A card payment is booked as a bank payment, under its rule.
        return storePreferences(_context).recordsCashBoxFor(PaymentKind::Bank);
    case SettlementMethod::Wallet:
        return storePreferences(_context).recordsCashBoxFor(PaymentKind::Wallet);
    case SettlementMethod::Check:
        return storePreferences(_context).recordsCashBoxFor(PaymentKind::Check);
    }
    return true;
}

QString PartnerSettlements::recordCustomerPayment(const QString& customerId, const QString& notes,
                                                  const QDateTime& paymentDate, PaymentKind posting,
                                                  const QString& voucherNumber, double amount,
                                                  std::optional<SettlementMethod> settlement) {
    return recordPayment(PartnerKind::Customer, customerId, notes, paymentDate, posting, voucherNumber,
                         amount, settlement);
}

QString PartnerSettlements::recordSupplierPayment(const QString& supplierId, const QString& notes,
                                                  const QDateTime& paymentDate, PaymentKind posting,
                                                  const QString& voucherNumber, double amount,
                                                  std::optional<SettlementMethod> settlement) {
    return recordPayment(PartnerKind::Supplier, supplierId, notes, paymentDate, posting, voucherNumber,
                         amount, settlement);
}

QString PartnerSettlements::recordPayment(PartnerKind kind, const QString& partnerId, const QString& notes,
                                          const QDateTime& paymentDate, PaymentKind posting,
                                          const QString& voucherNumber, double amount,
                                          std::optional<SettlementMethod> settlement) {
    const bool customer = kind == PartnerKind::Customer;
    // Money taken from a customer is taken at the counter as a sale's is;
    // money paid to a supplier as a purchase's is: the same rights, checked
    // before any session is opened.
    const PermissionGuard& rights = _context.permissions();
    if (!(customer ? rights.canCreateSales() : rights.canCreatePurchases())) {
        throw ServiceException(PartnerMessages::settlementRefused(customer));
    }
    const AppUserSession session = _context.requireSession();
    const QString id = partnerId.trimmed();
    if (id.isEmpty()) {
        throw ServiceException(customer ? PartnerMessages::customerIdInvalid() : PartnerMessages::supplierIdInvalid());
    }
    if (amount <= 0) {
        throw ServiceException(PartnerMessages::paymentAmountInvalid());
    }
    amount = AmountEntry::require(amount);
    QSqlDatabase db = _context.database();
    QString voucher = voucherNumber.trimmed();
    // The voucher number, the payment and its posting share one write
    // transaction: another program on the same file waits for it.
    SqlTransaction tx(db);
    if (voucher.isEmpty()) {
        voucher = _ledger.nextVoucherNumber(db, kind, true);
    } else {
        _ledger.noteVoucherNumber(db, kind, voucher);
    }
    // Without a method of its own the money moved as it is posted.
    const SettlementMethod method =
        settlement.value_or(posting == PaymentKind::Cash ? SettlementMethod::Cash : SettlementMethod::Bank);

    TransactionPaymentSyncService::PaymentInput input;
    input.organizationId = session.organizationId;
    input.branchId = session.branchId;
    input.partnerId = id;
    input.amount = amount;
    input.paymentDate = paymentDate;
    input.posting = posting;
    input.voucherNumber = voucher;
    const QString trimmedNotes = notes.trimmed();
    if (!trimmedNotes.isEmpty()) {
        input.notes = trimmedNotes;
    }
    input.createdBy = session.userId;
    input.paymentId = UuidText::v4();
    input.settlementMethod = method;
    input.recordCashBox = settlementRecordsCashBox(method);

    TransactionPaymentSyncService payments(_context.databaseService());
    const PostingResult result = customer ? payments.createCustomerPaymentDraftAndPost(input)
                                          : payments.createSupplierPaymentDraftAndPost(input);
    if (result.success()) {
        _context.audit().record(QStringLiteral("create"), info(kind).paymentReference, input.paymentId,
                                (customer ? QStringLiteral("Customer payment ") : QStringLiteral("Supplier payment ")) +
                                    DoubleText::toQString(amount));
    }
    // A failed posting keeps its draft payment and its number, as before.
    tx.commit();
    if (!result.success()) {
        throw ServiceException(failureText(result));
    }
    _context.changes().notify(ChangeNotices::partners());
    return input.paymentId;
}

bool PartnerSettlements::cancelPartnerPayment(const QString& partnerKind, const QString& paymentId) {
    _context.permissions().requireManageCash(PartnerMessages::voidVoucherRefused());
    _context.requireSession();
    return _cancelPartnerPayment(partnerKind, paymentId);
}

bool PartnerSettlements::_cancelPartnerPayment(const QString& partnerKind, const QString& paymentId) {
    const AppUserSession session = _context.requireSession();
    const QString kind = partnerKind.trimmed();
    if (kind != QLatin1String("customer") && kind != QLatin1String("supplier")) {
        return false;
    }
    const QString id = paymentId.trimmed();
    if (id.isEmpty()) {
        return false;
    }
    const QString reference = kind + QStringLiteral("_payment");
    QSqlDatabase db = _context.database();
    const bool found = Sql::scalar(db,
                                   QStringLiteral("SELECT id FROM partnerLedger WHERE organizationId = ? AND branchId = ? "
                                                  "AND partnerKind = ? AND referenceType = ? AND referenceId = ? LIMIT 1"),
                                   {session.organizationId, session.branchId, kind, reference, id})
                           .has_value();
    if (!found) {
        return false;
    }
    {
        SqlTransaction tx(db);
        PostingChange change(db, PostingChange::Kind::Remove, {session.organizationId, session.branchId, {reference}, id});
        change.removeAll();
        // The cheques and movements go with the rows: a cancelled payment
        // never leaves an active cheque or an unreversed movement behind.
        _banking.voidSettlementInstruments(kind == QLatin1String("customer"), id);
        change.verify();
        tx.commit();
    }
    _context.audit().record(QStringLiteral("delete"), reference, id, QStringLiteral("Cancelled partner payment"));
    _context.changes().notify(ChangeNotices::partners());
    return true;
}

QString PartnerSettlements::settlePartner(PartnerKind kind, const QString& partnerId, const QString& notes,
                                      const QDateTime& paymentDate, const QString& voucherNumber, double amount,
                                      PartnerSettlementInput instrument) {
    const bool customer = kind == PartnerKind::Customer;
    const bool toBankAccount = instrument.bankId && !instrument.bankId->trimmed().isEmpty();
    // A bank payment without a bank account is the card's.
    SettlementMethod method = instrument.method;
    if (method == SettlementMethod::Bank && !toBankAccount) {
        method = SettlementMethod::Card;
    }
    const PaymentKind posting = method == SettlementMethod::Cash ? PaymentKind::Cash : PaymentKind::Bank;
    // A card fee is held to the amount rule before anything is written, so
    // a refused fee leaves no payment behind; none or one at zero or below
    // is no fee.
    if (customer && method == SettlementMethod::Card &&
        !(std::isfinite(instrument.feeAmount) && instrument.feeAmount <= 0)) {
        AmountEntry::require(instrument.feeAmount, AmountEntry::Sign::ZeroOrMore);
    }
    const QString paymentId = customer
                                  ? recordCustomerPayment(partnerId, notes, paymentDate, posting, voucherNumber, amount, method)
                                  : recordSupplierPayment(partnerId, notes, paymentDate, posting, voucherNumber, amount, method);
    if (method == SettlementMethod::Cash) {
        return paymentId;
    }
    instrument.paymentId = paymentId;
    instrument.isCustomer = customer;
    instrument.amount = amount;
    instrument.method = method;
    if (!instrument.partnerId) {
        instrument.partnerId = partnerId.trimmed();
    }
    try {
        _banking.attachPartnerSettlement(instrument);
    } catch (...) {
        _cancelPartnerPayment(info(kind).ledgerKind, paymentId);
        throw;
    }
    return paymentId;
}
