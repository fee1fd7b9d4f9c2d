/*
 * Runs a three-step wizard that takes goods back without starting from an invoice: search a
 * product, pick a partner who traded it, type a quantity per returnable line. _step says which
 * step is on; pickProduct(), pickPartner() and stepBack() change it together with its data, then
 * refresh() sets titles and visibility and has fillList() rebuild the rows. Rows match the data
 * vectors by index, so both must change together. submit() turns the typed texts into a plan,
 * saves it through the returns service and accepts the dialog, and the callback set in open() then
 * reports the result.
 */
#include "returns/ui/product_partner_return_dialog.h"

#include "catalog/catalog_service.h"
#include "core/core_messages.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "printing/invoice_display_number.h"
#include "returns/product_partner_return_form.h"
#include "returns/returns_manager_search.h"
#include "returns/returns_service.h"
#include "returns/ui/returns_dialog_chrome.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/hardware_barcode_scan_host.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;
using Form = ProductPartnerReturnForm;

namespace {
// Passed to the catalog along with the search text; the dialog does not shorten the result itself.
constexpr int wizardKProductHits = 40;

// The position in this list is also the button id in _reasons, and setReason() looks labels up the
// same way, so the order must agree in all three places. The first label is the one the
// constructor starts with.
QStringList wizardReasonLabels() {
    return {L::rdReasonChange(), L::rdReasonDamaged(), L::rdReasonInvoiceError(),
            L::rdReasonWrongItem(), L::rdReasonExcess(), L::rdReasonOther()};
}

// Reads the theme at the moment of the call, so a chip keeps the colours that were current when it
// was built.
QString wizardChipCss() {
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor seed = AppTheme::instance().seedColor();
    // The five texts go in with one arg() call, which fills both uses of %4: a checked chip gets
    // the seed colour as background and as border.
    return QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:14px;padding:2px 12px;min-height:0px;}"
                          "QPushButton:checked{background:%4;color:%5;border-color:%4;font-weight:700;}")
        .arg(AppDesign::css(c.surfaceCard), AppDesign::css(c.textBody), AppDesign::css(c.lineControl),
             AppDesign::css(seed), AppDesign::css(c.onAccent));
}

QPushButton* wizardChip(QWidget* parent, const QString& text, const QString& name) {
    auto* b = new QPushButton(BidiText::paragraphs(text, Qt::RightToLeft), parent);
    b->setObjectName(name);
    b->setCheckable(true);
    b->setFixedHeight(32);
    b->setStyleSheet(wizardChipCss());
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// An invoice without a number goes to the formatter as a null QVariant, which leaves the choice of
// the shown text to the formatter.
QString wizardInvoiceNumber(const ReturnableLine& line) {
    return InvoiceDisplayNumber::format(line.invoiceNumber ? QVariant(*line.invoiceNumber) : QVariant());
}
} // namespace

