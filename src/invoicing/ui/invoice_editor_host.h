#pragma once

#include <QColor>
#include <QString>

class QWidget;

// What the invoice editor's reading, drafts and save ask of the editor
// itself: its page (the parent of their dialogs), its notices, the
// refreshes that span several parts, and the few editor-wide changes.
class InvoiceEditorHost {
public:
    virtual QWidget& page() = 0;
    // A notice dialog (kept as the last notice even while hidden).
    virtual void showNotice(const QString& message, bool isError = false) = 0;
    // A passing snack, kept as the last notice.
    virtual void showSnack(const QString& message) = 0;
    // The line rules and product filters after the mode, the warehouse or
    // the edited invoice changed.
    virtual void updateRules() = 0;
    // The lines, the browse panel, the footer and the bands shown again.
    virtual void refreshAll() = 0;
    virtual void refreshToolbar() = 0;
    virtual void refreshSaveButton() = 0;
    virtual void refreshFooter() = 0;
    virtual void refreshDraftsIndicators() = 0;
    // The lines page in place of the spinner, laid out for the width.
    virtual void showLoadedPage() = 0;
    virtual QString screenTitle() const = 0;
    virtual QString newInvoiceLabel() const = 0;
    virtual QColor accent() const = 0;
    virtual void openInvoiceArchive() = 0;
    virtual void setTaxSelected(const QString& taxId, bool selected) = 0;
    virtual void setPriceQuoteMode(bool on) = 0;
    virtual void saveInvoice() = 0;
    // The user chose to leave the editor: its window closes.
    virtual void leavePage() = 0;
    // Stores the edited invoice in the active open draft.
    virtual void flushActiveDraft() = 0;
    virtual void announceSaved(const QString& invoiceId) = 0;

protected:
    ~InvoiceEditorHost() = default;
};
