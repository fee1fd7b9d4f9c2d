#pragma once

#include "banking/finance_money_format.h"
#include "banking/finance_movement_filter.h"
#include "banking/finance_movement_row.h"
#include "banking/finance_movement_totals.h"
#include "banking/ui/finance_table_pdf.h"
#include "foundation/latest_request_gate.h"

#include <QHash>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class AccountingService;
class FinanceFilterChip;
class FinanceKpiCard;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The movement query of the finance hub: the bank, wallet and card
// movements of the branch in one list, narrowed by kind, direction,
// partner, invoice reference, amount range and period, with the in, out,
// fees and net figures and the list as a PDF report. Text filters apply on
// Enter. When reloads overlap only the newest one is applied, so the list,
// the figures and the chosen filters always agree.
class FinanceQueryPanel : public QWidget {
    Q_OBJECT
public:
    using Notice = std::function<void(const QString&)>;
    // Asks for a day and returns; `picked` gets it once one was chosen.
    using DatePicker = std::function<void(QWidget* parent, const std::optional<QDate>& current,
                                          std::function<void(const QDate& day)> picked)>;

    explicit FinanceQueryPanel(AccountingService& service, QWidget* parent = nullptr);
    ~FinanceQueryPanel() override;

    void setNoticeHandler(Notice handler) { _notice = std::move(handler); }
    void setPdfSink(FinanceTablePdf::Sink sink) { _pdf = std::move(sink); }
    void setDatePicker(DatePicker picker) { _pickDate = std::move(picker); }

    void reload();
    bool isLoading() const { return _loading; }
    const std::vector<FinanceMovementRow>& rows() const { return _rows; }
    const FinanceMovementTotals& totals() const { return _totals; }
    // The filters of the list on screen.
    const FinanceMovementFilter& appliedFilter() const { return _applied; }

    // 0 all, 1 banks, 2 wallets, 3 cards; then 4 in and 5 out.
    FinanceFilterChip* chip(int index) const { return _chips[size_t(index)]; }
    void tapKind(std::optional<FinanceAccountKind> kind);
    void tapFlow(const QString& direction);
    // 0 partner, 1 invoice, 2 minimum, 3 maximum; Enter in any applies all.
    QLineEdit* field(int index) const { return _fields[size_t(index)]; }
    void submitFields();
    void setFromDate(const QDate& day);
    void setToDate(const QDate& day);
    QPushButton* pdfButton() const { return _pdfButton; }
    QString kpiValue(int index) const;
    QString kpiLabel(int index) const;
    void printPdf();

private:
    void _runReload(qint64 ticket, FinanceMovementFilter filter);
    void _show();
    void _syncChips();
    QString _accountText(const FinanceMovementRow& row) const;

    AccountingService& _service;
    LatestRequestGate _gate;
    FinanceMovementFilter _filter;
    FinanceMovementFilter _applied;
    std::vector<FinanceMovementRow> _rows;
    FinanceMovementTotals _totals;
    QHash<QString, QString> _names;
    bool _loading = true;
    FinanceMoneyFormat _money;
    Notice _notice;
    FinanceTablePdf::Sink _pdf;
    DatePicker _pickDate;

    std::array<FinanceFilterChip*, 6> _chips{};
    std::array<QLineEdit*, 4> _fields{};
    std::array<FinanceKpiCard*, 4> _kpis{};
    QWidget* _kpiBox = nullptr;
    QPushButton* _from = nullptr;
    QPushButton* _to = nullptr;
    QPushButton* _pdfButton = nullptr;
    QStackedWidget* _state = nullptr;
    QVBoxLayout* _list = nullptr;
};
