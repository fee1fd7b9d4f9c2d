#pragma once

#include "foundation/document_side.h"
#include "invoicing/editor_money_format.h"

#include <QWidget>

class InvoiceLineBook;
class InvoiceLinesDelegate;
class InvoiceLinesTableModel;
class QLabel;
class QPushButton;
class QTableView;

// The lines of the invoice on the wide layout: a title strip (with the
// button that brings the browse panel back) over the lines table, and the
// empty hint lying over the table while there are no lines. Edits made in
// the table's cells are reported, row by row, for the editor to apply.
class InvoiceLinesPanel : public QWidget {
    Q_OBJECT
public:
    // The row height of the lines table, on normal and dense layouts.
    static constexpr int kRowHeight = 51;
    static constexpr int kDenseRowHeight = 48;
    // Below this the table keeps its width and scrolls sideways.
    static constexpr int kMinTableWidth = 760;

    struct Look {
        DocumentSide side = DocumentSide::Sale;
        bool priceEditable = true;
        int priceDigits = 2;
        EditorMoneyFormat money;
    };

    InvoiceLinesPanel(const InvoiceLineBook& book, const Look& look, QWidget* parent = nullptr);

    QTableView* table() const { return _table; }
    InvoiceLinesTableModel* model() const { return _model; }
    void setShowBrowseButtonVisible(bool visible);
    void setEmptyText(const QString& text);
    void setEmptyHintVisible(bool visible);
    // Row heights, header height, column widths and fonts of the layout.
    void applyDense(bool dense);
    // Brings the row into view near the bottom, with a short animation.
    void scrollToRow(int row);
    // The panel's width that shows the whole table (its least width, the
    // vertical scroll bar and the frame) without scrolling sideways.
    int fullTableWidth() const;

Q_SIGNALS:
    void showBrowseRequested();
    void commitRequested(int row, int column, const QString& text);
    void stepRequested(int row, int column, int direction, const QString& typedText);
    void deleteRequested(int row);
    void unitRequested(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The product column fills the table's room, or keeps the table at its
    // least width (scrolling sideways) when the room is narrower.
    void fitProductColumn();

    bool _dense = false;
    QPushButton* _showBrowseButton = nullptr;
    QWidget* _emptyPage = nullptr;
    QLabel* _emptyText = nullptr;
    QTableView* _table = nullptr;
    InvoiceLinesTableModel* _model = nullptr;
    InvoiceLinesDelegate* _delegate = nullptr;
};
