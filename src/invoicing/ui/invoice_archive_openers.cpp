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

std::vector<InvoiceListRow> latest(AccountingService& service, bool sale, int limit) {
    std::vector<InvoiceListRow> rows = sale ? service.invoicing().listRecentSalesInvoices(limit)
                                            : service.invoicing().listRecentPurchaseInvoices(limit);
    return InvoiceArchiveRules::withoutWalkInNames(std::move(rows), sale,
                                                   service.context().requireSession().organizationId);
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
    const bool sale = screen.isSale();
    const bool mayModify = service.context().permissions().canModifyInvoices();
    QPointer<InvoiceEditorScreen> target(&screen);
    InvoiceArchiveDialog::Hooks hooks;
    hooks.load = [&service, sale] { return latest(service, sale, InvoiceArchiveRules::kArchiveLimit); };
    hooks.view = [&service, sale, target](QWidget* context, const InvoiceListRow& row) {
        QByteArray pdf;
        try {
            pdf = InvoicePdfRequest::buildSavedInvoicePdf(service.invoicing(), service.context().storeSettings().bundle(),
                                                          row.id, sale, InvoicePaperFormat::a4);
        } catch (const std::exception& e) {
            qWarning().noquote() << "Invoice archive view:" << UserErrorText::of(e);
        }
        const QString number =
            InvoiceDisplayNumber::format(row.invoiceNumber ? QVariant(*row.invoiceNumber) : QVariant());
        // Sized on the editor's window, over the archive.
        InvoiceArchiveViewDialog view(target ? static_cast<QWidget*>(target.data()) : context, (sale ? L::txSaleInvoice() : L::txPurchaseInvoice()) +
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
    InvoiceArchiveDialog dialog(&screen, sale, moneyOf(screen), std::move(hooks));
    dialog.exec();
}

void InvoiceArchiveOpeners::openEditList(AccountingService& service, InvoiceEditorScreen& screen,
                                         const std::shared_ptr<std::optional<InvoiceDeletionRecord>>& lastDeleted) {
    const bool sale = screen.isSale();
    QPointer<InvoiceEditorScreen> target(&screen);
    std::vector<InvoiceListRow> rows;
    try {
        rows = latest(service, sale, InvoiceArchiveRules::kEditListLimit);
    } catch (const std::exception& e) {
        // The editor stays as it is.
        showAppNoticeDialog(&screen, true, UserErrorText::of(e));
        return;
    }
    if (rows.empty()) {
        showAppNoticeDialog(&screen, false, sale ? L::txEditListEmptySale() : L::txEditListEmptyPurchase());
        return;
    }
    InvoiceEditListDialog::Hooks hooks;
    const QStringList entries = lifecycleItems(service.context().permissions().canModifyInvoices(),
                                               service.context().permissions().canCreateReturns());
    if (entries.contains(QStringLiteral("return"))) {
        hooks.returnFrom = [&service, sale, target](QWidget* context, const InvoiceListRow& row) {
            ReturnsDeskOpener::Options options;
            if (target) {
                options.onSaved = target->config().onAfterMutation;
            }
            ReturnsDeskOpener::openForInvoice(service, context, row, sale, options);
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
    InvoiceEditListDialog dialog(&screen, sale, std::move(rows), moneyOf(screen), std::move(hooks));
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
    const bool sale = screen.isSale();
    QPointer<InvoiceEditorScreen> target(&screen);
    QPointer<QWidget> where(context);
    // The edit list keeps the invoice on record as voided and says so; the
    // archive's own words are its own.
    const bool list = told == VoidOutcome::ListNotice;
    const QString body = list ? (sale ? L::txEditListVoidBodySale() : L::txEditListVoidBodyPurchase())
                              : (sale ? L::txArchiveVoidBodySale() : L::txArchiveVoidBodyPurchase());
    if (!InvoiceActionPrompt::confirm(context, L::txArchiveVoidTitle(), body, L::txArchiveVoidBack(),
                                      list ? L::txEditListVoid() : L::txArchiveVoidYes(), true) ||
        !target || (context && !where)) {
        return false;
    }
    try {
        if (sale) {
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
            SnackBar::show(where, sale ? L::txEditListSaleVoided() : L::txEditListPurchaseVoided());
        }
        return true;
    }
    InvoiceActionPrompt::outcome(where ? where.data() : target.data(), true, L::txArchiveVoidDoneTitle(),
                                 sale ? L::txArchiveVoidDoneSale() : L::txArchiveVoidDonePurchase(),
                                 L::txArchiveVoidDoneOk());
    return true;
}

bool InvoiceArchiveOpeners::deleteInvoice(AccountingService& service, InvoiceEditorScreen& screen, QWidget* context,
                                          const QString& invoiceId,
                                          const std::shared_ptr<std::optional<InvoiceDeletionRecord>>& lastDeleted) {
    const bool sale = screen.isSale();
    QPointer<InvoiceEditorScreen> target(&screen);
    if (!InvoiceActionPrompt::confirm(context, L::txEditListDeleteConfirmTitle(), L::txEditListDeleteConfirmBody(),
                                      L::txArchiveVoidBack(), L::txEditListDeleteYes(), true) ||
        !target) {
        return false;
    }
    try {
        *lastDeleted = sale ? service.invoicing().deleteSaleInvoice(invoiceId)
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
    auto undo = [svc, target, lastDeleted, sale, invoiceId] {
        if (!lastDeleted->has_value()) {
            return;
        }
        try {
            if (sale) {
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
    showAppNoticeDialog(context, false, sale ? L::txEditListSaleDeleted() : L::txEditListPurchaseDeleted(),
                        L::txEditListUndo(), std::move(undo));
    return true;
}
