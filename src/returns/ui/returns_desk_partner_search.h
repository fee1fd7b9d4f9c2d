#pragma once

#include "returns/return_partner_row.h"

#include <QObject>
#include <QString>
#include <vector>

class AccountingService;
class QTimer;
class ReturnsDeskDialog;

// The returns desk's partner field: what typing in it does, the search
// after its pause, the list of matches under it (its overlay) and the
// recent partners, and the unified search of the filter field. It works on
// the desk's model and widgets and lives as long as the desk.
class ReturnsDeskPartnerSearch : public QObject {
    Q_OBJECT
public:
    ReturnsDeskPartnerSearch(AccountingService& service, ReturnsDeskDialog& desk);
    ~ReturnsDeskPartnerSearch() override;

    bool partnerListOpen() const { return _partnerListOpen; }
    // Set while the filter field is written from the model.
    bool syncingFilter() const { return _syncingFilter; }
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

private:
    void fireDueSearch();
    void searchPartners(const QString& text);
    void runUnifiedHits(const QString& text);

    AccountingService& _service;
    ReturnsDeskDialog& _desk;
    bool _partnerListOpen = false;
    bool _syncingFilter = false;
    std::vector<ReturnPartnerRow> _recentPartners;
    std::vector<ReturnPartnerRow> _partnerHits;
    QTimer* _searchTimer = nullptr;
};
