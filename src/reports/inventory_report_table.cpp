/*
 * Reads the rows of each inventory report and turns them into what the screen, the totals line and
 * the PDF show. A row is a list of keys with values: query fills it, and columns names the keys a
 * kind displays, in order. Sorting, filtering, sums, cell texts and export then find their values
 * by those keys, so a key renamed in one place breaks the lookups in the others. The functions
 * keep no state between calls; rows and live parameters are handed in, and new lists are returned.
 */
#include "reports/inventory_report_table.h"

#include "l10n/app_localizations.h"
#include "printing/report_export_helper.h"
#include "reports/query_report_formatters.h"
#include "reports/report_sql.h"
#include "reports/reports_service.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

using L = AppLocalizations;

namespace {

using Kind = InventoryReportKind;

// The key has to equal the one the rows carry, letter for letter, since values are looked up by
// it.
QueryReportColumn col(const char* key, const QString& label) { return {QString::fromLatin1(key), label}; }

// Goes by the type held, not by how the value reads: a text such as "12" is no number here, so
// sorted compares it as text.
bool isNumberValue(const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        return false;
    }
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// A stored date text read as a calendar day (a date with its time too).
QDate readDay(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return {};
    }
    // The first ten characters hold the whole day when the text starts as yyyy-MM-dd, so
    // "2024-03-05 14:30" is read without looking at its time.
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (d.isValid()) {
        return d;
    }
    // Reached only when the first ten characters are not a date by themselves. A text that fails
    // here too gives an invalid QDate, which the callers test for before comparing days.
    for (const auto format : {Qt::ISODateWithMs, Qt::ISODate}) {
        const QDateTime dt = QDateTime::fromString(t, format);
        if (dt.isValid()) {
            return dt.date();
        }
    }
    return {};
}

// Drops the zero-width characters and the direction marks, embeddings and isolates that can stand
// unseen in right-to-left text. Trimming comes last, so a space that stood behind a leading mark
// goes too.
QString stripMarks(const QString& text) {
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x200B && u <= 0x200F) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)) {
            continue;
        }
        out += c;
    }
    return out.trimmed();
}

QString qty(double v) { return QueryReportFormatters::formatQty(v); }

// The expiry report's rows as the table's cells.
QList<ReportRow> expiryCells(const QList<ExpiryReportRow>& rows) {
    const auto storedText = &QueryReportFormatters::storedText;
    QList<ReportRow> out;
    out.reserve(rows.size());
    for (const ExpiryReportRow& r : rows) {
        // The two ids are no columns of this report, yet they stay in the row, where filtered can
        // match them. The quantity and prices are kept as doubles, so they sort by value.
        out.append({{QStringLiteral("productId"), storedText(r.productId)},
                    {QStringLiteral("name"), storedText(r.name)},
                    {QStringLiteral("warehouseId"), storedText(r.warehouseId)},
                    {QStringLiteral("warehouseName"), storedText(r.warehouseName)},
                    {QStringLiteral("expiryDate"), storedText(r.expiryDate)},
                    {QStringLiteral("stockQty"), r.stockQty},
                    {QStringLiteral("salePrice"), r.salePrice},
                    {QStringLiteral("costPrice"), r.costPrice}});
    }
    return out;
}

// A count's figures as the table's cells, after the row's texts.
void appendCountCells(ReportRow& row, const InventoryCountFigures& f) {
    // Both count reports get their figures from here, so stats and pdfSummaryRow can sum them
    // under the same keys whether a row is a product or a category.
    row.append({{QStringLiteral("stockQty"), f.stockQty.cell()},
                {QStringLiteral("qtySold"), f.qtySold.cell()},
                {QStringLiteral("qtyReturned"), f.qtyReturned.cell()},
                {QStringLiteral("totalQty"), f.totalQty.cell()},
                {QStringLiteral("totalCost"), f.totalCost.cell()}});
}

} // namespace

