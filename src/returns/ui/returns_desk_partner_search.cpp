#include "returns/ui/returns_desk_partner_search.h"

#include "returns/ui/returns_desk_dialog.h"

#include "domain/accounting_service.h"
#include "returns/returns_service.h"
#include "returns/ui/returns_desk_header.h"
#include "returns/ui/returns_desk_partner_overlay.h"
#include "storage/user_error_text.h"

#include <QLineEdit>
#include <QTimer>

// The partner field: what typing in it does, the search after its pause,
// the list of matches under it and the recent partners.

ReturnsDeskPartnerSearch::ReturnsDeskPartnerSearch(AccountingService& service, ReturnsDeskDialog& desk)
    : _service(service), _desk(desk) {
    _searchTimer = new QTimer(this);
    _searchTimer->setSingleShot(true);
    _searchTimer->setTimerType(Qt::PreciseTimer);
    connect(_searchTimer, &QTimer::timeout, this, &ReturnsDeskPartnerSearch::fireDueSearch);
}

ReturnsDeskPartnerSearch::~ReturnsDeskPartnerSearch() {
    _searchTimer->stop();
}

void ReturnsDeskPartnerSearch::stopPendingSearch() {
    _searchTimer->stop();
}

void ReturnsDeskPartnerSearch::closeOnRecentPartners() {
    _partnerHits = _recentPartners;
    _partnerListOpen = false;
}

void ReturnsDeskPartnerSearch::loadRecentPartners() {
    try {
        _recentPartners = _service.returns().searchReturnPartners(_desk._setup.isSale, 40, QString());
    } catch (const std::exception&) {
        // The desk works on without recent partners.
        return;
    }
    const QString text = _desk._header->partnerText().trimmed();
    if (!_desk._model.hasContext() && (text.isEmpty() || text == _desk._model.partnerPlaceholder())) {
        _partnerHits = _recentPartners;
    }
    placeOverlay();
}

void ReturnsDeskPartnerSearch::onPartnerTextEdited(const QString& text) {
    const QString q = text.trimmed();
    const bool chosen = !_desk._model.partnerId().trimmed().isEmpty();
    if (chosen && q != _desk._model.partnerName().trimmed()) {
        // The field no longer names the partner: its lines and cart go now,
        // before any search answers.
        _desk._model.dropPartner();
        _desk.refreshAll();
    }
    if (!q.isEmpty() && q != _desk._model.partnerPlaceholder()) {
        setPartnerListOpen(true);
        _desk._model.partnerTextEdited(q);
        _searchTimer->start(
            static_cast<int>(_desk._model.msecsUntilSearch().value_or(ReturnsDeskModel::kSearchPauseMs)));
    } else {
        _searchTimer->stop();
        _partnerHits = _recentPartners;
        setPartnerListOpen(false);
    }
}

void ReturnsDeskPartnerSearch::fireDueSearch() {
    if (const std::optional<qint64> left = _desk._model.msecsUntilSearch(); left && *left > 0) {
        _searchTimer->start(static_cast<int>(*left));
        return;
    }
    const std::optional<ReturnsDeskSearchPlan> plan = _desk._model.takeDueSearch();
    if (!plan) {
        _desk.refreshAll();
        return;
    }
    if (plan->showRecentPartners) {
        _partnerHits = _recentPartners;
        placeOverlay();
        return;
    }
    if (plan->searchPartners) {
        searchPartners(plan->text);
    }
    if (plan->unifiedSearch) {
        runUnifiedHits(plan->text);
    }
}

void ReturnsDeskPartnerSearch::searchPartners(const QString& text) {
    try {
        _partnerHits = _service.returns().searchReturnPartners(_desk._setup.isSale, 40, text);
    } catch (const std::exception& e) {
        _desk.snack(UserErrorText::printable(e), true);
        return;
    }
    placeOverlay();
}

