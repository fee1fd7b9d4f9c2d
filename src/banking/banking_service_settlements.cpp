// The non-cash side of invoices, partner settlements and expenses, and its
// voids. In this area payment type "bank" is the card; a bank-account
// transfer is payment type "bank" together with a bank account.
#include "banking/banking_service.h"

#include "banking/banking_messages.h"
#include "banking/banking_tables.h"
#include "core/domain_context.h"
#include "foundation/book_limits.h"
#include "foundation/payment_kind.h"
#include "foundation/service_exception.h"
#include "storage/row_columns.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"

#include <algorithm>
#include <cmath>

namespace {
using M = BankingMessages;
using T = BankingTables;

// Turns the non-cash part of an invoice, a partner payment or an expense into a cheque or a
// movement on a bank account, card or wallet, and undoes it again when the document is voided.
// Each attach call picks the instrument from the payment type, fills a movement template and
// writes inside one transaction, then notifies. A void finds the written rows again by document id
// and reference type, so the type strings used when attaching and when voiding must stay the same.
// Reversals are new rows in the opposite direction under a separate void type; the original
// movements are left in place.
bool present(double amount) { return amount > BookLimits::kTolerance && std::isfinite(amount); }
// An absent id and one made of blanks both come out as empty, so callers need a single isEmpty()
// test.
QString trimmedId(const std::optional<QString>& v) { return v ? v->trimmed() : QString(); }
// With charged set, 2.5 stays 2.5 and -3 becomes 0. NaN fails the isfinite test, so it is returned
// as it is and travels on with the movement. With charged unset the result is 0 whatever the fee.
double cardFee(double fee, bool charged) {
    // A fee that is no amount or past the bound is refused with the
    // movement, not cut or dropped; one at zero or below is no fee.
    if (!charged || (std::isfinite(fee) && !(fee > 0))) {
        return 0;
    }
    return fee;
}
// The draft's own amount wins when it has one. With a fallback of 300, a draft of 0 becomes 300
// and a draft of 250 stays 250.
ChequeDraft withAmount(ChequeDraft draft, double fallback) {
    if (!present(draft.amount)) {
        draft.amount = fallback;
    }
    return draft;
}
} // namespace

// Shared step for cards and wallets; the wording of the missing-account error knows just these
// two, so bank transfers go through _insertMovement instead. The document is taken by value, so
// filling in reason, amount and fee leaves the caller's template clean for a further call.
void BankingService::_settleThrough(const AppUserSession& s, FinanceAccountKind kind,
                                    const std::optional<QString>& accountId, NamedMovement document,
                                    const QString& reason, double amount, double fee) {
    const QString id = trimmedId(accountId);
    // Throwing here, inside the caller's transaction, keeps it from reaching commit, so a missing
    // card also stops the cheque part of the same invoice.
    if (id.isEmpty()) {
        throw ServiceException(kind == FinanceAccountKind::Card ? M::chooseCard() : M::chooseWallet());
    }
    document.reason = reason;
    document.amount = amount;
    document.feeAmount = fee;
    _insertNamedMovement(s, kind, id, document);
}

// A cheque payment without cheque data is refused. The amount given is a fallback for a draft that
// carries none of its own.
void BankingService::_settleByCheque(const AppUserSession& s, const std::optional<ChequeDraft>& cheque, double amount,
                                     const QString& documentId, bool incoming,
                                     const std::optional<QString>& partnerName,
                                     const std::optional<QString>& partnerId, const QString& referenceType,
                                     const QString& eventNote) {
    if (!cheque) {
        throw ServiceException(M::chequeDataRequired());
    }
    _registerCheque(s, withAmount(*cheque, amount), documentId, incoming, partnerName, partnerId, referenceType,
                    eventNote);
}

