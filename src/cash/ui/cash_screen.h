#pragma once

#include "banking/finance_money_format.h"
#include "banking/finance_movement_row.h"
#include "cash/cash_period_summary.h"
#include "cash/ui/cash_date_picker.h"
#include "cash/ui/cash_movement_form.h"
#include "cash/ui/cash_screen_period.h"
#include "foundation/latest_request_gate.h"
#include "settings/store_ui_preferences.h"
#include "ui_kit/inline_query_report_host.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
class FittedValueLabel;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// The cash-box module screen: the cash book's balance beside the business
// result (sales less purchases less expenses), the net movement of today,
// the last seven days, this month and a chosen period, the last five
// movements with edit and cancel on manual ones, the manual movement form
// and the per-payment-method cash-box rules. Laid out right to left in both
// languages. Each load is numbered; a superseded load's result is dropped,
// and a failed load shows an error line with a retry.
class CashScreen : public QDialog {
    Q_OBJECT
public:
    enum class Direction { Deposit, Withdrawal };
    using Period = CashScreenPeriod::Period;

    CashScreen(AccountingService& service, std::optional<Direction> initialDirection, QWidget* parent);
    // `reports` builds the report titles the screen shows in its body (the
    // zakat estimate); without it the screen offers none of them. Opens the
    // screen over parent and returns at once; it goes when closed, after
    // `closed` has run.
    static CashScreen* open(AccountingService& service, QWidget* parent, std::optional<Direction> initialDirection = {},
                            InlineQueryReportHost::Builder reports = {}, std::function<void()> closed = {});
    void setInlineReportBuilder(InlineQueryReportHost::Builder reports);

    // The instant range of a period by today's date: from its first midnight
    // to the midnight after today (the custom one to the midnight after its
    // last day), counted in calendar days.
    static std::pair<QDateTime, QDateTime> periodRange(Period period, const QDate& today, const QDate& customFrom,
                                                       const QDate& customTo);

    // Starts a numbered load; it runs once control returns to the event loop.
    void reload();
    void selectPeriod(Period period);
    // A tap on a period card: the custom card, tapped while chosen, first
    // asks its range (From, then To); cancelling either keeps everything.
    void tapPeriodCard(Period period);
    // A tap on the balance block: every movement, no card chosen.
    void tapBalance();
    Period selectedPeriod() const { return _period; }
    QDate customFrom() const { return _customFrom; }
    QDate customTo() const { return _customTo; }
    void setDatePickerForTesting(CashDatePicker::Picker picker) { _pick = std::move(picker); }
    // The movement detail of a recent row.
    void showMovementDetail(const QVariantMap& row);
    // The movement a recent row shows in the detail dialog.
    static FinanceMovementRow detailRowFor(const QVariantMap& row);
    // The toolbar's reports: the movement dialog, this month's PDF.
    void openMovementDialog();
    bool openMonthPdf();
    void openNewMovement();
    // The capital report shown in place of the dashboard, under the same
    // band and toolbar; the band's button then leads back.
    void openInlineCapital();
    // A report of the screen (from 1 January to today) in the body.
    void openInlineQueryReport(ReportId report);
    void clearInlinePanel();
    bool hasInlinePanel() const { return _bodyStack->hasInlineQueryPanel(); }
    QWidget* inlinePanel() const { return _bodyStack->inlineQueryPanel(); }
    InlineQueryReportHost* inlineReportHost() const { return _bodyStack; }
    // The chips of the report titles, one per title of the screen.
    const QList<QPushButton*>& reportChips() const { return _reportChips; }
    // The open movement form, if any.
    CashMovementForm* movementForm() const { return _form; }
    void openEditMovement(const QVariantMap& row);
    void cancelMovement(const QVariantMap& row);
    // Flips one rule: "bank", "card", "wallet" or "check".
    void toggleRule(const QString& key);

    // What the screen shows, for its checks.
    double shownBalance() const { return _balance; }
    double shownNetCashbox() const { return _netCashbox; }
    double periodNet(Period p) const { return _nets[int(p)]; }
    const std::vector<QVariantMap>& recentRows() const { return _recent; }
    const StoreUiPreferences& shownPreferences() const { return _prefs; }
    QString errorText() const { return _error; }
    int appliedLoads() const { return _appliedLoads; }
    // True until the newest load has run (shown, or failed).
    bool isLoading() const { return !_loads.isLatest(_finishedLoad); }
    // Runs between a load's reads and their showing.
    void setAfterReadHook(std::function<void()> hook) { _afterReadHook = std::move(hook); }
    // The confirmation of a cancel; the default asks the user.
    // Asks in place of the cancel question; `yes` runs once confirmed.
    using Confirm = std::function<void(const QString& body, std::function<void()> yes)>;
    void setConfirmForTesting(Confirm confirm) { _confirm = std::move(confirm); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    // Makes the error line, once.
    void errorLine();
    void runLoad(qint64 number);
    void render();
    bool saveNew(const CashMovementForm::Values& v);
    bool saveEdit(const QString& id, const CashMovementForm::Values& v);
    void showForm(CashMovementForm* form);
    void cancelConfirmed(const QString& id);
    QWidget* recentRowWidget(const QVariantMap& row);
    // What the recent rows and the rule tiles show, to build them again
    // only when it changed.
    QString recentLook() const;
    QString rulesLook() const;
    // The one sheet of the body: its cards, tones, period cards and rule
    // tiles, chosen by their names and properties.
    static QString bodySheet();
    QWidget* ruleTile(const QString& key, const QString& label);

    AccountingService& _service;
    std::optional<Direction> _initialDirection;
    FinanceMoneyFormat _money;
    Period _period = Period::All;
    QDate _customFrom;
    QDate _customTo;
    bool _lastDeposit = true;

    double _balance = 0;
    double _netCashbox = 0;
    qint64 _count = 0;
    double _nets[5] = {0, 0, 0, 0, 0};
    std::vector<QVariantMap> _recent;
    QString _shownRecentLook;
    QString _shownRulesLook;
    StoreUiPreferences _prefs;
    QString _error;
    LatestRequestGate _loads;
    int _appliedLoads = 0;
    qint64 _finishedLoad = 0;
    std::function<void()> _afterReadHook;
    Confirm _confirm;
    CashDatePicker::Picker _pick = &CashDatePicker::pick;
    QString _storeName;
    QStringList _storeLines;

    QLabel* _balanceValue = nullptr;
    QLabel* _netValue = nullptr;
    QLabel* _countLabel = nullptr;
    QPushButton* _cards[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    FittedValueLabel* _cardFigures[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    QVBoxLayout* _bodyColumn = nullptr;
    QWidget* _errorLine = nullptr;
    QLabel* _errorLabel = nullptr;
    QVBoxLayout* _recentBox = nullptr;
    QWidget* _rulesRow = nullptr;
    QWidget* _balanceBlock = nullptr;
    QPointer<CashMovementForm> _form;
    QPushButton* _bandClose = nullptr;
    InlineQueryReportHost* _bodyStack = nullptr;
    QWidget* _dashboard = nullptr;
    QList<QPushButton*> _reportChips;
};
