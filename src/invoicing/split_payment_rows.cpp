/*
 * Keeps the rows of a split payment in step with the invoice total while the cashier edits them.
 * seed and ownerUpdate bring in the owner's values, the editing methods change the rows, and
 * balanceFrom puts the unassigned rest in the last row. _editing marks the row being typed in and
 * holds off reseeding until endEdit, addRow or removeRow clears it. The sums are derived from the
 * rows on each call and not stored.
 */
#include "invoicing/split_payment_rows.h"

#include "foundation/book_limits.h"
#include "invoicing/invoice_amounts.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

void SplitPaymentRows::seed(double total, const QList<InvoicePaymentSplitInput>& initial) {
    _total = total;
    // Remembers what the owner last sent, not what the rows have become. ownerUpdate compares
    // against it, so a rebuild with unchanged values does not wipe the cashier's edits.
    _lastInitial = initial;
    _rows = initial;
    if (_rows.isEmpty()) {
        _rows.push_back(InvoicePaymentSplitInput(PaymentKind::Cash, total));
    }
}

bool SplitPaymentRows::sameSplits(const QList<InvoicePaymentSplitInput>& a, const QList<InvoicePaymentSplitInput>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].paymentKind() != b[i].paymentKind() || std::fabs(a[i].amount() - b[i].amount()) > kPresent) {
            return false;
        }
    }
    return true;
}

bool SplitPaymentRows::ownerUpdate(double total, const QList<InvoicePaymentSplitInput>& initial) {
    if (sameSplits(_lastInitial, initial) && std::fabs(total - _total) <= kPresent) {
        return false;
    }
    // During typing the new values are noted but the rows stay, so the field under the cursor is
    // not replaced. The next amountChanged already balances against the new total.
    if (_editing) {
        _lastInitial = initial;
        _total = total;
        return false;
    }
    seed(total, initial);
    return true;
}

void SplitPaymentRows::amountChanged(int index, const QString& text) {
    if (index < 0 || index >= _rows.size()) {
        return;
    }
    _editing = index;
    const double value = std::max(0.0, parseAmount(text));
    _rows[index] = InvoicePaymentSplitInput(_rows[index].paymentKind(), value);
    if (_rows.size() == 1) {
        // With a total of 100, typing "6" adds a wallet row of 94; when the text becomes "60"
        // there are two rows and balanceFrom sets the wallet row to 40.
        if (_total > value + kPresent) {
            _rows.push_back(InvoicePaymentSplitInput(PaymentKind::Wallet, std::max(0.0, _total - value)));
        }
        return;
    }
    balanceFrom(index);
}

void SplitPaymentRows::balanceFrom(int index) {
    // An amount typed into the last row is left as typed, since balancing would overwrite it at
    // once.
    if (_rows.size() < 2 || index == _rows.size() - 1) {
        return;
    }
    double before = 0;
    for (qsizetype i = 0; i + 1 < _rows.size(); ++i) {
        before += _rows[i].amount();
    }
    const InvoicePaymentSplitInput& last = _rows.last();
    // The new value is built completely before the assignment, so reading the kind through a
    // reference to the same element is fine. If the earlier rows exceed the total, as 70 and 50 do
    // for 100, the last row becomes 0 and not negative.
    _rows.last() = InvoicePaymentSplitInput(last.paymentKind(), std::max(0.0, _total - before));
}

void SplitPaymentRows::addRow() {
    _editing.reset();
    // The new row starts with what the others leave open, or 0 when they already cover the total.
    _rows.push_back(InvoicePaymentSplitInput(PaymentKind::Cash, std::max(0.0, _total - allocated())));
}

bool SplitPaymentRows::removeRow(int index) {
    if (_rows.size() < 2 || index < 0 || index >= _rows.size()) {
        return false;
    }
    _editing.reset();
    _rows.removeAt(index);
    if (_rows.size() == 1) {
        // The one row left takes the whole total, replacing any amount typed into it.
        _rows[0] = InvoicePaymentSplitInput(_rows[0].paymentKind(), _total);
    } else {
        // Index 0 is never the last row here, so the balancing always runs; the sum covers all the
        // rows before the last whatever index is passed.
        balanceFrom(0);
    }
    return true;
}

void SplitPaymentRows::changeKind(int index, PaymentKind kind) {
    if (index < 0 || index >= _rows.size()) {
        return;
    }
    _rows[index] = InvoicePaymentSplitInput(kind, _rows[index].amount());
}

double SplitPaymentRows::allocated() const {
    return InvoiceAmounts::totalAllocatedFromSplits(InvoiceAmounts::normalizePaymentSplits(_rows));
}

double SplitPaymentRows::paidNow() const {
    return InvoiceAmounts::immediatePaidFromSplits(InvoiceAmounts::normalizePaymentSplits(_rows));
}

// The rest is measured against paidNow, the immediate part of the splits, and not against
// allocated.
double SplitPaymentRows::remainingDue() const { return InvoiceAmounts::invoiceRemainingForDisplay(_total, paidNow()); }

QList<PaymentKind> SplitPaymentRows::offeredKinds(bool allowDeferred) {
    QList<PaymentKind> kinds{PaymentKind::Cash, PaymentKind::Bank, PaymentKind::Wallet, PaymentKind::Check};
    if (allowDeferred) {
        kinds.push_back(PaymentKind::Deferred);
    }
    return kinds;
}

QString SplitPaymentRows::formatAmount(double amount) {
    // Written as a negation so that NaN also gives an empty text; infinity is caught by the second
    // test.
    if (!(amount > kPresent) || !std::isfinite(amount)) {
        return QString();
    }
    const double whole = std::round(amount);
    if (std::fabs(amount - whole) <= kPresent) {
        return QString::number(whole, 'f', 0);
    }
    QString text = QString::number(amount, 'f', 4);
    // 12.5 is first "12.5000" and ends as "12.5". The text has a point at this stage, so the loop
    // cannot eat zeros of the whole part.
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text;
}

double SplitPaymentRows::parseAmount(const QString& text) {
    return BookLimits::readNumber(text).value_or(0.0);
}
