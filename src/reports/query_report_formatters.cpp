/*
 * Turns stored report values into what a report shows: numbers with grouped digits, dates cut to
 * the day or minute, shortened ids, and type codes as words of the interface language. The
 * localize functions build new rows from stored or typed ones by calling the single-value
 * formatters cell by cell, while the totals functions sum such rows into label and value pairs.
 * Some cells are finished text, others stay numbers or compact ReportStamp and ReportCode values
 * that formatCell writes out later. Stamps and codes try a direct cut of the stored text first and
 * fall back to general conversion. Label caches are kept per thread and refilled when the
 * interface language changes.
 */
#include "reports/query_report_formatters.h"

#include "foundation/money_rounding.h"
#include "l10n/app_localizations.h"
#include "l10n/ui_date_time_format.h"
#include "reports/expense_notes_apart.h"
#include "reports/report_code.h"
#include "reports/report_sql.h"
#include "reports/report_stamp.h"
#include "storage/direct_statement.h"
#include "storage/row_columns.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {
QString text(const ReportRow& row, const QString& key) { return ReportSql::value(row, key).toString(); }
// A null value or a text that is no plain number reads as 0, so such a row adds nothing to a total
// and raises no error.
double number(const ReportRow& row, const QString& key) { return ReportSql::value(row, key).toDouble(); }

// Expects bare digits, without sign or decimal point. A comma goes in where the digits still to
// come are a multiple of three: for "1234567" that is before index 1 (six left) and index 4 (three
// left), giving "1,234,567". The test on i keeps "123456" from starting with a comma.
QString grouped(const QString& digits) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) {
            out += QLatin1Char(',');
        }
        out += digits.at(i);
    }
    return out;
}

// The body must be the magnitude without a sign of its own. A negative text begins with an
// invisible direction mark before the minus, so code that compares or parses these texts has to
// expect it.
QString signedText(bool negative, const QString& body) {
    return negative ? QString(QueryReportFormatters::kLeftToRightMark) + QLatin1Char('-') + body : body;
}

// Values that already hold a date type skip the text parsing, a plain day becoming its first
// moment. Text is trimmed and tried as ISO; none is returned when no form fits, which lets
// dateText show the stored text instead.
std::optional<QDateTime> parsedMoment(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QDateTime) {
        return value.toDateTime();
    }
    if (value.metaType().id() == QMetaType::QDate) {
        return value.toDate().startOfDay();
    }
    const QString t = value.toString().trimmed();
    for (const auto format : {Qt::ISODateWithMs, Qt::ISODate}) {
        const QDateTime dt = QDateTime::fromString(t, format);
        if (dt.isValid()) {
            return dt;
        }
    }
    const QDate d = QDate::fromString(t, Qt::ISODate);
    if (d.isValid()) {
        return d.startOfDay();
    }
    return std::nullopt;
}

// The program's own stamp ("2026-03-05T14:07:09.123", or without the
// milliseconds) cut to the minute or the day as the calendar pattern would
// write it, without parsing it into a moment and formatting it back; none
// for any other text, which takes the long way.
std::optional<QString> storedStampText(const QVariant& value, bool withTime) {
    if (value.metaType().id() != QMetaType::QString) {
        return std::nullopt;
    }
    // The cast relies on the type check above: constData points at a QString only when the variant
    // holds exactly that type.
    if (const std::optional<ReportStamp> stamp =
            ReportStamp::of(QStringView(*static_cast<const QString*>(value.constData())), withTime)) {
        return stamp->text();
    }
    return std::nullopt;
}

// The long way for values that storedStampText refused. Missing or blank values become "-".
QString dateText(const QVariant& value, const QString& pattern) {
    if (!value.isValid() || value.isNull() || value.toString().trimmed().isEmpty()) {
        if (value.metaType().id() != QMetaType::QDateTime && value.metaType().id() != QMetaType::QDate) {
            return QStringLiteral("-");
        }
    }
    if (const auto m = parsedMoment(value)) {
        return UiDateTimeFormat::formatCalendarDate(*m, pattern);
    }
    // Text that is no date is shown as it was stored rather than hidden behind a dash.
    return value.toString();
}

// Blank text counts as empty, and other text comes back trimmed. The caller chooses the dash
// because some columns use "-" and others the long "—".
QString orDash(const QString& t, const QString& dash) { return t.trimmed().isEmpty() ? dash : t.trimmed(); }

