#pragma once

#include "catalog/tax_row.h"
#include "catalog/ui/master_data_dialog.h"

#include <optional>
#include <vector>

class AccountingService;

// The taxes of the working branch: name, rate in percent and the default
// flag; adds, edits and deletes them through the accounting service.
class ManageTaxesDialog : public MasterDataDialog {
    Q_OBJECT
public:
    struct TaxInput {
        bool isDefault = false;
        QString name;
        double percent = 0;
    };

    ManageTaxesDialog(AccountingService& service, QWidget* parent = nullptr);

    // A rate as typed: trimmed, "," read as ".", then a plain decimal number
    // (sign, digits with at most one point, optional exponent) from 0 to 100.
    static std::optional<double> parsePercent(const QString& text);
    // "15.0%" and, for a default tax, "15.0% • Default".
    static QString percentSummary(double percent, bool isDefault);

    const std::vector<TaxRow>& rows() const { return _rows; }
    void reload();

private:
    void _add();
    void _edit(const TaxRow& row);
    void _delete(const TaxRow& row);
    // The tax prompt; `entered` runs once saved, not when cancelled, nor
    // (after a message) when the name is blank or the rate is not valid.
    void _promptTax(std::function<void(const TaxInput&)> entered, const QString& title,
                    const QString& initialName = {}, double initialPercent = 0, bool initialDefault = false);
    void _addTax(const TaxInput& input);
    void _updateTax(const TaxRow& row, const TaxInput& input);
    void _deleteConfirmed(const TaxRow& row);
    void _showRows();

    AccountingService& _service;
    std::vector<TaxRow> _rows;
    bool _loading = true;
    bool _closed = false;
};

// Opens the taxes dialog over the parent without a loop of its own: returns
// at once, and `closed` runs after it closed.
void openManageTaxesDialog(AccountingService& service, QWidget* parent, std::function<void()> closed = {});
