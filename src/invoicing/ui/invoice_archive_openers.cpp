/*
 * Connects an invoice editor to its saved invoices through two lists opened over it, whose hooks
 * view a row, load it into the editor, return, void or delete it. The user's rights are read when
 * a list opens, and an action is withheld by leaving its hook unset. A void or deletion has two
 * stages: a confirmation, then the service call made from its callback, after which the editor
 * hears of it through savedInvoiceChanged and the outcome is shown. Callbacks run later than the
 * code that made them, so widgets are held in QPointer and tested again, while the service is held
 * by reference and must outlive them.
 */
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
#include "ui_kit/window_modal.h"

#include <QDebug>
#include <QPointer>

using L = AppLocalizations;

namespace {
// The shared notice over the parent, without a loop of its own; its action
// runs once it has closed.
void tell(QWidget* parent, bool isError, const QString& message, const QString& actionLabel = {},
          std::function<void()> onAction = {}) {
    WindowModal::open(new AppNoticeDialog(parent, isError, message, actionLabel, std::move(onAction)));
}

EditorMoneyFormat moneyOf(const InvoiceEditorScreen& screen) {
    return EditorMoneyFormat(screen.config().currencyCode, screen.config().currencyDigits);
}

// May throw whatever the service throws. openEditList catches that itself, while the archive
// leaves it to the dialog that runs its load hook.
std::vector<InvoiceListRow> latest(AccountingService& service, DocumentSide side, int limit) {
    return side == DocumentSide::Sale ? service.invoicing().listRecentSalesInvoices(limit)
                                      : service.invoicing().listRecentPurchaseInvoices(limit);
}
} // namespace

void InvoiceArchiveOpeners::install(InvoiceEditorOpeners& openers, AccountingService& service) {
    // One slot, empty until the first deletion. The handler below keeps the pointer, so successive
    // edit lists of these openers share the same record and a new deletion overwrites the one
    // before.
    auto lastDeleted = std::make_shared<std::optional<InvoiceDeletionRecord>>();
    openers.openInvoiceArchive = [&service](InvoiceEditorScreen& screen) { openArchive(service, screen); };
    openers.loadInvoiceForEdit = [&service, lastDeleted](InvoiceEditorScreen& screen) {
        openEditList(service, screen, lastDeleted);
    };
}

void InvoiceArchiveOpeners::openArchive(AccountingService& service, InvoiceEditorScreen& screen) {
    // Copied out now because the hooks use it after this call has returned, when the editor may no
    // longer exist to be asked.
    const DocumentSide side = screen.side();
    const bool mayModify = service.context().permissions().canModifyInvoices();
    // Reads null once the editor is destroyed; the hooks test it before they touch the editor.
    QPointer<InvoiceEditorScreen> target(&screen);
    InvoiceArchiveDialog::Hooks hooks;
    // Captures the query, not its result, so each run of the hook reads the invoices anew with the
    // same side and limit.
    hooks.load = [&service, side] { return latest(service, side, InvoiceArchiveRules::kArchiveLimit); };
    hooks.view = [&service, side, target](QWidget* context, const InvoiceListRow& row,
                                          std::function<void()> closed) {
        // Stays empty when the build throws. The dialog opens all the same and shows its failure
        // notice in place of pages, so the error text goes only to the log.
        QByteArray pdf;
        try {
            pdf = InvoicePdfRequest::buildSavedInvoicePdf(service.invoicing(),
                                                          service.context().storeSettings().bundle(), row.id,
                                                          side, InvoicePaperFormat::a4);
        } catch (const std::exception& e) {
            qWarning().noquote() << "Invoice archive view:" << UserErrorText::of(e);
        }
        // A row without a number passes an invalid QVariant, which leaves the form of a missing
        // number to the formatter.
        const QString number =
            InvoiceDisplayNumber::format(row.invoiceNumber ? QVariant(*row.invoiceNumber) : QVariant());
        // Sized on the editor's window, then held over the archive, whose
        // rows wait until it is closed.
        auto* view = new InvoiceArchiveViewDialog(
            target ? static_cast<QWidget*>(target.data()) : context,
            (side == DocumentSide::Sale ? L::txSaleInvoice() : L::txPurchaseInvoice()) +
                QStringLiteral(" #") + number,
            pdf);
        // Passing the current flags matters: setParent without them clears the window type, and
        // the dialog would become a child embedded in the archive instead of a window over it.
        if (context && view->parentWidget() != context) {
            view->setParent(context, view->windowFlags());
        }
        // The result code is ignored, so `closed` runs however the view was ended. It is called
        // without a test, so the caller has to supply one.
        WindowModal::open(view, [closed = std::move(closed)](int) { closed(); });
    };
    // Without the right both hooks stay empty, and the archive can only view.
    if (mayModify) {
        hooks.openToEdit = [target](const InvoiceListRow& row) {
            if (target) {
                target->loadSavedInvoice(row.id);
            }
        };
        // ArchiveDialog selects the archive's wording and makes both success and failure appear as
        // an outcome dialog rather than a snack bar.
        hooks.voidInvoice = [&service, target](QWidget* context, const InvoiceListRow& row,
                                               std::function<void()> voided) {
            if (target) {
                voidInvoice(service, *target, context, row.id, VoidOutcome::ArchiveDialog, std::move(voided));
            }
        };
    }
    WindowModal::open(new InvoiceArchiveDialog(&screen, side, moneyOf(screen), std::move(hooks)));
}

