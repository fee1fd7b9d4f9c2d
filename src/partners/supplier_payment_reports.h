#pragma once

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
    // Whether a report title is one of the two.
    static bool isPaymentReport(const QString& title);
    // The report of that title for the period; none for another title.
    static std::optional<Table> build(PartnerService& partners, const QString& title, const QDate& from,
                                      const QDate& to, bool english, const Money& money);
};
