#pragma once

#include "foundation/report_id.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class PartnerService;

// The two period reports of all suppliers the supplier screen shows in
// place of its list: deferred purchases by supplier, and purchases by
// payment type.
class SupplierPaymentReports {
public:
    struct Table {
        QString title;
        QString subtitle;
        QStringList headers;
        QList<QStringList> rows;
    };
    using Money = std::function<QString(double)>;
    // Whether a report is one of the two, and its shown title.
    static bool isPaymentReport(ReportId report);
    static QString title(ReportId report);
    // The report for the period; none for another report.
    static std::optional<Table> build(PartnerService& partners, ReportId report, const QDate& from,
                                      const QDate& to, bool english, const Money& money);
};
