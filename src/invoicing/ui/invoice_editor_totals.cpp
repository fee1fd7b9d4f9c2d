/*
 * Holds the catalogue's taxes and the ticked ids, and turns them into one combined rate that feeds
 * the payment state, the grand total and the footer band. A chip toggle only leaves here as a
 * signal; the selection changes through the setters, and the band follows on refreshTaxChips and
 * refreshFigures. The line book, the payment and the config are held by reference and must outlive
 * this object. buildFooterBar comes before any call that touches the band, since its pointer is
 * null until then.
 */
#include "invoicing/ui/invoice_editor_totals.h"

#include "foundation/invoice_applied_taxes_codec.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoice_line_book.h"
#include "invoicing/invoice_payment_state.h"
#include "invoicing/invoice_tax_selection.h"
#include "invoicing/ui/invoice_editor_config.h"
#include "invoicing/ui/invoice_editor_footer_bar.h"
#include "invoicing/ui/invoice_footer_summary.h"

#include <QTimer>
#include <exception>

InvoiceEditorTotals::InvoiceEditorTotals(const InvoiceLineBook& book, InvoicePaymentState& payment,
                                         const InvoiceEditorConfig& config, EditorMoneyFormat money)
    : _book(book), _payment(payment), _config(config), _money(std::move(money)) {}

InvoiceEditorFooterBar* InvoiceEditorTotals::buildFooterBar(QWidget* page) {
    _footerBar = new InvoiceEditorFooterBar(
        _config.mode == InvoiceEditorMode::purchase ? DocumentSide::Purchase : DocumentSide::Sale, page);
    connect(_footerBar, &InvoiceEditorFooterBar::saveRequested, this, &InvoiceEditorTotals::saveRequested);
    // The signal waits for the next turn of the event loop, so a receiver may rebuild the chips
    // without destroying the one still handling its click. The id is captured by value because the
    // reference would not last that long, and `this` as context drops the call if the object goes
    // first.
    connect(_footerBar, &InvoiceEditorFooterBar::taxToggled, this, [this](const QString& id, bool on) {
        QTimer::singleShot(0, this, [this, id, on] { Q_EMIT taxToggled(id, on); });
    });
    return _footerBar;
}

QSet<QString> InvoiceEditorTotals::defaultTaxIds() const {
    return InvoiceAppliedTaxesCodec::defaultSelectedIds(InvoiceTaxSelection::catalogue(_taxes),
                                                        _config.defaultTaxPercent);
}

void InvoiceEditorTotals::setTaxSelected(const QString& taxId, bool selected) {
    if (selected) {
        _selectedTaxIds.insert(taxId);
    } else {
        _selectedTaxIds.remove(taxId);
    }
}

double InvoiceEditorTotals::combinedTaxPercent() const {
    return InvoiceTaxSelection::combinedPercent(_taxes, _selectedTaxIds, _config.defaultTaxPercent);
}

void InvoiceEditorTotals::syncPaymentTax() { _payment.setTaxPercent(combinedTaxPercent()); }

double InvoiceEditorTotals::grandTotal() const {
    // The payment state's amounts, kept per revision of the lines; computed
    // afresh in the moment between a tax change and the footer catching up.
    const double percent = combinedTaxPercent();
    // Exact comparison of doubles is enough here: a mismatch only leads to the fresh computation
    // below.
    if (_payment.taxPercent() == percent) {
        return _payment.grandTotal();
    }
    // When the amounts cannot be computed, the book's lines total stands in, so callers get a
    // number and no exception.
    try {
        return InvoiceAmounts::computeInvoiceHeaderAmounts(_book.toInvoiceLineInputs(), _payment.discountEntered(),
                                                           percent)
            .grandTotal;
    } catch (const std::exception&) {
        return _book.linesTotal();
    }
}

void InvoiceEditorTotals::refreshFigures() {
    // The rate goes first, so that the payment follows a total taken at the new rate and
    // grandTotal below can use the payment's own amount.
    syncPaymentTax();
    _payment.followGrandTotal();
    _footerBar->summary()->setFigures(_book.totalQuantity(), _book.count(), _money.format(grandTotal()));
}

void InvoiceEditorTotals::refreshTaxChips() { _footerBar->setTaxes(_taxes, _selectedTaxIds); }

void InvoiceEditorTotals::setSaveState(const QString& label, bool saving) { _footerBar->setSaveState(label, saving); }

void InvoiceEditorTotals::setCompact(bool compact) { _footerBar->summary()->setCompact(compact); }
