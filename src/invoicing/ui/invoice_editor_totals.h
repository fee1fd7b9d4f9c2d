#pragma once

#include "catalog/tax_row.h"
#include "invoicing/editor_money_format.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <vector>

class InvoiceEditorFooterBar;
class InvoiceLineBook;
class InvoicePaymentState;
class QWidget;
struct InvoiceEditorConfig;

// The taxes the invoice applies and the figures it shows: the catalogue's
// taxes with the ones ticked (the catalogue's defaults for a new document),
// their combined rate handed to the payment, the grand total, and the
// footer band (a chip per tax, the pieces, products and total, the save
// button). A chip's toggle and the save tap are reported.
class InvoiceEditorTotals : public QObject {
    Q_OBJECT
public:
    InvoiceEditorTotals(const InvoiceLineBook& book, InvoicePaymentState& payment, const InvoiceEditorConfig& config,
                        EditorMoneyFormat money);

    // The footer band, built once with the page (the taxes are needed
    // before it stands: a new draft ticks the defaults).
    InvoiceEditorFooterBar* buildFooterBar(QWidget* page);
    InvoiceEditorFooterBar* footerBar() const { return _footerBar; }

    const std::vector<TaxRow>& taxes() const { return _taxes; }
    void setTaxes(std::vector<TaxRow> taxes) { _taxes = std::move(taxes); }
    const QSet<QString>& selectedTaxIds() const { return _selectedTaxIds; }
    void setSelectedTaxIds(QSet<QString> ids) { _selectedTaxIds = std::move(ids); }
    void setTaxSelected(const QString& taxId, bool selected);
    // The catalogue's default taxes (or the store's rate), as a new
    // document ticks them.
    QSet<QString> defaultTaxIds() const;
    void applyDefaultTaxSelection() { _selectedTaxIds = defaultTaxIds(); }
    double combinedTaxPercent() const;
    double grandTotal() const;
    // The payment takes the combined rate of the ticked taxes.
    void syncPaymentTax();

    // The footer's figures again; the paid amount follows the total
    // unless the payment is on account or split.
    void refreshFigures();
    void refreshTaxChips();
    void setSaveState(const QString& label, bool saving);
    void setCompact(bool compact);

Q_SIGNALS:
    void saveRequested();
    // A tax chip was toggled (reported once the chip's events are done).
    void taxToggled(const QString& taxId, bool ticked);

private:
    const InvoiceLineBook& _book;
    InvoicePaymentState& _payment;
    const InvoiceEditorConfig& _config;
    EditorMoneyFormat _money;
    std::vector<TaxRow> _taxes;
    QSet<QString> _selectedTaxIds;
    InvoiceEditorFooterBar* _footerBar = nullptr;
};
