#pragma once

#include "printing/barcode_label_print_options.h"

#include <QWidget>

// The label dialog's live preview: a white page in the paper's proportions
// on grey, one label on thermal paper or the sheet's grid with the first
// copies filled, and a caption with the paper, labels per page and the page
// count. Its bars only look like a barcode; the printed label carries the
// real symbol.
class BarcodeLabelLivePreview : public QWidget {
    Q_OBJECT
public:
    explicit BarcodeLabelLivePreview(QWidget* parent = nullptr);

    void setContent(const BarcodeLabelPrintOptions& options, const QString& productName, const QString& barcode,
                    const QString& priceText, const QString& storeName);
    QString caption() const;
    QSize minimumSizeHint() const override { return {220, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintLabel(QPainter& p, const QRectF& box, bool compact) const;
    static void paintBars(QPainter& p, const QRectF& box, const QString& barcode);

    BarcodeLabelPrintOptions _options;
    QString _product;
    QString _barcode;
    QString _price;
    QString _store;
};
