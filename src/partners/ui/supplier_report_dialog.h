#pragma once

#include "partners/supplier_smart_report_session.h"
#include "partners/ui/partner_module_context.h"

#include <QDialog>
#include <QList>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

// One supplier report for a period: period chips and a custom range, the
// summary figures, a search over the lines, and Print (the lines as a
// structured PDF in the report preview). Every period change reloads; only
// the newest load is shown, and nothing is printed while a load runs or
// after it failed.
class SupplierReportDialog : public QDialog {
    Q_OBJECT
public:
    // `today` defaults to the program clock's day.
    SupplierReportDialog(const PartnerModuleContext& ctx, const QString& supplierId, const QString& supplierName,
                         SupplierSmartReport::Kind kind, QWidget* parent = nullptr,
                         const QDate& today = {});

    // Opens a supplier row report and returns when it is closed; false
    // (nothing shown) for a report that is not one of these.
    static bool open(const PartnerModuleContext& ctx, QWidget* parent, const QString& supplierId,
                     const QString& supplierName, ReportId report);

    const SupplierSmartReportSession& session() const { return _session; }
    // The preset chips (month, last month, year, all) and the custom bounds,
    // as a tap or a picked date does.
    void choosePreset(PartnerReportPeriod::Preset preset);
    void pickFrom(const QDate& day);
    void pickTo(const QDate& day);
    void setSearchText(const QString& text);
    // The lines on show after the search.
    std::vector<SupplierSmartReport::Line> shownLines() const;
    QString bodyText() const;
    QPushButton* printButton() const { return _print; }
    void print();

private:
    void reload(const PartnerReportPeriod& period);
    void runLoad(qint64 ticket);
    void refresh();
    void refreshLines();
    void askDate(bool from);

    PartnerModuleContext _ctx;
    QString _supplierId;
    QString _supplierName;
    QDate _today;
    SupplierSmartReportSession _session;
    QString _search;
    QList<QToolButton*> _presetChips;
    QToolButton* _fromChip = nullptr;
    QToolButton* _toChip = nullptr;
    QWidget* _summaries = nullptr;
    QLineEdit* _searchField = nullptr;
    QStackedWidget* _body = nullptr;
    QLabel* _message = nullptr;
    QVBoxLayout* _linesLayout = nullptr;
    QPushButton* _print = nullptr;
};
