#pragma once

#include "banking/finance_money_format.h"
#include "banking/finance_movement_row.h"

#include <QColor>
#include <QDialog>
#include <QList>

// The detail of one bank, wallet or card movement: a header in the
// direction's colour with the reason as title, then one label and value
// card for each fact the movement has, and a Close button. Internal
// identifiers are never shown. It writes nothing.
class FinanceMovementDetailDialog : public QDialog {
    Q_OBJECT
public:
    struct Line {
        QString label;
        QString value;
        // Drawn in the direction's colour (direction and amount).
        bool accented = false;
    };

    FinanceMovementDetailDialog(const FinanceMovementRow& row, const FinanceMoneyFormat& money,
                                const QString& accountName = QString(), QWidget* parent = nullptr);

    static void showFinanceMovementDetailDialog(QWidget* parent, const FinanceMoneyFormat& money,
                                                const FinanceMovementRow& row, const QString& accountName = QString());

    // The label and value pairs, in the order shown, each only when the
    // movement has it.
    static QList<Line> lines(const FinanceMovementRow& row, const FinanceMoneyFormat& money,
                             const QString& accountName);
    // Trimmed, not empty and not an internal identifier.
    static bool visible(const QString& text);

    const QList<Line>& shownLines() const { return _lines; }

private:
    QList<Line> _lines;
};
