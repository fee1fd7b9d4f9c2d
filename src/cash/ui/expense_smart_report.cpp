/*
 * Turns expense rows and per-account totals into the ready-made text that the report dialog shows
 * and prints. fromRows and fromGroups each build a Content whose lines carry both the on-screen
 * texts and the printed cells, so the cells of a line have to stay in the order of the headers set
 * at the end of the same method. periodDays supplies the dates to read by, and filtered narrows
 * finished lines by a search. Everything here is static and keeps no state of its own, though
 * colours come from the current theme and captions from the current language.
 */
#include "cash/ui/expense_smart_report.h"

#include "foundation/local_timestamp.h"
#include "foundation/money_rounding.h"
#include "l10n/app_localizations.h"
#include "reports/query_report_formatters.h"
#include "reports/report_catalogue.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"

using L = AppLocalizations;

namespace {
// Text of nothing but spaces counts as missing, so " " gives "-" and " Rent " gives "Rent".
QString orDash(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QStringLiteral("-") : t;
}
// A stored date that does not parse is shown as it was stored, so the entry still tells something
// about its day.
QString reportDateTime(const QString& stored) {
    const QDateTime when = LocalTimestamp::parse(stored);
    return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : orDash(stored);
}
} // namespace

// The one place where kinds and catalogue reports are paired; kindForReport and reportTitle both
// go through it. The return after the switch covers a value outside the enum.
ReportId ExpenseSmartReport::reportOf(Kind kind) {
    switch (kind) {
    case Kind::Log:
        return ReportId::Expenses;
    case Kind::ByAccount:
        return ReportId::ExpensesByAccount;
    case Kind::ForAccount:
        return ReportId::ExpensesForAccount;
    }
    return ReportId::Expenses;
}

// Searches the pairing of reportOf backwards, so the two directions cannot disagree. A kind
// missing from this list would not be found, and a report of another module gives nullopt.
std::optional<ExpenseSmartReport::Kind> ExpenseSmartReport::kindForReport(ReportId report) {
    for (Kind k : {Kind::Log, Kind::ByAccount, Kind::ForAccount}) {
        if (reportOf(k) == report) {
            return k;
        }
    }
    return std::nullopt;
}

QString ExpenseSmartReport::reportTitle(Kind kind) {
    return ReportCatalogue::titleOf(reportOf(kind));
}

QString ExpenseSmartReport::title(Kind kind) {
    switch (kind) {
    case Kind::Log:
        return L::expenseReportTitleLog();
    case Kind::ByAccount:
        return L::expenseReportTitleByAccount();
    case Kind::ForAccount:
        return L::expenseReportTitleForAccount();
    }
    return {};
}

// Both ends are days that belong to the period. Custom has no dates of its own here and falls
// through to today alone, so callers with a chosen range must keep their own dates.
std::pair<QDate, QDate> ExpenseSmartReport::periodDays(Period period, const QDate& today,
                                                       const std::optional<QDate>& firstDay) {
    switch (period) {
    case Period::Month:
        return {QDate(today.year(), today.month(), 1), today};
    case Period::LastMonth: {
        // Going to the 1st before stepping back a month keeps the month right on long months and
        // over the new year. On 15 March of a leap year this gives 1 February, and adding 29 - 1
        // days ends on 29 February.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        return {first, first.addDays(first.daysInMonth() - 1)};
    }
    case Period::Year:
        return {QDate(today.year(), 1, 1), today};
    case Period::All:
        return {firstDay ? *firstDay : QDate(today.year() - 10, 1, 1), today};
    case Period::Custom:
        break;
    }
    return {today, today};
}

// The check on grand avoids a division by zero for a period without expenses. 30 of 120 gives
// "25.0%".
QString ExpenseSmartReport::share(double total, double grand) {
    const double pct = grand > 0 ? total / grand * 100.0 : 0.0;
    return QString::number(pct, 'f', 1) + QLatin1Char('%');
}

// The notes are read as every report reads them: the payment method only
// after its prefix, and notes without the prefix (imported expenses) kept
// whole.
QString ExpenseSmartReport::paymentFromNotes(const QString& notes) {
    return QueryReportFormatters::expensePaymentFromNotes(notes);
}

QString ExpenseSmartReport::notesDisplay(const QString& notes) {
    return QueryReportFormatters::expenseNotesDisplay(notes);
}

