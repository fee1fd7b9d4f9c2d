#pragma once

#include "banking/finance_account_kind.h"
#include "banking/finance_money_format.h"
#include "banking/finance_movement_row.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class FinanceKpiCard;
class QLineEdit;
class QVBoxLayout;

// The statement of one account: its current balance, the in and out totals
// of all its movements (tapping them filters the list by direction), a
// search over reason, partner, notes and references, the movements that
// match, and a PDF button that hands the shown movements to the print
// action. It shows the rows it was given and reloads nothing.
class FinanceStatementDialog : public QDialog {
    Q_OBJECT
public:
    using PrintAction = std::function<void(const std::vector<FinanceMovementRow>&)>;

    FinanceStatementDialog(const QString& kindCode, const QString& accountName, const FinanceMoneyFormat& money,
                           PrintAction print, std::vector<FinanceMovementRow> rows, double currentBalance,
                           QWidget* parent = nullptr);

    static void showFinanceStatementDialog(QWidget* parent, const QString& kindCode, const QString& accountName,
                                           const FinanceMoneyFormat& money, PrintAction print,
                                           std::vector<FinanceMovementRow> rows, double currentBalance);

    // 72 % of the window's width and 82 % of its height, each kept between
    // 420 and 720.
    static QSize statementSize(const QSize& window);
    // Whether a row passes the direction filter ("in", "out" or none) and
    // the search text.
    static bool matches(const FinanceMovementRow& row, const std::optional<QString>& filter, const QString& search);

    double incomingTotal() const { return _in; }
    double outgoingTotal() const { return _out; }
    const std::optional<QString>& filter() const { return _filter; }
    std::vector<FinanceMovementRow> shownRows() const;
    // The empty state's title, or an empty text while rows are shown.
    QString emptyTitle() const { return _emptyTitle; }

    // What the three cards, the search field and the PDF button do.
    void tapIncoming();
    void tapOutgoing();
    void tapAll();
    void setSearchText(const QString& text);
    void print();
    // Errors of the print action go to a notice; tests read them here.
    void setNoticeHandler(std::function<void(const QString&)> handler) { _notice = std::move(handler); }

private:
    void _redraw();

    FinanceAccountKind _kind;
    QString _accountName;
    FinanceMoneyFormat _money;
    PrintAction _print;
    std::vector<FinanceMovementRow> _rows;
    double _in = 0;
    double _out = 0;
    std::optional<QString> _filter;
    QString _emptyTitle;
    std::function<void(const QString&)> _notice;

    QLineEdit* _search = nullptr;
    QVBoxLayout* _list = nullptr;
    FinanceKpiCard* _inCard = nullptr;
    FinanceKpiCard* _outCard = nullptr;
};
