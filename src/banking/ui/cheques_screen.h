#pragma once

#include "banking/cheque_register_filter.h"
#include "banking/cheque_row.h"
#include "banking/finance_money_format.h"
#include "banking/ui/finance_table_pdf.h"
#include "foundation/latest_request_gate.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class AccountingService;
class BackgroundTask;
class QDialog;
class FinanceFilterChip;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// The cheque register: eight filter chips, four search texts, the due
// period, the count and total, one card per cheque (a tap opens its detail
// and the list reloads when it closes) and the list as a PDF report. Shown
// as the hub's cheques tab (embedded) or as a page with its own title bar.
// When reloads overlap only the newest one is applied, and a newer one
// drops the older one's progress window at once; a failed one keeps the
// rows on screen and says why.
class ChequesScreen : public QWidget {
    Q_OBJECT
public:
    using Notice = std::function<void(const QString&)>;
    using DetailOpener = std::function<void(QWidget* parent, const QString& chequeId)>;
    // Asks for a day and returns; `picked` gets it once one was chosen.
    using DatePicker = std::function<void(QWidget* parent, const std::optional<QDate>& current,
                                          std::function<void(const QDate& day)> picked)>;

    ChequesScreen(AccountingService& service, bool embedded, QWidget* parent = nullptr);
    ~ChequesScreen() override;

    void setNoticeHandler(Notice handler) { _notice = std::move(handler); }
    void setPdfSink(FinanceTablePdf::Sink sink) { _pdf = std::move(sink); }
    void setDetailOpener(DetailOpener opener) { _detail = std::move(opener); }
    void setDatePicker(DatePicker picker) { _pickDate = std::move(picker); }

    // The cards are made this many at a time, the next ones as the list is
    // scrolled near its end: a register of thousands of cheques does not
    // build a card for every one of them at once.
    static constexpr int kCardBatch = 60;

    void reload();
    bool isLoading() const { return _loading; }
    int cardsShown() const { return _cardsShown; }
    // Whether the cards asked for are all made (a batch comes over a few
    // turns).
    bool cardsMade() const { return _cardsShown >= _cardsWanted; }
    // The progress window of a long read (tests find it by it).
    static QString progressWindowName() { return QStringLiteral("chequesProgress"); }
    const std::vector<ChequeRow>& rows() const { return _rows; }
    double total() const { return _total; }
    const ChequeRegisterFilter& filter() const { return _filter; }

    FinanceFilterChip* chip(ChequeRegisterFilter::Chip chip) const { return _chips[size_t(chip)]; }
    void tapChip(ChequeRegisterFilter::Chip chip);
    // 0 number, 1 drawer, 2 bank, 3 partner.
    QLineEdit* searchField(int index) const { return _fields[size_t(index)]; }
    QPushButton* pdfButton() const { return _pdfButton; }
    QString summaryText() const;
    QString emptyTitle() const;
    void pickFrom();
    void pickTo();
    void setFromDate(const QDate& day);
    void setToDate(const QDate& day);
    void openCheque(const QString& id);
    void printPdf();
    // The finance calendar over the parent, returning at once.
    static void pickDate(QWidget* parent, const std::optional<QDate>& current, std::function<void(const QDate& day)> picked);

private:
    void _runReload(qint64 ticket);
    void _show();
    void _showMoreCards();
    void _addCards(qint64 step);
    void _nextCardStep(qint64 step);
    void _reserveCardsToCome();
    void _failReload(qint64 ticket, const QString& failure);
    void _syncChips();
    QWidget* _rowCard(const ChequeRow& row);

    AccountingService& _service;
    LatestRequestGate _gate;
    // The newest read's task while it runs: a newer reload drops it.
    QPointer<BackgroundTask> _readTask;
    ChequeRegisterFilter _filter;
    // The filter of the rows on screen.
    ChequeRegisterFilter _shownFilter;
    std::vector<ChequeRow> _rows;
    double _total = 0;
    bool _loading = true;
    FinanceMoneyFormat _money;
    Notice _notice;
    FinanceTablePdf::Sink _pdf;
    DetailOpener _detail;
    DatePicker _pickDate;

    std::array<FinanceFilterChip*, ChequeRegisterFilter::kChipCount> _chips{};
    std::array<QLineEdit*, 4> _fields{};
    QPushButton* _from = nullptr;
    QPushButton* _to = nullptr;
    QPushButton* _pdfButton = nullptr;
    QLabel* _summary = nullptr;
    QStackedWidget* _state = nullptr;
    QVBoxLayout* _list = nullptr;
    QScrollArea* _listScroll = nullptr;
    int _cardsShown = 0;
    int _cardsWanted = 0;
    LatestRequestGate _cardSteps;
    // The card made last (none before the first of the rows shown).
    QPointer<QWidget> _lastCard;
    static constexpr qint64 kCardTurnMs = 3;
    QWidget* _empty = nullptr;
};

// Opens the cheque register as a page of its own (with its title bar) over
// the window and returns at once; the page deletes itself once closed, and
// onClosed runs after it closed.
QDialog* showChequesScreen(AccountingService& service, QWidget* parent, std::function<void()> onClosed = {});