// Builds the widgets of the three steps once; later steps just show, hide and refill them. _reason
// starts as the first label, so that the chip loop below finds one chip to check.
ProductPartnerReturnDialog::ProductPartnerReturnDialog(AccountingService& service, Setup setup, QWidget* parent)
    : QDialog(parent), _service(service), _setup(std::move(setup)), _reason(L::rdReasonChange()) {
    setObjectName(QStringLiteral("productPartnerReturnDialog"));
    setModal(true);
    setLayoutDirection(Qt::RightToLeft);
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(18, 14, 18, 12);
    v->setSpacing(10);
    QWidget* bar = ReturnsDialogChrome::titleBar(this, QString(), [this] { stepBack(); });
    // The label is looked up by object name, so the name must match the one the title bar gives
    // it. refresh() writes the title of each step into it.
    _title = bar->findChild<QLabel*>(QStringLiteral("returnsTitleText"));
    v->addWidget(bar);

    _searchRow = new QWidget(this);
    auto* sh = new QHBoxLayout(_searchRow);
    sh->setContentsMargins(0, 0, 0, 0);
    _search = new QLineEdit(_searchRow);
    _search->setObjectName(QStringLiteral("productPartnerSearch"));
    _search->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    _search->setMinimumHeight(40);
    _search->addAction(KitIcons::icon(QStringLiteral("search"), c.textMuted, 18), QLineEdit::TrailingPosition);
    // Runs the current step's search again on the text already in the field. The row is hidden
    // while quantities are typed, so the else branch stands for the partner step.
    sh->addWidget(ReturnsDialogChrome::scanIconButton(_searchRow, _search, [this] {
        if (_step == Step::Product) {
            searchProducts(_search->text());
        } else {
            fillList();
        }
    }));
    sh->addWidget(_search, 1);
    // Fires for typing and also for clear() and setText() in code, which onHardwareScan() relies
    // on. The quantity step is left out on purpose: a refill there would replace the typed
    // quantities with fresh zeros.
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (_step == Step::Product) {
            searchProducts(text);
        } else if (_step == Step::Partner) {
            fillList();
        }
    });
    v->addWidget(_searchRow);

    _options = new QWidget(this);
    auto* ov = new QVBoxLayout(_options);
    ov->setContentsMargins(0, 0, 0, 0);
    ov->setSpacing(6);
    // The side is fixed when the dialog is made, so this text is set once and refresh() does not
    // touch it.
    _priceNote = new QLabel(
        _setup.side == DocumentSide::Sale ? L::rwPriceNoteSale() : L::rwPriceNotePurchase(), _options);
    _priceNote->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(AppDesign::css(c.textMuted)));
    _priceNote->setWordWrap(true);
    ov->addWidget(_priceNote);
    auto* refundRow = new QHBoxLayout;
    _refund = new QButtonGroup(this);
    auto* cash = wizardChip(_options, L::rwRefundCash(), QStringLiteral("productPartnerCash"));
    auto* account = wizardChip(_options, L::rwRefundAccount(), QStringLiteral("productPartnerAccount"));
    cash->setChecked(true);
    // Id 0 is cash and id 1 is the account; the handler below and setRefundOnAccount() use the
    // same numbers. Cash starts checked to agree with _refundOnAccount being false.
    _refund->addButton(cash, 0);
    _refund->addButton(account, 1);
    // idClicked comes from a click, not from setChecked(), so code that changes the choice must
    // set the flag as well.
    connect(_refund, &QButtonGroup::idClicked, this, [this](int id) { _refundOnAccount = id == 1; });
    refundRow->addWidget(cash);
    refundRow->addWidget(account);
    refundRow->addStretch(1);
    ov->addLayout(refundRow);
    auto* reasonTitle = new QLabel(L::rwReasonLabel(), _options);
    reasonTitle->setStyleSheet(QStringLiteral("font-weight:700;color:%1;").arg(AppDesign::css(c.textStrong)));
    ov->addWidget(reasonTitle);
    auto* reasonBox = new QWidget(_options);
    auto* flow = new KitFlowLayout(6, Qt::AlignLeading, reasonBox);
    _reasons = new QButtonGroup(this);
    const QStringList reasons = wizardReasonLabels();
    for (int i = 0; i < reasons.size(); ++i) {
        auto* b = wizardChip(reasonBox, reasons[i], QStringLiteral("productPartnerReason%1").arg(i));
        // Compares by label text, so the checked chip and _reason agree from the start.
        b->setChecked(reasons[i] == _reason);
        _reasons->addButton(b, i);
        flow->addWidget(b);
    }
    // An id outside the list falls back to the present reason instead of blanking it.
    connect(_reasons, &QButtonGroup::idClicked, this, [this](int id) { _reason = wizardReasonLabels().value(id, _reason); });
    ov->addWidget(reasonBox);
    v->addWidget(_options);

    // Two pages share this place: the rows, or a centred text when there are none. fillList()
    // picks the page after each rebuild.
    _stack = new QStackedWidget(this);
    _list = new QListWidget(_stack);
    _list->setObjectName(QStringLiteral("productPartnerList"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setStyleSheet(QStringLiteral("QListWidget::item{border-bottom:1px solid %1;}").arg(AppDesign::css(c.lineSoft)));
    // The clicked row number is used directly as an index into _products or _shownPartners, which
    // works because fillList() adds one row per element in the same order. Clicks on quantity rows
    // do nothing.
    connect(_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = _list->row(item);
        if (_step == Step::Product) {
            pickProduct(row);
        } else if (_step == Step::Partner) {
            pickPartner(row);
        }
    });
    _empty = new QLabel(_stack);
    _empty->setObjectName(QStringLiteral("productPartnerEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setWordWrap(true);
    _empty->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(c.textMuted)));
    _stack->addWidget(_list);
    _stack->addWidget(_empty);
    v->addWidget(_stack, 1);

    auto* footer = new QHBoxLayout;
    _back = new QPushButton(L::rwBack(), this);
    _back->setObjectName(QStringLiteral("productPartnerBack"));
    UiStyleTokens::applyOutlinedButtonStyle(_back);
    connect(_back, &QPushButton::clicked, this, &ProductPartnerReturnDialog::stepBack);
    _close = new QPushButton(L::rwClose(), this);
    _close->setObjectName(QStringLiteral("productPartnerClose"));
    UiStyleTokens::applyOutlinedButtonStyle(_close);
    connect(_close, &QPushButton::clicked, this, &QDialog::reject);
    _submit = new QPushButton(L::rwSubmit(), this);
    _submit->setObjectName(QStringLiteral("productPartnerSubmit"));
    UiStyleTokens::applyPrimaryButtonStyle(_submit);
    connect(_submit, &QPushButton::clicked, this, [this] { submit(); });
    footer->addWidget(_submit);
    footer->addStretch(1);
    footer->addWidget(_back);
    footer->addWidget(_close);
    v->addLayout(footer);

    // Scans arrive in onHardwareScan(). The host is kept so that refresh() can switch it off for
    // the quantity step.
    _scanHost = ReturnsDialogChrome::wrapHardwareBarcode(this, _search, true,
                                                         [this](const QString& code) { onHardwareScan(code); });
    _list->setMinimumHeight(150);
    const QSize room = DialogFit::room(parent);
    // Leaves 48 pixels of the room free, within fixed bounds. A room 1000 wide gives 952, cut to
    // 600; one 380 wide gives 332, raised to 360. A height of 500 gives 452, which is used as it
    // is.
    resize(std::min(600, std::max(360, room.width() - 48)), std::min(580, std::max(400, room.height() - 48)));
    // Has to come after the widgets above are made, since it writes to the title, the search row,
    // the options, the buttons, the scan host and the list.
    refresh();
    _search->setFocus();
}

