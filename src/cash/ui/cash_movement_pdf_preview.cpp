/*
 * Turns cash movement rows into a report input, builds the PDF in a background task and hands the
 * bytes to a replaceable output, by default a preview dialog. openCashMovementPdfPreview reads the
 * current month, works out the running balances, then goes through inputFor and show; a caller
 * with its own rows can use those two directly. An exception caught while reading, building or
 * previewing becomes a message in a snack bar.
 */
#include "cash/ui/cash_movement_pdf_preview.h"

#include "cash/cash_book.h"
#include "core/domain_context.h"
#include "cash/cash_service.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_localizations.h"
#include "printing/report_export_helper.h"
#include "printing/ui/report_pdf_preview_dialog.h"
#include "storage/user_error_text.h"
#include "ui_kit/background_task.h"
#include "ui_kit/snack_bar.h"

#include <QPointer>
#include <QWidget>

using L = AppLocalizations;

namespace {
CashMovementPdfPreview::Output cashPdfDefaultOutput() {
    return [](QWidget* parent, const QByteArray& pdf, const QString& fileName, const QString& title) {
        ReportPdfPreviewDialog::preview(parent, pdf, fileName, title);
    };
}

// Carries the outcome from the build to the finishing step. Exceptions are turned into failure
// text, so the finishing step needs to look only at these two fields.
struct CashPdfBuilt {
    QByteArray bytes;
    QString failure;
};
} // namespace

// One output is shared by the whole program and returned by reference, so assigning to it
// redirects later reports until resetOutput puts the preview dialog back.
CashMovementPdfPreview::Output& CashMovementPdfPreview::output() {
    static Output out = cashPdfDefaultOutput();
    return out;
}

void CashMovementPdfPreview::resetOutput() { output() = cashPdfDefaultOutput(); }

QString CashMovementPdfPreview::periodText(const QDate& from, const QDate& to) {
    return from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" — ") + to.toString(QStringLiteral("yyyy-MM-dd"));
}

// balances runs parallel to newestFirst but may be shorter; rows beyond its end get no balance
// instead of a wrong one.
CashMovementReportPdf::Input CashMovementPdfPreview::inputFor(const std::vector<QVariantMap>& newestFirst,
                                                              const std::vector<double>& balances,
                                                              std::optional<double> opening,
                                                              std::optional<double> closing, const QString& period,
                                                              const FinanceMoneyFormat& money,
                                                              const QString& storeName, const QStringList& storeLines) {
    CashMovementReportPdf::Input in;
    const bool english = L::isEnglish();
    // The rows come newest first, so the cap drops the oldest. With a cap of 800, 1000 rows keep
    // 800, set cut and still report a periodTotal of 1000.
    const size_t kept = std::min(newestFirst.size(), size_t(CashMovementReportPdf::kMaxRows));
    in.storedRows.assign(newestFirst.begin(), newestFirst.begin() + qsizetype(kept));
    std::vector<std::optional<double>> keptBalances;
    for (size_t i = 0; i < kept; ++i) {
        keptBalances.push_back(i < balances.size() ? std::optional<double>(balances[i]) : std::nullopt);
    }
    in.reportRows = CashMovementReportPdf::reportRowsFor(in.storedRows, keptBalances, english);
    in.cut = newestFirst.size() > kept;
    in.periodTotal = qint64(newestFirst.size());
    in.opening = opening;
    in.closing = closing;
    in.english = english;
    // The formatter is captured by value, so the input stays usable after the caller's money
    // object is gone.
    in.money = [money](double v) { return money.format(v); };
    in.emptyText = L::cashBoxNoData();
    in.periodText = period;
    in.storeName = storeName;
    in.storeLines = storeLines;
    in.issuedAt = LocalTimestamp::currentDateTime();
    return in;
}

