#pragma once

#include "printing/report_row.h"
#include "reports/report_rows.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

// The search inside a report's rows: a row is kept when any of its values,
// written as its cell shows it and lower-cased, holds the trimmed,
// lower-cased text. A short list is searched at once; a long one on a
// worker, the newest text only: a search that a later text replaced stops
// and its answer is dropped. Typing on narrows what the last answer kept.
class ReportRowSearch : public QObject {
    Q_OBJECT
public:
    // Up to this many rows a search runs at once on the calling thread.
    static constexpr qsizetype kSearchedAtOnce = 2000;

    explicit ReportRowSearch(ReportRows rows, QObject* parent = nullptr);
    ~ReportRowSearch() override;

    static QString needleOf(const QString& text);
    static bool matches(const ReportRow& row, const QString& needle);
    // The places of the rows that match, in order, among the given ones
    // (none: every row); none when `stop` was raised meanwhile.
    static std::optional<QList<int>> placesOf(const ReportRows& rows, const QString& needle,
                                              const std::optional<QList<int>>& among, const std::atomic_bool* stop);

    // Searches for the text; `shown` tells once its answer is in.
    void search(const QString& text);
    // Whether the answer for the newest text is in.
    bool settled() const { return _pending.isNull(); }
    // The needle of the answer shown, and its places (none: every row).
    const QString& shownNeedle() const { return _shownNeedle; }
    const std::optional<QList<int>>& shownPlaces() const { return _shownPlaces; }
    // The rows the text keeps, in order, whether its answer is in or not.
    QList<ReportRow> rowsFor(const QString& text) const;

Q_SIGNALS:
    void shown();

private:
    void show(const QString& needle, std::optional<QList<int>> places);

    ReportRows _rows;
    QString _shownNeedle;
    std::optional<QList<int>> _shownPlaces;
    // The needle being searched on a worker (null: none).
    QString _pending;
    std::shared_ptr<std::atomic_bool> _stop;
    qint64 _latest = 0;
};
