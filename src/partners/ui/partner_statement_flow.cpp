/*
 * Takes a partner from a setup choice to a PDF preview of its statement. The customer and supplier
 * entry points obtain the choice, either from the setup dialog or from a handler installed in its
 * place, and pass it on to a preview step. Both preview steps go through one helper that shows a
 * progress notice, builds the bytes on a later timer turn and then presents them or reports the
 * failure. Since the entry points return before any of this happens, the callbacks hold copies of
 * their data and a guarded pointer to the parent widget.
 */
#include "partners/ui/partner_statement_flow.h"

#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "partners/partner_statement_pdf.h"
#include "partners/ui/partner_module_context.h"
#include "partners/ui/partner_voucher_printer.h"
#include "printing/report_export_helper.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

using L = AppLocalizations;

namespace {
// One handler is shared by the whole program. While it is empty the real setup dialog is shown, so
// installing an empty one brings the dialog back.
PartnerStatementFlow::SetupHandler& setupHandler() {
    static PartnerStatementFlow::SetupHandler handler;
    return handler;
}

// A modal card with a turning ring and the text, which neither a click
// outside nor Escape closes; owned by its parent until closed.
QDialog* openProgressNotice(QWidget* parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* dialog = new QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setObjectName(QStringLiteral("statementProgressNotice"));
    // Modality takes effect when a window is shown, so it has to be set before show().
    dialog->setModal(true);
    UiStyleTokens::rtlArabicShell(dialog);
    auto* v = new QVBoxLayout(dialog);
    auto* card = new QFrame(dialog);
    card->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 12px; }")
                            .arg(AppDesign::css(colors.surfaceCard)));
    auto* c = new QVBoxLayout(card);
    auto* ring = new ProgressRing(card);
    c->addWidget(ring, 0, Qt::AlignHCenter);
    auto* text = new QLabel(L::stmtPreparing(), card);
    text->setStyleSheet(QStringLiteral("font-weight: 600;"));
    c->addWidget(text, 0, Qt::AlignHCenter);
    v->addWidget(card);
    // Escape would reject the dialog: swallow it.
    QObject::connect(dialog, &QDialog::rejected, dialog, [dialog] { dialog->show(); });
    // show() returns at once, unlike exec(), which lets the timer in buildBehindNotice() fire from
    // the loop that is already running.
    dialog->show();
    return dialog;
}

// Does nothing when the notice is already gone, for example deleted together with its parent.
void closeProgressNotice(const QPointer<QDialog>& notice) {
    if (notice) {
        // Must come before the notice is hidden: while connected, a rejection would show it again.
        QObject::disconnect(notice, &QDialog::rejected, nullptr, nullptr);
        notice->hide();
        // Deletion waits for the event loop, so events still queued for the notice do not meet a
        // dead object.
        notice->deleteLater();
    }
}

// The notice shows first; the statement is built on a later turn of the
// parent's own event loop (none is spun here, so nothing else runs inside
// the caller's frame), then the notice closes and the bytes are shown. A
// parent closed meanwhile builds and shows nothing.
void buildBehindNotice(QWidget* parent, std::function<QByteArray()> build,
                       std::function<void(QWidget* host, const QByteArray& pdf)> present,
                       std::function<QString(const QString& why)> failureText) {
    if (!parent) {
        return;
    }
    // Guards the parent across the build. The timer uses the parent as its context and does not
    // fire once it is destroyed; this pointer covers the time after that, when the callbacks run.
    QPointer<QWidget> host(parent);
    QPointer<QDialog> notice = openProgressNotice(parent);
    // Long enough for the notice to be drawn before the build holds the thread.
    QTimer::singleShot(30, parent, [host, notice, build = std::move(build), present = std::move(present),
                                    failureText = std::move(failureText)] {
        QByteArray pdf;
        try {
            pdf = build();
        } catch (const std::exception& e) {
            // The failure ends here, because an exception must not travel out of a timer callback
            // into Qt's event loop. The notice goes first, so that the message is not shown behind
            // a modal window.
            closeProgressNotice(notice);
            if (host) {
                SnackBar::show(host, failureText(UserErrorText::of(e)), SnackBar::Kind::Error);
            }
            return;
        }
        // The modal notice has to be gone before the preview opens, or it would block input to it.
        closeProgressNotice(notice);
        if (host) {
            present(host, pdf);
        }
    });
}

// The part of the file name that identifies the customer. A number made only of blanks counts as
// missing: number "  " with id "c7" gives "c7", while number "105" gives "105".
QString stemOf(const PartnerRow& customer) {
    if (!customer.partnerNumber.trimmed().isEmpty()) {
        return customer.partnerNumber;
    }
    return customer.id;
}
} // namespace

void PartnerStatementFlow::setSetupHandlerForTesting(SetupHandler handler) { setupHandler() = std::move(handler); }

// Runs in the caller's thread and lets exceptions through; buildBehindNotice() turns them into a
// message. The empty message is chosen by the caller, because it differs between customer,
// supplier and period preview.
QByteArray PartnerStatementFlow::buildBytes(const PartnerModuleContext& ctx, PartnerKind kind, const PartnerRow& partner,
                                            const QString& emptyMessage, const QDate& from, const QDate& to) {
    PartnerStatementPdf::Request r;
    r.kind = kind;
    r.partnerId = partner.id;
    r.partnerName = partner.name;
    r.emptyMessage = emptyMessage;
    r.english = L::isEnglish();
    // Text direction follows the language alone: any language other than English is laid out from
    // right to left.
    r.rtl = !r.english;
    // Copied so that the formatting function owns its formatter and does not depend on the
    // context's lifetime.
    const FinanceMoneyFormat money = ctx.money;
    r.money = [money](double v) { return money.format(v); };
    r.from = from;
    r.to = to;
    return PartnerStatementPdf::build(ctx.service->partners(), r);
}

