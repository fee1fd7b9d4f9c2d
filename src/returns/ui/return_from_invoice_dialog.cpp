/*
 * Takes back goods from one known invoice. openForInvoice() checks the right, loads the invoice
 * row, its returnable lines and the display settings, and runs the dialog modally. The table row,
 * the entry in _lines and the spin box in _quantities share one index, and the value label,
 * returnAll() and saveReturn() depend on that. saveReturn() gathers the rows with a quantity, has
 * the return policies checked and creates a sale or purchase return; the dialog closes only when
 * that succeeds.
 */
#include "returns/ui/return_from_invoice_dialog.h"

#include "core/core_messages.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "invoicing/invoice_line_input.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_localizations.h"
#include "returns/returns_service.h"
#include "settings/held_store_settings.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"
#include "foundation/swallowed_failure.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

using L = AppLocalizations;

namespace {
// Absorbs rounding noise in double values. The fields move in steps no finer than 0.001, far above
// this, so a quantity that was really entered is never taken for zero.
constexpr double kQtyTolerance = 1e-9;

// Writes three decimals, then strips trailing zeros along with a point left bare: 2.500 becomes
// 2.5 and 10.000 becomes 10. The zero before the point stays, since the pattern must reach the end
// of the text.
QString quantityText(double value) {
    return QLocale::c().toString(value, 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// Follows the order of the header labels. ColCount must stay last, as it gives the number of
// columns.
enum Column { ColProduct, ColSold, ColReturned, ColPrice, ColQty, ColCount };
} // namespace

ReturnFromInvoiceDialog::ReturnFromInvoiceDialog(AccountingService& service, QWidget* parent,
                                                 const QString& invoiceId, bool isSale,
                                                 std::vector<ReturnableLine> lines, QString displayNumber,
                                                 std::optional<QString> partnerId, EditorMoneyFormat money)
    : QDialog(parent), _service(service), _invoiceId(invoiceId), _sale(isSale), _lines(std::move(lines)),
      _partnerId(std::move(partnerId)), _money(std::move(money)) {
    setObjectName(QStringLiteral("returnFromInvoiceDialog"));
    setModal(true);
    const QString title = isSale ? L::rtnFromInvoiceTitle(displayNumber) : L::rtnFromPurchaseTitle(displayNumber);
    setWindowTitle(title);
    const AppStyleColors& colors = AppTheme::instance().colors();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 14, 16, 14);
    root->setSpacing(10);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("returnTitle"));
    heading->setStyleSheet(QStringLiteral("font-size:17px;font-weight:700;color:%1;").arg(AppDesign::css(colors.textStrong)));
    root->addWidget(heading);