// The order matters beyond the display: sortColumn in sorted is a position in this list, so 1
// means stockQty for the stock report and categoryName for the single product count. The first
// column is also where the totals line puts its label, so it should not be one that needs a sum.
QList<QueryReportColumn> InventoryReportTable::columns(InventoryReportKind kind) {
    switch (kind) {
    case Kind::stock:
        return {col("name", L::invRepColItem()), col("stockQty", L::invRepColQty()),
                col("costPrice", L::invRepColCostPrice()), col("salePrice", L::invRepColSalePrice()),
                col("stockValue", L::invRepColStockValue())};
    case Kind::byCategory:
        return {col("categoryName", L::invRepColCategory()), col("stockQty", L::invRepColQtyInStore()),
                col("qtySold", L::invRepColQtySold()), col("qtyReturned", L::invRepColQtyReturned()),
                col("totalQty", L::invRepColTotalQty()), col("totalCost", L::invRepColTotalCost())};
    case Kind::singleProduct:
        return {col("name", L::invRepColItem()), col("categoryName", L::invRepColCategory()),
                col("stockQty", L::invRepColQtyInStore()), col("qtySold", L::invRepColQtySold()),
                col("qtyReturned", L::invRepColQtyReturned()), col("totalQty", L::invRepColTotalQty()),
                col("totalCost", L::invRepColTotalCost())};
    case Kind::expiry:
        return {col("name", L::invRepColItem()), col("warehouseName", L::invRepColWarehouse()),
                col("expiryDate", L::invRepColExpiryDate()), col("stockQty", L::invRepColQty()),
                col("salePrice", L::invRepColSalePrice()), col("costPrice", L::invRepColCostPrice())};
    case Kind::damaged:
        return {col("movementDate", L::invRepColDate()), col("productName", L::invRepColItem()),
                col("warehouseName", L::invRepColWarehouse()), col("quantity", L::invRepColDamagedQty()),
                col("reason", L::invRepColReason())};
    // The movement shows quantityEffect, a text, while its sums are taken from the signed quantity
    // value in the row, which is not a column.
    case Kind::productMovement:
        return {col("movementDate", L::invRepColDateTime()), col("productName", L::invRepColItem()),
                col("warehouseName", L::invRepColWarehouse()), col("movementType", L::invRepColMovementType()),
                col("quantityEffect", L::invRepColQty()), col("referenceType", L::invRepColReferenceType()),
                col("referenceId", L::invRepColReferenceId())};
    }
    return {};
}

// Decides by the key alone, whatever value a row holds under it.
bool InventoryReportTable::isNumericKey(const QString& key) {
    static const QStringList keys{QStringLiteral("stockQty"),   QStringLiteral("costPrice"), QStringLiteral("salePrice"),
                                  QStringLiteral("stockValue"), QStringLiteral("quantity"),  QStringLiteral("qtySold"),
                                  QStringLiteral("qtyReturned"), QStringLiteral("totalQty"), QStringLiteral("totalCost"),
                                  QStringLiteral("quantityEffect")};
    return keys.contains(key);
}

