#pragma once

#include <QStringList>

#include "foundation/document_side.h"
#include "invoicing/invoice_deletion_record.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AccountingService;
class InvoiceEditorScreen;
class QWidget;
struct InvoiceEditorOpeners;

// The editor's ways to its saved invoices: the archive of the latest ones
// (view, open to edit, void) and the short edit list (choose to edit,
// void, delete with undo). Loading goes through the editor's own load, so
// an invoice opened either way re-saves in place.
class InvoiceArchiveOpeners {
public:
    // Puts the archive and the edit list on the openers; the edit list's
    // last deletion is held for its undo while the editor lives.
    static void install(InvoiceEditorOpeners& openers, AccountingService& service);

    static void openArchive(AccountingService& service, InvoiceEditorScreen& screen);
    static void openEditList(AccountingService& service, InvoiceEditorScreen& screen,
                             const std::shared_ptr<std::optional<InvoiceDeletionRecord>>& lastDeleted);
    // How a successful void is told: the archive's dialog, or the edit
    // list's short notice.
    enum class VoidOutcome { ArchiveDialog, ListNotice };
    // The entries of a saved invoice's menu in the edit list, in order:
    // "return" where the user may create returns, "void" and "delete" where
    // the user may modify invoices; none, no menu.
    static QStringList lifecycleItems(bool mayVoid, bool mayReturn);
    // Asks on the context (else the editor), voids and tells the outcome;
    // `voided` runs once the invoice was voided, not when refused or failed.
    static void voidInvoice(AccountingService& service, InvoiceEditorScreen& screen, QWidget* context,
                            const QString& invoiceId, VoidOutcome told = VoidOutcome::ArchiveDialog,
                            std::function<void()> voided = {});
    // Asks, deletes and offers the undo in a notice; `deleted` runs once the
    // invoice was deleted.
    static void deleteInvoice(AccountingService& service, InvoiceEditorScreen& screen, QWidget* context,
                              const QString& invoiceId,
                              const std::shared_ptr<std::optional<InvoiceDeletionRecord>>& lastDeleted,
                              std::function<void()> deleted = {});

private:
    // After the yes: the void or the deletion and its outcome; true when done.
    static bool voidNow(AccountingService& service, InvoiceEditorScreen& screen, QWidget* where,
                        const QString& invoiceId, DocumentSide side, bool list);
    static bool deleteNow(AccountingService& service, InvoiceEditorScreen& screen, QWidget* context,
                          const QString& invoiceId,
                          const std::shared_ptr<std::optional<InvoiceDeletionRecord>>& lastDeleted);
};
