/*
 * Moves a quote between the desk and storage: it saves the lines on the desk, prints the result,
 * and brings stored quotes back to be reprinted, edited or issued as a sale. The workflow object
 * does the storage work and reports failure by throwing; the handlers here turn that into a
 * message. _editingQuoteId ties the desk to a stored quote and goes along with the next save. A
 * successful save fills _saved and sets _showSuccess, which last until newQuote or, for the flag,
 * until a quote is loaded for editing.
 */
#include "invoicing/ui/quote_desk_dialog.h"

#include "domain/accounting_service.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/quote_desk_optional_text.h"
#include "invoicing/quote_desk_workflow.h"
#include "invoicing/quote_pdf_builder.h"
#include "invoicing/ui/quote_desk_saved_quotes_dialog.h"
#include "l10n/app_localizations.h"
#include "printing/invoice_display_number.h"
#include "printing/ui/report_pdf_preview_dialog.h"
#include "storage/user_error_text.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

using L = AppLocalizations;

// ---- Saving ----------------------------------------------------------

void QuoteDeskDialog::saveQuote() {
    // _saving stays set while the workflow runs, so a call that arrives meanwhile returns without
    // saving the same lines twice.
    if (_saving) {
        return;
    }
    if (_lines.isEmpty()) {
        showMessage(L::qdAddItemsFirst());
        return;
    }
    _saving = true;
    refreshFooter();
    // The desk may be destroyed before save returns or throws. Both paths test this pointer before
    // they touch a member.
    QPointer<QuoteDeskDialog> self(this);
    try {
        QuoteDeskWorkflow::Saved saved =
            _workflow->save(_lines, _customerId, _customerName, _editingQuoteId, _setup.taxPercent);
        if (!self) {
            return;
        }
        // The print data is kept for printSaved, while the lines and the edited quote's identity
        // are dropped, so a later save doesn't carry the old id. The customer stays set until
        // newQuote clears it.
        _saving = false;
        _showSuccess = true;
        _saved = std::move(saved.print);
        _lines.clear();
        _editingQuoteId.reset();
        _editingQuoteNumber.reset();
        refreshAll();
    } catch (const std::exception& e) {
        if (!self) {
            return;
        }
        // A failed save keeps the lines, the customer and the edited id, so the user can try again
        // with the same quote.
        _saving = false;
        refreshFooter();
        showMessage(UserErrorText::of(e), true);
    }
}

// Resets the success state, the edited identity, the customer and the lines before the single
// refreshAll, so the redraw doesn't mix the old quote with the new one.
void QuoteDeskDialog::newQuote() {
    _showSuccess = false;
    _saved = QuotePrint();
    _editingQuoteId.reset();
    _editingQuoteNumber.reset();
    _customerId.reset();
    _customerName.reset();
    _customerField->setText(customerPlaceholder());
    setOverlayOpen(false);
    _filterField->clear();
    _lines.clear();
    refreshAll();
    _filterField->setFocus();
}

void QuoteDeskDialog::printSaved() {
    try {
        printQuote(_saved);
    } catch (const std::exception& e) {
        showMessage(L::qdPrintFailed(UserErrorText::of(e)), true);
    }
}

// Catches nothing itself, so its callers wrap it in their own try blocks. A quote numbered 15 gets
// the file name quote_15.pdf.
void QuoteDeskDialog::printQuote(const QuotePrint& quote) {
    const QByteArray pdf = QuotePdfBuilder::build(quote, L::isEnglish());
    const QString fileName = QStringLiteral("quote_") + quote.number + QStringLiteral(".pdf");
    // A presenter, when set, receives the finished PDF in place of the preview dialog.
    if (_pdfPresenter) {
        _pdfPresenter(pdf, fileName);
        return;
    }
    ReportPdfPreviewDialog::preview(this, pdf, fileName, QuotePdfBuilder::title(L::isEnglish()));
}

// ---- Saved quotes ----------------------------------------------------

void QuoteDeskDialog::openSavedQuotes() {
    std::vector<InvoiceListRow> rows;
    try {
        // The rows are read before the list dialog is created, so a failed read or an empty result
        // ends in a message and no dialog.
        rows = _workflow->savedQuotes();
    } catch (const std::exception& e) {
        showMessage(UserErrorText::of(e), true);
        return;
    }
    if (rows.empty()) {
        showMessage(L::qdNoSavedQuotes());
        return;
    }
    // The list goes with the desk, so neither its deleter nor its answer
    // finds the desk gone.
    auto* list = new QuoteDeskSavedQuotesDialog(
        this, std::move(rows), [this](double v) { return _setup.money.format(v); },
        [this](const InvoiceListRow& row) {
            // A row without an invoice number hands the formatter an empty QVariant.
            const QString number =
                InvoiceDisplayNumber::format(row.invoiceNumber ? QVariant(*row.invoiceNumber) : QVariant());
            try {
                _workflow->deleteQuote(row.id);
            } catch (const std::exception& e) {
                showMessage(UserErrorText::of(e), true);
                // False reports that the deletion failed; the desk's link to the quote is then
                // left alone.
                return false;
            }
            forgetDeletedQuote(row.id);
            showMessage(L::qdDeleted(number));
            return true;
        });
    WindowModal::open(list, [this, list](int) {
        // The close code is ignored: what to do comes from the choice recorded in the list, and
        // None ends without action.
        const QuoteDeskSavedQuotesDialog::Choice choice = list->choice();
        switch (choice.action) {
        case QuoteDeskSavedQuotesDialog::Action::Print:
            reprintSavedQuote(choice.row.id, choice.row.partnerName);
            break;
        case QuoteDeskSavedQuotesDialog::Action::Edit:
            loadQuoteForEdit(choice.row.id, QuoteDeskWorkflow::listCustomer(choice.row));
            break;
        case QuoteDeskSavedQuotesDialog::Action::IssueSale:
            issueSaleFromQuote(choice.row.id);
            break;
        case QuoteDeskSavedQuotesDialog::Action::None:
            break;
        }
    });
}

