/*
 * Drives the partner field of the returns desk, from typed text to a picked partner, a found
 * invoice or a found product. An edit informs the model and starts a single-shot timer; when it
 * fires, the model hands over a plan saying which searches to run. Results land in _partnerHits,
 * and placeOverlay() decides from them, the open flag and the model whether the list shows.
 * Choices leave as signals, so this class does not load a partner or an invoice itself. Searches
 * run synchronously and their exceptions are caught here.
 */
#include "returns/ui/returns_desk_partner_search.h"

#include "domain/accounting_service.h"
#include "returns/returns_desk_model.h"
#include "returns/returns_service.h"
#include "returns/ui/returns_desk_header.h"
#include "returns/ui/returns_desk_partner_overlay.h"
#include "returns/ui/returns_desk_view.h"
#include "storage/user_error_text.h"

#include <QLineEdit>
#include <QTimer>

// The partner field: what typing in it does, the search after its pause,
// the list of matches under it and the recent partners.

ReturnsDeskPartnerSearch::ReturnsDeskPartnerSearch(AccountingService& service, ReturnsDeskView& view)
    : _service(service), _view(view) {
    _searchTimer = new QTimer(this);
    _searchTimer->setSingleShot(true);
    // A precise timer keeps the pause close to the milliseconds the model asked for; starting it
    // again on each edit restarts the wait, so only the last text of a burst is searched.
    _searchTimer->setTimerType(Qt::PreciseTimer);
    connect(_searchTimer, &QTimer::timeout, this, &ReturnsDeskPartnerSearch::fireDueSearch);
}

ReturnsDeskPartnerSearch::~ReturnsDeskPartnerSearch() {
    _searchTimer->stop();
}

void ReturnsDeskPartnerSearch::stopPendingSearch() {
    _searchTimer->stop();
}

// Changes only the stored state; a visible overlay stays as it is until the next placeOverlay().
void ReturnsDeskPartnerSearch::closeOnRecentPartners() {
    _partnerHits = _recentPartners;
    _partnerListOpen = false;
}

void ReturnsDeskPartnerSearch::loadRecentPartners() {
    try {
        _recentPartners = _service.returns().searchReturnPartners(_view.model().side(), 40, QString());
    } catch (const std::exception&) {
        // The desk works on without recent partners.
        return;
    }
    const QString text = _view.header().partnerText().trimmed();
    // The hits are replaced only while the field is untouched and nothing is chosen, so results
    // for text already typed are not overwritten. On a failed load the earlier recent partners
    // stay.
    if (!_view.model().hasContext() && (text.isEmpty() || text == _view.model().partnerPlaceholder())) {
        _partnerHits = _recentPartners;
    }
    placeOverlay();
}

void ReturnsDeskPartnerSearch::onPartnerTextEdited(const QString& text) {
    const QString q = text.trimmed();
    // Both sides are trimmed, so a space added after the chosen partner's name does not count as a
    // change and the cart is kept.
    const bool chosen = !_view.model().partnerId().trimmed().isEmpty();
    if (chosen && q != _view.model().partnerName().trimmed()) {
        // The field no longer names the partner: its lines and cart go now,
        // before any search answers.
        _view.model().dropPartner();
        _view.drawAll();
    }
    // The placeholder is real text in the field, so it is treated like an empty one. Opening the
    // list first shows the previous hits until the new search answers.
    if (!q.isEmpty() && q != _view.model().partnerPlaceholder()) {
        setPartnerListOpen(true);
        // The model must learn of the edit before it is asked how long to wait; the constant pause
        // serves when it gives no time.
        _view.model().partnerTextEdited(q);
        _searchTimer->start(
            static_cast<int>(_view.model().msecsUntilSearch().value_or(ReturnsDeskModel::kSearchPauseMs)));
    } else {
        _searchTimer->stop();
        _partnerHits = _recentPartners;
        setPartnerListOpen(false);
    }
}

void ReturnsDeskPartnerSearch::fireDueSearch() {
    // If the timer fires with time still left by the model's count, say 30 ms, it is started again
    // for those 30 ms instead of searching early.
    if (const std::optional<qint64> left = _view.model().msecsUntilSearch(); left && *left > 0) {
        _searchTimer->start(static_cast<int>(*left));
        return;
    }
    const std::optional<ReturnsDeskSearchPlan> plan = _view.model().takeDueSearch();
    if (!plan) {
        _view.drawAll();
        return;
    }
    if (plan->showRecentPartners) {
        _partnerHits = _recentPartners;
        placeOverlay();
        return;
    }
    // One plan may ask for both searches. The partner list is filled first, so that a direct
    // invoice or product match can then close it.
    if (plan->searchPartners) {
        searchPartners(plan->text);
    }
    if (plan->unifiedSearch) {
        runUnifiedHits(plan->text);
    }
}

void ReturnsDeskPartnerSearch::searchPartners(const QString& text) {
    try {
        // The assignment happens only if the call succeeds, so after an error the previous hits
        // remain and the overlay is left alone.
        _partnerHits = _service.returns().searchReturnPartners(_view.model().side(), 40, text);
    } catch (const std::exception& e) {
        _view.snack(UserErrorText::printable(e), true);
        return;
    }
    placeOverlay();
}

