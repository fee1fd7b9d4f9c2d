#include "reports/kept_sales_pieces.h"

#include "storage/direct_statement.h"
#include "storage/row_columns.h"
#include "storage/sql.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <algorithm>

namespace {
using Piece = ProductSalesPeriodPlan::Piece;

// A kept day ("2026-03-05") read digit by digit; any other text as
// QDate reads it.
QDate dayOf(const QString& text) {
    if (text.size() == 10 && text.at(4) == u'-' && text.at(7) == u'-') {
        int parts[3] = {0, 0, 0};
        const int starts[3] = {0, 5, 8};
        const int lengths[3] = {4, 2, 2};
        bool digits = true;
        for (int p = 0; p < 3 && digits; ++p) {
            for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
                const char16_t c = text.at(i).unicode();
                digits = digits && c >= u'0' && c <= u'9';
                parts[p] = parts[p] * 10 + int(c - u'0');
            }
        }
        if (digits) {
            return QDate(parts[0], parts[1], parts[2]);
        }
    }
    return QDate::fromString(text, Qt::ISODate);
}

// Each day's sales of the calendar years from `first` to `last`, from the
// kept day totals of the branch: how much reading that day's invoices
// costs, roughly. A day with any kept figure weighs one more than its sales.
// `keptDays` gets every day text the kept totals hold in those years and on
// the next new year's day, sorted.
QHash<QDate, double> dayWeights(QSqlDatabase& db, const QString& org, const QString& branch, const QDate& first,
                                const QDate& last, QStringList& keptDays) {
    QHash<QDate, double> out;
    DirectStatement q(db, QStringLiteral("SELECT day, ABS(salesCents) / 100.0 FROM branchDailyTotals WHERE "
                                         "organizationId = ? AND branchId = ? AND day >= ? AND day <= ? ORDER BY day"));
    q.bind({org, branch, QDate(first.year(), 1, 1).toString(Qt::ISODate),
            QDate(last.year() + 1, 1, 1).toString(Qt::ISODate)});
    out.reserve(400);
    while (q.next()) {
        const QString text = RowColumns::text(q, 0);
        keptDays << text;
        const QDate day = dayOf(text);
        if (day.isValid()) {
            out.insert(day, 1.0 + RowColumns::real(q, 1));
        }
    }
    return out;
}

// Whether a stretch of stamps can hold no counted sale: every sale has a
// kept day total under the first ten characters of its stamp, and a stamp
// of the stretch starts with a day from the stretch's first day to the day
// after its last (texts compared as stored).
bool stretchWithoutSales(const Piece& p, const QStringList& keptDays) {
    const QString low = p.from.left(10);
    const QString high = p.to.left(10);
    const auto at = std::lower_bound(keptDays.cbegin(), keptDays.cend(), low);
    return at == keptDays.cend() || *at > high;
}

// Whether any invoice of the branch is stamped within the stretch: one
// probe of the date index, so a stretch that holds none (the moment between
// a day's 23:59:59.999 and the next midnight, mostly) is not read at all.
bool stretchHoldsInvoices(QSqlDatabase& db, const QString& org, const QString& branch, const Piece& p) {
    return Sql::scalar(db,
                       QStringLiteral("SELECT 1 FROM salesInvoices WHERE organizationId = ? AND branchId = ? AND %1 "
                                      "LIMIT 1")
                           .arg(KeptSalesPieces::stampRange(p, QStringLiteral("invoiceDate"))),
                       {org, branch, p.from, p.to})
        .has_value();
}
} // namespace

QList<Piece> KeptSalesPieces::of(QSqlDatabase& db, const QString& org, const QString& branch,
                                 const ReportPeriod& period) {
    QStringList keptDays;
    const QHash<QDate, double> weights = dayWeights(db, org, branch, period.from(), period.to(), keptDays);
    QList<Piece> out;
    for (const Piece& p : ProductSalesPeriodPlan::of(period.from(), period.to(), weights)) {
        if (p.kind == Piece::Kind::stamps &&
            (stretchWithoutSales(p, keptDays) || !stretchHoldsInvoices(db, org, branch, p))) {
            continue; // days without a sale (the rest of this year, say)
        }
        out << p;
    }
    return out;
}

QString KeptSalesPieces::share(const Piece& piece, const QString& value) {
    return piece.sign < 0 ? QStringLiteral("-(%1)").arg(value) : value;
}

QString KeptSalesPieces::stampRange(const Piece& piece, const QString& column) {
    return QStringLiteral("%1 %2 ? AND %1 %3 ?")
        .arg(column, piece.fromIncluded ? QStringLiteral(">=") : QStringLiteral(">"),
             piece.toIncluded ? QStringLiteral("<=") : QStringLiteral("<"));
}