// Without this, the next save would pass the id of a quote that no longer exists. The ids are
// compared trimmed, and the lines and customer stay on the desk.
void QuoteDeskDialog::forgetDeletedQuote(const QString& quoteId) {
    if (QuoteDeskOptionalText::trimmed(_editingQuoteId) == quoteId.trimmed()) {
        _editingQuoteId.reset();
        _editingQuoteNumber.reset();
        refreshAll();
    }
}

void QuoteDeskDialog::loadQuoteForEdit(const QString& quoteId, const QString& customerText) {
    try {
        // The two callbacks resolve ids from what the desk knows; a customer missing from the
        // recent ones yields an empty name. Members are assigned after this call returns, so an
        // exception here leaves the quote on the desk unchanged.
        QuoteDeskWorkflow::Loaded loaded = _workflow->loadForEdit(
            quoteId, customerText,
            [this](const QString& id) {
                for (const PartnerRow& r : _recentCustomers) {
                    if (r.id == id) {
                        return r.name;
                    }
                }
                return QString();
            },
            [this](const QString& id) { return productById(id); });
        _showSuccess = false;
        _editingQuoteId = loaded.id;
        _editingQuoteNumber = loaded.number;
        _lines.setLines(std::move(loaded.lines));
        // A quote without a customer id must clear the previous customer, or the next save would
        // attach it to this quote.
        if (loaded.customerId) {
            _customerId = loaded.customerId;
            _customerName = loaded.customerName;
            _customerField->setText(loaded.customerName.value_or(QString()));
        } else {
            _customerId.reset();
            _customerName.reset();
            _customerField->setText(customerPlaceholder());
        }
        refreshAll();
        showMessage(L::qdQuoteLoaded(loaded.number));
    } catch (const std::exception& e) {
        showMessage(UserErrorText::of(e), true);
    }
}

void QuoteDeskDialog::reprintSavedQuote(const QString& quoteId, const std::optional<QString>& customerName) {
    try {
        printQuote(_workflow->reprint(quoteId, customerName));
    } catch (const std::exception& e) {
        showMessage(UserErrorText::of(e), true);
    }
}

// With confirmed set, the question is skipped. Otherwise the header is read first, both to check
// that the id still belongs to a price quote and to show its number and total.
void QuoteDeskDialog::issueSaleFromQuote(const QString& quoteId, bool confirmed) {
    if (confirmed) {
        issueConfirmedSale(quoteId);
        return;
    }
    std::optional<InvoiceHeaderRow> header;
    try {
        header = _service.invoicing().invoiceHeaderById(quoteId, DocumentSide::Sale);
    } catch (const std::exception& e) {
        showMessage(UserErrorText::of(e), true);
        return;
    }
    if (!header || !header->isPriceQuote()) {
        showMessage(L::qdQuoteOpenFailed(), true);
        return;
    }
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("quoteDeskIssueSaleConfirm"));
    box->setLayoutDirection(Qt::RightToLeft);
    box->setWindowTitle(L::qdIssueSaleConfirmTitle());
    box->setText(L::qdIssueSaleConfirmBody(header->displayNumber(), _setup.money.format(header->total)));
    QPushButton* cancel = box->addButton(L::qdCancel(), QMessageBox::RejectRole);
    QPushButton* issue = box->addButton(L::qdIssueSale(), QMessageBox::AcceptRole);
    issue->setObjectName(QStringLiteral("quoteDeskIssueSaleYes"));
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    UiStyleTokens::applyPrimaryButtonStyle(issue);
    // Cancel is the default button, so pressing Enter straight away doesn't issue a sale.
    box->setDefaultButton(cancel);
    // The question goes with the desk; its answer finds the desk standing.
    WindowModal::open(box, [this, box, issue, quoteId](int) {
        // Closing the box in some other way leaves a different clicked button or none, and no sale
        // is issued. The id is captured by copy because the parameter is a reference.
        if (box->clickedButton() == issue) {
            issueConfirmedSale(quoteId);
        }
    });
}

void QuoteDeskDialog::issueConfirmedSale(const QString& quoteId) {
    // If the desk goes away while the sale is being issued, the outcome is simply not shown.
    QPointer<QuoteDeskDialog> self(this);
    try {
        const QuoteDeskWorkflow::IssuedSale sale = _workflow->issueSale(quoteId);
        if (self) {
            showMessage(L::qdSaleIssued(sale.number));
        }
    } catch (const std::exception& e) {
        if (self) {
            showMessage(UserErrorText::of(e), true);
        }
    }
}