void BankingService::attachInvoiceSettlement(const InvoiceSettlementInput& in) {
    const AppUserSession s = _context.requireSession();
    double chequePart = 0;
    double cardPart = 0;
    double walletPart = 0;
    // Splits take precedence: once there is at least one, paymentKind and paidAmount are not read.
    // Parts of the same kind add up, so a cheque of 100 and bank parts of 50 and 25 give 100 by
    // cheque and 75 by card. Other kinds, such as cash, add to none of the three sums.
    if (!in.paymentSplits.empty()) {
        for (const PaymentSplitItem& split : in.paymentSplits) {
            // A non-finite split counts as 0, since a single NaN would turn the whole sum into NaN
            // and present() would then drop the valid parts too.
            const double amount = std::isfinite(split.amount) ? split.amount : 0;
            if (split.kind == PaymentKind::Check) {
                chequePart += amount;
            } else if (split.kind == PaymentKind::Bank) {
                cardPart += amount;
            } else if (split.kind == PaymentKind::Wallet) {
                walletPart += amount;
            }
        }
    } else if (in.paymentKind == PaymentKind::Check) {
        chequePart = in.paidAmount;
    } else if (in.paymentKind == PaymentKind::Bank) {
        cardPart = in.paidAmount;
    } else if (in.paymentKind == PaymentKind::Wallet) {
        walletPart = in.paidAmount;
    }
    // The same two words are used by voidChequesForInvoice to find these rows again; change them
    // in both places or a void finds nothing.
    const QString referenceType =
        in.side == DocumentSide::Sale ? QStringLiteral("sale") : QStringLiteral("purchase");
    NamedMovement document;
    document.referenceType = referenceType;
    document.type = in.side == DocumentSide::Sale ? QStringLiteral("in") : QStringLiteral("out");
    document.referenceId = in.invoiceId;
    document.referenceNumber = in.referenceNumber;
    document.partnerKind =
        in.side == DocumentSide::Sale ? QStringLiteral("customer") : QStringLiteral("supplier");
    document.partnerId = in.partnerId;
    document.partnerName = in.partnerName;
    document.notes = in.notes;

    QSqlDatabase db = _db();
    {
        SqlTransaction tx(db);
        // The three parts are independent, so one invoice can produce a cheque, a card movement
        // and a wallet movement together. A part at or below the tolerance writes nothing and
        // needs no account id.
        if (present(chequePart)) {
            _settleByCheque(s, in.cheque, chequePart, in.invoiceId, in.side == DocumentSide::Sale,
                            in.partnerName, in.partnerId, referenceType,
                            in.side == DocumentSide::Sale ? QStringLiteral("شيك وارد من فاتورة بيع")
                                                          : QStringLiteral("شيك صادر لفاتورة شراء"));
        }
        if (present(cardPart)) {
            // A card fee is passed on for sales; for purchases cardFee gives 0 whatever the input
            // holds.
            _settleThrough(s, FinanceAccountKind::Card, in.cardId, document,
                           in.side == DocumentSide::Sale ? QStringLiteral("تحصيل فاتورة بيع عبر البطاقة")
                                                         : QStringLiteral("سداد فاتورة شراء بالبطاقة"),
                           cardPart, cardFee(in.feeAmount, in.side == DocumentSide::Sale));
        }
        if (present(walletPart)) {
            _settleThrough(s, FinanceAccountKind::Wallet, in.walletId, document,
                           in.side == DocumentSide::Sale ? QStringLiteral("تحصيل فاتورة بيع عبر المحفظة")
                                                         : QStringLiteral("سداد فاتورة شراء بالمحفظة"),
                           walletPart);
        }
        tx.commit();
    }
    // The inner block ends the transaction before this call, so the notice follows the commit, and
    // an exception on the way skips it.
    _notify();
}

void BankingService::attachPartnerSettlement(const PartnerSettlementInput& in) {
    const AppUserSession s = _context.requireSession();
    const QString referenceType =
        in.isCustomer ? QStringLiteral("customer_payment") : QStringLiteral("supplier_payment");
    const QString bankId = trimmedId(in.bankId);
    // The bank method splits in two by the trimmed account id: with an id it is a transfer to that
    // account, without one it is a card payment. The two flags can therefore not both be true, and
    // a bank id sent along with the card method is ignored.
    const bool toBankAccount = in.method == SettlementMethod::Bank && !bankId.isEmpty();
    const bool byCard =
        in.method == SettlementMethod::Card || (in.method == SettlementMethod::Bank && bankId.isEmpty());
    NamedMovement document;
    document.referenceType = referenceType;
    document.type = in.isCustomer ? QStringLiteral("in") : QStringLiteral("out");
    document.referenceId = in.paymentId;
    document.referenceNumber = in.referenceNumber;
    document.partnerKind = in.isCustomer ? QStringLiteral("customer") : QStringLiteral("supplier");
    document.partnerId = in.partnerId;
    document.partnerName = in.partnerName;
    document.notes = in.notes;

    QSqlDatabase db = _db();
    {
        SqlTransaction tx(db);
        // Each method leads to one branch at most, so a payment writes either a cheque or one
        // movement. A method that matches none of them writes nothing but still commits and
        // notifies.
        if (in.method == SettlementMethod::Check) {
            _settleByCheque(s, in.cheque, in.amount, in.paymentId, in.isCustomer, in.partnerName, in.partnerId,
                            referenceType,
                            in.isCustomer ? QStringLiteral("شيك وارد من تسديد عميل") : QStringLiteral("شيك صادر لتسديد مورد"));
        }
        // A bank account counts only for a bank transfer: with a cheque the
        // bank sees the money when the cheque is posted, and a wallet
        // payment never passes through the bank.
        if (toBankAccount) {
            _insertMovement(s, bankId,
                            in.isCustomer ? QStringLiteral("تحصيل تسديد عميل عبر البنك") : QStringLiteral("سداد ذمة مورد عبر البنك"),
                            in.paymentId, referenceType, document.type, in.amount, std::nullopt, in.referenceNumber,
                            in.partnerName);
        }
        if (byCard) {
            // The fee counts when a customer pays by card; a payment to a supplier is written with
            // a fee of 0.
            _settleThrough(s, FinanceAccountKind::Card, in.cardId, document,
                           in.isCustomer ? QStringLiteral("تحصيل تسديد عميل عبر البطاقة") : QStringLiteral("سداد ذمة مورد بالبطاقة"),
                           in.amount, cardFee(in.feeAmount, in.isCustomer));
        }
        if (in.method == SettlementMethod::Wallet) {
            _settleThrough(s, FinanceAccountKind::Wallet, in.walletId, document,
                           in.isCustomer ? QStringLiteral("تحصيل تسديد عميل عبر المحفظة") : QStringLiteral("سداد ذمة مورد بالمحفظة"),
                           in.amount);
        }
        tx.commit();
    }
    _notify();
}

