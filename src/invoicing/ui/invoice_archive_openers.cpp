#include "invoicing/ui/invoice_archive_openers.h"

#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "invoicing/editor_money_format.h"
#include "invoicing/invoice_archive_rules.h"
#include "invoicing/invoice_pdf_request.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/ui/invoice_action_prompt.h"
#include "invoicing/ui/invoice_archive_dialog.h"
#include "invoicing/ui/invoice_archive_view_dialog.h"
#include "invoicing/ui/invoice_edit_list_dialog.h"
#include "invoicing/ui/invoice_editor_openers.h"
#include "invoicing/ui/invoice_editor_screen.h"
#include "l10n/app_localizations.h"
#include "printing/invoice_display_number.h"
#include "returns/ui/returns_desk_opener.h"
#include "settings/held_store_settings.h"
#include "storage/user_error_text.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/app_notice_dialog.h"

#include <QDebug>
#include <QPointer>

using L = AppLocalizations;

namespace {
EditorMoneyFormat moneyOf(const InvoiceEditorScreen& screen) {
    return EditorMoneyFormat(screen.config().currencyCode, screen.config().currencyDigits);
}

std::vector<InvoiceListRow> latest(AccountingService& service, DocumentSide side, int limit) {
    return side == DocumentSide::Sale ? service.invoicing().listRecentSalesInvoices(limit)
                                      : service.invoicing().listRecentPurchaseInvoices(limit);
}
} // namespace

void InvoiceArchiveOpeners::install(InvoiceEditorOpeners& openers, AccountingService& service) {
    auto lastDeleted = std::make_shared<std::optional<InvoiceDeletionRecord>>();
    openers.openInvoiceArchive = [&service](InvoiceEditorScreen& screen) { openArchive(service, screen); };
    openers.loadInvoiceForEdit = [&service, lastDeleted](InvoiceEditorScreen& screen) {
        openEditList(service, screen, lastDeleted);
    };
}

void InvoiceArchiveOpeners::openArchive(AccountingService& service, InvoiceEditorScreen& screen) {
    const DocumentSide side = screen.side();
    const bool mayModify = service.context().permissions().canModifyInvoices();
    QPointer<InvoiceEditorScreen> target(&screen);
    InvoiceArchiveDialog::Hooks hooks;
    hooks.load = [&service, side] { return latest(service, side, InvoiceArchiveRules::kArchiveLimit); };
    hooks.view = [&service, side, target](QWidget* context, const InvoiceListRow& row) {
        QByteArray pdf;
        try {
            pdf = InvoicePdfRequest::buildSavedInvoicePdf(service.invoicing(),
                                                          service.context().storeSettings().bundle(), row.id,
                                                          side, InvoicePaperFormat::a4);
        } catch (const std::exception& e) {
            qWarning().noquote() << "Invoice archive view:" << UserErrorText::of(e);
        }
        const QString number =
            InvoiceDisplayNumber::format(row.invoiceNumber ? QVariant(*row.invoiceNumber) : QVariant());
        // Sized on the editor's window, over the archive.
        InvoiceArchiveViewDialog view(
            target ? static_cast<QWidget*>(target.data()) : context,
            (side == DocumentSide::Sale ? L::txSaleInvoice() : L::txPurchaseInvoice()) +
                QStringLiteral(" #") + number,
            pdf);
        view.exec();
    };
    if (mayModify) {
        hooks.openToEdit = [target](const InvoiceListRow& row) {
            if (target) {
                target->loadSavedInvoice(row.id);
            }
        };
        hooks.voidInvoice = [&service, target](QWidget* context, const InvoiceListRow& row) {
            if (target) {
                voidInvoice(service, *target, context, row.id);
            }
        };
    }
    InvoiceArchiveDialog dialog(&screen, side, moneyOf(screen), std::move(hooks));
    dialog.exec();
}

void InvoiceArchiveOpeners::openEditList(AccountingService& service, InvoiceEditorScreen& screen,
                                         const std::shared_ptr<std::optional<InvoiceDeletionRecord>>& lastDeleted) {
    const DocumentSide side = screen.side();
    QPointer<InvoiceEditorScreen> target(&screen);
    std::vector<InvoiceListRow> rows;
    try {
        rows = latest(service, side, InvoiceArchiveRules::kEditListLimit);
    } catch (const std::exception& e) {
        // The editor stays as it is.
        showAppNoticeDialog(&screen, true, UserErrorText::of(e));
        return;
    }
    if (rows.empty()) {
        showAppNoticeDialog(&screen, false,
                            side == DocumentSide::Sale ? L::txEditListEmptySale()
                                                       : L::txEditListEmptyPurchase());
        return;
    }
    InvoiceEditListDialog::Hooks hooks;
    const QStringList entries = lifecycleItems(service.context().permissions().canModifyInvoices(),
                                               service.context().permissions().canCreateReturns());
    if (entries.contains(QStringLiteral("return"))) {
        hooks.returnFrom = [&service, side, target](QWidget* context, const InvoiceListRow& row) {
            ReturnsDeskOpener::Options options;
            if (target) {
                options.onSaved = target->config().onAfterMutation;
            }
            ReturnsDeskOpener::openForInvoice(service, context, row, side, options);
        };
    }
    if (entries.contains(QStringLiteral("void"))) {
        hooks.voidInvoice = [&service, target](QWidget* context, const InvoiceListRow& row) {
            return target && voidInvoice(service, *target, context, row.id, VoidOutcome::ListNotice);
        };
        hooks.deleteInvoice = [&service, target, lastDeleted](QWidget* context, const InvoiceListRow& row) {
            return target && deleteInvoice(service, *target, context, row.id, lastDeleted);
        };
    }
    InvoiceEditListDialog dialog(&screen, side, std::move(rows), moneyOf(screen), std::move(hooks));
    dialog.exec();
    const std::optional<InvoiceListRow> chosen = dialog.chosen();
    if (chosen && target) {
        target->loadSavedInvoice(chosen->id);
    }
}

