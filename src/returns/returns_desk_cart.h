#pragma once

#include "foundation/book_limits.h"
#include "returns/return_save_group.h"
#include "returns/returnable_line.h"
#include "returns/returns_desk_cart_line.h"

#include <QString>
#include <vector>

// The returns desk's cart: the lines to take back in the order they were
// first put in, each capped at what its invoice still has to return.
class ReturnsDeskCart {
public:
    // Below this a quantity is nothing and the line leaves the cart.
    static constexpr double kNothing = BookLimits::kTolerance;

    // The key of a returnable line: its own invoice, else the desk's open
    // invoice, then "|" and the product.
    static QString keyOf(const ReturnableLine& row, const QString& deskInvoiceId);

    // Puts `quantity` of the row in the cart, clamped to [0, remaining]; a
    // quantity of nothing takes the line out. A line already in the cart
    // keeps its place. The desk's invoice fills in what the row leaves out.
    void setQuantity(const ReturnableLine& row, double quantity, const QString& deskInvoiceId = {},
                     const QString& deskInvoiceNumber = {});
    // One more of the row, up to what remains.
    void bump(const ReturnableLine& row, const QString& deskInvoiceId = {}, const QString& deskInvoiceNumber = {});
    // A line of a saved return brought back for editing, as it is.
    void putLoaded(const ReturnsDeskCartLine& line);
    void remove(const QString& lineKey);
    void clear() { _lines.clear(); }

    const std::vector<ReturnsDeskCartLine>& lines() const { return _lines; }
    bool isEmpty() const { return _lines.empty(); }
    // 0 when the line is not in the cart.
    double quantityOf(const QString& lineKey) const;
    // Σ quantity × unit price, rounded to cents.
    double total() const;
    int productCount() const;
    // One group per original invoice in the order of its first line, each
    // with its lines in cart order.
    std::vector<ReturnSaveGroup> groups() const;
    // Removes the lines of these invoices (a group that was saved).
    void removeInvoices(const std::vector<QString>& invoiceIds);

private:
    std::vector<ReturnsDeskCartLine> _lines;
};
