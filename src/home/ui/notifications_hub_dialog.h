#pragma once

#include "banking/cheque_alert_row.h"
#include "home/home_money_format.h"
#include "reports/low_stock_row.h"
#include "partners/partner_balance_row.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

// The notifications hub: five sections in a fixed order (low stock,
// supplier balances, due cheques, backup, program update), each with its
// rows or a "none" line and its action. Every action closes the hub and is
// answered to the caller, which runs it over the home screen; a tap on a
// due cheque answers "cheque" with that cheque's id.
class NotificationsHubDialog : public QDialog {
    Q_OBJECT
public:
    enum class Action { lowStockDetails, suppliers, banks, backup, update, cheque };

    struct Input {
        std::vector<LowStockRow> lowStock;
        std::vector<PartnerBalanceRow> supplierReminders;
        std::vector<ChequeAlertRow> chequeAlerts;
        bool backupDue = false;
        int backupReminderDays = 2;
        bool updateAvailable = false;
        QString updateVersion;
        HomeMoneyFormat money;
    };

    static constexpr int kLowStockRowsShown = 5;
    static constexpr int kChequeRowsShown = 8;

    NotificationsHubDialog(const Input& input, QWidget* parent = nullptr);

    std::optional<Action> chosen() const { return _chosen; }
    const QString& chosenChequeId() const { return _chequeId; }
    // What a tap on a due cheque's row does.
    void chooseCheque(const QString& chequeId);
    // The chosen action and, for a cheque, its id.
    using Chosen = std::function<void(Action action, const QString& chequeId)>;
    // Opens the hub over the parent's window and returns at once; `chosen`
    // gets the action once the hub closed with one (never when closed
    // without).
    static NotificationsHubDialog* open(QWidget* parent, const Input& input, Chosen chosen);

    // Texts of one row.
    static QString chequeAlertText(const ChequeAlertRow& row);
    static QString supplierReminderText(const PartnerBalanceRow& row);
    // Days past the alert days of an overdue supplier, never below 0.
    static qint64 supplierDaysLate(const PartnerBalanceRow& row);

private:
    void choose(Action action);
    std::optional<Action> _chosen;
    QString _chequeId;
};
