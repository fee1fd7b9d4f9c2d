/*
 * Sizes the columns of a table from the widest text in each and shares what room is left among the
 * columns that hold names. Measuring walks the model and yields one width and a wordy flag per
 * column; a separate step turns these into pixel widths for the viewport. A keeper object owned by
 * the table repeats the fitting on model signals and viewport resizes. For uniform rows it holds
 * on to the measurement, so a resize repeats only the sharing; a measurement made elsewhere can be
 * handed to it beforehand.
 */
#include "ui_kit/figure_columns.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <algorithm>
#include <optional>

namespace {
constexpr int kMeasureAll = 400; // rows up to which every text is measured

// Fits its table again when the rows or the viewport's width change. With
// uniform rows the columns' widest are measured once per list of rows (or
// taken as measured where the rows were read) and a resize only shares the
// width again; the rows keep the header's one height.
class FigureColumnsKeeper : public QObject {
public:
    FigureColumnsKeeper(QTableView* table, int padding, FigureColumns::Rows rows)
        : QObject(table), _table(table), _padding(padding), _rows(rows) {
        setObjectName(keeperName());
        table->viewport()->installEventFilter(this);
        if (rows == FigureColumns::Rows::Uniform) {
            table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            table->setWordWrap(true);
        }
        // The table needs its model by now: the signals are connected only here, to the model it
        // has at this moment.
        watch(table->model());
    }

    static QString keeperName() { return QStringLiteral("figureColumnsKeeper"); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _table->viewport() && event->type() == QEvent::Resize) {
            refit();
        }
        return QObject::eventFilter(watched, event);
    }

    // Does not fit by itself: the offer waits for the next refit of a visible table. It outlasts a
    // model reset, because rowsChanged clears only the cached widths, so it can be made just
    // before the new rows arrive.
    void offer(FigureColumns::Measured measured) {
        _offered = std::move(measured);
        _widest.reset();
    }
    int measurings() const { return _measurings; }

private:
    void watch(QAbstractItemModel* model) {
        if (!model) {
            return;
        }
        connect(model, &QAbstractItemModel::modelReset, this, &FigureColumnsKeeper::rowsChanged);
        connect(model, &QAbstractItemModel::layoutChanged, this, &FigureColumnsKeeper::rowsChanged);
        connect(model, &QAbstractItemModel::rowsInserted, this, &FigureColumnsKeeper::rowsChanged);
        connect(model, &QAbstractItemModel::dataChanged, this, &FigureColumnsKeeper::rowsChanged);
        refit();
    }
    void rowsChanged() {
        _widest.reset();
        refit();
    }
    void refit() {
        // A hidden table is skipped with its cache and offer untouched; the viewport's resize once
        // it is visible leads back here.
        if (!_table || !_table->isVisible()) {
            return;
        }
        // These rows depend on the column widths for their height, so everything is measured anew
        // and neither the cache nor an offer is used.
        if (_rows == FigureColumns::Rows::AsTallAsNames) {
            FigureColumns::fit(_table, _padding);
            return;
        }
        const QAbstractItemModel* model = _table->model();
        if (!model) {
            return;
        }
        if (!_widest) {
            if (_offered && _offered->standsFor(*model, _table->font())) {
                _widest = _offered->columns;
            } else {
                _widest = FigureColumns::measure(*model, _table->font()).columns;
                ++_measurings;
            }
            // An offer is tried once and discarded even when it did not match, so it cannot be
            // taken for later rows.
            _offered.reset();
        }
        FigureColumns::applyWidths(_table, *_widest, _padding);
    }

    QPointer<QTableView> _table;
    int _padding;
    FigureColumns::Rows _rows;
    std::optional<FigureColumns::Measured> _offered;
    std::optional<QList<FigureColumns::Widest>> _widest;
    int _measurings = 0;
};

// The keeper declares no meta-object of its own, so it is found by its object name and cast; no
// other direct child of the table may bear that name.
FigureColumnsKeeper* keeperOf(const QTableView* table) {
    return static_cast<FigureColumnsKeeper*>(
        table->findChild<QObject*>(FigureColumnsKeeper::keeperName(), Qt::FindDirectChildrenOnly));
}
} // namespace

// Two spaces make a text wordy: "2026-12-17 20:11" has one and counts as a figure, while a name of
// three words counts as wordy.
bool FigureColumns::isWordy(const QString& text) { return text.count(QLatin1Char(' ')) >= 2; }

FigureColumns::Widest FigureColumns::widest(const QAbstractItemModel& model, int column, const QFont& font) {
    QFont bold = font;
    // Widths are taken in bold at least, so that bold text fits too; a heavier font keeps its
    // weight.
    if (bold.weight() < QFont::Bold) {
        bold.setWeight(QFont::Bold);
    }
    const QFontMetrics fm(bold);
    const int rows = model.rowCount();
    Widest w;
    w.width = fm.horizontalAdvance(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    int longest = 0;
    if (rows > kMeasureAll) {
        for (int r = 0; r < rows; ++r) {
            longest = std::max(longest, int(model.index(r, column).data().toString().size()));
        }
    }
    for (int r = 0; r < rows; ++r) {
        const QString text = model.index(r, column).data().toString();
        // In a long list only texts within four characters of the longest are measured: with a
        // longest of 20, one of 16 is measured and one of 15 is not. The wordy flag rests on the
        // same texts. In a short list longest stays 0 and nothing is skipped.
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

// Compares the counts and the font but not the texts, so the caller must offer a measurement of
// the very rows the model shows.
bool FigureColumns::Measured::standsFor(const QAbstractItemModel& model, const QFont& shownIn) const {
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
        // Only wordy columns are capped, since names can wrap; figures get their full width even
        // when the total exceeds the room. The least width is applied last and wins over the cap.
        out[c] = std::max(least, w.wordy ? std::min(needs, kNameWidth) : needs);
        if (w.wordy) {
            names << c;
        }
        used += out[c];
    }
    // Names take the room the figures leave, in equal shares.
    if (!names.isEmpty() && used < room) {
        const int spare = room - used;
        for (int k = 0; k < names.size(); ++k) {
            // The first name column also takes the remainder, so no pixel is lost: 100 spare over
            // three names gives 34, 33 and 33.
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
    applyWidths(table, measure(*model, table->font()).columns, padding);
    table->setWordWrap(true);
    // Comes after the widths and the wrapping, because the row heights follow from both.
    table->resizeRowsToContents();
}

void FigureColumns::applyWidths(QTableView* table, const QList<Widest>& widest, int padding) {
    QHeaderView* header = table->horizontalHeader();
    if (header->count() == 0 || header->sectionResizeMode(0) != QHeaderView::Interactive) {
        header->setSectionResizeMode(QHeaderView::Interactive);
    }
    const QList<int> w = widths(widest, table->viewport()->width(), padding, header->minimumSectionSize());
    for (int c = 0; c < w.size() && c < header->count(); ++c) {
        if (header->sectionSize(c) != w[c]) {
            header->resizeSection(c, w[c]);
        }
    }
}

void FigureColumns::keepFitted(QTableView* table, int padding, Rows rows) {
    table->horizontalHeader()->setStretchLastSection(true);
    new FigureColumnsKeeper(table, padding, rows);
}

void FigureColumns::offerMeasured(QTableView* table, Measured measured) {
    if (FigureColumnsKeeper* keeper = keeperOf(table)) {
        keeper->offer(std::move(measured));
    }
}

int FigureColumns::measuringsOf(const QTableView* table) {
    const FigureColumnsKeeper* keeper = keeperOf(table);
    return keeper ? keeper->measurings() : 0;
}
