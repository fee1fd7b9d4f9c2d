/*
 * Searches for partners from the text of one field and shows the matches in a list laid over the
 * dialog. An edit passes its text to the model and starts _searchTimer; fireDueSearch then takes
 * the model's plan and runs the partner search, the unified search or both. The hits land in
 * _partnerHits, overlayRows decides which of them may show, and placeOverlay draws them or hides
 * the list. A unified hit can skip the list and open an invoice or a product. Once the model has a
 * context, runSearch filters the products instead.
 */
#include "returns/ui/returns_desk_dialog.h"

#include "domain/accounting_service.h"
#include "returns/returns_service.h"
#include "storage/user_error_text.h"

#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <algorithm>

// The partner field: what typing in it does, the search after its pause,
// the list of matches under it and the recent partners.

void ReturnsDeskDialog::loadRecentPartners() {
    try {
        _recentPartners = _service.returns().searchReturnPartners(_setup.isSale, 40, QString());
    } catch (const std::exception&) {
        // The desk works on without recent partners.
        return;
    }
    const QString text = _partnerField->text().trimmed();
    // Only an untouched field takes the recent partners as its hits; otherwise they would
    // overwrite the answer to a search already typed.
    if (!_model.hasContext() && (text.isEmpty() || text == _model.partnerPlaceholder())) {
        _partnerHits = _recentPartners;
    }
    placeOverlay();
}

void ReturnsDeskDialog::onPartnerTextEdited(const QString& text) {
    const QString q = text.trimmed();
    const bool chosen = !_model.partnerId().trimmed().isEmpty();
    // With "ABC" chosen, deleting the last letter leaves "AB", which no longer matches, so the
    // partner goes. Blanks at either end do not count as a change.
    if (chosen && q != _model.partnerName().trimmed()) {
        // The field no longer names the partner: its lines and cart go now,
        // before any search answers.
        _model.dropPartner();
        refreshAll();
    }
    if (!q.isEmpty() && q != _model.partnerPlaceholder()) {
        // The list opens before the search has answered, so until then it shows the hits already
        // held, such as the recent partners.
        setPartnerListOpen(true);
        _model.partnerTextEdited(q);
        _searchTimer->start(static_cast<int>(_model.msecsUntilSearch().value_or(ReturnsDeskModel::kSearchPauseMs)));
    } else {
        _searchTimer->stop();
        _partnerHits = _recentPartners;
        setPartnerListOpen(false);
    }
}

void ReturnsDeskDialog::fireDueSearch() {
    // The timer may fire before the model's pause is over: with 120 ms left it is started again
    // for those 120 ms and nothing is searched yet.
    if (const std::optional<qint64> left = _model.msecsUntilSearch(); left && *left > 0) {
        _searchTimer->start(static_cast<int>(*left));
        return;
    }
    const std::optional<ReturnsDeskSearchPlan> plan = _model.takeDueSearch();
    if (!plan) {
        refreshAll();
        return;
    }
    if (plan->showRecentPartners) {
        _partnerHits = _recentPartners;
        placeOverlay();
        return;
    }
    // One plan can ask for both searches. The partner hits come first, so they are there to choose
    // from if the unified search opens nothing.
    if (plan->searchPartners) {
        searchPartners(plan->text);
    }
    if (plan->unifiedSearch) {
        runUnifiedHits(plan->text);
    }
}

void ReturnsDeskDialog::searchPartners(const QString& text) {
    try {
        // The hits are replaced only when the call succeeds; after a failure the earlier ones stay
        // in the list.
        _partnerHits = _service.returns().searchReturnPartners(_setup.isSale, 40, text);
    } catch (const std::exception& e) {
        snack(UserErrorText::printable(e), true);
        return;
    }
    placeOverlay();
}

void ReturnsDeskDialog::runUnifiedHits(const QString& text) {
    if (text.trimmed().isEmpty() || _model.hasContext()) {
        return;
    }
    std::vector<ReturnSearchHit> hits;
    try {
        hits = _service.returns().smartReturnUnifiedSearch(_setup.isSale, text);
    } catch (const std::exception&) {
        // The partner hits stay to choose from.
        return;
    }
    // Asked again after the search, so that a hit never replaces a context the desk has by now.
    if (_model.hasContext()) {
        return;
    }
    const ReturnsDeskAutoOpen open = ReturnsDeskModel::autoOpenFor(hits);
    if (open.kind == ReturnsDeskAutoOpen::Kind::Invoice) {
        setPartnerListOpen(false);
        openInvoice(open.hit);
    } else if (open.kind == ReturnsDeskAutoOpen::Kind::ProductPath) {
        setPartnerListOpen(false);
        handleProductHit(open.hit, true);
    }
}

