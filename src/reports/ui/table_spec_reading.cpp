#include "reports/ui/table_spec_reading.h"

#include "domain/accounting_service.h"
#include "domain/session_read_copy.h"
#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"
#include "reports/report_catalogue.h"
#include "reports/reports_service.h"
#include "reports/ui/query_report_result_screen.h"
#include "storage/database_service.h"
#include "storage/kept_read_connections.h"
#include "storage/read_only_connection.h"
#include "storage/user_error_text.h"
#include "ui_kit/background_task.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <QWidget>

bool TableSpecReading::offThread(AccountingService& service) {
    return ReadOnlyConnection::readableElsewhere(service.databaseService().databasePath());
}

QString TableSpecReading::windowName() { return QStringLiteral("tableReportProgress"); }

// A ReportNotice becomes a message for the user without a log entry, while other standard
// exceptions are logged and become a failure. In both cases spec stays unset, because the
// assignment never happens.
TableSpecReading::Read TableSpecReading::now(AccountingService& service, ReportId report, const Make& make) {
    Read read;
    try {
        read.spec = make(service);
    } catch (const ReportNotice& notice) {
        read.notice = notice.message();
    } catch (const std::exception& e) {
        qWarning().noquote() << "report" << ReportCatalogue::titleOf(report) << "failed:" << e.what();
        read.failure = UserErrorText::of(e);
    }
    return read;
}

TableSpecReading::Read TableSpecReading::onKeptConnection(const SessionReadCopy::Taken& taken, const QString& path,
                                                          ReportId report, const Make& make) {
    Read read;
    try {
        // The connection stays open for the next title with its schema
        // parsed (a new one reads the whole schema first) and the pages it
        // read, at most kCacheKiB: a title read again, or one of the same
        // tables, finds them while nothing was committed meanwhile (a
        // commit empties them at the next read). Two reads at once: the
        // second gets one of its own, closed after.
        const QString refused = KeptReadConnections::run(
            path, {QStringLiteral("ruzidov_report_table"), 0}, kCacheKiB,
            [&](QSqlDatabase& db) {
                SessionReadCopy copy(taken, db);
                read = now(copy.service(), report, make);
            },
            KeptReadConnections::Keep::pages);
        if (!refused.isEmpty()) {
            qWarning().noquote() << "report" << ReportCatalogue::titleOf(report) << "could not open:" << refused;
            read = Read{};
            read.failure = UserErrorText::of(DatabaseException(refused));
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "report" << ReportCatalogue::titleOf(report) << "failed:" << e.what();
        read = Read{};
        read.failure = UserErrorText::of(e);
    }
    return read;
}

void TableSpecReading::start(QWidget* caller, AccountingService& service, ReportId report, Make make, Done done) {
    service.reports().requireReportsRight();
    if (!caller) {
        return;
    }
    if (!offThread(service)) {
        QTimer::singleShot(0, caller, [&service, report, make, done] {
            Read read = now(service, report, make);
            done(read);
        });
        return;
    }
    const SessionReadCopy::Taken taken = SessionReadCopy::take(service);
    const AppLocaleState::Language language = AppLocaleState::instance().language();
    const QString path = service.databaseService().databasePath();
    const QFont tableFont = QueryReportResultScreen::tableFont();
    BackgroundTask::Window window = BackgroundTask::Window::reading(windowName());
    // The worker holds only copies: a cancelled read ends on its own
    // connection and what it built is dropped.
    const auto work = [taken, language, path, tableFont, report, make](const BackgroundTask::Control&) {
        const AppLocaleState::PinnedLanguage pinned(language);
        Read read = onKeptConnection(taken, path, report, make);
        if (read.spec && !read.spec->rows.isEmpty()) {
            // A long list's widest texts, found here rather than when its
            // table is first laid out on the interface thread.
            read.measured = QueryReportResultScreen::measuredColumns(*read.spec, tableFont);
        }
        return read;
    };
    QPointer<QWidget> guard(caller);
    AccountingService* accounting = &service;
    const auto finished = [guard, accounting, report, make, done, language](Read& read) {
        if (AppLocaleState::instance().language() != language) {
            // Its texts are those of the language it began in.
            if (!guard) {
                return;
            }
            try {
                start(guard, *accounting, report, make, done);
            } catch (const std::exception& e) {
                Read refused;
                refused.failure = UserErrorText::of(e);
                done(refused);
            }
            return;
        }
        done(read);
    };
    BackgroundTask::Ends ends;
    ends.failed = [done](const QString& message) {
        Read read;
        read.failure = message;
        done(read);
    };
    BackgroundTask::start<Read>(caller, window, work, finished, ends);
}