    // Sized from the member, because the parameter has already been moved from.
    _table = new QTableWidget(static_cast<int>(_lines.size()), ColCount, this);
    _table->setObjectName(QStringLiteral("returnLines"));
    _table->setHorizontalHeaderLabels(
        {L::rtnColProduct(), L::rtnColSold(), L::rtnColReturned(), L::rtnColPrice(), L::rtnColReturnQty()});
    _table->verticalHeader()->hide();
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    // Makes the text cells read-only; the spin boxes are widgets of their own and can still be
    // edited.
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->horizontalHeader()->setSectionResizeMode(ColProduct, QHeaderView::Stretch);
    for (int c = ColSold; c < ColCount; ++c) {
        _table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    _table->verticalHeader()->setDefaultSectionSize(40);
    for (int i = 0; i < static_cast<int>(_lines.size()); ++i) {
        const ReturnableLine& line = _lines[static_cast<size_t>(i)];
        // A line without a product name shows the product id instead.
        const QString name = line.productName.value_or(line.productId);
        _table->setItem(i, ColProduct, new QTableWidgetItem(name + QStringLiteral(" · ") + line.unitLabel));
        _table->setItem(i, ColSold, new QTableWidgetItem(quantityText(line.soldQty)));
        _table->setItem(i, ColReturned, new QTableWidgetItem(quantityText(line.returnedQty)));
        _table->setItem(i, ColPrice, new QTableWidgetItem(_money.format(line.unitPrice)));
        auto* qty = new QDoubleSpinBox(_table);
        qty->setObjectName(QStringLiteral("returnQty"));
        qty->setLocale(QLocale::c());
        // Set before the range, because the bounds are rounded to the decimals in force: with the
        // default two, a remaining 1.125 could not be kept exactly.
        qty->setDecimals(3);
        // A negative remainder becomes a range of 0 to 0, so nothing can be entered for that line.
        qty->setRange(0, std::max(0.0, line.remainingQty));
        qty->setValue(0);
        qty->setMinimumWidth(120);
        // Connected once range and value are set. refreshValue() writes to _value, which is made
        // further down, so no change may be signalled before then.
        connect(qty, &QDoubleSpinBox::valueChanged, this, [this] { refreshValue(); });
        _table->setCellWidget(i, ColQty, qty);
        _quantities.push_back(qty);
    }
    // A field in a cell takes the cell's size: rows and the quantity column
    // get the room the fields ask for, so none is squeezed.
    if (!_quantities.empty()) {
        const QSize field = _quantities.front()->sizeHint();
        // A field 44 high gives rows of 48, one 30 high gives 34 and is raised to 40.
        _table->verticalHeader()->setDefaultSectionSize(std::max(40, field.height() + 4));
        QHeaderView* header = _table->horizontalHeader();
        header->setSectionResizeMode(ColQty, QHeaderView::Fixed);
        header->resizeSection(ColQty, std::max(header->sectionSizeHint(ColQty), field.width() + 8));
    }
    root->addWidget(_table, 1);

    auto* allRow = new QHBoxLayout;
    auto* all = new QPushButton(L::rtnReturnAll(), this);
    all->setObjectName(QStringLiteral("returnAll"));
    UiStyleTokens::applyOutlinedButtonStyle(all);
    connect(all, &QPushButton::clicked, this, &ReturnFromInvoiceDialog::returnAll);
    allRow->addWidget(all);
    allRow->addStretch(1);
    _value = new QLabel(this);
    _value->setObjectName(QStringLiteral("returnValue"));
    _value->setStyleSheet(QStringLiteral("font-weight:700;color:%1;").arg(AppDesign::css(colors.textStrong)));
    allRow->addWidget(_value);
    root->addLayout(allRow);

    auto* form = new QFormLayout;
    _refund = new QComboBox(this);
    _refund->setObjectName(QStringLiteral("returnRefund"));
    _refund->addItem(L::rtnRefundCash(), QStringLiteral("cash"));
    // Credit needs a partner to book it on, so without a partner id the list offers cash alone.
    // The data strings, not the translated labels, are what goes to the service.
    if (_partnerId && !_partnerId->trimmed().isEmpty()) {
        _refund->addItem(L::rtnRefundCredit(), QStringLiteral("credit"));
    }
    form->addRow(L::rtnRefundLabel(), _refund);
    _reason = new QLineEdit(this);
    _reason->setObjectName(QStringLiteral("returnReason"));
    form->addRow(L::rtnReasonLabel(), _reason);
    root->addLayout(form);

    _error = new QLabel(this);
    _error->setObjectName(QStringLiteral("returnError"));
    _error->setWordWrap(true);
    _error->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(colors.errorText)));
    _error->hide();
    root->addWidget(_error);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(L::cancel(), this);
    cancel->setObjectName(QStringLiteral("returnCancel"));
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    auto* save = new QPushButton(L::rtnSave(), this);
    save->setObjectName(QStringLiteral("returnSave"));
    UiStyleTokens::applyPrimaryButtonStyle(save);
    save->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    root->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A failed save leaves the dialog open, with the error shown and the input kept.
    connect(save, &QPushButton::clicked, this, [this] {
        if (saveReturn()) {
            accept();
        }
    });

    DialogFit::fit(this, QSize(720, 520));
    // Shows the starting value; needs the label and the spin boxes to exist.
    refreshValue();
}

// Blocks until the dialog closes and returns true only for a stored return. Refusals and load
// errors are shown over the parent and give false.
bool ReturnFromInvoiceDialog::openForInvoice(AccountingService& service, QWidget* parent, const QString& invoiceId,
                                             bool isSale) {
    if (!service.context().permissions().canCreateReturns()) {
        SnackBar::show(parent, CoreMessages::noRightCreateReturns(), SnackBar::Kind::Error);
        return false;
    }
    std::vector<ReturnableLine> lines;
    std::optional<InvoiceListRow> row;
    try {
        row = service.invoicing().invoiceListRowById(invoiceId, isSale);
        lines = service.returns().returnableItemsForInvoice(invoiceId, isSale);
    } catch (const std::exception& e) {
        SnackBar::show(parent, UserErrorText::of(e), SnackBar::Kind::Error);
        return false;
    }
    // The row supplies the partner id and the lines fill the table, so the dialog is not opened
    // without both.
    if (!row || lines.empty()) {
        SnackBar::show(parent, L::rtnNothingReturnable(), SnackBar::Kind::Error);
        return false;
    }
    // The number serves the title alone, so a failed lookup is logged and the dash stays.
    QString number = QStringLiteral("-");
    try {
        number = service.invoicing().invoiceDisplayNumber(invoiceId, isSale);
    } catch (const std::exception& e) {
        SwallowedFailure::log("the returned invoice's number", e);
    }
    // If the settings cannot be read, the default format is used and the return can still be made.
    EditorMoneyFormat money;
    try {
        const StoreSettingsBundle settings = service.context().storeSettings().bundle();
        money = EditorMoneyFormat(settings.baseCurrencyCode, static_cast<int>(settings.currencyParts));
    } catch (const std::exception& e) {
        SwallowedFailure::log("the store's money format for a return", e);
    }
    // exec() runs an event loop of its own, during which the parent may go away; the message after
    // it is shown only if the parent still exists.
    QPointer<QWidget> host(parent);
    ReturnFromInvoiceDialog dialog(service, parent, invoiceId, isSale, std::move(lines), number, row->partnerId,
                                   money);
    const bool saved = dialog.exec() == QDialog::Accepted && !dialog.savedReturnId().isEmpty();
    if (saved && host) {
        SnackBar::show(host, L::rtnSaved(), SnackBar::Kind::Success);
    }
    return saved;
}