ProductPartnerReturnDialog* ProductPartnerReturnDialog::open(AccountingService& service, QWidget* context,
                                                             Setup setup, std::function<void()> saved) {
    if (!service.context().permissions().canCreateReturns()) {
        // Without a context there is nowhere to show the message, and the null result is the sole
        // sign of the refusal.
        if (context) {
            SnackBar::show(context, CoreMessages::noRightCreateReturns(), SnackBar::Kind::Error, 4000);
        }
        return nullptr;
    }
    auto* dialog = new ProductPartnerReturnDialog(service, std::move(setup), context);
    // Once it has closed; nothing when the context went first (the dialog
    // goes with it).
    WindowModal::open(dialog, [dialog, where = QPointer<QWidget>(context), saved = std::move(saved)](int result) {
        // Closing, or stepping back from the first step, ends in reject() and stops here. submit()
        // fills the ids before it accepts, so they can be read at this point.
        if (result != QDialog::Accepted || dialog->savedIds().isEmpty()) {
            return;
        }
        if (where) {
            SnackBar::show(where, L::rwSaved(), SnackBar::Kind::Success, 4000);
        }
        if (saved) {
            saved();
        }
    });
    return dialog;
}

QString ProductPartnerReturnDialog::titleText() const { return _title ? _title->text() : QString(); }

// False during the quantity step, where refresh() disables the host.
bool ProductPartnerReturnDialog::scannerEnabled() const { return _scanHost && _scanHost->isEnabled(); }

// Brings the widgets in line with _step. Callers set the step and load its data first, because the
// last thing done here is to rebuild the rows from that data.
void ProductPartnerReturnDialog::refresh() {
    const QString product = _product ? _product->name : QString();
    const QString partner = _partner ? _partner->name : QString();
    switch (_step) {
    case Step::Product:
        _title->setText(_setup.side == DocumentSide::Sale ? L::rwTitleProductSale()
                                                          : L::rwTitleProductPurchase());
        _search->setPlaceholderText(L::rwSearchProduct());
        break;
    case Step::Partner:
        _title->setText(_setup.side == DocumentSide::Sale ? L::rwTitlePartnerSale(product)
                                                          : L::rwTitlePartnerPurchase(product));
        _search->setPlaceholderText(_setup.side == DocumentSide::Sale ? L::rwSearchCustomer()
                                                                      : L::rwSearchSupplier());
        break;
    case Step::Quantities:
        _title->setText(L::rwTitleQuantities(product, partner));
        break;
    }
    const bool quantities = _step == Step::Quantities;
    // Search row and scanner go off together: while quantities are typed there is nothing to
    // search, and a scanned code has no field to go to.
    _searchRow->setVisible(!quantities);
    _options->setVisible(quantities);
    // The first step has nothing to go back to, so the button hides there; the title bar's
    // callback still reaches stepBack(), which then closes the dialog.
    _back->setVisible(_step != Step::Product);
    _submit->setVisible(quantities);
    _scanHost->setEnabled(!quantities);
    fillList();
}

