#pragma once

#include "foundation/ordered_json.h"

#include <QDateTime>
#include <functional>

class AccountingService;
class DashboardFiguresService;

// The report snapshot the account's web page shows: today's, this month's
// and all-time figures, document counts, this month against the previous
// one, the five best-selling products of the month, the ten latest sales and
// purchase invoices and returns of each kind with up to 40 lines, the 25
// customers and 25 suppliers with the largest balances (by absolute value),
// and the stock of up to 12 warehouses with the 40 most valuable products.
// Every read goes through the area services, so it stays within the working
// session's organization and branch and its rights.
//
// A failure of the figures, the counts, the month's product sales, the
// invoice lists or the installation id throws (nothing may be sent); the
// store name, an invoice's lines, the returns, a return's document, the
// partners, the warehouses and one warehouse's stock are left out or empty
// when they cannot be read.
class ReportSnapshotBuilder {
public:
    using Clock = std::function<QDateTime()>;
    static constexpr int kTopProducts = 5;
    static constexpr int kRecentDocuments = 10;
    static constexpr int kLinesPerDocument = 40;
    static constexpr int kPartners = 25;
    static constexpr int kWarehouses = 12;
    static constexpr int kStockItems = 40;
    static constexpr int kWarehousesPerItem = 8;

    ReportSnapshotBuilder(AccountingService& service, DashboardFiguresService& figures, Clock clock = {});

    OrderedJson build() const;

    // The parts, each as the snapshot holds it.
    OrderedJson recentInvoices(bool purchase) const;
    OrderedJson recentReturns(bool purchase) const;
    // {"items": [...], "total": n}
    OrderedJson partners(bool suppliers) const;
    // {"warehouses": [...], "warehousesTotal": n, "stockItems": [...], "stockItemsTotal": n}
    OrderedJson inventory() const;

    // UTC, milliseconds, "Z".
    static QString isoUtc(const QDateTime& when);

private:
    QDateTime now() const;

    AccountingService& _service;
    DashboardFiguresService& _figures;
    Clock _clock;
};
