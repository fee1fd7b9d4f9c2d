#pragma once

#include "foundation/document_side.h"
#include "foundation/invoice_payment_split_input.h"
#include "invoicing/invoice_header_row.h"
#include "invoicing/invoice_item_row.h"
#include "invoicing/invoice_line_draft.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

// What loading a saved sales invoice, purchase invoice or quote puts into
// the editor, worked out from what the invoicing service read: the stored
// header, its items as stored for editing, its payment
// splits and whether a sale left change on the customer's account. The
// editor applies the result in one go; the next save then rewrites the
// same invoice.
class SavedInvoiceLoad {
public:
    struct Source {
        DocumentSide side = DocumentSide::Sale;
        // A deferred sale loads as cash on a store without credit sales.
        bool allowCreditSales = true;
        // The branch's taxes as maps ("id", "name", "percent", "isDefault").
        QList<QVariantMap> taxCatalogue;
        double defaultTaxPercent = 0;
        QString invoiceId;
        InvoiceHeaderRow header;
        std::vector<InvoiceItemRow> items;
        QList<InvoicePaymentSplitInput> splits;
        bool overpayToAccount = false;
        // The product's base unit name when an item does not carry one.
        std::function<QString(const QString& productId)> baseUnitOf;
        // The time a date that does not read falls back to (now when unset).
        std::optional<QDateTime> now;
    };

    QString invoiceId;
    bool priceQuote = false;
    // Shown beside the edit mark ("0042").
    QString displayNumber;
    std::optional<QString> partnerId;
    QDateTime invoiceDate;
    // The stored warehouse and price list the invoice was written with.
    std::optional<QString> warehouseId;
    std::optional<QString> priceListId;
    QSet<QString> taxIds;
    std::vector<InvoiceLineDraft> lines;
    QString notes;
    double discount = 0;
    // The stored paid amount when above nothing; otherwise the paid field
    // follows the grand total (unless the payment is split).
    std::optional<double> paidAmount;
    PaymentKind paymentKind = PaymentKind::Cash;
    bool splitOn = false;
    QList<InvoicePaymentSplitInput> splits;
    bool overpayToAccount = false;

    static SavedInvoiceLoad build(const Source& source);

    // One stored item as an editor line, before the editor's unit rules
    // infer a packing unit: a line without an entry unit, in its base unit
    // or in a piece word is a base-unit line; any other keeps its unit.
    static InvoiceLineDraft lineFromStoredItem(const InvoiceItemRow& item, const QString& fallbackBaseUnit);
    // The taxes to tick: the stored ones; without stored ones, none for an
    // invoice stored at 0 %, else the catalogue's defaults at the stored
    // rate (the store's default rate when none was stored).
    static QSet<QString> taxIdsFromHeader(const InvoiceHeaderRow& header,
                                          const QList<QVariantMap>& catalogue, double defaultTaxPercent);
};