// Rebuilds the rows of the current step from the vectors already loaded, without asking the
// catalog or returns service. In the quantity step a rebuild starts each field at 0 again, so
// whatever was typed is lost.
void ProductPartnerReturnDialog::fillList() {
    const AppStyleColors& c = AppTheme::instance().colors();
    _list->clear();
    // The fields live inside the row widgets that go away with the list's rows, so these plain
    // pointers must be dropped at the same time.
    _quantities.clear();
    QString empty;
    // Builds one row and appends it to the list. The optional trailing widget is handed over to
    // the row, which then owns it.
    const auto addRow = [&](const QString& title, const QString& subtitle, QWidget* trailing) {
        auto* w = new QWidget(_list);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(8, 6, 8, 6);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // Latin names and phones still read from the right in these rows.
        auto* t = new QLabel(BidiText::paragraphs(title, Qt::RightToLeft), w);
        t->setObjectName(QStringLiteral("productPartnerRowTitle"));
        t->setStyleSheet(QStringLiteral("font-weight:700;color:%1;").arg(AppDesign::css(c.textStrong)));
        texts->addWidget(t);
        auto* s = new QLabel(BidiText::paragraphs(subtitle, Qt::RightToLeft), w);
        s->setObjectName(QStringLiteral("productPartnerRowSubtitle"));
        s->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(c.textSecondary)));
        // A hidden label takes no space, so a partner without a phone gets a one-line row.
        s->setVisible(!subtitle.isEmpty());
        texts->addWidget(s);
        h->addLayout(texts, 1);
        if (trailing) {
            trailing->setParent(w);
            h->addWidget(trailing);
        }
        auto* item = new QListWidgetItem(_list);
        // Taken after the texts and the trailing field are in the layout: a list item does not
        // follow the size of its widget, so an earlier hint would cut the row short.
        item->setSizeHint(w->sizeHint());
        _list->setItemWidget(item, w);
    };
    switch (_step) {
    case Step::Product:
        for (const ProductRow& p : _products) {
            // The barcode is preferred as subtitle; a missing or blank one gives way to the stock
            // quantity.
            const QString barcode = p.barcode.value_or(QString()).trimmed();
            addRow(p.name.trimmed().isEmpty() ? QStringLiteral("-") : p.name,
                   barcode.isEmpty() ? L::rwStock(QString::number(p.stockQty)) : L::rwBarcode(barcode), nullptr);
        }
        // Tells a field with nothing typed from a search without hits. A search that failed also
        // ends up in the second case.
        empty = _search->text().trimmed().isEmpty() ? L::rwTypeToSearch() : L::rwNoResults();
        break;
    case Step::Partner:
        // The filtered copy is kept because pickPartner() gets a row number of the shown list;
        // with a filter on, the same number in _partners could be someone else.
        _shownPartners = Form::filterPartners(_partners, _search->text());
        for (const ReturnPartnerRow& p : _shownPartners) {
            addRow(p.name.trimmed().isEmpty() ? QStringLiteral("-") : p.name, p.phone.trimmed(), nullptr);
        }
        // Tests the unfiltered list, so that having no partners at all reads differently from a
        // filter that matches none of them.
        empty = _partners.empty()
                    ? (_setup.side == DocumentSide::Sale ? L::rwNoCustomers() : L::rwNoSuppliers())
                    : L::rwNoMatch();
        break;
    case Step::Quantities:
        for (const ReturnableLine& line : _lines) {
            // Made without a parent; addRow() below puts it into its row.
            auto* field = new QLineEdit(QStringLiteral("0"));
            field->setObjectName(QStringLiteral("productPartnerQty"));
            field->setFixedWidth(72);
            field->setFixedHeight(34);
            field->setStyleSheet(QStringLiteral("QLineEdit{padding:0px 4px;min-height:0px;font-size:15px;}"));
            field->setAlignment(Qt::AlignCenter);
            field->setPlaceholderText(L::rwQtyLabel());
            field->setToolTip(L::rwQtyLabel());
            field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            // Limits typing to digits, points and commas but does not check the number: "1,5"
            // passes and so does "1.2.3", while "-2" does not. The text is judged by the plan in
            // submit().
            field->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), field));
            // Appended in the order of _lines, which submit() needs to pair text number i with
            // line number i.
            _quantities << field;
            // Without a money formatter the price is plain text with two decimals, so 12.5 shows
            // as 12.50.
            const QString price = _setup.money ? _setup.money(line.unitPrice) : QString::number(line.unitPrice, 'f', 2);
            addRow(L::rpInvoiceTitle(wizardInvoiceNumber(line)),
                   L::rwLineSubtitle(Form::dayOf(line.invoiceDate), ReturnsManagerSearch::shortestDecimal(line.remainingQty),
                                     price),
                   field);
        }
        empty = L::rwNoLines();
        break;
    }
    _empty->setText(empty);
    // The text above is set even when there are rows; the row count decides whether it is seen.
    _stack->setCurrentWidget(_list->count() > 0 ? static_cast<QWidget*>(_list) : _empty);
}

