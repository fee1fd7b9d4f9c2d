/*
 * Declares the customer version of the partner directory page, which fills in the base page's
 * loading, drawing and click hooks and offers its totals and row actions to callers.
 */
#pragma once

#include "partners/ui/partner_directory_page.h"

#include <memory>

class CustomerRowActions;

// Every customer of the working branch with its ledger balance, its credit
// limit, alert days and risk flags. Each row opens the customer's actions.
class CustomersDirectoryPage : public PartnerDirectoryPage {
    Q_OBJECT
public:
    // One customer's balance split into its two sides, with the net kept beside them.
    struct Sides {
        double credit = 0;
        double due = 0;
        double net = 0;
    };
    // Totals over the rows left by the text search; overLimit is a number of customers, not an
    // amount.
    struct Summary {
        int count = 0;
        double credit = 0;
        double due = 0;
        int overLimit = 0;
    };

    CustomersDirectoryPage(PartnerModuleContext context, const QString& searchHint, QWidget* parent = nullptr);
    ~CustomersDirectoryPage() override;

    static Sides customerSides(const PartnerDirectoryRow& row);
    Summary summary() const;
    bool overLimitCardShown() const { return overLimitCardVisible(); }
    // The page keeps ownership, so the reference must not outlive it.
    CustomerRowActions& actions() { return *_actions; }

protected:
    std::vector<PartnerDirectoryRow> loadRows() override;
    QString loadFailedText(const QString& error) const override;
    CardFace cardFace(PartnerDirectoryView view) const override;
    void fillRow(int row, const PartnerDirectoryRow& partner) override;
    std::vector<Metric> cardMetrics(const PartnerDirectoryRow& partner) const override;
    QString cardFootnote(const PartnerDirectoryRow& partner, QColor& color) const override;
    void openActions(const PartnerDirectoryRow& partner) override;
    void cellClicked(const PartnerDirectoryRow& partner, int column) override;

private:
    // Set in the constructor before the first load and not replaced afterwards.
    std::unique_ptr<CustomerRowActions> _actions;
};