// Shared by sale and purchase returns, which differ in the partner's key alone: the same key is
// read from the source row and written to the new one. A null refund type counts as cash and a
// null status as posted; the comparisons are exact, so a refund type other than "credit" reads as
// cash and a status other than "voided" as posted. The total leaves here as text, so sums must be
// taken from the source rows.
QList<ReportRow> localizeReturns(const QList<ReportRow>& rows, const QString& partnerKey) {
    QList<ReportRow> out;
    for (const ReportRow& r : rows) {
        const QVariant partner = ReportSql::value(r, partnerKey);
        const QVariant refund = ReportSql::value(r, QStringLiteral("refundPaymentType"));
        const QVariant status = ReportSql::value(r, QStringLiteral("returnStatus"));
        out.append({{QStringLiteral("returnCode"), QueryReportFormatters::shortId(ReportSql::value(r, QStringLiteral("id")))},
                    {QStringLiteral("returnDate"),
                     QueryReportFormatters::formatDateTime(ReportSql::value(r, QStringLiteral("returnDate")))},
                    {partnerKey, partner.isNull() ? QStringLiteral("—") : partner.toString()},
                    {QStringLiteral("total"), QueryReportFormatters::formatMoney(number(r, QStringLiteral("total")))},
                    {QStringLiteral("refundType"), (refund.isNull() ? QStringLiteral("cash") : refund.toString()) ==
                                                           QLatin1String("credit")
                                                       ? AppLocalizations::reportsRefundOnAccount()
                                                       : AppLocalizations::reportsRefundCash()},
                    {QStringLiteral("originalInvoice"),
                     QueryReportFormatters::shortId(ReportSql::value(r, QStringLiteral("originalInvoiceId")))},
                    {QStringLiteral("status"), (status.isNull() ? QStringLiteral("posted") : status.toString()) ==
                                                       QLatin1String("voided")
                                                   ? AppLocalizations::reportsReturnVoided()
                                                   : AppLocalizations::reportsReturnPosted()}});
    }
    return out;
}

// The sign comes from the movement type, not from the quantity, and each type but "out" (in any
// letter case) gets a plus. "OUT" with 3 gives the direction mark, the minus and "3". This minus
// is the typographic character, not the hyphen that signedText writes.
QString effect(const QString& movementType, double quantity) {
    const bool out = movementType.toLower() == QLatin1String("out");
    // The sign leads a left-to-right run, so it stays at the number's left
    // in a right-to-left table too.
    return QString(QueryReportFormatters::kLeftToRightMark) + (out ? QStringLiteral("−") : QStringLiteral("+")) +
           QueryReportFormatters::formatQty(quantity);
}
} // namespace

QString QueryReportFormatters::wholeNumber(qint64 value) {
    const bool negative = value < 0;
    // The grouping must see the magnitude: with the sign left in, "-123" would count as four
    // characters and come out as "-,123".
    return signedText(negative, grouped(QString::number(negative ? -value : value)));
}

QString QueryReportFormatters::twoDecimals(double value) {
    // NaN and the infinities have no cents to write, and turning them into an integer further down
    // would give no defined result.
    if (!std::isfinite(value)) {
        return QStringLiteral("-");
    }
    const double r = MoneyRounding::round(value, 2);
    // The sign is taken after rounding, so -0.001 is shown as "0.00" and not as a negative zero.
    const bool negative = r < 0;
    const double magnitude = std::abs(r);
    if (magnitude >= 1e15) {
        // Beyond whole cents a double still holds exactly: the long way.
        const QString body = QString::number(magnitude, 'f', 2);
        // The text is split at the point because grouped counts every character it gets; the
        // decimals are put back untouched.
        const qsizetype dot = body.indexOf(QLatin1Char('.'));
        return signedText(negative, grouped(body.left(dot)) + body.mid(dot));
    }
    // The rounded amount is a whole number of cents: its digits written
    // from the right into one text, a comma before every third whole digit.
    qint64 cents = std::llround(magnitude * 100.0);
    // Below 1e15 the longest text is 15 whole digits, 4 commas, the point, 2 decimals, the minus
    // and the mark: 24 of the 40 places. Raising the limit above means checking this size, and the
    // range of the cents, again.
    char16_t buffer[40];
    char16_t* end = buffer + std::size(buffer);
    char16_t* at = end;
    *--at = char16_t(u'0' + cents % 10);
    cents /= 10;
    *--at = char16_t(u'0' + cents % 10);
    cents /= 10;
    *--at = u'.';
    int digits = 0;
    // The loop runs at least once, so an amount below one still gets its leading zero: 0.05 is 5
    // cents, the two decimals take "05" and this writes the "0".
    do {
        // The comma is written before the next digit, once three more stand to its right. For
        // 1234.56 the loop writes 4, 3, 2, the comma, then 1. Testing here rather than after the
        // digit avoids a leading comma on 123.00.
        if (digits > 0 && digits % 3 == 0) {
            *--at = u',';
        }
        *--at = char16_t(u'0' + cents % 10);
        cents /= 10;
        ++digits;
    } while (cents > 0);
    // As the text grows leftwards, the minus goes in first and the mark after it, which puts the
    // mark in front, in the same order as signedText.
    if (negative) {
        *--at = u'-';
        *--at = QueryReportFormatters::kLeftToRightMark.unicode();
    }
    // A QChar is one 16-bit unit, so the buffer can be read as QChars. The constructor copies
    // them, so the local buffer may end with the function.
    return QString(reinterpret_cast<const QChar*>(at), qsizetype(end - at));
}

