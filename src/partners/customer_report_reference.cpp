#include "partners/customer_report_reference.h"

#include "partners/partner_directory_row.h"

#include <QRegularExpression>

QString CustomerReportReference::cleaned(const QString& text) {
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_-]+"));
    QString out = text;
    out.replace(other, QStringLiteral("_"));
    return out;
}

QString CustomerReportReference::of(const PartnerDirectoryRow& row) {
    // A directory row always carries its number as text; a null text means
    // the customer has none.
    if (!row.partnerNumber.isNull()) {
        return cleaned(row.partnerNumber);
    }
    if (!row.id.isNull()) {
        return cleaned(row.id);
    }
    return QStringLiteral("customer");
}

QString CustomerReportReference::fileName(const QString& prefix, const PartnerDirectoryRow& row) {
    return prefix + of(row) + QStringLiteral(".pdf");
}
