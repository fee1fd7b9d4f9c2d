#pragma once

#include "banking/cheque_row.h"
#include "banking/finance_account_row.h"
#include "banking/finance_money_format.h"
#include "banking/finance_movement_row.h"
#include "printing/report_row.h"

#include <QHash>
#include <QList>
#include <functional>
#include <vector>

// The rows of the finance reports: movements (nine columns), account
// balances (five) and cheques (eight). Headings and cell words are Arabic;
// every amount goes through the money format the caller passes, a missing
// value prints as an empty text. The rows keep the order of their input.
class FinanceReportRows {
public:
    using Details = std::function<QString(const FinanceAccountRow&)>;

    static QList<ReportRow> movementRows(const std::vector<FinanceMovementRow>& moves, const FinanceMoneyFormat& money,
                                         const QHash<QString, QString>& accountNames);
    static QList<ReportRow> balanceRows(const std::vector<FinanceAccountRow>& accounts,
                                        const QHash<QString, double>& balances, const Details& details,
                                        FinanceAccountKind kind, const FinanceMoneyFormat& money);
    static QList<ReportRow> chequeRows(const std::vector<ChequeRow>& cheques, const FinanceMoneyFormat& money);

    // The label of a cheque status, as the register and the detail show it.
    static QString chequeStatusLabel(const QString& status);
    // A stored date or date-time as yyyy/MM/dd; empty when it does not parse.
    static QString calendarDate(const QString& stored);
    // The day of a stored date or date-time; invalid when it does not parse.
    static QDate storedDay(const QString& stored);
    // A summary row of `columns` cells: all empty but the label and the
    // figure in the last two.
    static QStringList summaryRow(int columns, const QString& label, const QString& figure);
};