void BankingService::attachExpenseSettlement(const ExpenseSettlementInput& in) {
    const AppUserSession s = _context.requireSession();
    const QString referenceType = QStringLiteral("expense");
    const PaymentKind paymentKind = in.paymentKind;
    const QString bankId = trimmedId(in.bankId);
    // An expense is money going out whatever the instrument, so the direction is fixed. No partner
    // kind or partner id is set, just the name, and no fee is passed on.
    NamedMovement document;
    document.referenceType = referenceType;
    document.type = QStringLiteral("out");
    document.referenceId = in.expenseId;
    document.referenceNumber = in.referenceNumber;
    document.partnerName = in.partnerName;
    document.notes = in.notes;

    QSqlDatabase db = _db();
    {
        SqlTransaction tx(db);
        // As for settlements: the bank account counts only for a transfer.
        if (paymentKind == PaymentKind::Bank && !bankId.isEmpty()) {
            _insertMovement(s, bankId, QStringLiteral("مصروف عبر البنك"), in.expenseId, referenceType,
                            QStringLiteral("out"), in.amount);
        }
        if (paymentKind == PaymentKind::Check) {
            _settleByCheque(s, in.cheque, in.amount, in.expenseId, false, in.partnerName, std::nullopt, referenceType,
                            QStringLiteral("شيك صادر لمصروف"));
        }
        // Counterpart of the transfer test above: a bank payment with a blank bank id goes to the
        // card, and _settleThrough then insists on a card id.
        if (paymentKind == PaymentKind::Bank && bankId.isEmpty()) {
            _settleThrough(s, FinanceAccountKind::Card, in.cardId, document, QStringLiteral("مصروف عبر البطاقة"),
                           in.amount);
        }
        if (paymentKind == PaymentKind::Wallet) {
            _settleThrough(s, FinanceAccountKind::Wallet, in.walletId, document, QStringLiteral("مصروف عبر المحفظة"),
                           in.amount);
        }
        tx.commit();
    }
    _notify();
}

// ---- Voids ----

void BankingService::voidChequesForInvoice(const QString& invoiceId, DocumentSide side) {
    // Despite the narrower name, this undoes the invoice's bank, wallet and card movements as well
    // as its cheques. The first word of the plan must equal the reference type written when
    // attaching, and the second marks the reversals.
    _voidDocument(
        invoiceId,
        VoidPlan{side == DocumentSide::Sale ? QStringLiteral("sale") : QStringLiteral("purchase"),
                 side == DocumentSide::Sale ? QStringLiteral("sale_void") : QStringLiteral("purchase_void"),
                 QStringLiteral("إلغاء الفاتورة المرتبطة"),
                 QStringLiteral("عكس حركة بنك بسبب إلغاء الفاتورة"),
                 QStringLiteral("عكس حركة بسبب إلغاء الفاتورة")});
}

// isCustomer must have the same value as when the payment was attached, because it selects the
// reference type the rows are looked up by.
void BankingService::voidSettlementInstruments(bool isCustomer, const QString& paymentId) {
    _voidDocument(paymentId,
                  VoidPlan{isCustomer ? QStringLiteral("customer_payment") : QStringLiteral("supplier_payment"),
                           isCustomer ? QStringLiteral("customer_payment_void") : QStringLiteral("supplier_payment_void"),
                           QStringLiteral("إلغاء سند التسديد"), QStringLiteral("عكس حركة بنك بسبب إلغاء سند التسديد"),
                           QStringLiteral("عكس حركة بسبب إلغاء سند التسديد")});
}

void BankingService::voidExpenseInstruments(const QString& expenseId) {
    _voidDocument(expenseId, VoidPlan{QStringLiteral("expense"), QStringLiteral("expense_void"),
                                      QStringLiteral("إلغاء المصروف"), QStringLiteral("عكس حركة بنك بسبب إلغاء مصروف"),
                                      QStringLiteral("عكس حركة بسبب إلغاء مصروف")});
}

