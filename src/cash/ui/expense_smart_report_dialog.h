#pragma once

#include "banking/finance_money_format.h"
#include "cash/ui/expense_smart_report.h"
#include "foundation/latest_request_gate.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

class AccountingService;
class BackgroundTask;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// The three expense reports in one dialog: the log of a period, the totals
// per account with each one's share, and the expenses of one account, with
// period presets and a free range, a search over the lines, summary
// figures, a drill-down from an account to its expenses and a PDF of what
// is listed. Each load is numbered and a superseded one is dropped, its
// progress window at once; a failed load shows its error with a retry. Follows the interface language.
class ExpenseSmartReportDialog : public QDialog {
    Q_OBJECT
public:
    using Kind = ExpenseSmartReport::Kind;
    using Period = ExpenseSmartReport::Period;
    // The pickers ask and return; the answer comes later. The account
    // picker gets the accounts and the current title and answers the chosen
    // one (none when cancelled); the day picker answers only a chosen day.
    using AccountPicker = std::function<void(QWidget*, const std::vector<ExpenseAccountTotal>&, const QString& current,
                                             std::function<void(const std::optional<QString>&)> chosen)>;
    using DayPicker = std::function<void(QWidget*, const QDate& initial, std::function<void(const QDate&)> picked)>;

    ExpenseSmartReportDialog(AccountingService& service, Kind kind, const FinanceMoneyFormat& money, QWidget* parent);

    // Opens over the parent and returns at once; the report starts once it
    // is shown.
    static ExpenseSmartReportDialog* open(AccountingService& service, QWidget* parent, Kind kind,
                                          const FinanceMoneyFormat& money);

    // Runs the opening step (a load, or for one account the account pick).
    void start();
    void applyPeriod(Period period);
    void pickFromDay();
    void pickToDay();
    // Asks for another account; `required` closes the dialog when none is had.
    void pickAccount(bool required = false);
    void setSearchText(const QString& text);
    // Opens the expenses of the account of a shown by-account line.
    void openLine(int shownIndex);
    void reload();
    // The document of what is listed.
    QByteArray pdfBytes() const;
    void print();

    Kind kind() const { return _kind; }
    const QString& account() const { return _account; }
    Period period() const { return _period; }
    QDate fromDay() const { return _from; }
    QDate toDay() const { return _to; }
    const ExpenseSmartReport::Content& content() const { return _content; }
    QList<ExpenseSmartReport::Line> shownLines() const;
    QString errorText() const { return _error; }
    bool loading() const { return _loading; }
    QString headerText() const;
    int appliedLoads() const { return _appliedLoads; }
    // Whether the cards the list shows are all made (a long list's come a
    // batch at a time as it scrolls, each over a few turns).
    bool linesShown() const { return _cardsBuilt >= _cardsWanted; }
    // The cards made of the listed lines so far.
    qsizetype cardsShown() const { return _cardsBuilt; }
    // A long list's cards are made this many at a time.
    static constexpr qsizetype kCardBatch = 40;
    // The progress window of a long read (tests find it by it).
    static QString progressWindowName() { return QStringLiteral("expenseReportProgress"); }

    void setAccountPickerForTesting(AccountPicker picker) { _accountPicker = std::move(picker); }
    void setDayPickerForTesting(DayPicker picker) { _dayPicker = std::move(picker); }
    void setNoticeForTesting(std::function<void(const QString&, const QString&)> notice) { _notice = std::move(notice); }
    // Runs between a load's reads and their showing.
    void setAfterReadHook(std::function<void()> hook) { _afterReadHook = std::move(hook); }

private:
    void setCustomFrom(const QDate& day);
    void setCustomTo(const QDate& day);
    void build();
    void finishLoad(qint64 number, std::optional<ExpenseSmartReport::Content> content, const QString& error);
    void cancelLoad(qint64 number);
    void render();
    void renderLines();
    void addCards(qint64 step);
    // The next batch of a long list's cards.
    void showMoreCards();
    QDate today() const;
    std::optional<QDate> firstDay();

    AccountingService& _service;
    Kind _kind;
    FinanceMoneyFormat _money;
    QString _account;
    Period _period = Period::Month;
    QDate _from;
    QDate _to;
    bool _loading = true;
    QString _error;
    QString _search;
    ExpenseSmartReport::Content _content;
    LatestRequestGate _loads;
    // The newest load's task while it reads: a newer load drops it.
    QPointer<BackgroundTask> _loadTask;
    int _appliedLoads = 0;
    // The lines whose cards are being built, how many are, and the step
    // that builds them (a newer showing drops an older one's steps).
    static constexpr qint64 kCardTurnMs = 3;
    QList<ExpenseSmartReport::Line> _cardLines;
    qsizetype _cardsBuilt = 0;
    qsizetype _cardsWanted = 0;
    // How near the end of the list a scroll asks for more cards (pixels).
    static constexpr int kMoreCardsWithin = 400;
    LatestRequestGate _cardSteps;
    // What the shown content is of (none before the first read).
    struct Shown {
        Kind kind;
        QString account;
        Period period;
        QDate from;
        QDate to;
    };
    std::optional<Shown> _shown;
    bool _started = false;
    AccountPicker _accountPicker;
    DayPicker _dayPicker;
    std::function<void(const QString&, const QString&)> _notice;
    std::function<void()> _afterReadHook;

    QLabel* _title = nullptr;
    QLabel* _subtitle = nullptr;
    QPushButton* _chips[4] = {nullptr, nullptr, nullptr, nullptr};
    QPushButton* _fromChip = nullptr;
    QPushButton* _toChip = nullptr;
    QPushButton* _changeAccount = nullptr;
    QWidget* _summaryRow = nullptr;
    QLineEdit* _searchField = nullptr;
    QStackedWidget* _body = nullptr;
    QLabel* _errorLabel = nullptr;
    QLabel* _emptyLabel = nullptr;
    QVBoxLayout* _linesBox = nullptr;
    QPushButton* _pdf = nullptr;
};
