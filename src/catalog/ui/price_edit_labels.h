#pragma once

#include <QString>

class QLabel;
class QWidget;

// The labels of the bulk price editor: each reads from the start side of
// the interface language, whatever its content (a barcode or an Arabic name
// in the English interface).
class PriceEditLabels {
public:
    static void alignStart(QLabel* label);
    static QLabel* bold(const QString& text, QWidget* parent);
    // Smaller and in the catalogue's grey: captions and barcodes.
    static QLabel* smallGrey(const QString& text, QWidget* parent);
};