// Replaces the product hits and redraws. Blank text empties the hits without asking the catalog.
void ProductPartnerReturnDialog::searchProducts(const QString& text) {
    if (text.trimmed().isEmpty()) {
        _products.clear();
        fillList();
        return;
    }
    try {
        _products = _service.catalog().searchProducts(text.trimmed(), wizardKProductHits);
    } catch (const std::exception&) {
        // A failed search shows no hits.
        _products.clear();
    }
    fillList();
}

// Moves from the product to the partner step. A wrong step, a row out of range or a product with a
// blank id is ignored.
void ProductPartnerReturnDialog::pickProduct(int row) {
    if (_step != Step::Product || row < 0 || row >= static_cast<int>(_products.size()) ||
        _products[static_cast<size_t>(row)].id.trimmed().isEmpty()) {
        return;
    }
    // Kept as a copy, because a later search replaces the contents of _products.
    _product = _products[static_cast<size_t>(row)];
    _partner.reset();
    _lines.clear();
    _partners.clear();
    // Set before the field is cleared. In the product step the clear would count as an empty
    // search and wipe _products, which stepBack() needs to show the same hits again.
    _step = Step::Partner;
    _search->clear();
    // On failure the step still moves on with an empty partner list; the message explains why, and
    // the user can step back and pick again.
    try {
        _partners = _service.returns().listPartnersWhoTradedProduct(_setup.side, _product->id);
    } catch (const std::exception& e) {
        SnackBar::show(this, UserErrorText::printable(e), SnackBar::Kind::Error);
    }
    refresh();
}

// Moves from the partner to the quantity step. The row counts within the filtered list, and the
// same guards apply as in pickProduct().
void ProductPartnerReturnDialog::pickPartner(int row) {
    if (_step != Step::Partner || !_product || row < 0 || row >= static_cast<int>(_shownPartners.size()) ||
        _shownPartners[static_cast<size_t>(row)].id.trimmed().isEmpty()) {
        return;
    }
    _partner = _shownPartners[static_cast<size_t>(row)];
    // With the step already changed, clearing the field triggers no refill; the rows are built
    // once, by refresh(), after the lines have been loaded.
    _step = Step::Quantities;
    _search->clear();
    _lines.clear();
    try {
        _lines =
            _service.returns().listReturnableLinesForProductPartner(_setup.side, _partner->id, _product->id);
    } catch (const std::exception& e) {
        SnackBar::show(this, UserErrorText::printable(e), SnackBar::Kind::Error);
    }
    refresh();
}

// Undoes one step. Leaving the quantities keeps _partners, so that list comes back without another
// query, but the typed quantities are gone.
void ProductPartnerReturnDialog::stepBack() {
    switch (_step) {
    case Step::Quantities:
        _step = Step::Partner;
        _lines.clear();
        break;
    case Step::Partner:
        // Cleared while still on the partners, so the product hits stay.
        _search->clear();
        _step = Step::Product;
        _partner.reset();
        _partners.clear();
        break;
    case Step::Product:
        // Going back from the first step closes the dialog unsaved, so there is nothing left to
        // refresh.
        reject();
        return;
    }
    refresh();
}