// Common path of the three voids: cheques get a status change, movements get opposite rows, all in
// one transaction. A document with no cheques or movements passes through without writes.
// Repeating a void is harmless to the books, as voided cheques are skipped and reversed movements
// are recognized by their twins.
void BankingService::_voidDocument(const QString& documentId, const VoidPlan& plan) {
    const AppUserSession s = _context.requireSession();
    QSqlDatabase db = _db();
    {
        SqlTransaction tx(db);
        // The lookup needs the kind beside the id, so a cheque of another kind of document with an
        // equal id is left alone.
        const auto cheques = Sql::rows(db,
                                       QStringLiteral("SELECT id, status FROM cheques WHERE organizationId = ? AND "
                                                      "branchId = ? AND invoiceId = ? AND invoiceKind = ?"),
                                       {s.organizationId, s.branchId, documentId, plan.referenceType});
        for (const QVariantMap& c : cheques) {
            const QString id = RowColumns::text(c, QStringLiteral("id")).trimmed();
            if (!id.isEmpty() && RowColumns::text(c, QStringLiteral("status")) != QLatin1String("voided")) {
                _changeChequeStatus(s, id, QStringLiteral("voided"), plan.chequeNote);
            }
        }
        // All three tables are searched because the void is given just the document id, not the
        // instrument that was used, and a split invoice may have used more than one.
        _reverseMovements(s, FinanceAccountKind::Bank, documentId, plan);
        _reverseMovements(s, FinanceAccountKind::Wallet, documentId, plan);
        _reverseMovements(s, FinanceAccountKind::Card, documentId, plan);
        tx.commit();
    }
    _notify();
}

// Runs inside the transaction opened by _voidDocument and does not commit by itself. Originals are
// read under the document's reference type and reversals under the void type, so a reversal is not
// itself taken for an original.
void BankingService::_reverseMovements(const AppUserSession& s, FinanceAccountKind kind, const QString& documentId,
                                       const VoidPlan& plan) {
    QSqlDatabase db = _db();
    const QString column = T::accountColumn(kind);
    const QString sql = QStringLiteral("SELECT %1 AS account, movementType, amount FROM %2 WHERE organizationId = ? "
                                       "AND branchId = ? AND referenceType = ? AND referenceId = ? ORDER BY rowid")
                            .arg(column, T::movementTable(kind));
    const auto originals = Sql::rows(db, sql, {s.organizationId, s.branchId, plan.referenceType, documentId});
    // Twins written by an earlier void of this document: each one answers
    // one original, so a second void writes nothing.
    auto twins = Sql::rows(db, sql, {s.organizationId, s.branchId, plan.voidType, documentId});
    for (const QVariantMap& m : originals) {
        const QString account = RowColumns::text(m, QStringLiteral("account")).trimmed();
        const double amount = RowColumns::real(m, QStringLiteral("amount"));
        // Without an account there is nowhere to book the reversal, and an amount within the
        // tolerance or not finite leaves nothing to undo.
        if (account.isEmpty() || !present(amount)) {
            continue;
        }
        const QString opposite =
            RowColumns::text(m, QStringLiteral("movementType")) == QLatin1String("in") ? QStringLiteral("out")
                                                                                       : QStringLiteral("in");
        // A twin has the same account, the opposite direction and an amount equal within the
        // tolerance, as the amounts are floating point and an exact comparison could miss a match.
        const auto twin = std::find_if(twins.begin(), twins.end(), [&](const QVariantMap& t) {
            return RowColumns::text(t, QStringLiteral("account")).trimmed() == account &&
                   RowColumns::text(t, QStringLiteral("movementType")) == opposite &&
                   std::fabs(RowColumns::real(t, QStringLiteral("amount")) - amount) < BookLimits::kTolerance;
        });
        if (twin != twins.end()) {
            // Each twin is used up by the original it answers. With two originals of in 100 and
            // one twin of out 100, the first original takes the twin and the second still gets its
            // own reversal; without the erase both would match the same twin.
            twins.erase(twin);
            continue;
        }
        // Bank reversals carry their own reason text and use the bank insert; cards and wallets
        // share the named one. Both store the void type and the document id, which is what the
        // twin search of a later void relies on.
        if (kind == FinanceAccountKind::Bank) {
            _insertMovement(s, account, plan.bankReason, documentId, plan.voidType, opposite, amount);
        } else {
            NamedMovement r;
            r.reason = plan.movementReason;
            r.referenceType = plan.voidType;
            r.type = opposite;
            r.amount = amount;
            r.referenceId = documentId;
            _insertNamedMovement(s, kind, account, r);
        }
    }
}
