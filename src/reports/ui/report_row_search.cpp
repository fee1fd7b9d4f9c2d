#include "reports/ui/report_row_search.h"

#include "l10n/app_locale_state.h"
#include "reports/query_report_formatters.h"
#include "ui_kit/background_task.h"

#include <QPointer>

ReportRowSearch::ReportRowSearch(ReportRows rows, QObject* parent) : QObject(parent), _rows(std::move(rows)) {}

ReportRowSearch::~ReportRowSearch() {
    if (_stop) {
        _stop->store(true);
    }
}

QString ReportRowSearch::needleOf(const QString& text) { return text.trimmed().toLower(); }

bool ReportRowSearch::matches(const ReportRow& row, const QString& needle) {
    for (const auto& [key, value] : row) {
        if (QueryReportFormatters::formatCell(value).toLower().contains(needle)) {
            return true;
        }
    }
    return false;
}

std::optional<QList<int>> ReportRowSearch::placesOf(const ReportRows& rows, const QString& needle,
                                                    const std::optional<QList<int>>& among,
                                                    const std::atomic_bool* stop) {
    QList<int> out;
    const qsizetype count = among ? among->size() : rows.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (stop && (i & 1023) == 0 && stop->load()) {
            return std::nullopt;
        }
        const int place = among ? among->at(i) : int(i);
        if (matches(rows.at(place), needle)) {
            out.append(place);
        }
    }
    return out;
}

QList<ReportRow> ReportRowSearch::rowsFor(const QString& text) const {
    const QString needle = needleOf(text);
    if (needle.isEmpty()) {
        return _rows.list();
    }
    QList<int> places;
    if (settled() && needle == _shownNeedle && _shownPlaces) {
        places = *_shownPlaces;
    } else {
        places = placesOf(_rows, needle, std::nullopt, nullptr).value_or(QList<int>{});
    }
    QList<ReportRow> out;
    out.reserve(places.size());
    for (int place : places) {
        out.append(_rows.at(place));
    }
    return out;
}

void ReportRowSearch::show(const QString& needle, std::optional<QList<int>> places) {
    _shownNeedle = needle;
    _shownPlaces = std::move(places);
    Q_EMIT shown();
}

void ReportRowSearch::search(const QString& text) {
    const QString needle = needleOf(text);
    // Whatever still runs is for an older text.
    if (_stop) {
        _stop->store(true);
        _stop.reset();
    }
    const qint64 ticket = ++_latest;
    _pending = QString();
    if (needle == _shownNeedle) {
        return;
    }
    if (needle.isEmpty()) {
        show(needle, std::nullopt);
        return;
    }
    // More typed after the shown text: only the rows it kept can match.
    std::optional<QList<int>> among;
    if (!_shownNeedle.isEmpty() && needle.contains(_shownNeedle)) {
        among = _shownPlaces;
    }
    const qsizetype searched = among ? among->size() : _rows.size();
    if (searched <= kSearchedAtOnce) {
        show(needle, placesOf(_rows, needle, among, nullptr));
        return;
    }
    _pending = needle;
    auto stop = std::make_shared<std::atomic_bool>(false);
    _stop = stop;
    const AppLocaleState::Language language = AppLocaleState::instance().language();
    const ReportRows rows = _rows;
    QPointer<ReportRowSearch> self(this);
    BackgroundTask::start<std::optional<QList<int>>>(
        this, {}, [rows, needle, among, stop, language](const BackgroundTask::Control&) {
            const AppLocaleState::PinnedLanguage pinned(language);
            return placesOf(rows, needle, among, stop.get());
        },
        [self, ticket, needle](std::optional<QList<int>>& places) {
            if (!self || ticket != self->_latest || !places) {
                return; // a newer text replaced it
            }
            self->_pending = QString();
            self->_stop.reset();
            self->show(needle, std::move(places));
        });
}
