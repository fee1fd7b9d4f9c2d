#pragma once

#include "banking/finance_money_format.h"
#include "cash/expense_account_total.h"

#include <QColor>
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The modal picker of an expense account (an expense title) with a ranked
// search over the titles, their counts and totals. It reads nothing: the
// accounts arrive as a list. Follows the interface language.
class ExpenseAccountPickDialog : public QDialog {
    Q_OBJECT
public:
    struct Ranked {
        ExpenseAccountTotal account;
        int rank = 0;
    };

    ExpenseAccountPickDialog(std::vector<ExpenseAccountTotal> accounts, const FinanceMoneyFormat& money,
                             const QString& current, QWidget* parent);

    // Opens over the parent and returns at once; `chosen` gets the chosen
    // title after it closed, none when the user cancelled or closed it.
    static ExpenseAccountPickDialog* pick(QWidget* parent, const std::vector<ExpenseAccountTotal>& accounts,
                                          const FinanceMoneyFormat& money, const QString& current,
                                          std::function<void(const std::optional<QString>&)> chosen);

    // Lower-cased, every run of blanks one blank, trimmed.
    static QString norm(const QString& text);
    // The accounts that pass the query, best first: equal title 0, title
    // beginning with it 1, containing it 2, every word in the title, count
    // or total 3 (an empty query 10); the current account one better; equal
    // ranks by total, highest first.
    static std::vector<Ranked> ranked(const std::vector<ExpenseAccountTotal>& accounts, const QString& query,
                                      const QString& current, const FinanceMoneyFormat& money);
    // A stable tint per title.
    static QColor tintFor(const QString& title);

    void setSearchText(const QString& text);
    // Closes with the first shown account, if any.
    void chooseFirst();
    const std::vector<Ranked>& shown() const { return _shown; }
    const std::optional<QString>& chosen() const { return _chosen; }
    bool selectFirstEnabled() const;
    QString countLine() const;

private:
    void refresh();
    QWidget* rowWidget(const Ranked& r, bool highest);

    std::vector<ExpenseAccountTotal> _accounts;
    FinanceMoneyFormat _money;
    QString _current;
    std::vector<Ranked> _shown;
    std::optional<QString> _chosen;
    QLineEdit* _search = nullptr;
    QLabel* _count = nullptr;
    QVBoxLayout* _list = nullptr;
    QPushButton* _first = nullptr;
};
