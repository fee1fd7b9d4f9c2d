#pragma once

#include "printing/report_row.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class AccountingService;
class QWidget;

// Reads profit by product of a period on a worker with its own connection
// while a progress window (with a cancel button) waits over `parent`; the
// right is checked before anything is read. An in-memory database, which a
// second connection cannot see, is read on the interface connection.
class ProfitRowsReading {
public:
    // The rows, or nothing when the user cancelled; a refusal or a failed
    // read throws the ServiceException whose message the caller shows.
    static std::optional<QList<ReportRow>> readWithProgress(QWidget* parent, AccountingService& service,
                                                            const QDate& from, const QDate& to,
                                                            const std::optional<QString>& warehouseId);
};
