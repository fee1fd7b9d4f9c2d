#pragma once

#include <QWidget>

class QBoxLayout;
class QLabel;

// The footer figures of the invoice editor: the number of pieces (all base
// quantities added), the number of lines and the grand total. In a row
// when the window is wide, stacked when it is compact.
class InvoiceFooterSummary : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceFooterSummary(QWidget* parent = nullptr);

    void setFigures(double totalQuantity, int lineCount, const QString& grandTotalText);
    void setCompact(bool compact);
    void setAccent(const QColor& accent);

    QLabel* piecesValue() const { return _pieces; }
    QLabel* productsValue() const { return _products; }
    QLabel* grandTotalValue() const { return _total; }

private:
    QWidget* tile(const QString& caption, QLabel** value);

    QBoxLayout* _layout = nullptr;
    QWidget* _piecesTile = nullptr;
    QWidget* _productsTile = nullptr;
    QWidget* _badge = nullptr;
    QLabel* _pieces = nullptr;
    QLabel* _products = nullptr;
    QLabel* _total = nullptr;
    QLabel* _bar = nullptr;
};
