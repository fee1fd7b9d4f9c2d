#pragma once

#include "printing/barcode_label_print_options.h"

#include <QByteArray>
#include <QString>

// The PDF of one product's barcode labels: one label a page on thermal
// paper, or a grid of labels on A4 or Letter sheets with a light cutting
// guide round each cell. Each label stacks, centred, the store name, the
// product name, the Code 128 symbol (drawn as vector bars, with its digits
// under it when asked) and the price. Every label is clipped to its cell and
// its symbol shrinks, down to 8 pt, when the cell is too low for the rest.
class BarcodeLabelPdf {
public:
    static QByteArray build(const QString& barcode, const QString& priceText, const BarcodeLabelPrintOptions& options,
                            const QString& productName, const QString& storeName);
    // "barcode_" and the barcode with every character but a–z, A–Z and 0–9
    // made "_", through the report file-name rule.
    static QString suggestedFileName(const QString& barcode);
    static constexpr double kMinSymbolHeightPt = 8;
};
