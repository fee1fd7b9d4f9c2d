#pragma once

#include "invoicing/invoice_list_row.h"
#include "invoicing/quote_desk_line_book.h"
#include "invoicing/quote_print.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class InvoicingService;

// What the price-quote desk does with the invoicing service: saving the
// lines as a new quote or over the one being edited, reading a saved quote
// back into lines, its reprint, the saved-quotes list, deleting a quote and
// issuing a cash sale from it. Every figure shown or printed is the one
// stored (tax at the quote's rate included), and every number shown is the
// one the service allocated.
class QuoteDeskWorkflow {
public:
    struct Saved {
        QString id;
        QString number;
        QuotePrint print;
    };
    struct Loaded {
        QString id;
        QString number;
        // None for a quote without a customer.
        std::optional<QString> customerId;
        std::optional<QString> customerName;
        std::vector<QuoteDeskLine> lines;
    };
    struct IssuedSale {
        QString saleId;
        QString number;
        double total = 0;
    };
    // The name of a customer id as the desk knows it, or empty.
    using CustomerNameLookup = std::function<QString(const QString& customerId)>;

    static constexpr int kSavedListLimit = 100;

    explicit QuoteDeskWorkflow(InvoicingService& invoicing);

    // Refused with "أضف أصنافاً أولاً." when there are no lines.
    Saved save(const QuoteDeskLineBook& lines, const std::optional<QString>& customerId,
               const std::optional<QString>& customerName, const std::optional<QString>& editingQuoteId,
               double taxPercent);
    // Refused with "تعذر فتح عرض السعر." for a missing row or one that is no
    // quote. customerText is the name the list showed for it.
    Loaded loadForEdit(const QString& quoteId, const QString& customerText, const CustomerNameLookup& knownName,
                       const QuoteDeskLineBook::RowLookup& catalogue);
    // Refused with "تعذر طباعة العرض." for a missing row.
    QuotePrint reprint(const QString& quoteId, const std::optional<QString>& customerName);
    std::vector<InvoiceListRow> savedQuotes();
    void deleteQuote(const QString& quoteId);
    // A cash sale of the quote, paid in full into the cash box; the quote
    // stays as it is.
    IssuedSale issueSale(const QString& quoteId);

    // The texts of one saved-quotes row.
    static QString listTitle(const InvoiceListRow& row);
    // The customer's name, or "عميل نقدي".
    static QString listCustomer(const InvoiceListRow& row);
    // "yyyy/MM/dd HH:mm" when the stored date reads, else as stored.
    static QString listDate(const InvoiceListRow& row);

private:
    InvoicingService& _invoicing;
};