void InvoiceArchiveOpeners::openEditList(AccountingService& service, InvoiceEditorScreen& screen,
                                         const std::shared_ptr<std::optional<InvoiceDeletionRecord>>& lastDeleted) {
    const DocumentSide side = screen.side();
    QPointer<InvoiceEditorScreen> target(&screen);
    std::vector<InvoiceListRow> rows;
    try {
        // The rows are read before any dialog exists, so a failed read or an empty result ends in
        // a notice over the editor and no list is opened.
        rows = latest(service, side, InvoiceArchiveRules::kEditListLimit);
    } catch (const std::exception& e) {
        // The editor stays as it is.
        tell(&screen, true, UserErrorText::of(e));
        return;
    }
    if (rows.empty()) {
        tell(&screen, false,
                            side == DocumentSide::Sale ? L::txEditListEmptySale()
                                                       : L::txEditListEmptyPurchase());
        return;
    }
    InvoiceEditListDialog::Hooks hooks;
    // The menu rule decides which hooks are set. A user who may create returns but not modify
    // invoices gets only "return", so returnFrom is set and the other two stay empty.
    const QStringList entries = lifecycleItems(service.context().permissions().canModifyInvoices(),
                                               service.context().permissions().canCreateReturns());
    if (entries.contains(QStringLiteral("return"))) {
        hooks.returnFrom = [&service, side, target](QWidget* context, const InvoiceListRow& row) {
            ReturnsDeskOpener::Options options;
            // A saved return is reported through the editor's own onAfterMutation. If the editor
            // is gone, the options keep their defaults and the desk still opens.
            if (target) {
                options.onSaved = target->config().onAfterMutation;
            }
            ReturnsDeskOpener::openForInvoice(service, context, row, side, options);
        };
    }
    if (entries.contains(QStringLiteral("void"))) {
        hooks.voidInvoice = [&service, target](QWidget* context, const InvoiceListRow& row,
                                               std::function<void()> voided) {
            if (target) {
                voidInvoice(service, *target, context, row.id, VoidOutcome::ListNotice, std::move(voided));
            }
        };
        // The shared slot is captured by value, so it stays alive for as long as this hook or an
        // undo made from it does.
        hooks.deleteInvoice = [&service, target, lastDeleted](QWidget* context, const InvoiceListRow& row,
                                                              std::function<void()> deleted) {
            if (target) {
                deleteInvoice(service, *target, context, row.id, lastDeleted, std::move(deleted));
            }
        };
    }
    auto* dialog = new InvoiceEditListDialog(&screen, side, std::move(rows), moneyOf(screen), std::move(hooks));
    // The chosen row is read while the list still lives; it is loaded once
    // the list has closed.
    WindowModal::open(dialog, [dialog, target](int) {
        // Empty when the list was closed without picking a row; the editor then keeps what it
        // holds.
        const std::optional<InvoiceListRow> chosen = dialog->chosen();
        if (chosen && target) {
            target->loadSavedInvoice(chosen->id);
        }
    });
}

