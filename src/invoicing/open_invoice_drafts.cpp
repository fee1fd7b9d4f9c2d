/*
 * Keeps the list of open drafts and the index of the active one, and tells the editor through
 * return values when it must reload or reset. Each method that changes the list also settles the
 * index, so it points at an existing draft afterwards. Fresh drafts come from the factory given at
 * construction.
 */
#include "invoicing/open_invoice_drafts.h"

#include "l10n/app_localizations.h"

#include <algorithm>

using L = AppLocalizations;

// The factory is called right here, so it must be set and usable before the editor finishes
// building this object.
OpenInvoiceDrafts::OpenInvoiceDrafts(std::function<OpenDraftState()> makeFresh) : _makeFresh(std::move(makeFresh)) {
    _drafts.push_back(_makeFresh());
}

// The slot's id and custom name are copied into the incoming state before the move; moving first
// would overwrite them.
void OpenInvoiceDrafts::storeActive(OpenDraftState state) {
    OpenDraftState& d = _drafts[static_cast<size_t>(_active)];
    state.id = d.id;
    state.customLabel = d.customLabel;
    d = std::move(state);
}

int OpenInvoiceDrafts::addFresh() {
    _drafts.push_back(_makeFresh());
    _active = count() - 1;
    return _active;
}

int OpenInvoiceDrafts::addState(OpenDraftState state) {
    if (state.id.isEmpty()) {
        // A whole fresh draft is made just to borrow its new id; the rest of it is dropped.
        state.id = _makeFresh().id;
    }
    _drafts.push_back(std::move(state));
    _active = count() - 1;
    return _active;
}

void OpenInvoiceDrafts::replaceActive(OpenDraftState state) { storeActive(std::move(state)); }

bool OpenInvoiceDrafts::switchTo(int index) {
    if (index < 0 || index >= count() || index == _active) {
        return false;
    }
    _active = index;
    return true;
}

OpenInvoiceDrafts::EditorEffect OpenInvoiceDrafts::close(int index) {
    if (index < 0 || index >= count()) {
        return EditorEffect::none;
    }
    // Handled before the erase, which would otherwise leave the list empty and the clamp below
    // without a valid range.
    if (count() == 1) {
        _drafts[0] = _makeFresh();
        _active = 0;
        return EditorEffect::resetActive;
    }
    _drafts.erase(_drafts.begin() + index);
    if (index == _active) {
        // The next draft slides into the freed index: closing active 1 of 0 to 3 keeps 1, now the
        // former 2. Closing active 3 clamps to 2.
        _active = std::clamp(index, 0, count() - 1);
        return EditorEffect::loadActive;
    }
    // A draft removed ahead of the active one shifts it down, so active 2 becomes 1 and still
    // names the same draft.
    if (index < _active) {
        --_active;
    }
    return EditorEffect::none;
}

void OpenInvoiceDrafts::clearAll() {
    _drafts.clear();
    _drafts.push_back(_makeFresh());
    _active = 0;
}

bool OpenInvoiceDrafts::rename(int index, const QString& text) {
    if (index < 0 || index >= count()) {
        return false;
    }
    const QString name = text.trimmed();
    _drafts[static_cast<size_t>(index)].customLabel = name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    return true;
}

bool OpenInvoiceDrafts::hasContent(const OpenDraftState& draft) {
    return !draft.lines.empty() || draft.editingInvoiceId.has_value() ||
           (draft.partnerId && !draft.partnerId->trimmed().isEmpty());
}

bool OpenInvoiceDrafts::hasContentAt(int index, bool activeHasContent) const {
    if (index < 0 || index >= count()) {
        return false;
    }
    // The stored copy of the active draft can lag behind what is on screen, so the editor's own
    // answer is used for it.
    return index == _active ? activeHasContent : hasContent(at(index));
}

bool OpenInvoiceDrafts::anyHasContent(bool activeHasContent) const {
    for (int i = 0; i < count(); ++i) {
        if (hasContentAt(i, activeHasContent)) {
            return true;
        }
    }
    return false;
}

QString OpenInvoiceDrafts::displayTitle(const OpenDraftState& draft, int index,
                                        const std::function<QString(const QString&)>& partnerName) {
    if (draft.customLabel && !draft.customLabel->trimmed().isEmpty()) {
        return draft.customLabel->trimmed();
    }
    if (draft.partnerId && partnerName) {
        const QString name = partnerName(*draft.partnerId).trimmed();
        if (!name.isEmpty()) {
            return name;
        }
    }
    // The index counts from zero and the title from one, so the first draft is numbered 1.
    return L::txOpenDraftTitle(index + 1);
}

QString OpenInvoiceDrafts::subtitle(const OpenDraftState& draft) {
    const int n = static_cast<int>(draft.lines.size());
    if (n == 0) {
        // A draft without lines that has a partner or edits a saved invoice reads as having no
        // items, not as empty.
        return hasContent(draft) ? L::txOpenDraftNoItems() : L::txOpenDraftEmpty();
    }
    return n == 1 ? L::txOpenDraftOneItem() : L::txOpenDraftItems(n);
}

QString OpenInvoiceDrafts::renameStartText(const OpenDraftState& draft,
                                           const std::function<QString(const QString&)>& partnerName) {
    if (draft.customLabel && !draft.customLabel->isEmpty()) {
        return *draft.customLabel;
    }
    if (draft.partnerId && partnerName) {
        return partnerName(*draft.partnerId).trimmed();
    }
    return {};
}
