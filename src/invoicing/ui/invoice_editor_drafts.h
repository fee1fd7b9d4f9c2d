#pragma once

#include "invoicing/open_invoice_drafts.h"
#include "invoicing/ui/open_drafts_picker_dialog.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class InvoiceEditorHost;
class InvoiceEditorLoader;
struct InvoiceEditorParts;
struct InvoiceEditorState;

// The invoices open in the invoice editor: the draft on screen stored and
// brought back, the titles and totals the picker lists, adding, switching,
// closing and renaming drafts, the clean-up after a save, and the leave
// guard. It works on the edited invoice's state and lives as long as the
// editor.
class InvoiceEditorDrafts {
public:
    // The questions the drafts ask, answered by their dialogs unless given
    // here.
    struct DraftPrompts {
        std::function<bool(const QString& title)> confirmClose;
        std::function<std::optional<QString>(const QString& title, const QString& startText)> rename;
    };

    InvoiceEditorDrafts(InvoiceEditorState& state, InvoiceEditorParts& parts, InvoiceEditorHost& host,
                        InvoiceEditorLoader& loader);
    InvoiceEditorDrafts(const InvoiceEditorDrafts&) = delete;
    InvoiceEditorDrafts& operator=(const InvoiceEditorDrafts&) = delete;

    // The open drafts as last stored (the active one as of the last change).
    const OpenInvoiceDrafts& drafts() const { return _drafts; }
    OpenInvoiceDrafts& drafts() { return _drafts; }
    void setDraftPrompts(DraftPrompts prompts) { _draftPrompts = std::move(prompts); }

    // A new draft as the editor opens one (default price list and taxes).
    OpenDraftState freshDraftState() const;
    // The editor's current state as a draft would keep it.
    OpenDraftState editorDraftState() const;
    // Stores the editor's state in the active draft.
    void flushActiveDraft();
    bool anyOpenDraftHasContent() const;
    // The display title of a draft (custom name, partner, "فاتورة n").
    QString openDraftTitle(int index) const;
    // The drafts as the picker lists them.
    std::vector<OpenDraftsPickerDialog::Row> openDraftRows() const;
    void addNewOpenDraft();
    void switchToDraft(int index);
    // Puts a whole invoice state into the editor: into a new draft made
    // active, or in place of the active draft (which keeps its id and name).
    void openDraftWith(const OpenDraftState& state, bool inNewDraft);
    // Asks first (over the context, else the page) when the draft holds
    // work; `closed` runs once it was closed, not when refused. Closing the
    // only draft leaves one fresh draft.
    void closeOpenDraft(int index, QWidget* context = nullptr, std::function<void()> closed = {});
    // The name dialog; `renamed` runs once named, not when cancelled.
    void renameOpenDraft(int index, QWidget* context = nullptr, std::function<void()> renamed = {});
    // After a save: the saved draft leaves the list (the only one is
    // replaced by a fresh draft) and the next one is loaded.
    void afterInvoiceSavedCleanup();
    // Starts the active draft afresh (same id and name).
    void resetActiveDraft();
    // The open-drafts picker: switch, rename, close, or a new invoice.
    void showOpenDraftsMenu();
    // The leave guard: true when the page may close now (nothing open holds
    // work). Otherwise it asks and gives false; "exit without saving" then
    // asks the host to leave the page, "save" saves.
    bool requestLeave();

private:
    void applyActiveDraft();
    void afterDraftChange();
    void applyDraftEffect(OpenInvoiceDrafts::EditorEffect effect);
    bool activeDraftHasContent() const;
    double openDraftGrandTotal(int index) const;
    QString partnerNameOf(const QString& partnerId) const;
    // -1 when no open draft has that id (any more).
    int indexOfDraft(const QString& draftId) const;

    InvoiceEditorState& _state;
    InvoiceEditorParts& _parts;
    InvoiceEditorHost& _host;
    InvoiceEditorLoader& _loader;
    OpenInvoiceDrafts _drafts{[this] { return freshDraftState(); }};
    DraftPrompts _draftPrompts;
    // While open, the picker and the leave question are not opened again.
    QPointer<QDialog> _picker;
    QPointer<QDialog> _leaveQuestion;
};
