#pragma once

#include "banking/finance_money_format.h"
#include "banking/finance_movement_row.h"
#include "banking/ui/finance_soft_card.h"

class QLabel;

// One bank, wallet or card movement as a white card: the direction's icon,
// the reason (or the direction word) as title, the account name, the meta
// line, a small line with the date, the balance after and the fee, and the
// signed amount in the direction's colour at the end. A tap opens the
// movement's detail.
class FinanceMovementRowView : public FinanceSoftCard {
    Q_OBJECT
public:
    FinanceMovementRowView(const FinanceMovementRow& row, const FinanceMoneyFormat& money,
                           const QString& accountName = QString(), QWidget* parent = nullptr);

    // What the row shows (empty texts for lines it leaves out).
    QString titleText() const;
    QString accountText() const;
    QString metaText() const;
    QString smallLineText() const;
    QString amountText() const;
    const FinanceMovementRow& row() const { return _row; }

    // The small grey line: date, balance after and fee joined by " · ".
    static QString smallLine(const FinanceMovementRow& row, const FinanceMoneyFormat& money);
    // The direction's prefix and the amount in the money format.
    static QString signedAmount(const FinanceMovementRow& row, const FinanceMoneyFormat& money);

private:
    FinanceMovementRow _row;
    QLabel* _title = nullptr;
    QLabel* _account = nullptr;
    QLabel* _meta = nullptr;
    QLabel* _small = nullptr;
    QLabel* _amount = nullptr;
};
