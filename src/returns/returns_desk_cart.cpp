/*
 * Holds the lines picked for return across invoices, at most one per invoice and product key when
 * changed through the setters. Quantity changes find a line by its key and then replace, append or
 * erase it, so the line order is the order of first entry. The totals and the save groups are
 * computed from the lines on each call, so nothing needs refreshing after a change.
 */
#include "returns/returns_desk_cart.h"

#include "foundation/money_rounding.h"
#include "l10n/app_localizations.h"
#include "printing/invoice_display_number.h"

#include <QSet>
#include <cmath>
#include <algorithm>

// A row without its own invoice id belongs to the invoice open on the desk. setQuantity and bump
// both build the key here, so they address the same line.
QString ReturnsDeskCart::keyOf(const ReturnableLine& row, const QString& deskInvoiceId) {
    const QString invoice = row.invoiceId.isEmpty() ? deskInvoiceId : row.invoiceId;
    return invoice + QLatin1Char('|') + row.productId;
}

void ReturnsDeskCart::setQuantity(const ReturnableLine& row, double quantity, const QString& deskInvoiceId,
                                  const QString& deskInvoiceNumber) {
    const QString key = keyOf(row, deskInvoiceId);
    // A negative remainder is raised to 0 because std::clamp needs its upper bound to be no less
    // than its lower one.
    const double remaining = std::max(0.0, row.remainingQty);
    // NaN would pass through the clamp unchanged, so any value that is not finite becomes 0 and
    // takes the line out. With 3 remaining, 5 becomes 3 and -1 becomes 0.
    const double q = std::isfinite(quantity) ? std::clamp(quantity, 0.0, remaining) : 0.0;
    auto it = std::find_if(_lines.begin(), _lines.end(), [&](const ReturnsDeskCartLine& l) { return l.lineKey == key; });
    // A row with nothing remaining also ends here, whatever quantity was asked for.
    if (q <= kNothing) {
        if (it != _lines.end()) {
            _lines.erase(it);
        }
        return;
    }
    // The line is rebuilt in full from the row, so price, names and limit are refreshed along with
    // the quantity; an existing line keeps its position.
    ReturnsDeskCartLine line;
    line.lineKey = key;
    line.invoiceId = row.invoiceId.isEmpty() ? deskInvoiceId : row.invoiceId;
    line.invoiceNumber = row.invoiceNumber ? InvoiceDisplayNumber::format(QVariant(*row.invoiceNumber))
                                           : (deskInvoiceNumber.isEmpty() ? QStringLiteral("-") : deskInvoiceNumber);
    line.productId = row.productId;
    line.productName = row.productName.value_or(QString());
    const QString unit = row.unitLabel.trimmed();
    line.unitLabel = unit.isEmpty() ? AppLocalizations::rdUnitFallback() : unit;
    line.unitPrice = row.unitPrice;
    line.maxQuantity = remaining;
    line.quantity = q;
    if (it != _lines.end()) {
        *it = line;
    } else {
        _lines.push_back(line);
    }
}

void ReturnsDeskCart::bump(const ReturnableLine& row, const QString& deskInvoiceId, const QString& deskInvoiceNumber) {
    // A line not yet in the cart counts as 0 and starts at 1. The limit still applies: 2 in the
    // cart with 2.5 remaining asks for 3 and gets 2.5.
    setQuantity(row, quantityOf(keyOf(row, deskInvoiceId)) + 1.0, deskInvoiceId, deskInvoiceNumber);
}

// Stores the line exactly as given, with no clamping to its maximum and no removal at 0; the
// caller must supply a valid quantity and key.
void ReturnsDeskCart::putLoaded(const ReturnsDeskCartLine& line) {
    auto it = std::find_if(_lines.begin(), _lines.end(),
                           [&](const ReturnsDeskCartLine& l) { return l.lineKey == line.lineKey; });
    if (it != _lines.end()) {
        *it = line;
    } else {
        _lines.push_back(line);
    }
}

void ReturnsDeskCart::remove(const QString& lineKey) {
    _lines.erase(std::remove_if(_lines.begin(), _lines.end(),
                                [&](const ReturnsDeskCartLine& l) { return l.lineKey == lineKey; }),
                 _lines.end());
}

double ReturnsDeskCart::quantityOf(const QString& lineKey) const {
    for (const ReturnsDeskCartLine& l : _lines) {
        if (l.lineKey == lineKey) {
            return l.quantity;
        }
    }
    return 0;
}

double ReturnsDeskCart::total() const {
    double sum = 0;
    for (const ReturnsDeskCartLine& l : _lines) {
        sum += l.quantity * l.unitPrice;
    }
    // Rounding is done once on the whole sum, so rounding differences of single lines do not add
    // up.
    return MoneyRounding::round(sum);
}

int ReturnsDeskCart::productCount() const {
    // The same product taken from two invoices makes two lines but counts once.
    QSet<QString> products;
    for (const ReturnsDeskCartLine& l : _lines) {
        products.insert(l.productId);
    }
    return static_cast<int>(products.size());
}

std::vector<ReturnSaveGroup> ReturnsDeskCart::groups() const {
    std::vector<ReturnSaveGroup> out;
    for (const ReturnsDeskCartLine& l : _lines) {
        // Groups appear in the order their invoices first occur in the cart, and lines of one
        // invoice are joined even when others stand between them.
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const ReturnSaveGroup& g) { return g.originalInvoiceId == l.invoiceId; });
        if (it == out.end()) {
            out.push_back({l.invoiceId, {}});
            // push_back may move the vector's storage and invalidate the iterator, so it is taken
            // again from the new end.
            it = out.end() - 1;
        }
        InvoiceLineInput input;
        input.productId = l.productId;
        input.quantity = l.quantity;
        input.unitPrice = l.unitPrice;
        input.unitLabel = l.unitLabel;
        input.entryFactor = 1;
        it->lines.push_back(input);
    }
    return out;
}

// Matches the invoice id stored in the line, which already includes the desk fallback from
// setQuantity. Ids without lines have no effect, and the remaining lines keep their order.
void ReturnsDeskCart::removeInvoices(const std::vector<QString>& invoiceIds) {
    _lines.erase(std::remove_if(_lines.begin(), _lines.end(),
                                [&](const ReturnsDeskCartLine& l) {
                                    return std::find(invoiceIds.begin(), invoiceIds.end(), l.invoiceId) !=
                                           invoiceIds.end();
                                }),
                 _lines.end());
}