ExpenseSmartReport::Content ExpenseSmartReport::fromRows(const std::vector<ExpenseRow>& rows,
                                                         const FinanceMoneyFormat& money) {
    const AppStyleColors& c = AppTheme::instance().colors();
    Content out;
    double total = 0;
    for (const ExpenseRow& r : rows) {
        const QString payment = paymentFromNotes(r.notes);
        const QString notes = notesDisplay(r.notes);
        const QString date = reportDateTime(r.expenseDate);
        Line line;
        line.title = orDash(r.title);
        line.accountKey = line.title;
        // The date and its time read as one unit inside the Arabic line.
        QStringList detail{BidiText::unit(date)};
        // The formatters answer "-" for a missing part. The detail line leaves such a part out,
        // while the printed cells further down keep the "-" so that the column is filled.
        if (payment != QLatin1String("-")) {
            detail << payment;
        }
        if (notes != QLatin1String("-")) {
            detail << notes;
        }
        line.detail = detail.join(QStringLiteral(" · "));
        line.amountText = money.format(r.amount);
        // Same order as the headers below: date, account, amount, payment, notes.
        line.cells = {date, line.title, line.amountText, payment, notes};
        out.lines << line;
        total += r.amount;
    }
    // The sum is rounded once, after the last row, so rounding differences do not add up row by
    // row.
    out.summaries << Summary{L::expenseReportEntries(), QString::number(rows.size()), c.reportToneBlue}
                  << Summary{L::expenseReportTotal(), money.format(MoneyRounding::round(total)), c.reportToneRed};
    out.headers = {L::expenseReportColDate(), L::expenseReportColAccount(), L::expenseReportColAmount(),
                   L::expenseReportColPayment(), L::expenseReportColNotes()};
    return out;
}

ExpenseSmartReport::Content ExpenseSmartReport::fromGroups(const std::vector<ExpenseAccountTotal>& groups,
                                                           const FinanceMoneyFormat& money) {
    const AppStyleColors& c = AppTheme::instance().colors();
    Content out;
    double grand = 0;
    qint64 entries = 0;
    // The grand total has to be complete before the first line is built, since each line shows its
    // share of it. That is why the groups are walked twice.
    for (const ExpenseAccountTotal& g : groups) {
        grand += g.totalAmount;
        entries += g.entriesCount;
    }
    grand = MoneyRounding::round(grand);
    for (const ExpenseAccountTotal& g : groups) {
        Line line;
        line.title = orDash(g.expenseTitle);
        // The key keeps the title untrimmed, because the dialog uses it to ask for the expenses of
        // that account. A blank title gets an empty key, which openLine takes as a line that
        // cannot be opened, though it is shown as "-".
        line.accountKey = g.expenseTitle.trimmed().isEmpty() ? QString() : g.expenseTitle;
        const QString pct = share(g.totalAmount, grand);
        line.detail = L::expenseReportEntriesDetail() + QStringLiteral(": ") + QString::number(g.entriesCount) +
                      QStringLiteral(" · ") + pct;
        line.amountText = money.format(g.totalAmount);
        line.cells = {line.title, QString::number(g.entriesCount), line.amountText, pct};
        out.lines << line;
    }
    out.summaries << Summary{L::expenseReportAccounts(), QString::number(groups.size()), c.reportToneBlue}
                  << Summary{L::expenseReportEntries(), QString::number(entries), c.reportTonePurple}
                  << Summary{L::expenseReportTotal(), money.format(grand), c.reportToneRed};
    out.headers = {L::expenseReportColAccount(), L::expenseReportColCount(), L::expenseReportColTotal(),
                   L::expenseReportColShare()};
    return out;
}

// A blank search returns the lines unchanged. Printed cells are not searched themselves, but
// payment and notes are found through the detail text, as is the share of a grouped line.
QList<ExpenseSmartReport::Line> ExpenseSmartReport::filtered(const QList<Line>& lines, const QString& search) {
    const QString q = search.trimmed().toLower();
    if (q.isEmpty()) {
        return lines;
    }
    QList<Line> out;
    for (const Line& l : lines) {
        if (l.title.toLower().contains(q) || l.detail.toLower().contains(q) || l.amountText.toLower().contains(q)) {
            out << l;
        }
    }
    return out;
}
