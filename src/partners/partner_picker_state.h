#pragma once

#include "partners/partner_kind.h"
#include "partners/partner_row.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Who an invoice is for, as the editor's partner field keeps it: nobody
// (the walk-in partner) or one customer or supplier of the list, the
// field's text, and the partners chosen lately (most recent first, at most
// kRecentLimit).
//
// Typing in the field ranks the partners whose name, phone or number holds
// the text: 6 for a recent partner, 2 more for the chosen one, then by name
// in code-unit order, at most kOverlayLimit. Editing the text away from the
// chosen partner's name (spaces at either end aside) drops the choice.
// Archived partners are kept for reading the chosen one's name but are
// never offered.
class PartnerPickerState {
public:
    static constexpr int kOverlayLimit = 24;
    static constexpr int kRecentLimit = 12;
    static constexpr int kRecentScore = 6;
    static constexpr int kSelectedScore = 2;

    explicit PartnerPickerState(PartnerKind kind = PartnerKind::Customer) : _kind(kind) {}

    PartnerKind kind() const { return _kind; }
    void setKind(PartnerKind kind) { _kind = kind; }
    // The field text of the walk-in choice (walkInCustomer / walkInSupplier).
    void setWalkInLabel(const QString& label) { _walkInLabel = label; }
    const QString& walkInLabel() const { return _walkInLabel; }

    void setPartners(std::vector<PartnerRow> partners) { _partners = std::move(partners); }
    const std::vector<PartnerRow>& partners() const { return _partners; }
    // The partners that may be offered (archived ones left out), in list order.
    std::vector<PartnerRow> offerablePartners() const;
    const PartnerRow* partnerById(const QString& id) const;

    const std::optional<QString>& selectedId() const { return _selectedId; }
    bool isNamedPartnerSelected() const { return _selectedId && !_selectedId->trimmed().isEmpty(); }
    const PartnerRow* selectedPartner() const;
    const QString& fieldText() const { return _fieldText; }
    const QStringList& recentIds() const { return _recentIds; }

    // ---- Ranking ----
    int score(const QString& partnerId) const;
    // The partner's name, phone or number (as text, untrimmed, lower-cased)
    // holds the lowered query; an empty query matches every partner.
    static bool matches(const PartnerRow& row, const QString& loweredQuery);
    std::vector<PartnerRow> rankedForQuery(const QString& query) const;
    // The drop-down: shown only while the field has the focus, nobody
    // named is chosen, the text is neither blank nor the walk-in label, and
    // something matches it.
    bool shouldShowOverlay(bool fieldFocused) const;
    std::vector<PartnerRow> overlayList() const { return rankedForQuery(_fieldText); }

    // ---- Changes ----
    // The user edited the field; true when that dropped the chosen partner.
    bool onFieldTextEdited(const QString& text);
    // Nobody: the field shows the walk-in label.
    void selectWalkIn();
    // The row becomes the choice, its name the field text, and it moves to
    // the front of the recent list.
    void applySelected(const PartnerRow& row);
    // A choice made elsewhere (a loaded invoice or draft); the field follows.
    void setSelectedId(const std::optional<QString>& id);
    // The field text for the choice: the walk-in label, the partner's name,
    // or empty for an id the list does not hold.
    void syncFieldFromSelection();
    // The partner added since `before` (the ids the list held then): the
    // last new one in list order; none when nothing was added.
    std::optional<QString> newestAddedSince(const QSet<QString>& before) const;
    QSet<QString> partnerIds() const;

    // The payment type once the walk-in partner is chosen: nothing may stay
    // on account, so a deferred payment becomes cash; others are kept.
    static QString paymentTypeAfterWalkIn(const QString& paymentType);

private:
    PartnerKind _kind;
    QString _walkInLabel;
    std::vector<PartnerRow> _partners;
    std::optional<QString> _selectedId;
    QString _fieldText;
    QStringList _recentIds;
};
