#pragma once

#include "invoicing/open_draft_state.h"

#include <functional>
#include <optional>
#include <vector>

// The invoices open in one editor and which of them is active. Never empty:
// it starts with one fresh draft, and closing or saving the last one puts a
// fresh draft in its place. There is no upper limit on the number of drafts.
// The editor stores itself into the active draft before every change here
// (storeActive) and loads the active draft again when a change says so.
class OpenInvoiceDrafts {
public:
    // What the editor has to do after a close or a save clean-up.
    enum class EditorEffect {
        // Nothing moved under the editor (a draft before or after it left).
        none,
        // The active draft is another one now: load it.
        loadActive,
        // The only draft was replaced by a fresh one: reset the editor.
        resetActive,
    };

    // makeFresh yields an empty draft with a new id (the editor's defaults
    // filled in); the list starts with one.
    explicit OpenInvoiceDrafts(std::function<OpenDraftState()> makeFresh);

    int count() const { return static_cast<int>(_drafts.size()); }
    int activeIndex() const { return _active; }
    const OpenDraftState& at(int index) const { return _drafts[static_cast<size_t>(index)]; }
    const OpenDraftState& active() const { return at(_active); }
    const std::vector<OpenDraftState>& all() const { return _drafts; }

    // The editor's state becomes the active draft's; its id and custom name
    // stay as they were.
    void storeActive(OpenDraftState state);
    // A fresh draft appended and made active; its index.
    int addFresh();
    // A given state appended as a new active draft (keeping its id when it
    // has one); its index.
    int addState(OpenDraftState state);
    // The active draft replaced by the state (the id and custom name stay).
    void replaceActive(OpenDraftState state);
    // False, and nothing changes, for an index outside the list or the
    // active one.
    bool switchTo(int index);
    // Removes the draft; the only draft is replaced by a fresh one instead
    // (its custom name goes too). A removed active draft hands over to the
    // next one, or to the new last one when it was last. An index outside
    // the list changes nothing.
    EditorEffect close(int index);
    // After the active draft was saved: it leaves the list the same way.
    EditorEffect removeSavedActive() { return close(_active); }
    // Every draft dropped; one fresh draft left.
    void clearAll();
    // A trimmed empty text removes the custom name. False for an index
    // outside the list.
    bool rename(int index, const QString& text);

    // A draft holds work when it has lines, edits a saved invoice or has a
    // partner; a name, notes, a discount or a payment alone do not count.
    static bool hasContent(const OpenDraftState& draft);
    // The same for an index, with the active draft judged by the editor.
    bool hasContentAt(int index, bool activeHasContent) const;
    bool anyHasContent(bool activeHasContent) const;

    // The custom name trimmed, else the partner's name, else "فاتورة n".
    // partnerName gives the name of a partner id (empty when unknown).
    static QString displayTitle(const OpenDraftState& draft, int index,
                                const std::function<QString(const QString&)>& partnerName);
    // "فارغة", "بدون أصناف", "صنف واحد" or "n أصناف".
    static QString subtitle(const OpenDraftState& draft);
    // The rename field's first text: the custom name, else the partner's
    // name, else empty.
    static QString renameStartText(const OpenDraftState& draft,
                                   const std::function<QString(const QString&)>& partnerName);

private:
    std::function<OpenDraftState()> _makeFresh;
    std::vector<OpenDraftState> _drafts;
    int _active = 0;
};