QStringList InvoiceArchiveOpeners::lifecycleItems(bool mayVoid, bool mayReturn) {
    QStringList out;
    if (mayReturn) {
        out << QStringLiteral("return");
    }
    if (mayVoid) {
        out << QStringLiteral("void") << QStringLiteral("delete");
    }
    return out;
}

bool InvoiceArchiveOpeners::voidInvoice(AccountingService& service, InvoiceEditorScreen& screen, QWidget* context,
                                        const QString& invoiceId, VoidOutcome told) {
    const DocumentSide side = screen.side();
    QPointer<InvoiceEditorScreen> target(&screen);
    QPointer<QWidget> where(context);
    // The edit list keeps the invoice on record as voided and says so; the
    // archive's own words are its own.
    const bool list = told == VoidOutcome::ListNotice;
    const QString body =
        list ? (side == DocumentSide::Sale ? L::txEditListVoidBodySale() : L::txEditListVoidBodyPurchase())
             : (side == DocumentSide::Sale ? L::txArchiveVoidBodySale() : L::txArchiveVoidBodyPurchase());
    if (!InvoiceActionPrompt::confirm(context, L::txArchiveVoidTitle(), body, L::txArchiveVoidBack(),
                                      list ? L::txEditListVoid() : L::txArchiveVoidYes(), true) ||
        !target || (context && !where)) {
        return false;
    }
    try {
        if (side == DocumentSide::Sale) {
            service.invoicing().voidSaleInvoice(invoiceId);
        } else {
            service.invoicing().voidPurchaseInvoice(invoiceId);
        }
    } catch (const std::exception& e) {
        if (list) {
            if (where && where->isVisible()) {
                SnackBar::show(where, UserErrorText::of(e), SnackBar::Kind::Error);
            }
        } else if (target) {
            InvoiceActionPrompt::outcome(where ? where.data() : target.data(), false, L::txArchiveVoidFailedTitle(),
                                         UserErrorText::of(e), L::close());
        }
        return false;
    }
    if (!target) {
        return true;
    }
    target->savedInvoiceChanged(invoiceId, true);
    if (list) {
        if (where && where->isVisible()) {
            SnackBar::show(where, side == DocumentSide::Sale ? L::txEditListSaleVoided()
                                                             : L::txEditListPurchaseVoided());
        }
        return true;
    }
    InvoiceActionPrompt::outcome(where ? where.data() : target.data(), true, L::txArchiveVoidDoneTitle(),
                                 side == DocumentSide::Sale ? L::txArchiveVoidDoneSale()
                                                            : L::txArchiveVoidDonePurchase(),
                                 L::txArchiveVoidDoneOk());
    return true;
}

bool InvoiceArchiveOpeners::deleteInvoice(AccountingService& service, InvoiceEditorScreen& screen, QWidget* context,
                                          const QString& invoiceId,
                                          const std::shared_ptr<std::optional<InvoiceDeletionRecord>>& lastDeleted) {
    const DocumentSide side = screen.side();
    QPointer<InvoiceEditorScreen> target(&screen);
    if (!InvoiceActionPrompt::confirm(context, L::txEditListDeleteConfirmTitle(), L::txEditListDeleteConfirmBody(),
                                      L::txArchiveVoidBack(), L::txEditListDeleteYes(), true) ||
        !target) {
        return false;
    }
    try {
        *lastDeleted = side == DocumentSide::Sale ? service.invoicing().deleteSaleInvoice(invoiceId)
                                                  : service.invoicing().deletePurchaseInvoice(invoiceId);
    } catch (const std::exception& e) {
        if (target) {
            showAppNoticeDialog(context, true, UserErrorText::of(e));
        }
        return false;
    }
    if (!target) {
        return true;
    }
    target->savedInvoiceChanged(invoiceId, true);
    AccountingService* svc = &service;
    auto undo = [svc, target, lastDeleted, side, invoiceId] {
        if (!lastDeleted->has_value()) {
            return;
        }
        try {
            if (side == DocumentSide::Sale) {
                svc->invoicing().restoreDeletedSaleInvoice(**lastDeleted);
            } else {
                svc->invoicing().restoreDeletedPurchaseInvoice(**lastDeleted);
            }
            lastDeleted->reset();
        } catch (const std::exception& e) {
            if (target) {
                showAppNoticeDialog(target, true, UserErrorText::of(e));
            }
            return;
        }
        if (target) {
            target->savedInvoiceChanged(invoiceId, false);
            showAppNoticeDialog(target, false, L::txEditListRestored());
        }
    };
    showAppNoticeDialog(context, false,
                        side == DocumentSide::Sale ? L::txEditListSaleDeleted()
                                                   : L::txEditListPurchaseDeleted(),
                        L::txEditListUndo(), std::move(undo));
    return true;
}
