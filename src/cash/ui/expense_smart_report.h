#pragma once

#include "banking/finance_money_format.h"
#include "cash/expense_account_total.h"
#include "cash/expense_row.h"
#include "foundation/report_id.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// What the expense reports list: the lines, summary figures and printed
// columns of the expense log, the totals per account with their share, and
// the expenses of one account, built from the expense reads.
class ExpenseSmartReport {
public:
    enum class Kind { Log, ByAccount, ForAccount };
    enum class Period { Month, LastMonth, Year, All, Custom };

    struct Line {
        QString title;
        QString detail;
        QString amountText;
        QString accountKey;
        QStringList cells;
    };
    struct Summary {
        QString caption;
        QString value;
        QColor color;
    };
    struct Content {
        QList<Line> lines;
        QList<Summary> summaries;
        QStringList headers;
    };

    // The catalogue reports that select the kinds, and their titles.
    static ReportId reportOf(Kind kind);
    static std::optional<Kind> kindForReport(ReportId report);
    static QString reportTitle(Kind kind);
    static QString title(Kind kind);

    // The first and last day of a preset on `today`; `all` starts on the day
    // of the first expense, else on 1 January ten years back.
    static std::pair<QDate, QDate> periodDays(Period period, const QDate& today, const std::optional<QDate>& firstDay);

    static Content fromRows(const std::vector<ExpenseRow>& rows, const FinanceMoneyFormat& money);
    static Content fromGroups(const std::vector<ExpenseAccountTotal>& groups, const FinanceMoneyFormat& money);
    // One decimal and "%": 25.0%; 0.0% when the grand total is not above 0.
    static QString share(double total, double grand);

    // The method written after the notes' prefix and ":" up to "—", and the
    // user's notes after " — "; "-" when there is nothing.
    static QString paymentFromNotes(const QString& notes);
    static QString notesDisplay(const QString& notes);
    // Lines whose title, detail or amount contain the text (trimmed, any case).
    static QList<Line> filtered(const QList<Line>& lines, const QString& search);
};
