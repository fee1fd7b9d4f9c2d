#pragma once

#include "returns/return_partner_row.h"
#include "returns/return_search_hit.h"

#include <QObject>
#include <QString>
#include <vector>

class AccountingService;
class QTimer;
class ReturnsDeskView;

// The returns desk's partner field: what typing in it does, the search
// after its pause, the list of matches under it (the desk's
// ReturnsDeskPartnerOverlay) and the recent partners, and the unified
// search of the filter field. It works on the desk's model and, through
// the view's header and overlay, its fields and list; what it finds to
// open it says in signals. It lives as long as the desk.
class ReturnsDeskPartnerSearch : public QObject {
    Q_OBJECT
public:
    ReturnsDeskPartnerSearch(AccountingService& service, ReturnsDeskView& view);
    ~ReturnsDeskPartnerSearch() override;

    bool partnerListOpen() const { return _partnerListOpen; }
    bool overlayShown() const;
    std::vector<ReturnPartnerRow> overlayRows() const;
    const std::vector<ReturnPartnerRow>& partnerHits() const { return _partnerHits; }
    const std::vector<ReturnPartnerRow>& recentPartners() const { return _recentPartners; }
    // Stops a search waiting for its pause.
    void stopPendingSearch();
    // The list closed, offering the recent partners when it opens again.
    void closeOnRecentPartners();

    void loadRecentPartners();
    void onPartnerTextEdited(const QString& text);
    void runSearch(const QString& text);
    void setPartnerListOpen(bool open);
    void placeOverlay();
    void pickPartnerFromOverlay(int row);
    void syncPartnerText();
    void syncFilterText();

Q_SIGNALS:
    // The search named one invoice: it opens at once.
    void invoiceFound(const ReturnSearchHit& hit);
    // The search named one product: the desk finds its invoices.
    void productFound(const ReturnSearchHit& hit);
    // A row of the list of matches was chosen.
    void partnerPicked(const QString& id, const QString& name);

private:
    void fireDueSearch();
    void searchPartners(const QString& text);
    void runUnifiedHits(const QString& text);

    AccountingService& _service;
    ReturnsDeskView& _view;
    bool _partnerListOpen = false;
    std::vector<ReturnPartnerRow> _recentPartners;
    std::vector<ReturnPartnerRow> _partnerHits;
    QTimer* _searchTimer = nullptr;
};
