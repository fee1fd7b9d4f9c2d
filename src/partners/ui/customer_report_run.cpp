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
    QPointer<QWidget> guard(host);
    const auto tell = [&](const QString& message) {
        if (failure) {
            failure(message);
        } else if (guard) {
            SnackBar::show(guard, message, SnackBar::Kind::Error);
        }
    };
    for (;;) {
        if (!guard || !guard->isVisible()) {
            return;
        }
        const std::optional<Period> period = ask(guard);
        if (!period || !guard) {
            return;
        }
        std::function<QByteArray()> build;
        try {
            build = read(*period);
        } catch (const std::exception& e) {
            qWarning().noquote() << "customer report:" << title << UserErrorText::printable(e);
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
            qWarning().noquote() << "customer report PDF:" << title << UserErrorText::printable(e);
            tell(L::customerReportPdfFailed(UserErrorText::of(e)));
            return;
        }
        if (!guard) {
            return;
        }
        ++_previews;
        const bool back = PartnerVoucherPrinter::preview(guard, pdf, fileName, title, backToDate);
        if (!back || !backToDate) {
            return;
        }
    }
}
