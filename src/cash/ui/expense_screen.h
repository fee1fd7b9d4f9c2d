#pragma once

#include "banking/cheque_draft.h"
#include "banking/finance_instrument_pick.h"
#include "banking/finance_money_format.h"
#include "cash/expense_row.h"
#include "cash/ui/cash_screen_period.h"
#include "cash/ui/expense_form.h"
#include "cash/ui/expense_smart_report.h"
#include "foundation/latest_request_gate.h"
#include "settings/store_ui_preferences.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
class FittedValueLabel;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The expenses module: what was spent today, in the last seven days, this
// month, in a chosen period and in all, the five latest expenses with
// rename and cancel, the new-expense form with its five payment methods and
// their capture dialogs, the per-method cash-box rules and the three expense
// reports. Laid out right to left in both languages. Each load is numbered;
// a superseded load is dropped, and a failed one shows an error with a retry.
class ExpenseScreen : public QDialog {
    Q_OBJECT
public:
    using Period = CashScreenPeriod::Period;
    // What a capture dialog handed back: the account pick, or the cheque.
    struct Capture {
        std::optional<FinanceInstrumentPick> pick;
        std::optional<ChequeDraft> cheque;
    };
    using Capturer = std::function<std::optional<Capture>(const QString& method, const QString& title, double amount)>;

    // Shows the store's cash-box rules as the program holds them.
    ExpenseScreen(AccountingService& service, QWidget* parent);
    // Opens the screen over parent and returns at once; it goes when closed,
    // after `closed` has run.
    static ExpenseScreen* open(AccountingService& service, QWidget* parent, bool startNewExpense = false,
                               std::function<void()> closed = {});

    // The half-open instant range of a period by today's date, in calendar days.
    static std::pair<QDateTime, QDateTime> periodRange(Period period, const QDate& today, const QDate& customFrom,
                                                       const QDate& customTo);

    void reload();
    void selectPeriod(Period period);
    void setCustomRange(const QDate& from, const QDate& to);
    void openNewExpense();
    void openEditExpense(const ExpenseRow& row);
    void cancelExpense(const ExpenseRow& row);
    // Flips one rule: "bank_acc", "card", "wallet" or "check".
    void toggleRule(const QString& method);
    void openReport(ExpenseSmartReport::Kind kind);
    // The save step of the open form (also the form's own Save): a non-cash
    // method first opens its capture over the form and returns; `done` gets
    // whether the expense was saved, once it is known.
    void save(const ExpenseForm::Values& values, std::function<void(bool saved)> done);

    ExpenseForm* form() const { return _form; }
    double periodTotal(Period p) const { return _totals[int(p)]; }
    qint64 allCount() const { return _allCount; }
    const std::vector<ExpenseRow>& recentRows() const { return _recent; }
    const StoreUiPreferences& shownPreferences() const { return _prefs; }
    Period selectedPeriod() const { return _period; }
    QString errorText() const { return _error; }
    int appliedLoads() const { return _appliedLoads; }
    // A load is asked for and not yet shown.
    bool isLoading() const { return !_loads.isLatest(_shownLoad); }
    const FinanceMoneyFormat& money() const { return _money; }

    void setCapturerForTesting(Capturer capturer) { _capture = std::move(capturer); }
    // Asks in place of the cancel question; `yes` runs once confirmed.
    using Confirm = std::function<void(const QString& body, std::function<void()> yes)>;
    void setConfirmForTesting(Confirm confirm) { _confirm = std::move(confirm); }
    // Runs while the form is open (tests drive it there).
    void setFormHookForTesting(std::function<void(ExpenseForm&)> hook) { _formHook = std::move(hook); }
    void setAfterReadHook(std::function<void()> hook) { _afterReadHook = std::move(hook); }
    void setReportOpenerForTesting(std::function<void(ExpenseSmartReport::Kind)> opener) {
        _reportOpener = std::move(opener);
    }

private:
    void build();
    void runLoad(qint64 number);
    void render();
    void pickCustomRange();
    void runForm(const ExpenseForm::Values& values, bool editing, const QString& editId);
    void cancelConfirmed(const QString& id);
    QWidget* recentTile(const ExpenseRow& row);
    QWidget* ruleTile(const QString& method);
    QWidget* feedbackWidget() const;
    // `captured` gets the capture, or `left` runs when it was left.
    void captureFor(const QString& method, const QString& title, double amount,
                    std::function<void(const Capture&)> captured, std::function<void()> left);
    bool record(const ExpenseForm::Values& values, const QString& title, double amount, const QString& method,
                const Capture& capture);

    AccountingService& _service;
    FinanceMoneyFormat _money;
    StoreUiPreferences _prefs;
    Period _period = Period::All;
    QDate _customFrom;
    QDate _customTo;
    double _totals[5] = {0, 0, 0, 0, 0};
    qint64 _allCount = 0;
    std::vector<ExpenseRow> _recent;
    QString _error;
    LatestRequestGate _loads;
    int _appliedLoads = 0;
    qint64 _shownLoad = 0;
    // The id a new expense is recorded under; drawn when its form opens.
    QString _pendingId;
    QString _editId;
    Capturer _capture;
    Confirm _confirm;
    std::function<void(ExpenseForm&)> _formHook;
    std::function<void()> _afterReadHook;
    std::function<void(ExpenseSmartReport::Kind)> _reportOpener;

    QPointer<ExpenseForm> _form;
    QPushButton* _cards[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    FittedValueLabel* _cardFigures[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    QLabel* _allTotal = nullptr;
    QLabel* _allLine = nullptr;
    QWidget* _allTile = nullptr;
    QWidget* _errorLine = nullptr;
    QLabel* _errorLabel = nullptr;
    QVBoxLayout* _recentBox = nullptr;
    QWidget* _rulesRow = nullptr;
};
