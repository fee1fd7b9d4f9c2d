#pragma once

#include "catalog/product_row.h"
#include "foundation/document_side.h"
#include "invoicing/editor_money_format.h"
#include "invoicing/invoice_line_change.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class EditorProductRowStore;
class InvoiceLineBook;
class InvoiceLineCardsArea;
class InvoiceLinesPanel;
class QTimer;
class QWidget;
struct InvoiceEditorConfig;

// The lines of the invoice being edited: the lines table of the wide
// layout and the line cards of a compact window, what they show (products,
// units, quantities, prices, line totals, the empty hint, the line just
// added lit for a moment), a product put on the invoice at once or through
// the add-line dialog, and the edits of a line's quantity, price and sale
// unit. Each change of the lines is reported for the editor to show its
// figures and keep its draft; a refusal of the line rules is reported for
// the editor to explain.
class InvoiceEditorLinesArea : public QObject {
    Q_OBJECT
public:
    static constexpr int kHighlightMs = 1600;

    // The page holds the table, the cards and the dialogs. The sale units
    // reader fills a product's sale units before they are offered.
    InvoiceEditorLinesArea(InvoiceLineBook& book, EditorProductRowStore& rows, const InvoiceEditorConfig& config,
                           EditorMoneyFormat money, std::function<void(ProductRow&)> readSaleUnits, QWidget* page);

    InvoiceLinesPanel* panel() const { return _panel; }
    InvoiceLineCardsArea* cards() const { return _cards; }

    // The window is compact: the cards show the lines, nothing is lit.
    void setCompact(bool compact) { _compact = compact; }
    void applyDense(bool dense);

    // One entry unit of the product, as given (its stock and sale units
    // already as the add takes them); false when a rule refused it.
    bool addQuick(const ProductRow& row);
    // The add-line dialog: the unit, the quantity and the price; the line
    // is added or merged once the dialog was accepted.
    void addWithDialog(const ProductRow& row);

    void applyQuantityText(int index, const QString& text);
    void applyPriceText(int index, const QString& text);
    void step(int index, bool price, int direction, const QString& typedText = {});
    void remove(int index);
    void editSaleUnit(int index);

    // Shows the lines again: the table, its empty hint (with the text
    // given) and, on a compact window, the cards.
    void show(const QString& emptyText);
    void refreshCards();

    int highlightedLine() const { return _highlightedLine; }
    void clearHighlight();

Q_SIGNALS:
    // The lines changed; only the table's changed row was brought up to
    // date when shown in place, else the lines are to be shown again.
    void linesChanged(bool shownInPlace);
    // Nothing changed, but the lines are to be shown again.
    void linesStale();
    // A line rule refused the change (at a quick add, or anywhere else).
    void refused(const LineChangeResult& result, bool quickAdd);
    void noticeRequested(const QString& message);
    void showBrowseRequested();

private:
    void connectViews();
    void addFromDialog(const ProductRow& row, const QString& choice, const QString& quantityText,
                       const QString& priceText);
    void afterLineAdded(const LineChangeResult& result, const QString& productId);
    void afterEdit(const LineChangeResult& result);
    void markLineAdded(int index);
    void scrollToHighlightedLine();
    bool priceEditable() const;
    DocumentSide side() const;

    InvoiceLineBook& _book;
    EditorProductRowStore& _rows;
    const InvoiceEditorConfig& _config;
    EditorMoneyFormat _money;
    std::function<void(ProductRow&)> _readSaleUnits;
    QWidget* _page = nullptr;
    bool _compact = false;
    int _highlightedLine = -1;
    InvoiceLinesPanel* _panel = nullptr;
    InvoiceLineCardsArea* _cards = nullptr;
    QTimer* _highlightTimer = nullptr;
    QPointer<QDialog> _unitDialog;
};