// A value that is absent, null, not readable as a number, infinite or NaN counts as 0, so one such
// cell cannot spoil a whole sum or upset an order. A text that reads as a number is converted.
double InventoryReportTable::number(const ReportRow& row, const QString& key) {
    const QVariant v = ReportSql::value(row, key);
    if (!v.isValid() || v.isNull()) {
        return 0;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

// An absent or null value and a blank text all come out empty, so callers need a single isEmpty
// test.
QString InventoryReportTable::text(const ReportRow& row, const QString& key) {
    const QVariant v = ReportSql::value(row, key);
    if (!v.isValid() || v.isNull()) {
        return {};
    }
    return v.toString().trimmed();
}

// Works on a copy, so the caller's rows keep their order. A sortColumn that is unset or out of
// range falls through to the kind's own order, where ascending plays no part.
QList<ReportRow> InventoryReportTable::sorted(InventoryReportKind kind, const QList<ReportRow>& rows,
                                              std::optional<int> sortColumn, bool ascending) {
    QList<ReportRow> out = rows;
    const QList<QueryReportColumn> cols = columns(kind);
    if (sortColumn && *sortColumn >= 0 && *sortColumn < cols.size()) {
        const QString key = cols.at(*sortColumn).key;
        std::stable_sort(out.begin(), out.end(), [&](const ReportRow& a, const ReportRow& b) {
            const QVariant va = ReportSql::value(a, key);
            const QVariant vb = ReportSql::value(b, key);
            int c = 0;
            // Two numbers are compared by value, which puts 9 before 10; as texts, "10" would come
            // first. Any other pair is compared as text without regard to case.
            if (isNumberValue(va) && isNumberValue(vb)) {
                const double x = va.toDouble();
                const double y = vb.toDouble();
                c = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                c = text(a, key).toLower().compare(text(b, key).toLower());
            }
            // Descending turns the comparison round instead of reversing the result, so with the
            // stable sort equal rows keep the order they were read in either way.
            return ascending ? c < 0 : c > 0;
        });
        return out;
    }
    // Compares the texts as they stand, case included, and parses no dates. Dates fall in time
    // order only when written year first with padded months and days.
    const auto byText = [&](const QString& key, bool newestFirst) {
        std::stable_sort(out.begin(), out.end(), [&](const ReportRow& a, const ReportRow& b) {
            const int c = text(a, key).compare(text(b, key));
            return newestFirst ? c > 0 : c < 0;
        });
    };
    switch (kind) {
    case Kind::stock:
        // The highest stock value comes first, and a row without one is placed as 0.
        std::stable_sort(out.begin(), out.end(), [](const ReportRow& a, const ReportRow& b) {
            return number(a, QStringLiteral("stockValue")) > number(b, QStringLiteral("stockValue"));
        });
        break;
    case Kind::byCategory:
        byText(QStringLiteral("categoryName"), false);
        break;
    case Kind::singleProduct:
        byText(QStringLiteral("name"), false);
        break;
    case Kind::expiry:
        byText(QStringLiteral("expiryDate"), false);
        break;
    case Kind::damaged:
    case Kind::productMovement:
        byText(QStringLiteral("movementDate"), true);
        break;
    }
    return out;
}

// Sorts before filtering, so the matches keep the order of the full list. A blank query returns
// all the rows.
QList<ReportRow> InventoryReportTable::filtered(InventoryReportKind kind, const QList<ReportRow>& rows,
                                                const QString& query, std::optional<int> sortColumn, bool ascending) {
    const QList<ReportRow> all = sorted(kind, rows, sortColumn, ascending);
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) {
        return all;
    }
    QList<ReportRow> out;
    for (const ReportRow& row : all) {
        // Looks through every value of the row, also those under keys that are not displayed, in
        // the form formatCell gives them. The first match ends the search, so a row is added once
        // however many of its cells match.
        for (const auto& [key, value] : row) {
            if (QueryReportFormatters::formatCell(value).toLower().contains(q)) {
                out.append(row);
                break;
            }
        }
    }
    return out;
}

// Adds up one pass over the rows given, so the figures cover just those rows, filtered or not.
// Fields that a kind does not use keep their initial value.
InventoryReportStats InventoryReportTable::stats(InventoryReportKind kind, const QList<ReportRow>& rows,
                                                 const QDate& today) {
    InventoryReportStats s;
    s.count = double(rows.size());
    const QString stockQty = QStringLiteral("stockQty");
    for (const ReportRow& r : rows) {
        switch (kind) {
        case Kind::stock:
        case Kind::expiry: {
            const double q = number(r, stockQty);
            // Quantities are added by size: rows of 5 and -3 give 8, not 2. The value on the next
            // line keeps its sign, and a row without a stockValue, such as those expiryCells
            // makes, adds 0 to it.
            s.qty += std::abs(q);
            s.value += number(r, QStringLiteral("stockValue"));
            // Zero and negative stock both count as low.
            if (q <= 0) {
                s.low += 1;
            }
            if (kind == Kind::expiry) {
                const QDate d = readDay(text(r, QStringLiteral("expiryDate")));
                // A date equal to today is counted. A text that cannot be read as a date is left
                // out.
                if (d.isValid() && d <= today) {
                    s.expired += 1;
                }
            }
            break;
        }
        case Kind::byCategory:
        // The count rows carry their value as totalCost, not stockValue. Sold, returned and total
        // quantities are added with their signs; only the stock quantity is taken by size.
        case Kind::singleProduct:
            s.qty += std::abs(number(r, stockQty));
            s.value += number(r, QStringLiteral("totalCost"));
            s.sold += number(r, QStringLiteral("qtySold"));
            s.returned += number(r, QStringLiteral("qtyReturned"));
            s.totalQty += number(r, QStringLiteral("totalQty"));
            break;
        case Kind::damaged:
            s.qty += std::abs(number(r, QStringLiteral("quantity")));
            break;
        case Kind::productMovement: {
            // The sign tells the direction, and both sums are kept positive: movements of 5, -2
            // and 3 give 8 in and 2 out.
            const double q = number(r, QStringLiteral("quantity"));
            if (q >= 0) {
                s.qtyIn += q;
            } else {
                s.qtyOut += -q;
            }
            break;
        }
        }
    }
    return s;
}

// A text that is no readable date is shown trimmed but otherwise as stored, so nothing the user
// entered disappears; only an empty one becomes a dash.
QString InventoryReportTable::expiryDateText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return QStringLiteral("—");
    }
    const QDate d = readDay(t);
    return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : t;
}