// Builds the list in menu order: both rights give return, void, delete; only mayVoid gives void,
// delete; neither gives an empty list. The strings are keys that openEditList looks up, so a
// change here has to be made there too.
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

void InvoiceArchiveOpeners::voidInvoice(AccountingService& service, InvoiceEditorScreen& screen, QWidget* context,
                                        const QString& invoiceId, VoidOutcome told, std::function<void()> voided) {
    const DocumentSide side = screen.side();
    // The edit list keeps the invoice on record as voided and says so; the
    // archive's own words are its own.
    const bool list = told == VoidOutcome::ListNotice;
    // Four texts, by list and by side. The same `list` flag later decides how the result is told,
    // so question and outcome stay in one style.
    const QString body =
        list ? (side == DocumentSide::Sale ? L::txEditListVoidBodySale() : L::txEditListVoidBodyPurchase())
             : (side == DocumentSide::Sale ? L::txArchiveVoidBodySale() : L::txArchiveVoidBodyPurchase());
    InvoiceActionPrompt::confirm(
        context ? context : &screen, L::txArchiveVoidTitle(), body, L::txArchiveVoidBack(),
        list ? L::txEditListVoid() : L::txArchiveVoidYes(), true,
        // The question goes with its context, so the yes finds it there.
        [&service, target = QPointer<InvoiceEditorScreen>(&screen), where = QPointer<QWidget>(context), invoiceId,
         side, list, voided = std::move(voided)] {
            // The order of the tests counts: the editor must still exist before it is
            // dereferenced, the void must succeed before it is reported, and `voided` may be empty
            // by default, where calling it would throw.
            if (target && voidNow(service, *target, where, invoiceId, side, list) && voided) {
                voided();
            }
        });
}

bool InvoiceArchiveOpeners::voidNow(AccountingService& service, InvoiceEditorScreen& screen, QWidget* where,
                                    const QString& invoiceId, DocumentSide side, bool list) {
    try {
        if (side == DocumentSide::Sale) {
            service.invoicing().voidSaleInvoice(invoiceId);
        } else {
            service.invoicing().voidPurchaseInvoice(invoiceId);
        }
    } catch (const std::exception& e) {
        // From the list a failure is shown only while that list is still visible, and otherwise
        // passes without a message. From the archive it falls back to the editor when the context
        // is gone.
        if (list) {
            if (where && where->isVisible()) {
                SnackBar::show(where, UserErrorText::of(e), SnackBar::Kind::Error);
            }
        } else {
            InvoiceActionPrompt::outcome(where ? where : &screen, false, L::txArchiveVoidFailedTitle(),
                                         UserErrorText::of(e), L::close());
        }
        // False keeps `voided` from running, so the caller's row stays in place.
        return false;
    }
    // Both guards are made before the editor is notified, so a widget destroyed during that call
    // reads null afterwards. The raw `where` and `screen` are not used past this point.
    QPointer<QWidget> context(where);
    QPointer<InvoiceEditorScreen> target(&screen);
    // The flag is true after a void or a deletion, and false when an undo has brought the invoice
    // back.
    screen.savedInvoiceChanged(invoiceId, true);
    // With the editor gone there is nothing to show the outcome on, but the void has gone through,
    // so the result is still true and `voided` runs.
    if (!target) {
        return true;
    }
    if (list) {
        if (context && context->isVisible()) {
            SnackBar::show(context, side == DocumentSide::Sale ? L::txEditListSaleVoided()
                                                               : L::txEditListPurchaseVoided());
        }
        return true;
    }
    InvoiceActionPrompt::outcome(context ? context.data() : target.data(), true, L::txArchiveVoidDoneTitle(),
                                 side == DocumentSide::Sale ? L::txArchiveVoidDoneSale()
                                                            : L::txArchiveVoidDonePurchase(),
                                 L::txArchiveVoidDoneOk());
    return true;
}

