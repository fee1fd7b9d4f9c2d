#pragma once

#include "foundation/book_limits.h"
#include "inventory/warehouse_transfer_line_input.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

// The transfer being built on the transfer screen: at most one line per
// product, in the order products were first added, each limited by what the
// source warehouse holds. While the draft is locked (its transfer is being
// saved) every change is refused, so nothing added meanwhile is lost when
// the saved draft is emptied.
class WarehouseTransferDraft {
public:
    static constexpr double kTolerance = BookLimits::kTolerance;

    struct Line {
        QString productId;
        QString productName;
        double quantity = 0;
        std::optional<QString> barcode;
    };

    const std::vector<Line>& lines() const { return _lines; }
    bool isEmpty() const { return _lines.empty(); }
    bool isLocked() const { return _locked; }
    void setLocked(bool locked) { _locked = locked; }

    // The source warehouse's quantities; lines of products it no longer
    // holds, or holds less of than the line asks, are dropped.
    void setSourceStock(QHash<QString, double> stock);
    // Forgets the quantities (no source chosen); the lines stay.
    void clearSourceStock() { _stock.clear(); }
    double sourceQuantity(const QString& productId) const { return _stock.value(productId, 0.0); }
    double draftQuantity(const QString& productId) const;
    bool contains(const QString& productId) const;

    // Adds q of the product. Empty on success (and for an empty id or a
    // locked draft, which change nothing), else the refusal to show.
    QString add(const QString& productId, const QString& productName, const std::optional<QString>& barcode,
                double q, const QString& sourceWarehouseName);
    // One more: empty on success, else the refusal.
    QString increment(const QString& productId);
    // One less; a line of 1.0001 or less goes.
    void decrement(const QString& productId);
    void remove(const QString& productId);
    void clear();

    // The lines as the transfer service takes them, in draft order.
    std::vector<WarehouseTransferLineInput> toInput() const;

private:
    Line* _find(const QString& productId);

    std::vector<Line> _lines;
    QHash<QString, double> _stock;
    bool _locked = false;
};