InventoryExpiryTone InventoryReportTable::expiryTone(const QString& text, const QDate& today) {
    const QDate d = readDay(text);
    if (!d.isValid()) {
        return InventoryExpiryTone::none;
    }
    // Whole days from today to the date: -1 is expired, 0 to 7 within the week, 8 to 30 within the
    // month, and 31 or more has no tone. The checks have to run from the nearest limit outwards,
    // since a date 3 days off also passes the test for 30.
    const qint64 days = today.daysTo(d);
    if (days < 0) {
        return InventoryExpiryTone::expired;
    }
    if (days <= 7) {
        return InventoryExpiryTone::withinWeek;
    }
    if (days <= 30) {
        return InventoryExpiryTone::withinMonth;
    }
    return InventoryExpiryTone::none;
}

bool InventoryReportTable::isOutgoingEffect(const QString& effect) {
    // A direction mark may stand before the sign and would hide it from startsWith, so the marks
    // go first. Both the true minus sign (U+2212) and the plain hyphen count as outgoing.
    const QString t = stripMarks(effect);
    return t.startsWith(QChar(0x2212)) || t.startsWith(QLatin1Char('-'));
}

// The key picks the format. Quantities and money go through number, so an absent one is shown as a
// formatted zero, while an empty text becomes a dash. quantityEffect is in neither group and is
// shown as the text it holds, sign included.
QString InventoryReportTable::cellText(const ReportRow& row, const QString& key, const MoneyText& money) {
    static const QStringList qtyKeys{QStringLiteral("stockQty"), QStringLiteral("quantity"), QStringLiteral("qtySold"),
                                     QStringLiteral("qtyReturned"), QStringLiteral("totalQty")};
    if (qtyKeys.contains(key)) {
        return qty(number(row, key));
    }
    if (key == QLatin1String("costPrice") || key == QLatin1String("salePrice") || key == QLatin1String("stockValue") ||
        key == QLatin1String("totalCost")) {
        return money(number(row, key));
    }
    if (key == QLatin1String("expiryDate")) {
        return expiryDateText(text(row, key));
    }
    const QString t = text(row, key);
    return t.isEmpty() ? QStringLiteral("—") : t;
}

// The count reports have a label without a number, so count matters only to the movement and item
// labels.
QString InventoryReportTable::totalsLabel(InventoryReportKind kind, qsizetype count) {
    switch (kind) {
    case Kind::byCategory:
    case Kind::singleProduct:
        return L::invRepGrandTotal();
    case Kind::damaged:
    case Kind::productMovement:
        return L::invRepTotalMovements(count);
    case Kind::stock:
    case Kind::expiry:
        break;
    }
    return L::invRepTotalItems(count);
}

namespace {
// Both amounts are expected as positive sizes, since the signs are written here; a negative out
// would show two of them.
QString movementEffectTotal(double in, double out) {
    return QStringLiteral("+") + qty(in) + QStringLiteral(" / ") + QChar(0x2212) + qty(out);
}
} // namespace

// Gives exactly one text per column, in the order of columns, so the line can be laid under the
// table. Columns that have no meaningful sum, such as unit prices and names, get an empty text
// rather than being left out, which would shift the later ones.
QStringList InventoryReportTable::totalsRow(InventoryReportKind kind, const InventoryReportStats& stats,
                                            const MoneyText& money) {
    QStringList out;
    const QList<QueryReportColumn> cols = columns(kind);
    for (qsizetype i = 0; i < cols.size(); ++i) {
        const QString& key = cols.at(i).key;
        if (i == 0) {
            // The count is held as a double, so it is rounded to the nearest whole number before
            // it goes into the label.
            out << totalsLabel(kind, qsizetype(std::llround(stats.count)));
        } else if (key == QLatin1String("stockQty") || key == QLatin1String("quantity")) {
            out << qty(stats.qty);
        } else if (key == QLatin1String("quantityEffect")) {
            out << movementEffectTotal(stats.qtyIn, stats.qtyOut);
        } else if (key == QLatin1String("qtySold")) {
            out << qty(stats.sold);
        } else if (key == QLatin1String("qtyReturned")) {
            out << qty(stats.returned);
        } else if (key == QLatin1String("totalQty")) {
            out << qty(stats.totalQty);
        } else if (key == QLatin1String("stockValue") || key == QLatin1String("totalCost")) {
            out << money(stats.value);
        } else {
            out << QString();
        }
    }
    return out;
}

