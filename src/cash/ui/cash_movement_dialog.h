#pragma once

#include "banking/finance_money_format.h"
#include "cash/cash_movement_row.h"
#include "cash/ui/cash_date_picker.h"
#include "foundation/latest_request_gate.h"
#include "printing/cash_movement_report_pdf.h"

#include <QDate>
#include <QDialog>
#include <QSize>
#include <QStringList>
#include <QVariantMap>
#include <vector>

class AccountingService;
class QLabel;
class QLineEdit;
class QListView;
class QScrollArea;
class CashMovementListModel;
class QPushButton;

// The cash-book movements of the branch for a period, newest first, each
// with the balance after it; narrowed by period presets, direction, source
// and a search; six cards: opening, in, out, net, closing and the current
// balance; a custom From/To range; the shown list as the cash movement
// report PDF. Follows the interface language's direction. Loads are numbered
// and a superseded one is dropped; a failed load shows its text with a retry.
class CashMovementDialog : public QDialog {
    Q_OBJECT
public:
    enum class Preset { Month, LastMonth, Year, All, Custom };
    enum class Direction { All, Inward, Outward };
    enum class Source { All, Sales, Purchases, Expenses, Vouchers, Manual, Opening };

    // A shown line: the stored row, its direction and amount and the
    // balance after it. Its texts are made when asked for (the list asks
    // only for the lines it draws).
    struct Line {
        CashMovementRow row;
        bool inward = false;
        double amount = 0;
        double balanceAfter = 0;
        QString referenceKey;
        // The labels read in Arabic in both languages, as the reports do.
        QString dateText() const;
        QString directionLabel() const;
        QString descriptionLabel() const;
        QString referenceLabel() const;
        QString shortReference() const;
        // What the search looks in, lowered.
        QString searchText() const;
    };

    CashMovementDialog(AccountingService& service, const FinanceMoneyFormat& money, QWidget* parent,
                       const QString& storeDisplayName = {}, const QStringList& storeMetaLines = {});
    // The lines read go to a worker to be freed (a year of them is a long
    // free).
    ~CashMovementDialog() override;
    // Opens over the parent and returns at once; `closed` runs after it
    // closed.
    static CashMovementDialog* open(AccountingService& service, const FinanceMoneyFormat& money, QWidget* parent,
                                    const QString& storeDisplayName = {}, const QStringList& storeMetaLines = {},
                                    std::function<void()> closed = {});
    // 94 % × 90 % of the window, within 440..1100 × 480..900.
    static QSize dialogSizeFor(const QSize& window);

    // The lines of rows given newest first, walked oldest first from opening.
    static std::vector<Line> linesFor(std::vector<CashMovementRow> newestFirst, double opening);
    // The same walked newest first down from the balance after the first.
    static std::vector<Line> linesDown(std::vector<CashMovementRow> newestFirst, double balanceAfterFirst);
    // The rows of the whole period are read a page at a time as the list
    // scrolls; a filter, a search or the report reads the rest.
    static constexpr int kPageRows = 200;
    static bool sourcePasses(Source source, const QString& referenceKey);
    // Days of a preset by today (All: from the first entry or ten years back).
    static std::pair<QDate, QDate> presetDays(Preset preset, const QDate& today, const std::optional<QDate>& firstDay);

    void applyPreset(Preset preset);
    void setDirection(Direction d);
    void setSource(Source s);
    void setSearch(const QString& text);
    void reload();
    // The custom range: a From day after To moves To, a To day before From
    // moves From; then it loads.
    void setCustomFrom(const QDate& day);
    void setCustomTo(const QDate& day);
    void pickFrom();
    void pickTo();
    void setDatePickerForTesting(CashDatePicker::Picker picker) { _pick = std::move(picker); }

    // The report of the shown list: the newest 800 lines, the balances
    // before and after the period only when nothing narrows the list.
    CashMovementReportPdf::Input pdfInput();
    bool printPdf();

    Preset preset() const { return _preset; }
    bool isLoading() const { return _loading; }
    // Every line of the period that passes the filters (the rest of the
    // period is read first).
    std::vector<Line> filtered();
    // The lines read so far and whether the period has more.
    size_t readLines() const { return _lines.size(); }
    bool periodComplete() const { return _complete; }
    double opening() const { return _opening; }
    double closing() const { return _closing; }
    double current() const { return _current; }
    QDate fromDay() const { return _from; }
    QDate toDay() const { return _to; }
    QString errorText() const { return _error; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives the filters band at most its share of the height.
    void shareRoom();
    // The filters band's height at a width (its chips wrap).
    int filtersHeight(int width) const;
    QScrollArea* _filtersArea = nullptr;
    void runLoad(qint64 number);
    void render();
    bool unfiltered() const;

    AccountingService& _service;
    FinanceMoneyFormat _money;
    QString _storeName;
    QStringList _storeLines;
    CashDatePicker::Picker _pick = &CashDatePicker::pick;
    Preset _preset = Preset::Month;
    Direction _direction = Direction::All;
    Source _source = Source::All;
    QString _search;
    QDate _from;
    QDate _to;
    double _opening = 0;
    double _closing = 0;
    double _current = 0;
    // The next page of the period after the lines read so far (none when
    // they are all read, or the read failed: its error is then shown).
    std::vector<Line> nextPage();
    void readAll();

    std::vector<Line> _lines;
    bool _complete = true;
    double _periodIn = 0;
    double _periodOut = 0;
    qint64 _periodCount = 0;
    // The search texts of _lines, made at the first search after a load.
    std::vector<QString> _searchTexts;
    QString _scopeOrganization;
    QString _scopeBranch;
    QString _error;
    bool _loading = true;
    LatestRequestGate _loads;

    QLabel* _header = nullptr;
    QLabel* _cards[6] = {};
    QListView* _list = nullptr;
    CashMovementListModel* _model = nullptr;
    QLabel* _state = nullptr;
    QPushButton* _retry = nullptr;
    QPushButton* _presetChips[4] = {};
    QPushButton* _fromChip = nullptr;
    QPushButton* _toChip = nullptr;
    QPushButton* _pdfButton = nullptr;
};