void ReturnsDeskPartnerSearch::runUnifiedHits(const QString& text) {
    if (text.trimmed().isEmpty() || _desk._model.hasContext()) {
        return;
    }
    std::vector<ReturnSearchHit> hits;
    try {
        hits = _service.returns().smartReturnUnifiedSearch(_desk._setup.isSale, text);
    } catch (const std::exception&) {
        // The partner hits stay to choose from.
        return;
    }
    if (_desk._model.hasContext()) {
        return;
    }
    const ReturnsDeskAutoOpen open = ReturnsDeskModel::autoOpenFor(hits);
    if (open.kind == ReturnsDeskAutoOpen::Kind::Invoice) {
        setPartnerListOpen(false);
        _desk.openInvoice(open.hit);
    } else if (open.kind == ReturnsDeskAutoOpen::Kind::ProductPath) {
        setPartnerListOpen(false);
        _desk.handleProductHit(open.hit, true);
    }
}

void ReturnsDeskPartnerSearch::runSearch(const QString& text) {
    const QString q = text.trimmed();
    if (_desk._model.hasContext()) {
        _desk._model.setFilterText(q);
        syncFilterText();
        _desk.refreshProducts();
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
        hits = _service.returns().smartReturnUnifiedSearch(_desk._setup.isSale, q);
    } catch (const std::exception& e) {
        _desk.snack(UserErrorText::printable(e), true);
        return;
    }
    const ReturnsDeskAutoOpen open = ReturnsDeskModel::autoOpenFor(hits);
    if (open.kind == ReturnsDeskAutoOpen::Kind::ProductPath) {
        setPartnerListOpen(false);
        _desk.handleProductHit(open.hit, true);
    }
}

std::vector<ReturnPartnerRow> ReturnsDeskPartnerSearch::overlayRows() const {
    const QString text = _desk._header->partnerText().trimmed();
    if (text.isEmpty() || text == _desk._model.partnerPlaceholder()) {
        return {};
    }
    if (!_desk._model.partnerId().trimmed().isEmpty() && text == _desk._model.partnerName().trimmed()) {
        return {};
    }
    return _partnerHits;
}

bool ReturnsDeskPartnerSearch::overlayShown() const {
    return _desk._overlay && !_desk._overlay->isHidden();
}

void ReturnsDeskPartnerSearch::setPartnerListOpen(bool open) {
    _partnerListOpen = open;
    placeOverlay();
}

void ReturnsDeskPartnerSearch::placeOverlay() {
    if (!_desk._overlay || !_desk._header) {
        return;
    }
    const bool named = !_desk._model.partnerId().trimmed().isEmpty() || !_desk._model.invoiceId().isEmpty();
    const std::vector<ReturnPartnerRow> rows = overlayRows();
    const bool show = !named && !_desk._model.showsSuccess() && _partnerListOpen && !rows.empty();
    if (!show) {
        _desk._overlay->hide();
        return;
    }
    _desk._overlay->showRows(rows, _desk._header->partnerField());
}

void ReturnsDeskPartnerSearch::pickPartnerFromOverlay(int row) {
    const std::vector<ReturnPartnerRow> rows = overlayRows();
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return;
    }
    const ReturnPartnerRow picked = rows[static_cast<size_t>(row)];
    if (picked.id.trimmed().isEmpty()) {
        return;
    }
    setPartnerListOpen(false);
    _desk._header->partnerField()->clearFocus();
    _desk.openPartner(picked.id.trimmed(), picked.name.trimmed());
}

void ReturnsDeskPartnerSearch::syncPartnerText() {
    const QString name = _desk._model.partnerName().trimmed();
    _desk._header->setPartnerText(!_desk._model.partnerId().trimmed().isEmpty() && !name.isEmpty()
                                      ? name
                                      : _desk._model.partnerPlaceholder());
}

void ReturnsDeskPartnerSearch::syncFilterText() { _desk._header->setFilterText(_desk._model.filterText()); }