QString PartnerStatementFlow::customerPreviewFileName(const PartnerRow& customer) {
    return PartnerStatementPdf::fileName(QStringLiteral("customer_statement_"), stemOf(customer), QStringLiteral("customer"));
}

void PartnerStatementFlow::openForCustomer(const PartnerModuleContext& ctx, QWidget* parent, const PartnerRow& customer) {
    QPointer<QWidget> host(parent);
    std::vector<PartnerRow> customers;
    try {
        // Loaded before the dialog is created, so a failed load shows its message and opens no
        // dialog at all.
        customers = ctx.service->partners().records().listMaster(PartnerKind::Customer);
    } catch (const std::exception& e) {
        SnackBar::show(parent, L::customersLoadFailed(UserErrorText::of(e)), SnackBar::Kind::Error);
        return;
    }
    if (setupHandler()) {
        const std::optional<PartnerStatementSetupDialog::Choice> choice =
            setupHandler()(PartnerKind::Customer, customer, customers);
        // The handler is outside code that may close the parent, so the guard is checked even
        // though this path runs without a dialog.
        if (choice && host) {
            executeCustomerChoice(ctx, parent, *choice);
        }
        return;
    }
    // Returns with the dialog still open. The context is captured by copy because the caller's
    // reference may have ended by the time a choice is made; the service it points to must still
    // exist then.
    PartnerStatementSetupDialog::ask(ctx.service->partners(), PartnerKind::Customer, customer, std::move(customers),
                                     parent, [ctx, host](const PartnerStatementSetupDialog::Choice& choice) {
                                         if (host) {
                                             executeCustomerChoice(ctx, host, choice);
                                         }
                                     });
}

void PartnerStatementFlow::executeCustomerChoice(const PartnerModuleContext& ctx, QWidget* parent,
                                                 const PartnerStatementSetupDialog::Choice& choice) {
    // Needed for the preview branch, since openCustomerPreview() does not check the range itself.
    // A choice may also come from a caller that never showed the dialog. Equal days pass and give
    // a statement of one day.
    if (choice.from > choice.to) {
        SnackBar::show(parent, L::stmtInvalidRange(), SnackBar::Kind::Error);
        return;
    }
    if (choice.openPreview) {
        openCustomerPreview(ctx, parent, choice.partner, choice.from, choice.to);
        return;
    }
    printStatement(ctx, parent, PartnerKind::Customer, choice.partner, L::stmtEmptyCustomer(), choice.from, choice.to);
}

void PartnerStatementFlow::openCustomerPreview(const PartnerModuleContext& ctx, QWidget* parent,
                                               const PartnerRow& customer, const QDate& from, const QDate& to) {
    buildBehindNotice(
        parent,
        [ctx, customer, from, to] {
            return buildBytes(ctx, PartnerKind::Customer, customer, L::stmtEmptyCustomerPeriod(), from, to);
        },
        [customer](QWidget* host, const QByteArray& pdf) {
            PartnerVoucherPrinter::preview(host, pdf, customerPreviewFileName(customer), L::stmtPreviewDialogTitle());
        },
        [](const QString& why) { return L::stmtPreviewBuildFailed(why); });
}

void PartnerStatementFlow::printStatement(const PartnerModuleContext& ctx, QWidget* parent, PartnerKind kind,
                                          const PartnerRow& partner, const QString& emptyMessage, const QDate& from,
                                          const QDate& to) {
    // Checked before the notice opens, so a reversed range shows just the message. Suppliers'
    // choices reach this function directly, without the check in executeCustomerChoice().
    if (from > to) {
        SnackBar::show(parent, L::stmtStartAfterEnd(), SnackBar::Kind::Error);
        return;
    }
    buildBehindNotice(
        parent, [ctx, kind, partner, emptyMessage, from, to] { return buildBytes(ctx, kind, partner, emptyMessage, from, to); },
        [kind](QWidget* host, const QByteArray& pdf) {
            const bool customer = kind == PartnerKind::Customer;
            const QString title = customer ? L::stmtCustomerPreviewTitle() : L::stmtSupplierPreviewTitle();
            PartnerVoucherPrinter::preview(
                host, pdf,
                ReportExportHelper::pdfSuggestedFileName(title, customer ? QStringLiteral("stmt_customer")
                                                                         : QStringLiteral("stmt_supplier")),
                title);
        },
        [](const QString& why) { return L::stmtBuildFailed(why); });
}

void PartnerStatementFlow::openForSupplier(const PartnerModuleContext& ctx, QWidget* parent, const PartnerRow& supplier) {
    QPointer<QWidget> host(parent);
    // Shared by the handler path and the dialog path, so both apply the same parent check and the
    // same empty message. It ignores the choice's preview flag, since a supplier has one way to
    // show the statement.
    const auto print = [ctx, host](const PartnerStatementSetupDialog::Choice& choice) {
        if (host) {
            printStatement(ctx, host, PartnerKind::Supplier, choice.partner, L::stmtEmptySupplier(), choice.from,
                           choice.to);
        }
    };
    if (setupHandler()) {
        // The customer list stays empty for a supplier, here and in the dialog call below.
        if (const auto choice = setupHandler()(PartnerKind::Supplier, supplier, {})) {
            print(*choice);
        }
        return;
    }
    PartnerStatementSetupDialog::ask(ctx.service->partners(), PartnerKind::Supplier, supplier, {}, parent, print);
}
