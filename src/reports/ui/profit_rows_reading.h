#pragma once

#include "reports/product_profit_row.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class AccountingService;
class QWidget;

// Reads profit by product of a period on a worker with its own connection
// while a progress window (with a cancel button) shows over `parent`; the
// right is checked before anything is read. An in-memory database, which a
// second connection cannot see, is read on the interface connection. The
// rows come back on a later turn of the event loop.
class ProfitRowsReading {
public:
    // The rows and, when read on a worker, their places by profit
    // (QueryProfitByProductScreen::profitOrder) worked out there.
    using Done = std::function<void(QList<ProductProfitRow>& rows, std::optional<QList<qsizetype>>& order)>;
    using Failed = std::function<void(const QString& message)>;
    // A refusal throws the ServiceException whose message the caller
    // shows, before anything starts. Afterwards done gets the rows, or
    // failed the message of a failed read; neither is called when the user
    // cancelled or the parent went meanwhile.
    static void read(QWidget* parent, AccountingService& service, const QDate& from, const QDate& to,
                     const std::optional<QString>& warehouseId, Done done, Failed failed);
};