// A row that does not exist is ignored; quantity() answers an empty text for it.
void ProductPartnerReturnDialog::setQuantity(int row, const QString& text) {
    if (row >= 0 && row < _quantities.size()) {
        _quantities[row]->setText(text);
    }
}

QString ProductPartnerReturnDialog::quantity(int row) const {
    return row >= 0 && row < _quantities.size() ? _quantities[row]->text() : QString();
}

// Sets the flag and the chip, since checking a chip from code does not reach the click handler.
void ProductPartnerReturnDialog::setRefundOnAccount(bool onAccount) {
    _refundOnAccount = onAccount;
    _refund->button(onAccount ? 1 : 0)->setChecked(true);
}

// Takes a reason only when it equals one of the labels in the current language; other text leaves
// both reason and chips unchanged.
void ProductPartnerReturnDialog::setReason(const QString& reason) {
    const int at = wizardReasonLabels().indexOf(reason);
    if (at >= 0) {
        _reason = reason;
        _reasons->button(at)->setChecked(true);
    }
}

// Saves the typed quantities and closes the dialog. On a refusal or an error it stays open with
// the fields untouched, so the user can correct them and try again.
bool ProductPartnerReturnDialog::submit() {
    if (_step != Step::Quantities || !_product || !_partner) {
        return false;
    }
    QStringList texts;
    for (const QLineEdit* field : _quantities) {
        texts << field->text();
    }
    const Form::Plan plan = Form::plan(_product->id, _lines, texts);
    // A refusal is a text meant for the user, and nothing has been sent to the service yet.
    if (!plan.refusal.isEmpty()) {
        SnackBar::show(this, plan.refusal, SnackBar::Kind::Error, 4000);
        return false;
    }
    // The three buttons stay off during the save and come back only if it fails; after success the
    // dialog closes.
    _submit->setEnabled(false);
    _back->setEnabled(false);
    _close->setEnabled(false);
    try {
        // The groups go over in a single call, so one error covers the whole save and no loop here
        // could stop halfway.
        const std::vector<QString> ids = _service.returns().createReturnGroups(
            _setup.side, _partner->id, plan.groups, _refundOnAccount ? RefundKind::Credit : RefundKind::Cash,
            _reason.trimmed());
        _savedIds.clear();
        for (const QString& id : ids) {
            _savedIds << id;
        }
    } catch (const std::exception& e) {
        _submit->setEnabled(true);
        _back->setEnabled(true);
        _close->setEnabled(true);
        SnackBar::show(this, UserErrorText::printable(e), SnackBar::Kind::Error);
        return false;
    }
    // Comes after the ids are stored, because the callback in open() treats an accepted dialog
    // without ids as nothing saved.
    accept();
    return true;
}

// Blank codes and scans during the quantity step are dropped. Scanning the code already in the
// field starts no new search, as the text does not change.
void ProductPartnerReturnDialog::onHardwareScan(const QString& code) {
    const QString text = code.trimmed();
    if (text.isEmpty() || _step == Step::Quantities) {
        return;
    }
    // The field's change runs the product search or filters the partners.
    _search->setText(text);
}

// Reads the labels back from the row widgets, without the right-to-left marks used for display. A
// row lacking the label gives an empty text, so positions still match the rows.
QStringList ProductPartnerReturnDialog::shownTitles() const {
    QStringList out;
    for (int i = 0; i < _list->count(); ++i) {
        const auto* l = _list->itemWidget(_list->item(i))->findChild<QLabel*>(QStringLiteral("productPartnerRowTitle"));
        out << (l ? l->text().remove(BidiText::kRightToLeftMark) : QString());
    }
    return out;
}

// Hidden subtitles are read too: a partner without a phone gives an empty entry, and the list
// stays as long as that of shownTitles().
QStringList ProductPartnerReturnDialog::shownSubtitles() const {
    QStringList out;
    for (int i = 0; i < _list->count(); ++i) {
        const auto* l =
            _list->itemWidget(_list->item(i))->findChild<QLabel*>(QStringLiteral("productPartnerRowSubtitle"));
        out << (l ? l->text().remove(BidiText::kRightToLeftMark) : QString());
    }
    return out;
}

// Goes by the visible page, because the label holds a text even while rows are shown.
QString ProductPartnerReturnDialog::emptyText() const {
    return _stack->currentWidget() == _empty ? _empty->text() : QString();
}
