#pragma once

#include "domain/session_read_copy.h"
#include "reports/query_report_spec.h"
#include "reports/ui/query_report_spec_builder.h"
#include "ui_kit/figure_columns.h"

#include <QString>
#include <functional>
#include <optional>

class AccountingService;
class QWidget;

// Reads a table report and builds its rows. In the program this runs on a
// worker, on a read-only connection kept open between reads (its schema
// parsed once, the pages it read kept for the next title, which mostly
// reads the same tables, while nothing was committed since) and a copy of the
// working session (SessionReadCopy), while a progress window with a cancel button
// shows over the caller once the read takes a while; the interface thread
// only gets the finished spec, its table's columns measured. A store no second connection can see (in
// memory) is read on the caller's thread, on a later turn of its loop.
class TableSpecReading {
public:
    using Make = QueryReportSpecBuilder::Make;

    // What a read gave: the report, or the notice it answers with,
    // or the sentence of a failure (already in the user's words).
    struct Read {
        std::optional<QueryReportSpec> spec;
        std::optional<QString> notice;
        QString failure;
        // The widest text of each column of the report's table, measured on
        // the worker that made it (none when read on the caller's thread).
        std::optional<FigureColumns::Measured> measured;
    };
    using Done = std::function<void(Read& read)>;

    // Whether the service's store is read on a worker.
    static bool offThread(AccountingService& service);

    // The read on this thread, through the given services.
    static Read now(AccountingService& service, ReportId report, const Make& make);

    // The read as the worker makes it, on the caller's thread: on the kept
    // read-only connection of the table reports (its page cache kCacheKiB,
    // its pages kept for the next read) through a copy of the session taken.
    // A connection that cannot be opened gives its failure in the user's
    // words.
    static Read onKeptConnection(const SessionReadCopy::Taken& taken, const QString& path, ReportId report,
                                 const Make& make);

    // The right to view reports is checked first: a refusal throws the
    // ServiceException whose message the caller shows, and nothing is read.
    // Then done gets what was read on the caller's thread, never when the
    // user cancelled or the caller went meanwhile. Texts are made in the
    // language of the start; when the interface switched language
    // meanwhile the report is read again in the new one.
    static void start(QWidget* caller, AccountingService& service, ReportId report, Make make, Done done);

    // The progress window's object name (tests find it by it).
    static QString windowName();

    // The page cache of the kept connection while it reads.
    static constexpr int kCacheKiB = 16 * 1024;
};