// Whole quantities lose their decimals and broken ones get two: 3.0 reads "3", 2.5 reads "2.50".
// Values that are not finite fail the first test and come out of twoDecimals as "-".
QString QueryReportFormatters::formatQty(double value) {
    if (std::isfinite(value) && value == std::round(value)) {
        return wholeNumber(qint64(std::llround(value)));
    }
    return twoDecimals(value);
}

QString QueryReportFormatters::formatMoney(double value) { return twoDecimals(value); }

// The quick cut and the long way must write the same form, since one column can hold values that
// take either: "2026-03-05T14:07:09.123" reads "2026-03-05" here and "2026-03-05 14:07" in
// formatDateTime.
QString QueryReportFormatters::formatDate(const QVariant& value) {
    if (std::optional<QString> stamp = storedStampText(value, false)) {
        return *std::move(stamp);
    }
    return dateText(value, QStringLiteral("yyyy-MM-dd"));
}

QString QueryReportFormatters::formatDateTime(const QVariant& value) {
    if (std::optional<QString> stamp = storedStampText(value, true)) {
        return *std::move(stamp);
    }
    return dateText(value, QStringLiteral("yyyy-MM-dd HH:mm"));
}

// An id is trimmed, cut to eight characters and then raised, so " ab12cd34-ef" reads "AB12CD34".
// The result is for display: two ids with the same beginning give the same text, so it must not
// serve as a key.
QString QueryReportFormatters::shortId(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QString) {
        // An id of plain letters, digits and signs (every id the program
        // makes) is cut and raised in one text.
        const QStringView t = QStringView(*static_cast<const QString*>(value.constData())).trimmed().left(8);
        if (t.isEmpty()) {
            return QStringLiteral("-");
        }
        // The text starts without set contents, which holds because the loop either fills every
        // place or leaves through the early return.
        QString out(t.size(), Qt::Uninitialized);
        QChar* o = out.data();
        for (const QChar c : t) {
            const char16_t u = c.unicode();
            // Outside ASCII, raising a letter can change the length of the text (ß becomes SS),
            // which the fixed-size copy cannot take, so the whole piece goes through toUpper.
            if (u >= 0x80) {
                return t.toString().toUpper();
            }
            *o++ = QChar(u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u);
        }
        return out;
    }
    // Values of other types, such as a whole number, are turned to text first and then follow the
    // same rules.
    const QString t = value.isNull() ? QString() : value.toString().trimmed();
    if (t.isEmpty()) {
        return QStringLiteral("-");
    }
    return t.left(8).toUpper();
}

// Accepts whole-number types as they are, and other values when their trimmed text reads entirely
// as a whole number, so "12" passes and "12a" gives none. Zero and negative numbers are returned
// too; the code functions below decide that those do not count as an invoice number.
std::optional<qint64> QueryReportFormatters::invoiceNumber(const QVariant& n) {
    const int type = n.metaType().id();
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
        type == QMetaType::ULongLong) {
        return n.toLongLong();
    }
    if (n.isValid() && !n.isNull()) {
        bool ok = false;
        const qint64 v = n.toString().trimmed().toLongLong(&ok);
        if (ok) {
            return v;
        }
    }
    return std::nullopt;
}

// A number above 0 is written without commas, as a code and not an amount. Without such a number
// the invoice is known by its short id.
QString QueryReportFormatters::invoiceCode(std::optional<qint64> number, const QString& id) {
    if (number && *number > 0) {
        return QString::number(*number);
    }
    return shortId(id);
}

// Keeps a null text apart from an empty one: null becomes an empty variant, while "" stays a text.
// formatCell shows both as "-", but code that tests the cell with isNull can still tell them
// apart.
QVariant QueryReportFormatters::storedText(const QString& text) {
    return text.isNull() ? QVariant() : QVariant(text);
}

// Returns a compact stamp for the program's own stamp form, whose text is made later by
// formatCell, and finished text for everything else. Code reading such a cell must therefore be
// ready for both types.
QVariant QueryReportFormatters::dateTimeCell(const QVariant& stored) {
    if (stored.metaType().id() == QMetaType::QString) {
        if (const std::optional<ReportStamp> stamp =
                ReportStamp::of(QStringView(*static_cast<const QString*>(stored.constData())), true)) {
            return stamp->cell();
        }
    }
    return formatDateTime(stored);
}

std::optional<ReportStamp> QueryReportFormatters::storedStamp(const DirectStatement& q, int column) {
    // The column's kind is asked first so that just text is read as bytes. Null and numeric
    // columns give none, and dateTimeCell then takes them through the general value.
    return q.kind(column) == DirectStatement::Kind::text ? ReportStamp::of(q.utf8(column), true) : std::nullopt;
}

QVariant QueryReportFormatters::dateTimeCell(const DirectStatement& q, int column) {
    if (const std::optional<ReportStamp> stamp = storedStamp(q, column)) {
        return stamp->cell();
    }
    return formatDateTime(q.value(column));
}

