/*
 * Works out what an invoice costs, what has been paid and what is still owed, from the book's
 * lines and the texts typed in the payment fields. Header amounts are cached against the book's
 * revision, while paid, change, due and ledger figures are derived afresh from the current entry.
 * The payment is held either as one paid text with a kind or as split rows, and the setters keep
 * the two forms in step.
 */
#include "invoicing/invoice_payment_state.h"

#include "foundation/book_limits.h"
#include "foundation/payment_kind.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoice_line_book.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <stdexcept>

InvoicePaymentState::InvoicePaymentState(const InvoiceLineBook& book, DocumentSide side)
    : _book(book), _side(side) {}

// The fallback decides what unreadable text means: 0 for a discount, but the full total for the
// paid field.
double InvoicePaymentState::parseMoney(const QString& text, double fallback) {
    return BookLimits::readNumber(text).value_or(fallback);
}

QString InvoicePaymentState::moneyFieldText(double value) const {
    return QString::number(value, 'f', std::clamp(_digits, 0, 5));
}

InvoiceHeaderAmounts InvoicePaymentState::headerAmounts() const {
    // Both the lines' revision and the two header inputs must match; a further input to the
    // amounts would have to join this key, or old totals would be returned.
    if (_cache && _cache->revision == _book.revision() && _cache->discountText == _discountText &&
        _cache->taxPercent == _taxPercent) {
        return _cache->amounts;
    }
    ++_computations;
    Cache fresh;
    fresh.revision = _book.revision();
    fresh.discountText = _discountText;
    fresh.taxPercent = _taxPercent;
    try {
        fresh.amounts = InvoiceAmounts::computeInvoiceHeaderAmounts(_book.toInvoiceLineInputs(),
                                                                    parseMoney(_discountText, 0), _taxPercent);
    } catch (const std::invalid_argument&) {
        // A negative subtotal (negative prices): the plain sum, no discount or tax.
        fresh.amounts.lineSubtotal = _book.linesTotal();
        fresh.amounts.grandTotal = fresh.amounts.lineSubtotal;
    }
    // The fallback sum is cached as well, so a negative subtotal does not throw again at the next
    // read.
    _cache = fresh;
    return fresh.amounts;
}

double InvoicePaymentState::lineSubtotal() const { return _book.linesTotal(); }

double InvoicePaymentState::paidEntered() const {
    // With the split on but no rows yet, the paid text still counts.
    if (_splitOn && !_splits.isEmpty()) {
        return InvoiceAmounts::immediatePaidFromSplits(InvoiceAmounts::normalizePaymentSplits(_splits));
    }
    return std::max(0.0, parseMoney(_paidText, grandTotal()));
}

// At most one of change and due is above 0: a total of 100 with 120 paid gives 20 change and 0
// due.
double InvoicePaymentState::changeToCustomer() const { return std::max(0.0, paidEntered() - grandTotal()); }

double InvoicePaymentState::remainingDue() const { return std::max(0.0, grandTotal() - paidEntered()); }

QList<InvoicePaymentSplitInput> InvoicePaymentState::normalizedSplits() const {
    return InvoiceAmounts::normalizePaymentSplits(_splits);
}

// The part of a sale left to the customer's account. A deferred sale of 100 with 30 paid gives 70;
// other unsplit kinds give 0 even when underpaid.
double InvoicePaymentState::currentSaleArAmount() const {
    if (_side == DocumentSide::Purchase) {
        return 0;
    }
    const double total = grandTotal();
    if (_splitOn) {
        const QList<InvoicePaymentSplitInput> rows = normalizedSplits();
        if (InvoiceAmounts::splitNeedsPartnerLedger(rows, total)) {
            return std::max(0.0, total - InvoiceAmounts::immediatePaidFromSplits(rows));
        }
        return 0;
    }
    if (_paymentKind == PaymentKind::Deferred) {
        return std::max(0.0, total - paidEntered());
    }
    return 0;
}

double InvoicePaymentState::estimatedInvoiceCost() const {
    double cost = 0;
    for (const InvoiceLineDraft& line : _book.lines()) {
        // Without a cost function the cost is 0 and the whole net revenue counts as profit.
        cost += line.quantity * (_costOf ? _costOf(line.productId) : 0.0);
    }
    return cost;
}

double InvoicePaymentState::estimatedNetRevenue() const {
    return std::max(0.0, lineSubtotal() - parseMoney(_discountText, 0));
}