bool CashMovementPdfPreview::show(QWidget* parent, const CashMovementReportPdf::Input& input) {
    if (!parent || !parent->isVisible()) {
        return false; // the screen closed meanwhile: nothing opens
    }
    try {
        // The fonts are registered here once, before the worker lays out.
        ReportExportHelper::pdfExportFonts();
    } catch (const std::exception& e) {
        SnackBar::show(parent, CashMovementReportPdf::errorMessage(UserErrorText::of(e), L::isEnglish()),
                       SnackBar::Kind::Error);
        return false;
    }
    BackgroundTask::Window window;
    window.label = L::cashReportBuilding();
    window.cancelText = L::cancel();
    window.objectName = QStringLiteral("cashReportProgress");
    // A build that ends within 400 ms shows no progress window.
    window.showAfterMs = 400;
    // Becomes null if the parent is destroyed during the build, which the finishing step checks
    // before using it.
    QPointer<QWidget> host(parent);
    // The first function builds from its own copy of input, and the second receives the result to
    // show it.
    BackgroundTask::start<CashPdfBuilt>(
        parent, window,
        [input](const BackgroundTask::Control&) {
            CashPdfBuilt out;
            try {
                out.bytes = CashMovementReportPdf::build(input);
            } catch (const std::exception& e) {
                // The writer's page-limit word is kept so the user reads why.
                out.failure = CashMovementReportPdf::failureText(e);
            } catch (...) {
                // Any non-empty text will do here: it sends the finishing step down the error path
                // although the exception gave no message.
                out.failure = QStringLiteral("?");
            }
            return out;
        },
        [host](CashPdfBuilt& built) {
            if (!host || !host->isVisible()) {
                return; // the screen was hidden meanwhile: nothing opens
            }
            // Empty bytes count as a failure even when no failure text was set.
            if (!built.failure.isEmpty() || built.bytes.isEmpty()) {
                SnackBar::show(host, CashMovementReportPdf::errorMessage(built.failure, L::isEnglish()),
                               SnackBar::Kind::Error);
                return;
            }
            try {
                output()(host, built.bytes, CashMovementReportPdf::fileName(LocalTimestamp::currentDateTime()),
                         L::cashReportPreviewTitle());
            } catch (const std::exception& e) {
                // Checked again because the parent may have been destroyed while the output ran.
                if (host) {
                    SnackBar::show(host, CashMovementReportPdf::errorMessage(UserErrorText::of(e), L::isEnglish()),
                                   SnackBar::Kind::Error);
                }
            }
        });
    // True means only that the build was started; a later failure is told in the snack bar, not to
    // the caller.
    return true;
}

bool CashMovementPdfPreview::openCashMovementPdfPreview(AccountingService& service, QWidget* parent,
                                                        const FinanceMoneyFormat& money, const QString& storeName,
                                                        const QStringList& storeLines) {
    // The period runs from the first of the month to today: on the 15th it covers days 1 to 15.
    const QDate today = LocalTimestamp::currentDateTime().date();
    const QDate from(today.year(), today.month(), 1);
    CashMovementReportPdf::Input input;
    try {
        CashBook& book = service.cash().book();
        // The balance before the first day is where the running balances start, so it must belong
        // to the same from day as the rows.
        const double opening = book.cashBalanceBefore(from);
        const AppUserSession session = service.context().requireSession();
        const auto rows = CashMovementRow::toMaps(book.cashMovementBetween(from, today),
                                                  session.organizationId, session.branchId);
        const auto walked = CashMovementReportPdf::withRunningBalances(rows, opening);
        std::vector<double> balances;
        balances.reserve(walked.size());
        for (const auto& w : walked) {
            balances.push_back(w.second);
        }
        // The first balance is the one after the newest movement. From an opening of 100, 50 in
        // and then 30 out give 120, 150 and a closing of 120; with no movements the closing equals
        // the opening.
        const double closing = balances.empty() ? opening : balances.front();
        input = inputFor(rows, balances, opening, closing, periodText(from, today), money, storeName, storeLines);
    } catch (const std::exception& e) {
        // A failed read ends here, before any build is started.
        SnackBar::show(parent, CashMovementReportPdf::errorMessage(UserErrorText::of(e), L::isEnglish()),
                       SnackBar::Kind::Error);
        return false;
    }
    return show(parent, input);
}
