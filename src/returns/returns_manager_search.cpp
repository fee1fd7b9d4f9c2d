/*
 * Finds returns by free text. filter() asks matches() about each row in turn, and matches() looks
 * for the query inside the single text haystack() builds from that row. The number, date and
 * decimal helpers supply the forms a user sees, so what is on screen can also be searched for.
 */
#include "returns/returns_manager_search.h"

#include "foundation/local_timestamp.h"
#include "l10n/ui_date_time_format.h"
#include "printing/invoice_display_number.h"

#include <QLocale>
#include <QStringList>
#include <QVariantMap>

QString ReturnsManagerSearch::displayNumber(const ReturnListRow& row) {
    // A return has no number of its own: it is known by the invoice it
    // returns ("-" when it returns none).
    return InvoiceDisplayNumber::format(row.originalInvoiceNumber);
}

QString ReturnsManagerSearch::dateText(const ReturnListRow& row, bool english) {
    const QDateTime when = LocalTimestamp::parse(row.returnDate);
    return when.isValid() ? UiDateTimeFormat::formatCalendarDateTime(when, !english) : row.returnDate;
}

QString ReturnsManagerSearch::shortestDecimal(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Only plain whole numbers get the ending: exponent forms such as "1e+20" and the words "nan"
    // and "inf" are left as they are.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')) &&
        !text.contains(QLatin1Char('i'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

QString ReturnsManagerSearch::haystack(const MoneyText& money, const ReturnListRow& row) {
    const bool voided = row.returnStatus == QLatin1String("voided");
    QStringList parts;
    // The date is added in its Arabic form whatever the interface language, beside the stored
    // text.
    parts << row.partnerName.value_or(QString()).toLower() << row.id.toLower() << row.originalInvoiceId.toLower()
          << row.returnDate.toLower() << dateText(row, false) << row.returnReason.toLower() << row.refundPaymentType.toLower()
          << row.returnStatus.toLower() << (voided ? QStringLiteral("ملغى") : QStringLiteral("مرتجع"))
          << shortestDecimal(row.total) << QString::number(row.total, 'f', 2)
          << (money ? money(row.total) : QString()).toLower() << displayNumber(row).toLower();
    return parts.join(QLatin1Char(' '));
}

bool ReturnsManagerSearch::matches(const MoneyText& money, const QString& query, const ReturnListRow& row) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) {
        return true;
    }
    // Both forms are tried, because a comma may also be part of the formatted money: "1,250" can
    // match as typed, while "12,5" needs the point.
    QString dotted = q;
    dotted.replace(QLatin1Char(','), QLatin1Char('.'));
    const QString text = haystack(money, row);
    return text.contains(q) || text.contains(dotted);
}

std::vector<const ReturnListRow*> ReturnsManagerSearch::filter(const MoneyText& money, const QString& query,
                                                               const std::vector<ReturnListRow>& rows) {
    // The result points into rows, so it holds only while that vector lives and is not resized or
    // reassigned.
    std::vector<const ReturnListRow*> shown;
    for (const ReturnListRow& row : rows) {
        if (matches(money, query, row)) {
            shown.push_back(&row);
        }
    }
    return shown;
}
