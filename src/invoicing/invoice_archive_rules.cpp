#include "invoicing/invoice_archive_rules.h"

#include "foundation/double_text.h"
#include "foundation/local_timestamp.h"
#include "l10n/ui_date_time_format.h"

bool InvoiceArchiveRules::matches(const InvoiceListRow& row, const QString& search) {
    const QString q = search.trimmed().toLower();
    if (q.isEmpty()) {
        return true;
    }
    return row.id.toLower().contains(q) || row.partnerName.value_or(QString()).toLower().contains(q) ||
           DoubleText::toQString(row.total).contains(q);
}

std::vector<InvoiceListRow> InvoiceArchiveRules::filter(const std::vector<InvoiceListRow>& rows,
                                                        const QString& search) {
    std::vector<InvoiceListRow> out;
    for (const InvoiceListRow& row : rows) {
        if (matches(row, search)) {
            out.push_back(row);
        }
    }
    return out;
}

QString InvoiceArchiveRules::cardSubtitle(const QString& invoiceDate, const QDateTime& now) {
    QDateTime when = LocalTimestamp::parse(invoiceDate);
    if (!when.isValid()) {
        when = now;
    }
    return UiDateTimeFormat::formatCalendarDate(when, QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" · ") +
           UiDateTimeFormat::formatCalendarDate(when, QStringLiteral("HH:mm"));
}