// The same split as dateTimeCell: a compact code when ReportCode accepts the stored text,
// otherwise the text shortId makes.
QVariant QueryReportFormatters::shortIdCell(const QVariant& stored) {
    if (stored.metaType().id() == QMetaType::QString) {
        if (const std::optional<ReportCode> code =
                ReportCode::shortIdOf(QStringView(*static_cast<const QString*>(stored.constData())))) {
            return code->cell();
        }
    }
    return shortId(stored);
}

std::optional<ReportCode> QueryReportFormatters::storedShortId(const DirectStatement& q, int column) {
    return q.kind(column) == DirectStatement::Kind::text ? ReportCode::shortIdOf(q.utf8(column)) : std::nullopt;
}

QVariant QueryReportFormatters::shortIdCell(const DirectStatement& q, int column) {
    if (const std::optional<ReportCode> code = storedShortId(q, column)) {
        return code->cell();
    }
    return shortId(q.value(column));
}

QVariant QueryReportFormatters::invoiceCodeCell(std::optional<qint64> number, const QString& id) {
    if (number && *number > 0) {
        // The largest 64-bit number has 19 digits, so with the closing zero it fits in 24 places
        // and snprintf never cuts it.
        char digits[24];
        const int size = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(*number));
        if (const std::optional<ReportCode> code = ReportCode::of(QLatin1StringView(digits, size))) {
            return code->cell();
        }
    }
    // Reached when there is no number above 0, or when ReportCode did not take the digits. The
    // number still wins over the id in the second case, now as plain text.
    return number && *number > 0 ? QVariant(invoiceCode(number, id)) : shortIdCell(id);
}

QVariant QueryReportFormatters::invoiceCodeCell(const DirectStatement& q, int numberColumn, int idColumn) {
    // A column stored as a whole number is read straight; other kinds go through invoiceNumber, so
    // a number stored as text still counts.
    const std::optional<qint64> number = q.kind(numberColumn) == DirectStatement::Kind::whole
                                             ? std::optional<qint64>(q.whole(numberColumn))
                                             : invoiceNumber(q.value(numberColumn));
    if (number && *number > 0) {
        return invoiceCodeCell(number, QString()); // a number above 0 is shown alone
    }
    // Only here is the id column read, since a row with a number above 0 has already returned. An
    // id not stored as text is turned into text first.
    return q.kind(idColumn) == DirectStatement::Kind::text ? shortIdCell(q, idColumn)
                                                           : shortIdCell(QVariant(RowColumns::text(q, idColumn)));
}

// The last step for cells that were left as numbers, stamps or codes. The cell's type decides how
// it looks, so choosing the type when a row is built is choosing its format.
QString QueryReportFormatters::formatCell(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return QStringLiteral("-");
    }
    // These two types get their ids when the program runs, so they cannot be cases of the switch
    // below. The comparison also makes the cast of the stored data valid.
    if (value.metaType() == QMetaType::fromType<ReportStamp>()) {
        return static_cast<const ReportStamp*>(value.constData())->text();
    }
    if (value.metaType() == QMetaType::fromType<ReportCode>()) {
        const QString code = static_cast<const ReportCode*>(value.constData())->text();
        return code.isEmpty() ? QStringLiteral("-") : code;
    }
    // A whole number is grouped without decimals and a real always gets two: 5 reads "5" but 5.0
    // reads "5.00". An invoice number placed in a cell as a plain integer would show as "1,234",
    // which is why invoiceCodeCell hands over a code or a text.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return wholeNumber(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return twoDecimals(value.toDouble());
    default:
        break;
    }
    const QString t = value.toString();
    return t.isEmpty() ? QStringLiteral("-") : t;
}

QString QueryReportFormatters::referenceTypeAr(const QString& code) {
    // Kept per thread for the interface language they were made in.
    struct Labels {
        // Unset at first, so it differs from either language and each thread's first call fills
        // the table.
        std::optional<bool> english;
        QHash<QString, QString> byCode;
    };
    thread_local Labels kept;
    if (kept.english != AppLocalizations::isEnglish()) {
        kept.english = AppLocalizations::isEnglish();
        kept.byCode = referenceTypeLabels();
    }
    if (code.isEmpty()) {
        return QStringLiteral("-");
    }
    // The code is trimmed and lowered for the search, so " Sale " finds "sale". A code without a
    // label is returned just as it came.
    return kept.byCode.value(code.trimmed().toLower(), code);
}

