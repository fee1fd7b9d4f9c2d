/*
 * Sizes a table's columns from the texts in its model and keeps them fitted while the table lives.
 * Measuring reads only the model and a font, the width arithmetic works on those measures, and fit
 * applies the result to the header and then to the rows. keepFitted adds a keeper that fits again
 * after model signals and viewport resizes. The model must be set before that call, since the
 * keeper connects to the one it finds then.
 */
#include "ui_kit/figure_columns.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <algorithm>

namespace {
constexpr int kMeasureAll = 400; // rows up to which every text is measured

// Fits its table again when the rows or the viewport's width change.
class FigureColumnsKeeper : public QObject {
public:
    FigureColumnsKeeper(QTableView* table, int padding) : QObject(table), _table(table), _padding(padding) {
        table->viewport()->installEventFilter(this);
        watch(table->model());
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _table->viewport() && event->type() == QEvent::Resize) {
            refit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watch(QAbstractItemModel* model) {
        if (!model) {
            return;
        }
        connect(model, &QAbstractItemModel::modelReset, this, &FigureColumnsKeeper::refit);
        connect(model, &QAbstractItemModel::layoutChanged, this, &FigureColumnsKeeper::refit);
        connect(model, &QAbstractItemModel::rowsInserted, this, &FigureColumnsKeeper::refit);
        connect(model, &QAbstractItemModel::dataChanged, this, &FigureColumnsKeeper::refit);
        refit();
    }
    void refit() {
        // A hidden table is left alone, so model changes behind another screen cost no measuring.
        if (_table && _table->isVisible()) {
            FigureColumns::fit(_table, _padding);
        }
    }

    QPointer<QTableView> _table;
    int _padding;
};
} // namespace

bool FigureColumns::isWordy(const QString& text) { return text.count(QLatin1Char(' ')) >= 2; }

FigureColumns::Widest FigureColumns::widest(const QAbstractItemModel& model, int column, const QFont& font) {
    QFont bold = font;
    if (bold.weight() < QFont::Bold) {
        bold.setWeight(QFont::Bold);
    }
    const QFontMetrics fm(bold);
    const int rows = model.rowCount();
    Widest w;
    w.width = fm.horizontalAdvance(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    int longest = 0;
    if (rows > kMeasureAll) {
        // This pass only counts characters, which is cheap beside measuring advances. With a
        // longest text of 20 characters, the next pass measures texts of 16 or more and skips
        // those of 15 (15 + 4 < 20). In a short table longest stays 0 and nothing is skipped.
        for (int r = 0; r < rows; ++r) {
            longest = std::max(longest, int(model.index(r, column).data().toString().size()));
        }
    }
    for (int r = 0; r < rows; ++r) {
        const QString text = model.index(r, column).data().toString();
        if (text.size() + 4 < longest) {
            continue;
        }
        w.width = std::max(w.width, fm.horizontalAdvance(text));
        w.wordy = w.wordy || isWordy(text);
    }
    return w;
}

QList<int> FigureColumns::widths(const QAbstractItemModel& model, const QFont& font, int room, int padding, int least) {
    return widths(measure(model, font).columns, room, padding, least);
}

FigureColumns::Measured FigureColumns::measure(const QAbstractItemModel& model, const QFont& font) {
    Measured out;
    out.font = font;
    out.rows = model.rowCount();
    for (int c = 0; c < model.columnCount(); ++c) {
        out.columns << widest(model, c, font);
    }
    return out;
}

bool FigureColumns::Measured::standsFor(const QAbstractItemModel& model, const QFont& shownIn) const {
    // Only the counts and the font are compared, not the texts. rows starts at -1, so an unfilled
    // Measured matches no table.
    return rows == model.rowCount() && columns.size() == model.columnCount() && font == shownIn;
}

QList<int> FigureColumns::widths(const QList<Widest>& widest, int room, int padding, int least) {
    const int columns = int(widest.size());
    QList<int> out(columns, least);
    QList<int> names;
    int used = 0;
    for (int c = 0; c < columns; ++c) {
        const Widest& w = widest[c];
        const int needs = w.width + padding;
        // With padding 24, a figure 76 wide gets 100 and a name 500 wide gets min(524, 360) = 360;
        // least wins over both.
        out[c] = std::max(least, w.wordy ? std::min(needs, kNameWidth) : needs);
        if (w.wordy) {
            names << c;
        }
        used += out[c];
    }
    // Names take the room the figures leave, in equal shares.
    if (!names.isEmpty() && used < room) {
        // Two names in a room of 1001 with 820 used share 181: the first gets 91, odd pixel
        // included, the second 90.
        const int spare = room - used;
        for (int k = 0; k < names.size(); ++k) {
            out[names[k]] += spare / int(names.size()) + (k == 0 ? spare % int(names.size()) : 0);
        }
    }
    return out;
}

void FigureColumns::fit(QTableView* table, int padding) {
    const QAbstractItemModel* model = table->model();
    if (!model) {
        return;
    }
    QHeaderView* header = table->horizontalHeader();
    // Interactive mode lets resizeSection decide; under Stretch or ResizeToContents the header
    // would set the widths itself.
    header->setSectionResizeMode(QHeaderView::Interactive);
    const QList<int> w = widths(*model, table->font(), table->viewport()->width(), padding, header->minimumSectionSize());
    for (int c = 0; c < w.size(); ++c) {
        if (header->sectionSize(c) != w[c]) {
            header->resizeSection(c, w[c]);
        }
    }
    table->setWordWrap(true);
    // Row heights come last, because the wrapped lines depend on the final column widths.
    table->resizeRowsToContents();
}

void FigureColumns::keepFitted(QTableView* table, int padding) {
    table->horizontalHeader()->setStretchLastSection(true);
    new FigureColumnsKeeper(table, padding);
}
