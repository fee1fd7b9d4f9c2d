#pragma once

#include "banking/finance_account_row.h"
#include "banking/finance_money_format.h"
#include "banking/finance_movement_row.h"
#include "banking/ui/finance_notice_dialog.h"
#include "banking/ui/finance_table_pdf.h"
#include "foundation/latest_request_gate.h"
#include "partners/partner_row.h"
#include "settings/store_ui_preferences.h"

#include <QHash>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class AccountingService;
class QDialog;
class ChequesScreen;
class FinanceHubPage;
class FinanceQueryPanel;
class FinanceSettingsTab;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The finance hub: the current balances of every bank, wallet and card
// (stopped ones included) with the overdue and coming-up cheque counts, one
// tab per account kind with its search, cards and PDF, the cheque register,
// the movement query and the banking preferences, plus the customer and
// supplier settlement tiles. Every save, delete, balance setting, settings
// change and settlement is followed by a reload; when reloads overlap only
// the newest one is applied. Failures are shown as error notices and the
// last good state stays on screen.
class BanksScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabCount = 7;
    enum Tab { Balances = 0, Banks = 1, Wallets = 2, Cards = 3, Cheques = 4, Statement = 5, Settings = 6 };

    using Notice = std::function<void(const QString&, FinanceNoticeDialog::Kind)>;
    // Asks and returns; `yes` runs only once the user confirmed.
    using Question = std::function<void(const QString& title, const QString& text, std::function<void()> yes)>;
    // Opens the settlement of one of the partners and returns; `recorded`
    // gets the amount once one was recorded (nothing when cancelled).
    using SettlementOpener = std::function<void(QWidget* parent, bool isCustomer, const std::vector<PartnerRow>& partners,
                                                std::function<void(double amount)> recorded)>;

    explicit BanksScreen(AccountingService& service, std::function<void()> onBack = {}, QWidget* parent = nullptr);
    ~BanksScreen() override;

    void setNoticeHandler(Notice handler) { _notice = std::move(handler); }
    void setQuestionHandler(Question handler) { _question = std::move(handler); }
    void setPdfSink(FinanceTablePdf::Sink sink);
    void setSettlementOpener(SettlementOpener opener) { _settlement = std::move(opener); }

    // Starts a reload; the progress indicator shows until it is applied.
    void reload();
    bool isLoading() const { return _loading; }
    int currentTab() const { return _tab; }
    void selectTab(int index);

    double kindTotal(FinanceAccountKind kind) const;
    int overdueCount() const { return _overdueCount; }
    int upcomingCount() const { return _upcomingCount; }
    const StoreUiPreferences& preferences() const { return _prefs; }
    const FinanceMoneyFormat& money() const { return _money; }
    const std::vector<FinanceAccountRow>& accounts(FinanceAccountKind kind) const;
    double balanceOf(const QString& id) const { return _balances.value(id, 0.0); }
    // The rows an account tab shows under the search text.
    std::vector<FinanceAccountRow> shownAccounts(FinanceAccountKind kind) const;
    QString searchText() const { return _search; }
    void setSearchText(const QString& text);

    // The number, "بدون معرف" when there is none, and " · متوقف" for a
    // stopped account: the line under an account's name.
    static QString accountSubtitle(const FinanceAccountRow& row);
    // The account's logo, or its kind's tint with the name's first letter.
    static QPixmap logoAvatar(const FinanceAccountRow& row, int size = 44);

    FinanceHubPage* page() const { return _page; }
    QWidget* tabPage(int index) const;
    FinanceSettingsTab* settingsTab() const { return _settingsTab; }
    ChequesScreen* chequesScreen() const { return _cheques; }
    FinanceQueryPanel* queryPanel() const { return _query; }
    QLineEdit* searchField(FinanceAccountKind kind) const;
    QPushButton* addButton() const { return _add; }

    // What the buttons, cards and tiles do.
    // Adding, editing, setting the balance of and deleting an account need
    // the cash right; without it the screen offers only the statements.
    bool mayChangeAccounts() const;
    void editAccount(FinanceAccountKind kind, const std::optional<FinanceAccountRow>& row);
    void adjustBalance(FinanceAccountKind kind, const QString& id);
    // "moves", "print", "edit", "balance" or "delete".
    void runAccountAction(FinanceAccountKind kind, const FinanceAccountRow& row, const QString& code);
    void printAllBalances();
    void printAccounts(FinanceAccountKind kind);
    void printMoves(FinanceAccountKind kind, const FinanceAccountRow& row, const std::vector<FinanceMovementRow>& moves);
    void settlePartner(bool isCustomer);
    // Writes one banking preference and reloads; a failed write is shown.
    void changePreferences(const StoreUiPreferences::Changes& changes);

private:
    void _runReload(qint64 ticket);
    void _rebuild();
    void _rebuildAccountBody(FinanceAccountKind kind);
    QWidget* _balancesTab();
    QWidget* _accountsGrid(const std::vector<FinanceAccountRow>& rows, FinanceAccountKind kind, int limit = -1);
    QWidget* _accountTab(FinanceAccountKind kind);
    void _showMoves(FinanceAccountKind kind, const FinanceAccountRow& row);
    void _instrumentActions(FinanceAccountKind kind, const FinanceAccountRow& row);
    void _refreshAddButton();
    void _say(const QString& message, FinanceNoticeDialog::Kind kind = FinanceNoticeDialog::Kind::Error);
    void _deleteAccount(FinanceAccountKind kind, const QString& id, const QString& name);

    AccountingService& _service;
    LatestRequestGate _gate;
    int _tab = 0;
    bool _loading = true;
    std::vector<FinanceAccountRow> _banks;
    std::vector<FinanceAccountRow> _wallets;
    std::vector<FinanceAccountRow> _cards;
    QHash<QString, double> _balances;
    StoreUiPreferences _prefs;
    FinanceMoneyFormat _money;
    QString _search;
    int _overdueCount = 0;
    int _upcomingCount = 0;

    Notice _notice;
    Question _question;
    FinanceTablePdf::Sink _pdf;
    SettlementOpener _settlement;

    FinanceHubPage* _page = nullptr;
    QStackedWidget* _body = nullptr;
    QWidget* _loadingView = nullptr;
    QStackedWidget* _tabs = nullptr;
    std::array<QWidget*, kTabCount> _pages{};
    std::array<QLineEdit*, 3> _searchFields{};
    std::array<QPushButton*, 3> _pdfButtons{};
    std::array<QVBoxLayout*, 3> _accountBodies{};
    FinanceSettingsTab* _settingsTab = nullptr;
    ChequesScreen* _cheques = nullptr;
    FinanceQueryPanel* _query = nullptr;
    QPushButton* _add = nullptr;
};

// Opens the finance hub over the window as a full page and returns at once;
// the page deletes itself once closed, and onClosed runs after it closed.
// The settlement opener, when given, runs the hub's two settlement tiles.
QDialog* showBanksScreen(AccountingService& service, QWidget* parent, std::function<void()> onClosed = {},
                         BanksScreen::SettlementOpener settlement = {});