void ReturnsDeskPartnerSearch::runUnifiedHits(const QString& text) {
    if (text.trimmed().isEmpty() || _view.model().hasContext()) {
        return;
    }
    std::vector<ReturnSearchHit> hits;
    try {
        hits = _service.returns().smartReturnUnifiedSearch(_view.model().side(), text);
    } catch (const std::exception&) {
        // The partner hits stay to choose from.
        return;
    }
    // Asked a second time after the search, so that a context gained in the meantime is not
    // replaced by an automatic opening.
    if (_view.model().hasContext()) {
        return;
    }
    const ReturnsDeskAutoOpen open = ReturnsDeskModel::autoOpenFor(hits);
    if (open.kind == ReturnsDeskAutoOpen::Kind::Invoice) {
        // The list is closed before the signal goes out, because its receivers may change the
        // model and redraw the desk.
        setPartnerListOpen(false);
        Q_EMIT invoiceFound(open.hit);
    } else if (open.kind == ReturnsDeskAutoOpen::Kind::ProductPath) {
        setPartnerListOpen(false);
        Q_EMIT productFound(open.hit);
    }
}

// Searches at once, without the timer. With a context open the text filters the products instead;
// without one, the partner list is filled and then a product match may take over. Any other
// outcome leaves the partners there to choose from.
void ReturnsDeskPartnerSearch::runSearch(const QString& text) {
    const QString q = text.trimmed();
    if (_view.model().hasContext()) {
        _view.model().setFilterText(q);
        syncFilterText();
        _view.drawProducts();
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
        hits = _service.returns().smartReturnUnifiedSearch(_view.model().side(), q);
    } catch (const std::exception& e) {
        _view.snack(UserErrorText::printable(e), true);
        return;
    }
    const ReturnsDeskAutoOpen open = ReturnsDeskModel::autoOpenFor(hits);
    if (open.kind == ReturnsDeskAutoOpen::Kind::ProductPath) {
        setPartnerListOpen(false);
        Q_EMIT productFound(open.hit);
    }
}

// Gives no rows when the field is empty, holds the placeholder or still names the chosen partner,
// even if _partnerHits is filled. Drawing and picking both use this function, so a row number
// means the same partner in each.
std::vector<ReturnPartnerRow> ReturnsDeskPartnerSearch::overlayRows() const {
    const QString text = _view.header().partnerText().trimmed();
    if (text.isEmpty() || text == _view.model().partnerPlaceholder()) {
        return {};
    }
    if (!_view.model().partnerId().trimmed().isEmpty() && text == _view.model().partnerName().trimmed()) {
        return {};
    }
    return _partnerHits;
}

bool ReturnsDeskPartnerSearch::overlayShown() const {
    // isHidden() reflects the overlay's own hide and show calls, so the answer does not depend on
    // whether the desk window is visible yet.
    return !_view.partnerOverlay().isHidden();
}

void ReturnsDeskPartnerSearch::setPartnerListOpen(bool open) {
    _partnerListOpen = open;
    placeOverlay();
}

void ReturnsDeskPartnerSearch::placeOverlay() {
    // A chosen partner or an open invoice rules the list out whatever the open flag says, which
    // lets callers set the flag without checking the model first.
    const bool named = !_view.model().partnerId().trimmed().isEmpty() || !_view.model().invoiceId().isEmpty();
    const std::vector<ReturnPartnerRow> rows = overlayRows();
    const bool show = !named && !_view.model().showsSuccess() && _partnerListOpen && !rows.empty();
    if (!show) {
        _view.partnerOverlay().hide();
        return;
    }
    _view.partnerOverlay().showRows(rows, _view.header().partnerField());
}

void ReturnsDeskPartnerSearch::pickPartnerFromOverlay(int row) {
    // The press arrives queued, so the rows may have changed since; the index is checked against
    // the current ones, and a row with a blank id is ignored.
    const std::vector<ReturnPartnerRow> rows = overlayRows();
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return;
    }
    const ReturnPartnerRow picked = rows[static_cast<size_t>(row)];
    if (picked.id.trimmed().isEmpty()) {
        return;
    }
    // Closing the list and dropping the focus come before the signal, so the receiver finds the
    // field already at rest.
    setPartnerListOpen(false);
    _view.header().partnerField()->clearFocus();
    Q_EMIT partnerPicked(picked.id.trimmed(), picked.name.trimmed());
}

void ReturnsDeskPartnerSearch::syncPartnerText() {
    const QString name = _view.model().partnerName().trimmed();
    // Needs both an id and a name; a partner with an id but a blank name leaves the placeholder in
    // the field.
    _view.header().setPartnerText(!_view.model().partnerId().trimmed().isEmpty() && !name.isEmpty()
                                      ? name
                                      : _view.model().partnerPlaceholder());
}

void ReturnsDeskPartnerSearch::syncFilterText() { _view.header().setFilterText(_view.model().filterText()); }