double InvoicePaymentState::estimatedProfitAmount() const { return estimatedNetRevenue() - estimatedInvoiceCost(); }

std::optional<double> InvoicePaymentState::estimatedProfitPercent() const {
    if (_side == DocumentSide::Purchase) {
        return std::nullopt;
    }
    const double net = estimatedNetRevenue();
    // Guards the division below and also catches NaN. Otherwise a net of 200 with a cost of 150
    // gives 25 percent.
    if (!(net > kPresent)) {
        return 0.0;
    }
    return (net - estimatedInvoiceCost()) / net * 100.0;
}

bool InvoicePaymentState::canCreditOverpay(bool partnerSelected, bool allowBalanceActions) const {
    return _side == DocumentSide::Sale && !_splitOn && changeToCustomer() > kShown && partnerSelected &&
           allowBalanceActions;
}

void InvoicePaymentState::choosePaymentKind(PaymentKind kind) {
    _paymentKind = kind;
    if (kind == PaymentKind::Deferred) {
        // An explicit zero is needed, because an empty paid text would be read as paid in full.
        _paidText = moneyFieldText(0);
        _overpayToAccount = false;
    } else {
        syncPaidToGrand();
    }
}

void InvoicePaymentState::setSplitOn(bool on) {
    _splitOn = on;
    if (on) {
        ensureDefaultSplits();
    } else {
        // The rows are dropped, so switching the split on again builds new ones from the paid
        // text.
        _splits.clear();
    }
}

// With a total of 100 and 60 paid, the first row takes 60 in the current kind and a cash row the
// other 40. A paid amount of 0 gives one row for the full total, and an overpayment stays in one
// row.
void InvoicePaymentState::ensureDefaultSplits() {
    if (!_splits.isEmpty()) {
        return;
    }
    const double total = grandTotal();
    double amount = std::max(0.0, parseMoney(_paidText, total));
    if (!(amount > kPresent)) {
        amount = total;
    }
    _splits.push_back(InvoicePaymentSplitInput(_paymentKind, amount));
    if (total - amount > kShown) {
        _splits.push_back(InvoicePaymentSplitInput(PaymentKind::Cash, total - amount));
    }
}

void InvoicePaymentState::reset() {
    _discountText = QStringLiteral("0");
    _notesText.clear();
    _paymentKind = PaymentKind::Cash;
    _splitOn = false;
    _splits.clear();
    _overpayToAccount = false;
    syncPaidToGrand();
}

void InvoicePaymentState::load(PaymentKind kind, double discount, double paid,
                               const QList<InvoicePaymentSplitInput>& splits, bool overpayToAccount,
                               const QString& notes) {
    _discountText = moneyFieldText(discount);
    _notesText = notes;
    const QList<InvoicePaymentSplitInput> rows = InvoiceAmounts::normalizePaymentSplits(splits);
    // Several rows turn the split on whatever the stored kind says. The single kind then becomes
    // Cash, as Split is not kept there.
    _splitOn = kind == PaymentKind::Split || rows.size() > 1;
    _splits = _splitOn ? rows : QList<InvoicePaymentSplitInput>();
    _paymentKind = _splitOn ? PaymentKind::Cash : kind;
    _overpayToAccount = overpayToAccount;
    _paidText = moneyFieldText(paid);
}

InvoicePaymentState::Entry InvoicePaymentState::entry() const {
    // The values are matched by position, so their order must follow Entry's; a new field belongs
    // in setEntry too.
    return Entry{_discountText, _paidText, _notesText, _paymentKind, _splitOn, _splits, _overpayToAccount};
}

void InvoicePaymentState::setEntry(const Entry& entry) {
    _discountText = entry.discountText;
    _paidText = entry.paidText;
    _notesText = entry.notesText;
    _paymentKind = entry.paymentKind;
    _splitOn = entry.splitOn;
    _splits = entry.splits;
    _overpayToAccount = entry.overpayToAccount;
}

void InvoicePaymentState::followGrandTotal() {
    const double total = grandTotal();
    // Acts on a changed total alone, so a typed payment of 60 on 100 survives repeated calls until
    // the total moves.
    if (_followedTotal && *_followedTotal == total) {
        return;
    }
    _followedTotal = total;
    // Split and deferred payments keep their amounts, though the new total is still remembered.
    if (!_splitOn && _paymentKind != PaymentKind::Deferred) {
        syncPaidToGrand();
    }
}
