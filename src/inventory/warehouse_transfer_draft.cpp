/*
 * Holds the lines of an unsaved transfer and checks them against the source's stock. While the
 * draft is locked its lines do not change. add and increment return a message when stock is short;
 * an empty text means no complaint, which covers success, a locked draft and an id they cannot
 * use.
 */
#include "inventory/warehouse_transfer_draft.h"

#include "l10n/app_localizations.h"

#include <algorithm>

using L = AppLocalizations;

void WarehouseTransferDraft::setSourceStock(QHash<QString, double> stock) {
    // The new stock is taken even when locked; only the pruning of lines is held back.
    _stock = std::move(stock);
    if (_locked) {
        return;
    }
    std::erase_if(_lines, [this](const Line& line) {
        const double available = sourceQuantity(line.productId);
        // A line above the stock is dropped whole, not cut down: with 5 available a line of 5
        // stays and one of 6 goes.
        return !(available > kTolerance) || line.quantity > available + kTolerance;
    });
}

double WarehouseTransferDraft::draftQuantity(const QString& productId) const {
    double sum = 0;
    for (const Line& line : _lines) {
        if (line.productId == productId) {
            sum += line.quantity;
        }
    }
    return sum;
}

bool WarehouseTransferDraft::contains(const QString& productId) const {
    return std::any_of(_lines.begin(), _lines.end(), [&](const Line& l) { return l.productId == productId; });
}

WarehouseTransferDraft::Line* WarehouseTransferDraft::_find(const QString& productId) {
    for (Line& line : _lines) {
        if (line.productId == productId) {
            return &line;
        }
    }
    return nullptr;
}

QString WarehouseTransferDraft::add(const QString& productId, const QString& productName,
                                    const std::optional<QString>& barcode, double q,
                                    const QString& sourceWarehouseName) {
    if (_locked || productId.isEmpty()) {
        return {};
    }
    const double available = sourceQuantity(productId);
    if (available < kTolerance) {
        return L::whTransferNoSourceStock();
    }
    const double inDraft = draftQuantity(productId);
    // With 5 available and 3 drafted, adding 3 more would make 6 and is refused, and the message
    // names the 2 still free. The tolerance lets sums that are off by rounding pass.
    if (inDraft + q > available + kTolerance) {
        return L::whTransferAvailableIn(sourceWarehouseName, std::clamp(available - inDraft, 0.0, available));
    }
    if (Line* line = _find(productId)) {
        line->quantity += q;
    } else {
        _lines.push_back({productId, productName.isEmpty() ? QStringLiteral("-") : productName, q, barcode});
    }
    return {};
}

QString WarehouseTransferDraft::increment(const QString& productId) {
    if (_locked) {
        return {};
    }
    Line* line = _find(productId);
    if (!line) {
        return {};
    }
    if (draftQuantity(productId) + 1 > sourceQuantity(productId) + kTolerance) {
        return L::whTransferExceeded();
    }
    line->quantity += 1;
    return {};
}

void WarehouseTransferDraft::decrement(const QString& productId) {
    if (_locked) {
        return;
    }
    Line* line = _find(productId);
    if (!line) {
        return;
    }
    // A line of 2.5 goes to 1.5, then 0.5, and is then removed. The small margin makes a quantity
    // of 1 with a rounding error count as 1, so no tiny remainder stays.
    if (line->quantity > 1.0001) {
        line->quantity -= 1;
    } else {
        // This erases the element that line points to, so the pointer must not be used afterwards.
        remove(productId);
    }
}

void WarehouseTransferDraft::remove(const QString& productId) {
    if (_locked) {
        return;
    }
    std::erase_if(_lines, [&](const Line& l) { return l.productId == productId; });
}

void WarehouseTransferDraft::clear() {
    if (!_locked) {
        _lines.clear();
    }
}

std::vector<WarehouseTransferLineInput> WarehouseTransferDraft::toInput() const {
    std::vector<WarehouseTransferLineInput> out;
    out.reserve(_lines.size());
    for (const Line& line : _lines) {
        out.push_back({line.productId, line.quantity});
    }
    return out;
}
