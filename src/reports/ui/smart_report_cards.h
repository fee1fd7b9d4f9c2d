#pragma once

#include "printing/report_row.h"
#include "reports/query_report_spec.h"

#include <QAbstractListModel>
#include <QFont>
#include <QListView>
#include <QStyledItemDelegate>
#include <optional>

// The rows of the smart report dialog as cards, painted as they come into
// view: a long report makes no widget per row, and the cards are laid out a
// batch at a time over turns of the event loop. A card: the row's value
// under the first column as its heading (bold, two lines at most), then one
// chip per further column ("label: value"), wrapping, and an accent strip
// along its start edge (the right).
class SmartReportCards : public QListView {
    Q_OBJECT
public:
    SmartReportCards(const QueryReportSpec& spec, bool compact, QWidget* parent = nullptr);

    // Shows the rows at these places of the report's rows, in order (none:
    // every row).
    void showPlaces(std::optional<QList<int>> places);
    int shownCount() const;

    static constexpr int kGap = 8;

private:
    class Model;
    class Delegate;
    Model* _model = nullptr;
};

// The texts and geometry of one card, shared by its height and its paint.
class SmartReportCardLayout {
public:
    SmartReportCardLayout(const QueryReportSpec& spec, bool compact, const QFont& font);

    struct Card {
        QStringList heading;     // its lines, the last elided
        QStringList chips;       // the chips' texts
        QList<QRect> chipRects;  // within the card's content box, from its top
        int height = 0;          // the whole card, its gap excluded
    };
    Card cardOf(const ReportRow& row, int width) const;
    QString headingOf(const ReportRow& row) const;

    const QFont& headingFont() const { return _heading; }
    const QFont& chipFont() const { return _chip; }
    QMargins padding() const { return _padding; }
    int stripWidth() const { return _compact ? 3 : 4; }
    static constexpr int kChipPadX = 8;
    static constexpr int kChipPadY = 3;
    static constexpr int kChipGap = 6;
    static constexpr int kHeadingGap = 6;

private:
    QList<QueryReportColumn> _columns;
    bool _compact;
    QFont _heading;
    QFont _chip;
    QMargins _padding;
};