// The keys must be lower case and without outer spaces, because referenceTypeAr looks them up in
// that form. The words are those of the interface language at the time of the call, so a caller
// keeping the table has to renew it after a change of language.
QHash<QString, QString> QueryReportFormatters::referenceTypeLabels() {
    return {
        {"sale", AppLocalizations::reportsRefSale()},
        {"purchase", AppLocalizations::reportsRefPurchase()},
        {"sale_void", AppLocalizations::reportsRefSaleVoid()},
        {"purchase_void", AppLocalizations::reportsRefPurchaseVoid()},
        {"sale_return", AppLocalizations::reportsRefSaleReturn()},
        {"purchase_return", AppLocalizations::reportsRefPurchaseReturn()},
        {"damage", AppLocalizations::reportsRefDamage()},
        {"adjustment", AppLocalizations::reportsRefAdjustment()},
        {"opening_balance", AppLocalizations::reportsRefOpeningBalance()},
        // The stock documents' own codes read as words too.
        {"opening_stock", AppLocalizations::reportsRefOpeningStock()},
        {"inventory_adjustment", AppLocalizations::reportsRefAdjustment()},
        {"warehouse_transfer", AppLocalizations::reportsRefWarehouseTransfer()},
        {"customer_payment", AppLocalizations::reportsRefCustomerPayment()},
        {"supplier_payment", AppLocalizations::reportsRefSupplierPayment()},
        {"manual", AppLocalizations::reportsRefManual()},
        {"expense", AppLocalizations::reportsRefExpense()}};
}

// The match ignores case and outer spaces, but a type that is neither in nor out is returned
// exactly as stored, so unknown movements stay visible.
QString QueryReportFormatters::stockMovementTypeAr(const QString& type) {
    const QString t = type.trimmed().toLower();
    if (type.isEmpty()) {
        return QStringLiteral("-");
    }
    if (t == QLatin1String("in")) {
        return AppLocalizations::reportsStockIn();
    }
    if (t == QLatin1String("out")) {
        return AppLocalizations::reportsStockOut();
    }
    return type;
}

QString QueryReportFormatters::cashTransactionTypeAr(const QString& type) {
    const QString t = type.trimmed().toLower();
    if (type.isEmpty()) {
        return QStringLiteral("-");
    }
    if (t == QLatin1String("in")) {
        return AppLocalizations::reportsCashIn();
    }
    if (t == QLatin1String("out")) {
        return AppLocalizations::reportsCashOut();
    }
    return type;
}

