#pragma once

#include "banking/finance_money_format.h"
#include "cash/ui/cash_movement_dialog.h"

#include <QAbstractListModel>
#include <QColor>
#include <functional>
#include <vector>

// The movement dialog's list: one entry per shown line, its texts made only
// when the view draws it, so a month of many thousand movements shows at
// once. Inward lines read in the "in" colour, the others in the "out" one.
class CashMovementListModel : public QAbstractListModel {
    Q_OBJECT
public:
    CashMovementListModel(const FinanceMoneyFormat& money, QColor inColor, QColor outColor, QObject* parent);
    // Its lines go to a worker to be freed (a year of them is a long free).
    ~CashMovementListModel() override;

    // Reads the next lines when the view scrolls to the end; empty when
    // there are none.
    using More = std::function<std::vector<CashMovementDialog::Line>()>;
    void setLines(std::vector<CashMovementDialog::Line> lines, More more = {});
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // The three lines of an entry: description; date, direction, source and
    // short reference; the signed amount with the balance after it.
    QString textOf(const CashMovementDialog::Line& line) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    FinanceMoneyFormat _money;
    QColor _in;
    QColor _out;
    std::vector<CashMovementDialog::Line> _lines;
    More _more;
};
