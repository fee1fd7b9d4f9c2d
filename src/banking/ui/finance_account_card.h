#pragma once

#include "banking/finance_account_kind.h"
#include "banking/ui/finance_soft_card.h"

#include <QPixmap>

class FinanceLineLabel;
class QLabel;

// One bank account, wallet or card: a white card with a stripe of the
// kind's accent along its start edge, the logo (or the kind's icon) with a
// small badge of the kind, the title above the subtitle, and the amount at
// the end. Tapping runs the tap action.
class FinanceAccountCard : public FinanceSoftCard {
    Q_OBJECT
public:
    FinanceAccountCard(const QString& kindCode, const QString& title, const QString& subtitle,
                       const QString& amountText, const QPixmap& logo, std::function<void()> onTap,
                       QWidget* parent = nullptr);

    FinanceAccountKind kind() const { return _kind; }
    QString title() const;
    QString amountText() const;

private:
    FinanceAccountKind _kind;
    FinanceLineLabel* _title = nullptr;
    QLabel* _amount = nullptr;
};