// Gives what a text looks like after its UTF-8 bytes were read as Windows-1252, one character per
// byte: "é" is the bytes C3 A9 and becomes "Ã©". cashDescriptionWorkedOut compares stored texts
// with this form to recognise ones damaged that way.
QString QueryReportFormatters::misdecoded(const QString& text) {
    // Windows-1252 gives these characters to the bytes 0x80 to 0x9F; the
    // five it leaves undefined stand for themselves.
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    for (const char c : text.toUtf8()) {
        // Plain char may be signed, and bytes from 0x80 up would then be negative, missing the
        // range test and turning into wrong characters.
        const auto b = static_cast<unsigned char>(c);
        out += (b >= 0x80 && b <= 0x9F) ? QChar(high[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

QString QueryReportFormatters::cashDescriptionAr(const QString& description) {
    // A cash list repeats a few descriptions over thousands of rows: each is
    // worked out once per language and thread (the texts follow the
    // interface language; report rows are made on workers too).
    struct Known {
        bool english = false;
        QHash<QString, QString> labels;
    };
    thread_local Known known;
    const bool english = AppLocalizations::isEnglish();
    // The size limit keeps a thread's table from growing without end when descriptions are free
    // text. It is emptied as a whole, which costs no more than working the texts out again.
    if (known.english != english || known.labels.size() > 4096) {
        known.english = english;
        known.labels.clear();
    }
    if (const auto found = known.labels.constFind(description); found != known.labels.constEnd()) {
        return *found;
    }
    // The key is the description as passed in, so spellings that differ in case or spaces each get
    // an entry, though they may share a label.
    return *known.labels.insert(description, cashDescriptionWorkedOut(description));
}

QString QueryReportFormatters::cashDescriptionWorkedOut(const QString& description) {
    const QString t = description.trimmed();
    if (t.isEmpty()) {
        return QStringLiteral("-");
    }
    // These two texts are compared in the current interface language, both as written and in their
    // wrongly decoded form, so a damaged row is shown with the proper words.
    for (const QString& known : {AppLocalizations::cashRowVoidSaleCash(), AppLocalizations::cashRowVoidPurchaseCash()}) {
        if (t == known || t == misdecoded(known)) {
            return known;
        }
    }
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // Case and runs of spaces are evened out for the search alone: "Sales  Invoice Payment" finds
    // "sales invoice payment".
    const QString n = t.toLower().replace(spaces, QStringLiteral(" "));
    // Built here, not kept: the texts follow the interface language.
    const QHash<QString, QString> labels{
        {"purchase invoice payment", AppLocalizations::reportsCashPurchasePayment()},
        {"purchase invoice payment (updated)", AppLocalizations::reportsCashPurchasePaymentUpdated()},
        {"sales invoice payment", AppLocalizations::reportsCashSalesPayment()},
        {"sales invoice payment (updated)", AppLocalizations::reportsCashSalesPaymentUpdated()}};
    // Without a match the trimmed original is returned, not the lowered search text, so free
    // descriptions keep their capitals and spacing.
    return labels.value(n, t);
}

namespace {
bool isAsciiSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

// Where the payment method's label ("طريقة الدفع" or "Payment method", in
// any case) starts at `at` and is followed by spaces and a colon: the
// place after the colon, else -1.
qsizetype afterMethodLabel(QStringView t, qsizetype at) {
    static const QString arabic = QStringLiteral("طريقة الدفع");
    static const QString english = QStringLiteral("Payment method");
    qsizetype end = -1;
    for (const QString* label : {&arabic, &english}) {
        // The length test has to come first, because sliced must not reach past the end of the
        // text.
        if (t.size() - at >= label->size() && t.sliced(at, label->size()).compare(*label, Qt::CaseInsensitive) == 0) {
            end = at + label->size();
            break;
        }
    }
    if (end < 0) {
        return -1;
    }
    while (end < t.size() && isAsciiSpace(t.at(end))) {
        ++end;
    }
    // For "Payment method : cash" the label ends at 14, the space is skipped, the colon stands at
    // 15 and the result is 16. The result can equal the text's length when the colon is its last
    // character, so callers must not read there unchecked.
    return end < t.size() && t.at(end) == QLatin1Char(':') ? end + 1 : -1;
}
} // namespace

// Finds the label anywhere in the notes, unlike expenseNotesDisplay. In "Payment method: Cash —
// lunch" the method starts at 15 and the dash stands at 21, so " Cash " is cut out and trimmed to
// "Cash".
QString QueryReportFormatters::expensePaymentFromNotes(const QString& notes) {
    const QString t = notes.trimmed();
    if (t.isEmpty()) {
        return QStringLiteral("-");
    }
    // The first label with its colon that some text other than the dash
    // follows: that text, up to the dash.
    for (qsizetype at = 0; at < t.size(); ++at) {
        const qsizetype from = afterMethodLabel(t, at);
        if (from < 0) {
            continue;
        }
        qsizetype dash = t.indexOf(QChar(0x2014), from);
        if (dash < 0) {
            dash = t.size();
        }
        // A dash directly after the colon leaves nothing to show, so the search goes on to a later
        // label. Spaces alone between them do end the search, and orDash turns them into "-".
        if (dash > from) {
            return orDash(t.mid(from, dash - from), QStringLiteral("-"));
        }
    }
    return QStringLiteral("-");
}

QString QueryReportFormatters::expenseNotesDisplay(const QString& notes) {
    const QString t = notes.trimmed();
    if (t.isEmpty()) {
        return QStringLiteral("-");
    }
    // Notes are split only when they open with the label; otherwise they are shown whole, even if
    // a label follows further in.
    if (afterMethodLabel(t, 0) < 0) {
        return t;
    }
    // Here the dash must have a space on each side, and the 3 skips all three characters: "Payment
    // method: Cash — lunch" leaves "lunch". Notes holding the payment method alone read "-", as
    // nothing else remains to show.
    const qsizetype dash = t.indexOf(QStringLiteral(" — "));
    return dash < 0 ? QStringLiteral("-") : orDash(t.mid(dash + 3), QStringLiteral("-"));
}

// Needs the stored rows, not those of localizeCashMovementRows, whose types are already words and
// would match neither "in" nor "out". A row of another type still counts as a movement but enters
// neither sum.
ReportRow QueryReportFormatters::cashMovementTotals(const QList<ReportRow>& rows) {
    double in = 0.0, out = 0.0;
    for (const ReportRow& r : rows) {
        const QString type = text(r, QStringLiteral("transactionType"));
        if (type == QLatin1String("in")) {
            in += number(r, QStringLiteral("amount"));
        } else if (type == QLatin1String("out")) {
            out += number(r, QStringLiteral("amount"));
        }
    }
    return cashMovementTotals(rows.size(), in, out);
}

// For callers that already have the sums. The net is negative when more went out than came in: 100
// in and 130 out gives -30.00.
ReportRow QueryReportFormatters::cashMovementTotals(qint64 movements, double in, double out) {
    return {{AppLocalizations::reportsTotalMovements(), wholeNumber(movements)},
            {AppLocalizations::reportsTotalCashIn(), formatMoney(in)},
            {AppLocalizations::reportsTotalCashOut(), formatMoney(out)},
            {AppLocalizations::reportsTotalCashNet(), formatMoney(in - out)}};
}

ReportRow QueryReportFormatters::stockMovementTotals(const QList<StockMovementReportRow>& rows) {
    double in = 0.0, out = 0.0;
    for (const StockMovementReportRow& r : rows) {
        // The type is lowered here, so "OUT" counts as outgoing, in line with the sign that effect
        // gives the same row.
        const QString type = r.movementType.toLower();
        if (type == QLatin1String("in")) {
            in += r.quantity;
        } else if (type == QLatin1String("out")) {
            out += r.quantity;
        }
    }
    return {{AppLocalizations::reportsTotalMovements(), QString::number(rows.size())},
            {AppLocalizations::reportsTotalStockIn(), formatQty(in)},
            {AppLocalizations::reportsTotalStockOut(), formatQty(out)}};
}

ReportRow QueryReportFormatters::expenseTotals(const std::vector<ExpenseRow>& rows) {
    double sum = 0.0;
    for (const ExpenseRow& r : rows) {
        sum += r.amount;
    }
    return expenseTotals(qint64(rows.size()), sum);
}

ReportRow QueryReportFormatters::expenseTotals(qint64 expenses, double sum) {
    return {{AppLocalizations::reportsTotalExpenses(), wholeNumber(expenses)},
            {AppLocalizations::reportsTotalAmounts(), formatMoney(sum)}};
}

// Each row is one account, so the number of rows is the number of accounts and the entries are
// summed from the rows. It must be given the stored rows: after localizeExpenseGrouped a count
// such as "1,234" is text with a comma and would read as 0.
ReportRow QueryReportFormatters::expenseGroupedTotals(const QList<ReportRow>& rows) {
    qint64 entries = 0;
    double sum = 0.0;
    for (const ReportRow& r : rows) {
        entries += qint64(number(r, QStringLiteral("entriesCount")));
        sum += number(r, QStringLiteral("totalAmount"));
    }
    return {{AppLocalizations::reportsTotalAccounts(), wholeNumber(rows.size())},
            {AppLocalizations::reportsTotalEntries(), wholeNumber(entries)},
            {AppLocalizations::reportsTotalAmounts(), formatMoney(sum)}};
}

QList<ReportRow> QueryReportFormatters::localizeCashMovementRows(const QList<ReportRow>& rows) {
    QList<ReportRow> out;
    for (const ReportRow& r : rows) {
        out.append(localizeCashMovement(ReportSql::value(r, QStringLiteral("transactionDate")),
                                        text(r, QStringLiteral("transactionType")),
                                        ReportSql::value(r, QStringLiteral("amount")),
                                        text(r, QStringLiteral("description")), text(r, QStringLiteral("referenceType")),
                                        ReportSql::value(r, QStringLiteral("referenceId"))));
    }
    return out;
}

// The amount passes through untouched, so it stays a number for sorting or summing, while type,
// description and reference become words. The date and the reference id may be compact cells that
// formatCell still has to write.
ReportRow QueryReportFormatters::localizeCashMovement(const QVariant& transactionDate, const QString& transactionType,
                                                      const QVariant& amount, const QString& description,
                                                      const QString& referenceType, const QVariant& referenceId) {
    return {{QStringLiteral("transactionDate"), dateTimeCell(transactionDate)},
            {QStringLiteral("transactionType"), cashTransactionTypeAr(transactionType)},
            {QStringLiteral("amount"), amount},
            {QStringLiteral("description"), cashDescriptionAr(description)},
            {QStringLiteral("referenceType"), referenceTypeAr(referenceType)},
            {QStringLiteral("referenceId"), shortIdCell(referenceId)}};
}

// Every cell is finished text here, the quantity included, whereas localizeProductMovements keeps
// its quantity as a number.
QList<ReportRow> QueryReportFormatters::localizeStockMovements(const QList<StockMovementReportRow>& rows) {
    QList<ReportRow> out;
    out.reserve(rows.size());
    for (const StockMovementReportRow& r : rows) {
        out.append({{QStringLiteral("movementDate"), formatDateTime(r.movementDate)},
                    {QStringLiteral("productName"), r.productName.isNull() ? QStringLiteral("-") : r.productName},
                    {QStringLiteral("movementType"), stockMovementTypeAr(r.movementType)},
                    {QStringLiteral("quantity"), formatQty(r.quantity)},
                    {QStringLiteral("quantityEffect"), effect(r.movementType, r.quantity)},
                    {QStringLiteral("referenceType"), referenceTypeAr(r.referenceType)},
                    {QStringLiteral("referenceId"), shortId(r.referenceId)}});
    }
    return out;
}

QList<ReportRow> QueryReportFormatters::localizeProductMovements(const QList<ProductMovementRow>& rows) {
    QList<ReportRow> out;
    out.reserve(rows.size());
    for (const ProductMovementRow& row : rows) {
        const StockMovementReportRow& r = row.movement;
        // An outgoing quantity of 3 goes into the quantity cell as -3, so the column can be added
        // up. The effect cell gets the quantity without that change, because effect puts the sign
        // in front itself and a second one would appear.
        const bool outgoing = r.movementType.toLower() == QLatin1String("out");
        out.append({{QStringLiteral("movementDate"), formatDateTime(r.movementDate)},
                    {QStringLiteral("productName"), QString(r.productName)},
                    {QStringLiteral("warehouseName"), orDash(row.warehouseName, QStringLiteral("—"))},
                    {QStringLiteral("movementType"), stockMovementTypeAr(r.movementType)},
                    {QStringLiteral("quantity"), outgoing ? -r.quantity : r.quantity},
                    {QStringLiteral("quantityEffect"), effect(r.movementType, r.quantity)},
                    {QStringLiteral("referenceType"), referenceTypeAr(r.referenceType)},
                    {QStringLiteral("referenceId"), shortId(r.referenceId)}});
    }
    return out;
}

// The quantity is shown without its sign, so -4 and 4 both read as 4 damaged. A missing warehouse
// or reason gets the long dash.
QList<ReportRow> QueryReportFormatters::localizeDamagedStock(const QList<DamagedStockRow>& rows) {
    QList<ReportRow> out;
    out.reserve(rows.size());
    for (const DamagedStockRow& r : rows) {
        out.append({{QStringLiteral("movementDate"), formatDateTime(r.movementDate)},
                    {QStringLiteral("productName"), QString(r.productName)},
                    {QStringLiteral("warehouseName"), orDash(r.warehouseName, QStringLiteral("—"))},
                    {QStringLiteral("quantity"), std::abs(r.quantity)},
                    {QStringLiteral("reason"), orDash(r.reason, QStringLiteral("—"))}});
    }
    return out;
}

QList<ReportRow> QueryReportFormatters::localizeSaleReturns(const QList<ReportRow>& rows) {
    return localizeReturns(rows, QStringLiteral("customerName"));
}

QList<ReportRow> QueryReportFormatters::localizePurchaseReturns(const QList<ReportRow>& rows) {
    return localizeReturns(rows, QStringLiteral("supplierName"));
}

QList<ReportRow> QueryReportFormatters::localizeDeferredSales(const QList<DeferredSaleRow>& rows) {
    QList<ReportRow> out;
    out.reserve(rows.size());
    // This label and the one for a missing customer are the same for the whole list, so they are
    // fetched once before the loop.
    const QString deferred =
        AppLocalizations::invoicePaymentMethodLabel(PaymentKind::Deferred, AppLocaleState::Language::Arabic);
    const QString noCustomer = AppLocalizations::reportsNoCustomer();
    for (const DeferredSaleRow& r : rows) {
        const InvoiceListRow& i = r.invoice;
        // What remains is never shown below zero: a total of 100 with 130 paid gives 0 and not
        // -30.
        const double total = i.total;
        const double paid = r.paidAmount;
        // The amounts stay numbers: a real's cell is written with two
        // decimals, as formatMoney writes it.
        out.append({{QStringLiteral("invoiceCode"), invoiceCodeCell(i.invoiceNumber, i.id)},
                    {QStringLiteral("invoiceDate"), dateTimeCell(i.invoiceDate)},
                    {QStringLiteral("customerName"), i.partnerName ? *i.partnerName : noCustomer},
                    {QStringLiteral("total"), total},
                    {QStringLiteral("paidAmount"), paid},
                    {QStringLiteral("remaining"), total - paid > 0 ? total - paid : 0.0},
                    // Every invoice of the list is deferred. Under the
                    // report's Arabic column label, in Arabic in both
                    // languages: one line, one language.
                    {QStringLiteral("paymentType"), deferred}});
    }
    return out;
}

// Each expense as shown, straight from its typed row: the day and time, its
// account, the amount, the payment method and the rest of the notes, the short id.
QList<ReportRow> QueryReportFormatters::localizeExpenseRows(const std::vector<ExpenseRow>& rows) {
    QList<ReportRow> out;
    out.reserve(qsizetype(rows.size()));
    // One reader serves the whole list. Its result is held by reference and used up within the
    // same turn of the loop, before the next notes are read.
    ExpenseNotesApart apart;
    for (const ExpenseRow& r : rows) {
        const ExpenseNotesApart::Read& notes = apart.of(r.notes);
        out.append({{QStringLiteral("expenseDate"), dateTimeCell(r.expenseDate)},
                    {QStringLiteral("title"), r.title},
                    {QStringLiteral("amount"), r.amount},
                    {QStringLiteral("paymentMethod"), notes.method},
                    {QStringLiteral("notes"), notes.rest},
                    {QStringLiteral("entryId"), shortIdCell(r.id)}});
    }
    return out;
}

// The counts and amounts become grouped text here, so expenseGroupedTotals has to work on the rows
// as they were before this step. A null title reads "-", while an empty one stays empty.
QList<ReportRow> QueryReportFormatters::localizeExpenseGrouped(const QList<ReportRow>& rows) {
    QList<ReportRow> out;
    for (const ReportRow& r : rows) {
        const QVariant title = ReportSql::value(r, QStringLiteral("expenseTitle"));
        out.append({{QStringLiteral("expenseTitle"), title.isNull() ? QStringLiteral("-") : title.toString()},
                    {QStringLiteral("entriesCount"), wholeNumber(qint64(number(r, QStringLiteral("entriesCount"))))},
                    {QStringLiteral("totalAmount"), formatMoney(number(r, QStringLiteral("totalAmount")))}});
    }
    return out;
}
