/*
 * Matches saved invoices against a typed search and words the date line of a row. filter asks
 * matches about each row and copies those that pass, so the given order is kept and an empty
 * result is an empty vector. matches tries id and partner, then the shown number, then the total,
 * and stops at the first hit.
 */
#include "invoicing/invoice_archive_rules.h"

#include "foundation/book_limits.h"
#include "foundation/double_text.h"
#include "foundation/local_timestamp.h"
#include "l10n/ui_date_time_format.h"
#include "printing/invoice_display_number.h"

bool InvoiceArchiveRules::matches(const InvoiceListRow& row, const QString& search) {
    const QString q = search.trimmed().toLower();
    if (q.isEmpty()) {
        return true;
    }
    if (row.id.toLower().contains(q) || row.partnerName.value_or(QString()).toLower().contains(q)) {
        return true;
    }
    // Numbers read the same typed with Arabic-Indic digits.
    const QString digits = BookLimits::westernDigits(q);
    if (row.invoiceNumber) {
        // The row's title reads "#0042": the sign may be typed with it.
        const QString number = digits.startsWith(QLatin1Char('#')) ? digits.mid(1) : digits;
        const QString shown = InvoiceDisplayNumber::format(QVariant::fromValue(*row.invoiceNumber));
        // A lone "#" leaves an empty number, which any text would contain, and "-" stands for no
        // number, so neither may count as a hit.
        if (!number.isEmpty() && shown != QStringLiteral("-") && shown.contains(number)) {
            return true;
        }
    }
    // The sign is still in digits here, so "#150" does not find a total of 150.0 while "150" does.
    return DoubleText::toQString(row.total).contains(digits);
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
