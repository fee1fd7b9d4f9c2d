/*
 * Keeps an invoice's partner choice as an id and looks it up in the held list at each read, so
 * replacing the list changes what the choice resolves to. The field text is a copy, not a view:
 * set the walk-in label and the partners before choosing, or call syncFieldFromSelection
 * afterwards. Typing passes through onFieldTextEdited, which may drop the choice, and the overlay
 * then ranks partners by the stored text.
 */
#include "partners/partner_picker_state.h"

#include "foundation/zorv_payment_types.h"
#include "invoicing/editor_product_row_store.h"

#include <algorithm>

std::vector<PartnerRow> PartnerPickerState::offerablePartners() const {
    std::vector<PartnerRow> rows;
    rows.reserve(_partners.size());
    for (const PartnerRow& p : _partners) {
        if (!p.isArchived()) {
            rows.push_back(p);
        }
    }
    return rows;
}

// The pointer leads into the held list, so it must not be used after setPartners. Archived
// partners are found too.
const PartnerRow* PartnerPickerState::partnerById(const QString& id) const {
    for (const PartnerRow& p : _partners) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

const PartnerRow* PartnerPickerState::selectedPartner() const {
    return isNamedPartnerSelected() ? partnerById(*_selectedId) : nullptr;
}

// The two scores add up: a partner both recent and chosen gets 6 + 2 = 8, a recent one 6, a chosen
// one 2.
int PartnerPickerState::score(const QString& partnerId) const {
    int s = 0;
    if (_recentIds.contains(partnerId)) {
        s += kRecentScore;
    }
    if (_selectedId && *_selectedId == partnerId) {
        s += kSelectedScore;
    }
    return s;
}

bool PartnerPickerState::matches(const PartnerRow& row, const QString& loweredQuery) {
    if (loweredQuery.isEmpty()) {
        return true;
    }
    return row.name.toLower().contains(loweredQuery) || row.phone.toLower().contains(loweredQuery) ||
           row.partnerNumber.toLower().contains(loweredQuery);
}

std::vector<PartnerRow> PartnerPickerState::rankedForQuery(const QString& query) const {
    const QString q = query.trimmed().toLower();
    std::vector<PartnerRow> rows;
    for (const PartnerRow& p : _partners) {
        if (!p.isArchived() && matches(p, q)) {
            rows.push_back(p);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [this](const PartnerRow& a, const PartnerRow& b) {
        const int sa = score(a.id);
        const int sb = score(b.id);
        if (sa != sb) {
            return sa > sb;
        }
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
    // Cut only after sorting, so the best 24 remain and not the first 24 of the list.
    if (rows.size() > static_cast<size_t>(kOverlayLimit)) {
        rows.resize(kOverlayLimit);
    }
    return rows;
}

bool PartnerPickerState::shouldShowOverlay(bool fieldFocused) const {
    if (!fieldFocused || isNamedPartnerSelected()) {
        return false;
    }
    const QString t = _fieldText.trimmed();
    // The walk-in label in the field stands for nobody, so it is not treated as a search.
    if (t.isEmpty() || t == _walkInLabel.trimmed()) {
        return false;
    }
    return !overlayList().empty();
}

bool PartnerPickerState::onFieldTextEdited(const QString& text) {
    _fieldText = text;
    if (!_selectedId) {
        return false;
    }
    const PartnerRow* chosen = partnerById(*_selectedId);
    // An id the list does not hold has no name to compare with, so typing keeps that choice.
    if (!chosen || chosen->name.trimmed() == text.trimmed()) {
        return false;
    }
    _selectedId.reset();
    return true;
}

void PartnerPickerState::selectWalkIn() {
    _selectedId.reset();
    _fieldText = _walkInLabel;
}

void PartnerPickerState::applySelected(const PartnerRow& row) {
    _selectedId = row.id;
    _fieldText = row.name;
    EditorProductRowStore::bumpRecentId(_recentIds, row.id, kRecentLimit);
}

void PartnerPickerState::setSelectedId(const std::optional<QString>& id) {
    if (id && !id->trimmed().isEmpty()) {
        _selectedId = id;
    } else {
        _selectedId.reset();
    }
    syncFieldFromSelection();
}

void PartnerPickerState::syncFieldFromSelection() {
    if (!isNamedPartnerSelected()) {
        _fieldText = _walkInLabel;
        return;
    }
    const PartnerRow* chosen = partnerById(*_selectedId);
    _fieldText = chosen ? chosen->name : QString();
}

// Partners without an id are passed over here and in partnerIds, so they never count as new.
std::optional<QString> PartnerPickerState::newestAddedSince(const QSet<QString>& before) const {
    std::optional<QString> newest;
    for (const PartnerRow& p : _partners) {
        if (!p.id.isEmpty() && !before.contains(p.id)) {
            newest = p.id;
        }
    }
    return newest;
}

QSet<QString> PartnerPickerState::partnerIds() const {
    QSet<QString> ids;
    for (const PartnerRow& p : _partners) {
        if (!p.id.isEmpty()) {
            ids.insert(p.id);
        }
    }
    return ids;
}


QString PartnerPickerState::paymentTypeAfterWalkIn(const QString& paymentType) {
    return ZorvPaymentTypes::isDeferred(paymentType) ? ZorvPaymentTypes::cash : paymentType;
}