void InvoiceArchiveOpeners::deleteInvoice(AccountingService& service, InvoiceEditorScreen& screen, QWidget* context,
                                          const QString& invoiceId,
                                          const std::shared_ptr<std::optional<InvoiceDeletionRecord>>& lastDeleted,
                                          std::function<void()> deleted) {
    // The question stands on the context, or on the editor when there is none. Nothing is deleted
    // until the callback runs, and declining leaves the invoice and the undo slot as they were.
    InvoiceActionPrompt::confirm(
        context ? context : &screen, L::txEditListDeleteConfirmTitle(), L::txEditListDeleteConfirmBody(),
        L::txArchiveVoidBack(), L::txEditListDeleteYes(), true,
        [&service, target = QPointer<InvoiceEditorScreen>(&screen), where = QPointer<QWidget>(context), invoiceId,
         lastDeleted, deleted = std::move(deleted)] {
            // As with a void, `deleted` runs only after the deletion succeeded, and may be left
            // empty.
            if (target && deleteNow(service, *target, where, invoiceId, lastDeleted) && deleted) {
                deleted();
            }
        });
}

bool InvoiceArchiveOpeners::deleteNow(AccountingService& service, InvoiceEditorScreen& screen, QWidget* context,
                                      const QString& invoiceId,
                                      const std::shared_ptr<std::optional<InvoiceDeletionRecord>>& lastDeleted) {
    const DocumentSide side = screen.side();
    QPointer<InvoiceEditorScreen> target(&screen);
    QPointer<QWidget> where(context);
    // The slot is assigned only once the service has returned a record. If the call throws, the
    // record of an earlier deletion is still there.
    try {
        *lastDeleted = side == DocumentSide::Sale ? service.invoicing().deleteSaleInvoice(invoiceId)
                                                  : service.invoicing().deletePurchaseInvoice(invoiceId);
    } catch (const std::exception& e) {
        tell(where ? where.data() : target.data(), true, UserErrorText::of(e));
        return false;
    }
    // The deletion stands even if the editor went away meanwhile; it is reported as done, without
    // a notice and so without an undo.
    if (!target) {
        return true;
    }
    target->savedInvoiceChanged(invoiceId, true);
    // The undo runs after this function has returned, so it carries its own copies: the service's
    // address, the guarded editor, the shared slot, the side and the id.
    AccountingService* svc = &service;
    auto undo = [svc, target, lastDeleted, side, invoiceId] {
        // An empty slot means its record was already restored, so a repeated undo does nothing.
        if (!lastDeleted->has_value()) {
            return;
        }
        try {
            if (side == DocumentSide::Sale) {
                svc->invoicing().restoreDeletedSaleInvoice(**lastDeleted);
            } else {
                svc->invoicing().restoreDeletedPurchaseInvoice(**lastDeleted);
            }
            // Emptied only after the restore returned. A restore that throws skips this line and
            // leaves the record in the slot.
            lastDeleted->reset();
        } catch (const std::exception& e) {
            if (target) {
                tell(target, true, UserErrorText::of(e));
            }
            return;
        }
        // The restore itself does not need the editor; only the refresh and the message do.
        if (target) {
            target->savedInvoiceChanged(invoiceId, false);
            tell(target, false, L::txEditListRestored());
        }
    };
    // The undo travels as the notice's action and runs only if the user picks it, once the notice
    // has closed.
    tell(where ? where.data() : target.data(), false,
                        side == DocumentSide::Sale ? L::txEditListSaleDeleted()
                                                   : L::txEditListPurchaseDeleted(),
                        L::txEditListUndo(), std::move(undo));
    return true;
}
