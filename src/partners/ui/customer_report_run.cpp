/*
 * Carries a report through its question, reading, build and preview by callbacks instead of a
 * blocking loop. run() puts a copy of itself in a shared pointer that the callbacks hold, so the
 * caller's object may go away meanwhile. askFrom() leads to show(), and show() can lead back to
 * askFrom(). The host is watched through a QPointer and checked again after the steps during which
 * it may be destroyed.
 */
#include "partners/ui/customer_report_run.h"

#include "l10n/app_localizations.h"
#include "partners/ui/partner_voucher_printer.h"
#include "storage/user_error_text.h"
#include "ui_kit/snack_bar.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

using L = AppLocalizations;

void CustomerReportRun::run(QWidget* host) {
    // The steps run after this returns: they hold their own copy.
    askFrom(std::make_shared<const CustomerReportRun>(*this), host);
}

void CustomerReportRun::askFrom(std::shared_ptr<const CustomerReportRun> run, QWidget* host) {
    if (!host || !host->isVisible()) {
        return;
    }
    QPointer<QWidget> guard(host);
    run->ask(host, [run, guard](const Period& period) {
        if (guard) {
            show(run, guard, period);
        }
    });
}

void CustomerReportRun::show(std::shared_ptr<const CustomerReportRun> run, QWidget* host, const Period& period) {
    QPointer<QWidget> guard(host);
    // The run's own handler is called even if the host is gone; the snack bar needs a living host.
    const auto tell = [&](const QString& message) {
        if (run->failure) {
            run->failure(message);
        } else if (guard) {
            SnackBar::show(guard, message, SnackBar::Kind::Error);
        }
    };
    std::function<QByteArray()> build;
    try {
        build = run->read(period);
    } catch (const std::exception& e) {
        qWarning().noquote() << "customer report:" << run->title << UserErrorText::printable(e);
        tell(L::receivablesLoadFailed(UserErrorText::of(e)));
        return;
    }
    if (!guard) {
        return;
    }
    QByteArray pdf;
    try {
        pdf = build();
    } catch (const std::exception& e) {
        qWarning().noquote() << "customer report PDF:" << run->title << UserErrorText::printable(e);
        tell(L::customerReportPdfFailed(UserErrorText::of(e)));
        return;
    }
    if (!guard) {
        return;
    }
    // The run is const here, but the counter sits behind a shared pointer, so the object the
    // caller kept sees the new count too.
    ++*run->_previews;
    PartnerVoucherPrinter::preview(guard, pdf, run->fileName, run->title, run->backToDate,
                                   [run, guard](bool back) {
                                       if (back && run->backToDate && guard) {
                                           askFrom(run, guard);
                                       }
                                   });
}
