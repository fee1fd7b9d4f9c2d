#pragma once

#include "foundation/document_side.h"
#include "invoicing/invoice_line_input.h"
#include "returns/return_document.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What a return voucher prints: the lines taken back (one save of the
// returns desk may span several original invoices, each line marked with
// its invoice), the partner, the reason and the refund.
struct ReturnVoucherInput {
    DocumentSide side = DocumentSide::Sale;
    // The first original invoice when the lines come from several.
    QString originalInvoiceId;
    // One label per line naming its invoice (the display number); may be
    // empty.
    QStringList lineInvoiceLabels;
    // Product id → name; a product missing here prints its id.
    QHash<QString, QString> productNames;
    std::vector<InvoiceLineInput> lines;
    QStringList originalInvoiceIds;
    QString partnerName;
    QString reason;
    bool refundToAccount = false;
    // A saved return prints its own date; a fresh save prints the time of
    // printing.
    std::optional<QDateTime> returnDate;
};

// The texts of a return voucher and its A4 document, in Arabic or English.
// The desk's success panel prints the save it has just made; a saved
// return is reprinted from its document.
class ReturnVoucher {
public:
    struct Content {
        QString title;
        QStringList headers;
        QStringList infoLines;
        QList<QStringList> rows;
        bool rtl = true;
    };

    static Content content(const ReturnVoucherInput& input, bool english,
                           const QDateTime& now = QDateTime::currentDateTime());
    static QByteArray build(const ReturnVoucherInput& input, bool english,
                            const QDateTime& now = QDateTime::currentDateTime());
    // A saved return as one voucher: every line labelled with the stored
    // invoice number ("-" without one), a blank reason read as "مرتجع".
    static ReturnVoucherInput fromDocument(const ReturnDocument& doc, DocumentSide side);

    // 2500.5 → "2,500.50".
    static QString moneyText(double value);
    // The shortest decimal text, always with a fraction: 2 → "2.0".
    static QString quantityText(double value);
    // Whether the lines carry their own invoice column.
    static bool multiInvoice(const ReturnVoucherInput& input);
};