// The spin box limits the value to its range: asking for 5 where 3 remain sets 3. An index out of
// range is ignored.
void ReturnFromInvoiceDialog::setReturnQuantity(int index, double quantity) {
    if (index >= 0 && index < static_cast<int>(_quantities.size())) {
        _quantities[static_cast<size_t>(index)]->setValue(quantity);
    }
}

double ReturnFromInvoiceDialog::returnQuantity(int index) const {
    if (index < 0 || index >= static_cast<int>(_quantities.size())) {
        return 0;
    }
    return _quantities[static_cast<size_t>(index)]->value();
}

// Fills in what remains of each line. Every field that changes signals it, so the value label
// follows without a call here.
void ReturnFromInvoiceDialog::returnAll() {
    for (size_t i = 0; i < _lines.size(); ++i) {
        _quantities[i]->setValue(_lines[i].remainingQty);
    }
}

// A kind that is not on offer changes nothing; "credit" has no effect when the invoice has no
// partner.
void ReturnFromInvoiceDialog::setRefundKind(const QString& kind) {
    const int at = _refund->findData(kind);
    if (at >= 0) {
        _refund->setCurrentIndex(at);
    }
}

QString ReturnFromInvoiceDialog::refundKind() const { return _refund->currentData().toString(); }

void ReturnFromInvoiceDialog::setReason(const QString& reason) { _reason->setText(reason); }

// Adds quantity times unit price, unrounded: 2 at 3.50 and 1 at 10.00 give 17. The label and the
// policy check both use this sum.
double ReturnFromInvoiceDialog::linesValue() const {
    double sum = 0;
    for (size_t i = 0; i < _lines.size(); ++i) {
        sum += _quantities[i]->value() * _lines[i].unitPrice;
    }
    return sum;
}

void ReturnFromInvoiceDialog::refreshValue() {
    _value->setText(L::rtnLinesValue(BidiText::amountUnit(_money.format(linesValue()))));
}

// Checks the rows first and calls the service once they have passed, so a refused row leaves
// nothing stored. Each way out sets _lastMessage; closing the dialog is left to the caller.
bool ReturnFromInvoiceDialog::saveReturn() {
    std::vector<InvoiceLineInput> inputs;
    for (size_t i = 0; i < _lines.size(); ++i) {
        const ReturnableLine& line = _lines[i];
        const double qty = _quantities[i]->value();
        // Rows left at zero are not part of the return.
        if (qty <= kQtyTolerance) {
            continue;
        }
        // Still needed although the field has a maximum, because that maximum is rounded to three
        // decimals: with 0.3337 left the field allows 0.334, which is refused here.
        if (qty > line.remainingQty + kQtyTolerance) {
            _lastMessage = L::rtnQtyTooLarge(line.productName.value_or(line.productId));
            _error->setText(_lastMessage);
            _error->show();
            return false;
        }
        // One input per row; rows with the same product are not merged. The price is the one from
        // the invoice line.
        InvoiceLineInput input;
        input.productId = line.productId;
        input.quantity = qty;
        input.unitPrice = line.unitPrice;
        inputs.push_back(input);
    }
    if (inputs.empty()) {
        _lastMessage = L::rtnNothingChosen();
        _error->setText(_lastMessage);
        _error->show();
        return false;
    }
    try {
        ReturnsService& returns = _service.returns();
        // Runs before anything is created: if it throws, the create call is skipped and the
        // message is shown in the dialog.
        returns.enforceReturnPolicies(_sale, _invoiceId, linesValue());
        const QString kind = refundKind();
        // The two calls order their arguments differently: the partner comes first for a sale and
        // last for a purchase.
        _savedId = _sale ? returns.createSaleReturn(_partnerId, inputs, _invoiceId, kind, _reason->text())
                         : returns.createPurchaseReturn(inputs, _invoiceId, kind, _reason->text(), _partnerId);
    } catch (const std::exception& e) {
        _lastMessage = UserErrorText::of(e);
        _error->setText(_lastMessage);
        _error->show();
        return false;
    }
    _lastMessage = L::rtnSaved();
    return true;
}