// The labels take the place of the keys, and only the displayed columns are copied, so ids do not
// reach the export. Row order is kept as given.
QList<ReportRow> InventoryReportTable::rowsForExport(InventoryReportKind kind, const QList<ReportRow>& rows) {
    const QList<QueryReportColumn> cols = columns(kind);
    QList<ReportRow> out;
    out.reserve(rows.size());
    for (const ReportRow& r : rows) {
        ReportRow e;
        e.reserve(cols.size());
        for (const QueryReportColumn& c : cols) {
            const QVariant v = ReportSql::value(r, c.key);
            // A value the row lacks is still added, as an empty cell, so all the exported rows
            // have the same columns.
            e.append({c.label, v.isValid() ? v : QVariant()});
        }
        out.append(e);
    }
    return out;
}

// The PDF counterpart of totalsRow. It adds up the rows itself instead of taking stats, and writes
// money with formatCell, as it has no MoneyText to call. Without rows there is no summary line at
// all.
std::optional<QStringList> InventoryReportTable::pdfSummaryRow(InventoryReportKind kind,
                                                               const QList<ReportRow>& rows) {
    if (rows.isEmpty()) {
        return std::nullopt;
    }
    double in = 0, outgoing = 0, quantity = 0, moneySum = 0, sold = 0, returned = 0, total = 0;
    for (const ReportRow& r : rows) {
        if (kind == Kind::productMovement) {
            // The conditional below chooses which of the two sums receives the size of the
            // movement: -2 adds 2 to outgoing.
            const double q = number(r, QStringLiteral("quantity"));
            (q >= 0 ? in : outgoing) += std::abs(q);
        } else if (kind == Kind::damaged) {
            quantity += std::abs(number(r, QStringLiteral("quantity")));
        } else {
            quantity += std::abs(number(r, QStringLiteral("stockQty")));
            // What decides is whether the row has a stockValue, not whether it is above zero: a
            // stored 0 stays 0, and only a row without the key, as in the count reports, falls
            // back to totalCost.
            const QVariant value = ReportSql::value(r, QStringLiteral("stockValue"));
            moneySum += value.isValid() ? number(r, QStringLiteral("stockValue")) : number(r, QStringLiteral("totalCost"));
            if (kind == Kind::byCategory || kind == Kind::singleProduct) {
                sold += number(r, QStringLiteral("qtySold"));
                returned += number(r, QStringLiteral("qtyReturned"));
                total += number(r, QStringLiteral("totalQty"));
            }
        }
    }
    QStringList out;
    const QList<QueryReportColumn> cols = columns(kind);
    for (qsizetype i = 0; i < cols.size(); ++i) {
        const QString& key = cols.at(i).key;
        if (i == 0) {
            out << totalsLabel(kind, rows.size());
        } else if (key == QLatin1String("stockQty") || key == QLatin1String("quantity")) {
            out << qty(quantity);
        } else if (key == QLatin1String("quantityEffect")) {
            out << movementEffectTotal(in, outgoing);
        } else if (key == QLatin1String("qtySold")) {
            out << qty(sold);
        } else if (key == QLatin1String("qtyReturned")) {
            out << qty(returned);
        } else if (key == QLatin1String("totalQty")) {
            out << qty(total);
        } else if (key == QLatin1String("stockValue") || key == QLatin1String("totalCost")) {
            out << QueryReportFormatters::formatCell(moneySum);
        } else {
            out << QString();
        }
    }
    return out;
}

// For the product movement, the names in the live parameters win over the title handed in. The
// warehouse label follows after a dash, and a blank label leaves the dash out too.
QString InventoryReportTable::pdfTitle(InventoryReportKind kind, const QString& title, const InventoryReportLive& live) {
    QString base = title;
    if (kind == Kind::productMovement && !live.productName.trimmed().isEmpty()) {
        base = L::invRepProductMovementOf(live.productName.trimmed());
    }
    const QString name = live.name.trimmed();
    return name.isEmpty() ? base : base + QStringLiteral(" — ") + name;
}

