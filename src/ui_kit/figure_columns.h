#pragma once

#include <QFont>
#include <QList>
#include <QString>

class QAbstractItemModel;
class QTableView;

// The rule for a table's columns: a column of figures, dates or ids is as
// wide as its widest value (and its heading), never shortened; a column of
// names or sentences shares what is left and wraps its texts.
class FigureColumns {
public:
    // The most a column of names gets before it wraps.
    static constexpr int kNameWidth = 360;

    // A name or a sentence: three words or more. An amount with its
    // currency, a date with its time or an id is one or two.
    static bool isWordy(const QString& text);

    struct Widest {
        int width = 0;      // the widest text's advance, the heading's included
        bool wordy = false; // the column holds names
    };
    // A column's widest display text in that font (a bold form of it, so
    // bold cells fit too). In a long table only the texts within a few
    // characters of the longest are measured.
    static Widest widest(const QAbstractItemModel& model, int column, const QFont& font);

    // Each column's width within a room: figures their widest value plus
    // the padding; names their widest, at most kNameWidth, then the room
    // that is left shared among them. Never under `least`.
    static QList<int> widths(const QAbstractItemModel& model, const QFont& font, int room, int padding, int least);
    // The same from each column's widest, measured before.
    static QList<int> widths(const QList<Widest>& widest, int room, int padding, int least);

    // Every column's widest of a model in a font, measured where the rows
    // were made (a worker: the texts and their advances need no widget),
    // for a table that would otherwise measure a long list on the
    // interface thread when it is laid out. It stands for that table only
    // while its font and row count are the same.
    struct Measured {
        QFont font;
        int rows = -1;
        QList<Widest> columns;
        bool standsFor(const QAbstractItemModel& model, const QFont& shownIn) const;
    };
    static Measured measure(const QAbstractItemModel& model, const QFont& font);

    // How a kept table's rows are as tall: as their wrapped names (every
    // row measured at each fit), or all the header's one height, the names
    // wrapping within it (the columns measured once per list of rows, a
    // resize only sharing the width again).
    enum class Rows { AsTallAsNames, Uniform };
    // Keeps a table so as its rows and its width change.
    static void keepFitted(QTableView* table, int padding = 24, Rows rows = Rows::AsTallAsNames);
    // The widest of the rows a kept table is about to show, measured where
    // they were read: a uniform keeper takes them instead of measuring when
    // they stand for its next rows.
    static void offerMeasured(QTableView* table, Measured measured);
    // How often a uniform keeper measured its rows itself.
    static int measuringsOf(const QTableView* table);
    static void fit(QTableView* table, int padding = 24);
    // The columns' widths from their widest within the viewport's width.
    static void applyWidths(QTableView* table, const QList<Widest>& widest, int padding);
};
