#pragma once

#include "banking/finance_account_kind.h"

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <functional>
#include <optional>

// The actions on one bank account, wallet or card: statement, PDF
// statement, edit, balance adjustment and delete/deactivate; the last three
// only for a session that may change the accounts. The header shows the logo, the name and the balance. Choosing an
// action closes the dialog with the action's id; the caller carries it out.
class FinanceAccountActionsDialog : public QDialog {
    Q_OBJECT
public:
    struct Action {
        QString id;
        QString title;
        QString hint;
        QColor accent;
        QString icon;
    };

    FinanceAccountActionsDialog(const QString& kindCode, const QString& title, const QString& subtitle,
                                const QString& balanceText, const QPixmap& logo, QWidget* parent = nullptr,
                                bool mayChange = true);

    // Opens over the parent and returns at once; `chosen` gets "moves",
    // "print", "edit", "balance" or "delete" after it closed with a choice
    // (nothing when closed without one).
    static FinanceAccountActionsDialog* showFinanceAccountActionsDialog(QWidget* parent, const QString& kindCode,
                                                                        const QString& title, const QString& subtitle,
                                                                        const QString& balanceText,
                                                                        const QPixmap& logo, bool mayChange,
                                                                        std::function<void(const QString&)> chosen);
    static QList<Action> actions(FinanceAccountKind kind, bool mayChange = true);

    const std::optional<QString>& chosen() const { return _chosen; }
    // Chooses the action and closes, as a click on its card does.
    void choose(const QString& id);

private:
    std::optional<QString> _chosen;
};