void ReturnsDeskDialog::runSearch(const QString& text) {
    const QString q = text.trimmed();
    // With a context open the text narrows the products at hand and no partner is searched.
    if (_model.hasContext()) {
        _model.setFilterText(q);
        syncFilterText();
        refreshProducts();
        return;
    }
    if (q.isEmpty()) {
        _partnerHits = _recentPartners;
        placeOverlay();
        return;
    }
    setPartnerListOpen(true);
    searchPartners(q);
    std::vector<ReturnSearchHit> hits;
    try {
        hits = _service.returns().smartReturnUnifiedSearch(_setup.isSale, q);
    } catch (const std::exception& e) {
        snack(UserErrorText::printable(e), true);
        return;
    }
    const ReturnsDeskAutoOpen open = ReturnsDeskModel::autoOpenFor(hits);
    if (open.kind == ReturnsDeskAutoOpen::Kind::ProductPath) {
        setPartnerListOpen(false);
        handleProductHit(open.hit, true);
    }
}

// Both the drawing and the picking of rows go through here, so a row number in the list means the
// same partner in each. A blank field, the placeholder or the chosen partner's own name gives no
// rows, whatever _partnerHits holds.
std::vector<ReturnPartnerRow> ReturnsDeskDialog::overlayRows() const {
    const QString text = _partnerField->text().trimmed();
    if (text.isEmpty() || text == _model.partnerPlaceholder()) {
        return {};
    }
    if (!_model.partnerId().trimmed().isEmpty() && text == _model.partnerName().trimmed()) {
        return {};
    }
    return _partnerHits;
}

bool ReturnsDeskDialog::overlayShown() const { return _overlay && !_overlay->isHidden(); }

// The flag only permits the list; placeOverlay still hides it when there are no rows, a partner or
// invoice is set, or the success view shows.
void ReturnsDeskDialog::setPartnerListOpen(bool open) {
    _partnerListOpen = open;
    placeOverlay();
}

void ReturnsDeskDialog::placeOverlay() {
    if (!_overlay || !_partnerField) {
        return;
    }
    const bool named = !_model.partnerId().trimmed().isEmpty() || !_model.invoiceId().isEmpty();
    const std::vector<ReturnPartnerRow> rows = overlayRows();
    const bool show = !named && !_model.showsSuccess() && _partnerListOpen && !rows.empty();
    if (!show) {
        _overlay->hide();
        return;
    }
    _overlayList->clear();
    // Rows as tall as their lines in the list's font, so a name with its
    // phone under it is never cut short.
    const int line = _overlayList->fontMetrics().lineSpacing();
    int total = 0;
    for (const ReturnPartnerRow& r : rows) {
        const QString name = r.name.trimmed().isEmpty() ? QStringLiteral("-") : r.name;
        auto* item = new QListWidgetItem(r.phone.isEmpty() ? name : name + QLatin1Char('\n') + r.phone, _overlayList);
        // With a line spacing of 20, a name with a phone gets max(46, 52) = 52 pixels and a name
        // alone max(34, 32) = 34. Those two rows make a list of 86 + 6 = 92 pixels; longer lists
        // stop at 220.
        const int rowHeight = std::max(r.phone.isEmpty() ? 34 : 46, line * (r.phone.isEmpty() ? 1 : 2) + 12);
        item->setSizeHint(QSize(0, rowHeight));
        total += rowHeight;
    }
    const QPoint at = _partnerField->mapTo(this, QPoint(0, _partnerField->height() + 4));
    const int height = std::min(220, total + 6);
    _overlay->setGeometry(at.x(), at.y(), _partnerField->width(), height);
    _overlay->show();
    _overlay->raise();
}

void ReturnsDeskDialog::pickPartnerFromOverlay(int row) {
    const std::vector<ReturnPartnerRow> rows = overlayRows();
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return;
    }
    const ReturnPartnerRow picked = rows[static_cast<size_t>(row)];
    // A row without an id cannot be opened, so the list stays as it is.
    if (picked.id.trimmed().isEmpty()) {
        return;
    }
    setPartnerListOpen(false);
    _partnerField->clearFocus();
    openPartner(picked.id.trimmed(), picked.name.trimmed());
}

// Without a named partner the placeholder is written as real text, which is why the methods above
// compare the field with it as well as with an empty string.
void ReturnsDeskDialog::syncPartnerText() {
    const QString name = _model.partnerName().trimmed();
    _partnerField->setText(!_model.partnerId().trimmed().isEmpty() && !name.isEmpty() ? name
                                                                                      : _model.partnerPlaceholder());
}

void ReturnsDeskDialog::syncFilterText() {
    if (_filterField->text() == _model.filterText()) {
        return;
    }
    // setText emits textChanged at once, so the flag is up just for that call and marks the change
    // as the desk's own.
    _syncingFilter = true;
    _filterField->setText(_model.filterText());
    _syncingFilter = false;
}