QString InventoryReportTable::pdfSubtitle(bool english, const InventoryReportLive& live) {
    // The helper is given points in time, so each day is passed as its start; the last day is
    // therefore named by its first moment.
    return ReportExportHelper::pdfPeriodRangeLine(english, live.from.startOfDay(),
                                                  live.to.startOfDay());
}

QByteArray InventoryReportTable::pdfBytes(InventoryReportKind kind, const QString& title,
                                          const InventoryReportLive& live, const QList<ReportRow>& rows,
                                          bool english) {
    // Holds one line or none: pdfSummaryRow gives nothing for an empty report, and the list then
    // stays empty.
    QList<QStringList> summary;
    if (const auto s = pdfSummaryRow(kind, rows)) {
        summary << *s;
    }
    return ReportExportHelper::buildPdfBytes(english ? L::emptyData() : L::invRepNoData(),
                                             &QueryReportFormatters::formatCell, {}, {}, rowsForExport(kind, rows),
                                             !english, pdfTitle(kind, title, live), pdfSubtitle(english, live),
                                             summary);
}

QList<ReportRow> InventoryReportTable::cells(const QList<InventoryProductCountRow>& rows) {
    const auto storedText = &QueryReportFormatters::storedText;
    QList<ReportRow> out;
    out.reserve(rows.size());
    for (const InventoryProductCountRow& r : rows) {
        // The texts go in before the figures. productId is no column; it stays in the row as a
        // value that filtered can match.
        ReportRow row{{QStringLiteral("productId"), storedText(r.productId)},
                      {QStringLiteral("name"), storedText(r.name)},
                      {QStringLiteral("categoryName"), storedText(r.categoryName)}};
        appendCountCells(row, r.figures);
        out.append(std::move(row));
    }
    return out;
}

// One row per category, with no product keys, so the only text to store is the category's name.
QList<ReportRow> InventoryReportTable::cells(const QList<InventoryCategoryCountRow>& rows) {
    QList<ReportRow> out;
    out.reserve(rows.size());
    for (const InventoryCategoryCountRow& r : rows) {
        ReportRow row{{QStringLiteral("categoryName"), QueryReportFormatters::storedText(r.categoryName)}};
        appendCountCells(row, r.figures);
        out.append(std::move(row));
    }
    return out;
}

// Reads through the service and brings the different row types to one form, keyed as columns
// expects. The stock report ignores the period; only the two product-based kinds pass on the
// picked ids.
QList<ReportRow> InventoryReportTable::query(ReportsService& reports, InventoryReportKind kind,
                                             const InventoryReportLive& live) {
    const std::optional<QString> warehouse =
        live.allWarehouses() ? std::nullopt : std::optional<QString>(live.warehouseId->trimmed());
    switch (kind) {
    case Kind::stock: {
        // The first page; the screen reads the following ones as it scrolls.
        InventoryStockQuery query;
        query.warehouseId = warehouse;
        // Only the rows are returned; the page's cursor is dropped, so code that wants to read on
        // has to call inventoryStockPage itself, as InventoryReportOpening::open does.
        return reports.inventoryStockPage(query).rows;
    }
    case Kind::byCategory:
        return cells(reports.inventoryCategoryCountBetween(live.from, live.to, warehouse));
    case Kind::singleProduct:
        return cells(reports.inventoryProductCountBetween(live.from, live.to, live.productIds, warehouse));
    case Kind::expiry:
        return expiryCells(reports.inventoryExpiryBetween(live.from, live.to, warehouse));
    case Kind::damaged:
        return QueryReportFormatters::localizeDamagedStock(reports.damagedStockBetween(live.from, live.to, warehouse));
    case Kind::productMovement:
        return QueryReportFormatters::localizeProductMovements(
            reports.stockMovementsForProductsBetween(live.productIds, live.from, live.to, warehouse));
    }
    return {};
}

QString InventoryReportTable::productsButtonText(InventoryReportKind kind, const InventoryReportLive& live) {
    // The name is shown only while at most one product is picked, since productName holds all the
    // names joined and would grow with each. Other cases, the single product count among them,
    // show the number picked.
    if (kind == Kind::productMovement && !live.productName.trimmed().isEmpty() && live.productIds.size() <= 1) {
        return live.productName;
    }
    return L::invRepProductsButton(live.productIds.size());
}
