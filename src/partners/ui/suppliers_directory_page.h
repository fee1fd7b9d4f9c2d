#pragma once

#include "foundation/report_id.h"
#include "partners/ui/partner_directory_page.h"

#include <functional>
#include <memory>

class SupplierRowActions;

// Every supplier of the working branch with what the store owes it
// (payable), what it owes the store (receivable) and the net, in eight
// columns. Each row opens the supplier's actions; the opening balance and
// the reports of a row are handed to the module screen.
class SuppliersDirectoryPage : public PartnerDirectoryPage {
    Q_OBJECT
public:
    struct Sides {
        double payable = 0;
        double receivable = 0;
        double net = 0;
    };
    struct Summary {
        int count = 0;
        double payable = 0;
        double receivable = 0;
    };
    enum Column { ColNumber, ColName, ColPhone, ColPayable, ColReceivable, ColNet, ColLast, ColActions, ColCount };

    SuppliersDirectoryPage(PartnerModuleContext context, const QString& searchHint, QWidget* parent = nullptr);
    ~SuppliersDirectoryPage() override;

    QString loadFailedText(const QString& error) const override;
    static Sides supplierSides(const PartnerDirectoryRow& row);
    // A stored date as yyyy/MM/dd; unreadable text as stored, none as "—".
    static QString formatDateCell(const QString& value);
    Summary summary() const;
    SupplierRowActions& actions() { return *_actions; }

    // What the screen does with a row's opening balance and its reports;
    // without a report handler the rows offer no reports.
    void setOpeningBalanceHandler(std::function<void(const PartnerDirectoryRow&)> handler) {
        _openingBalance = std::move(handler);
    }
    void setReportHandler(std::function<void(ReportId report, const QString& supplierId)> handler) {
        _report = std::move(handler);
    }
    const std::function<void(const PartnerDirectoryRow&)>& openingBalanceHandler() const { return _openingBalance; }
    const std::function<void(ReportId, const QString&)>& reportHandler() const { return _report; }

protected:
    std::vector<PartnerDirectoryRow> loadRows() override;
    CardFace cardFace(PartnerDirectoryView view) const override;
    void fillRow(int row, const PartnerDirectoryRow& partner) override;
    std::vector<Metric> cardMetrics(const PartnerDirectoryRow& partner) const override;
    QString cardFootnote(const PartnerDirectoryRow& partner, QColor& color) const override;
    void openActions(const PartnerDirectoryRow& partner) override;

private:
    std::unique_ptr<SupplierRowActions> _actions;
    std::function<void(const PartnerDirectoryRow&)> _openingBalance;
    std::function<void(ReportId, const QString&)> _report;
};
