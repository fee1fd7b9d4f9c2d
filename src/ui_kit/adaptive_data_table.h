#pragma once

#include "ui_kit/adaptive_table_model.h"
#include "ui_kit/figure_columns.h"

#include <QColor>
#include <QWidget>
#include <optional>

class QStackedLayout;
class QTableView;
class QListView;

// Rows under named columns, shown in the form that suits the window and the
// amount of data: cards on a compact window, a plain two-way scrollable
// table for up to 80 rows, and a table whose rows are built only as they
// come into view (rows of two lines) above that. Columns follow
// FigureColumns: figures, dates and ids as wide as their widest value,
// names wrapped. Every presentation is laid out right to left and opens
// showing its right edge.
class AdaptiveDataTable : public QWidget {
    Q_OBJECT
public:
    enum class Presentation { Empty, Cards, ScrollableTable, VirtualTable };
    static constexpr int kPlainTableMaxRows = 80;
    static constexpr int kRowHeight = 40;
    static constexpr int kVirtualColumnWidth = 128; // the least width of a long table's column
    static constexpr int kCellPadding = 22;

    struct Options {
        AdaptiveTableModel::Formatter formatter;
        std::optional<QString> titleKey;
        QColor headingColor; // none: the theme's tableHeading
        bool ownScroll = false;
        // The columns' widest, measured where the rows were made; the table
        // measures its rows itself when they no longer stand for them.
        std::optional<FigureColumns::Measured> measured;
        // Builds its view on the turn after it was first shown, for the
        // window it shows in (viewBuilt tells): a long list made before it
        // is placed builds no view for a window size it never shows at.
        bool buildWhenShown = false;
    };

    AdaptiveDataTable(QList<AdaptiveTableColumn> columns, QList<AdaptiveTableRow> rows, Options options,
                      QWidget* parent = nullptr);
    AdaptiveDataTable(QList<AdaptiveTableColumn> columns, QList<AdaptiveTableRow> rows, QWidget* parent = nullptr);
    // Rows read in place from what the screen holds, as they come into view.
    AdaptiveDataTable(QList<AdaptiveTableColumn> columns, std::shared_ptr<const AdaptiveTableSource> source,
                      Options options, QWidget* parent = nullptr);
    // Columns from the first row's keys in order, labelled with the keys;
    // the first key heads the cards.
    static AdaptiveDataTable* fromRowMaps(const QList<AdaptiveTableRow>& rows, QWidget* parent = nullptr);

    static Presentation choosePresentation(int rowCount, bool compact);
    Presentation presentation() const { return _presentation; }
    const AdaptiveTableModel* model() const { return _model; }
    QString cardTitleKey() const;
    QWidget* currentView() const { return _view; }

    // Shows a new list of rows in full at the next layout.
    void setRows(QList<AdaptiveTableRow> rows);
    // Chooses the presentation again for the current window size.
    void relayout();

    QSize sizeHint() const override;

Q_SIGNALS:
    void viewBuilt();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildCards();
    QWidget* buildScrollableTable();
    QWidget* buildVirtualTable();
    QString headerStyle() const;
    // The columns' widths for the view about to show the rows.
    QList<int> columnWidths(const QTableView* table, int least) const;

    QList<AdaptiveTableColumn> _columns;
    Options _options;
    AdaptiveTableModel* _model = nullptr;
    Presentation _presentation = Presentation::Empty;
    bool _built = false;
    bool _buildQueued = false;
    QWidget* _view = nullptr;
};
