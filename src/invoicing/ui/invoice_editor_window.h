#pragma once

#include "invoicing/invoice_editor_mode.h"
#include "invoicing/ui/invoice_editor_config.h"

#include <QDialog>
#include <functional>

class AccountingService;
class InvoiceEditorScreen;
struct InvoiceEditorOpeners;

// The invoice editor as a window over the screen that opened it. Closing
// it (the back button, Escape, the window's close button) goes through the
// editor's leave guard.
class InvoiceEditorWindow : public QDialog {
    Q_OBJECT
public:
    InvoiceEditorWindow(AccountingService& service, InvoiceEditorConfig config, QWidget* parent = nullptr);

    InvoiceEditorScreen* screen() const { return _screen; }
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    InvoiceEditorScreen* _screen = nullptr;
    bool _leaving = false;
};

// Opens the editor of the mode when the signed-in role may create such
// documents (else the no-permission notice) and returns at once; the window
// goes when it is closed.
// `moreOpeners` adds the screens of areas above the editor (the partner
// settlement) to the ones every editor gets.
void showInvoiceEditor(AccountingService& service, InvoiceEditorMode mode, QWidget* parent,
                       std::function<void()> onAfterMutation = {}, bool openArchiveOnStart = false,
                       const std::function<void(InvoiceEditorOpeners&)>& moreOpeners = {});
// Opens a saved invoice of the mode for editing when the signed-in role may
// modify invoices (else the no-permission notice) and returns at once; the
// window goes when it is closed.
void showInvoiceEditorForInvoice(AccountingService& service, InvoiceEditorMode mode, const QString& invoiceId,
                                 QWidget* parent, std::function<void()> onAfterMutation = {},
                                 const std::function<void(InvoiceEditorOpeners&)>& moreOpeners = {});
