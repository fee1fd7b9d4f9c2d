/*
 * Lists the recent invoices of one side in a modal dialog and hands the clicked one to a callback.
 * open() checks the right, loads the rows once and builds the dialog, so searching works on the
 * loaded rows with no further call to the service. Typed, cleared and scanned text all meet in the
 * search field, whose change signal runs refill(). That method rebuilds _shown and the list items
 * in the same order, and pick() depends on this to turn a list row into an invoice. The footer's
 * product button sets a flag and accepts, and its follow-up runs from the callback given at
 * opening.
 */
#include "returns/ui/return_invoice_picker_dialog.h"

#include "core/core_messages.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_localizations.h"
#include "returns/return_invoice_pick_filter.h"
#include "returns/ui/returns_dialog_chrome.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/dialog_fit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;
using Filter = ReturnInvoicePickFilter;

// The parameters are moved into the members first, so the body has to read _setup and never setup.
// refill() touches the clear button, both pages and the stack, which is why its first call waits
// until all of them exist.
ReturnInvoicePickerDialog::ReturnInvoicePickerDialog(Setup setup, std::vector<InvoiceListRow> rows, QWidget* parent)
    : QDialog(parent), _setup(std::move(setup)), _rows(std::move(rows)) {
    setObjectName(QStringLiteral("returnInvoicePickerDialog"));
    setModal(true);
    setLayoutDirection(Qt::RightToLeft);
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(18, 14, 18, 12);
    v->setSpacing(10);
    v->addWidget(ReturnsDialogChrome::titleBar(
        this, _setup.side == DocumentSide::Sale ? L::rpTitleSale() : L::rpTitlePurchase(),
        [this] { reject(); }));
    auto* searchRow = new QHBoxLayout;
    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("returnInvoicePickerSearch"));
    // Leading follows the layout direction, so under the right-to-left layout set above the text
    // starts at the right edge.
    _search->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    _search->setPlaceholderText(_setup.side == DocumentSide::Sale ? L::rpSearchSale()
                                                                  : L::rpSearchPurchase());
    _search->setMinimumHeight(40);
    _clear = new QToolButton(this);
    _clear->setObjectName(QStringLiteral("returnInvoicePickerClear"));
    _clear->setIcon(KitIcons::icon(QStringLiteral("close"), c.textMuted, 18));
    _clear->setToolTip(L::rpClear());
    _clear->setAutoRaise(true);
    // Emptying the field is enough: the textChanged connection below then refills the list and
    // hides this button again.
    connect(_clear, &QToolButton::clicked, _search, &QLineEdit::clear);
    // textChanged also fires for text set from code, unlike textEdited, and onHardwareScan()
    // relies on that.
    connect(_search, &QLineEdit::textChanged, this, &ReturnInvoicePickerDialog::refill);
    searchRow->addWidget(ReturnsDialogChrome::scanIconButton(this, _search, [this] { refill(); }));
    searchRow->addWidget(_search, 1);
    searchRow->addWidget(_clear);
    v->addLayout(searchRow);

    _stack = new QStackedWidget(this);
    _list = new QListWidget(_stack);
    _list->setObjectName(QStringLiteral("returnInvoicePickerList"));
    _list->setFrameShape(QFrame::NoFrame);
    // Rows behave like buttons here. Without selection itemClicked still arrives, and no row stays
    // highlighted after a click.
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setStyleSheet(QStringLiteral("QListWidget::item{border-bottom:1px solid %1;}").arg(AppDesign::css(c.lineSoft)));
    connect(_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { pick(_list->row(item)); });
    _empty = new QLabel(_stack);
    _empty->setObjectName(QStringLiteral("returnInvoicePickerEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(c.textSecondary)));
    _stack->addWidget(_list);
    _stack->addWidget(_empty);
    v->addWidget(_stack, 1);

    auto* footer = new QHBoxLayout;
    auto* productPartner =
        new QPushButton(KitIcons::icon(QStringLiteral("sell"), c.onAccent, 18),
                        BidiText::paragraphs(_setup.side == DocumentSide::Sale ? L::rpProductThenCustomer()
                                                                               : L::rpProductThenSupplier(),
                                             Qt::RightToLeft),
                        this);
    productPartner->setObjectName(QStringLiteral("returnInvoicePickerProductPartner"));
    UiStyleTokens::applyPrimaryButtonStyle(productPartner);
    // An empty callback hides the button, so a caller without a product-then-partner flow does not
    // offer it.
    productPartner->setVisible(static_cast<bool>(_setup.onProductPartner));
    connect(productPartner, &QPushButton::clicked, this, &ReturnInvoicePickerDialog::productThenPartner);
    auto* close = new QPushButton(L::rpClose(), this);
    close->setObjectName(QStringLiteral("returnInvoicePickerClose"));
    UiStyleTokens::applyOutlinedButtonStyle(close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(productPartner);
    footer->addStretch(1);
    footer->addWidget(close);
    v->addLayout(footer);

    ReturnsDialogChrome::wrapHardwareBarcode(this, _search, true, [this](const QString& code) { onHardwareScan(code); });
    DialogFit::fit(this, QSize(560, 480));
    // No text change has happened yet, so the first fill is called by hand. It also hides the
    // clear button and chooses between the list and the empty page.
    refill();
    _search->setFocus();
}

void ReturnInvoicePickerDialog::open(AccountingService& service, QWidget* context, Setup setup) {
    // The pointer turns null if the context is deleted while the service is being asked, so both
    // the normal path and the catch block test it before using the widget.
    QPointer<QWidget> where(context);
    try {
        if (!service.context().permissions().canCreateReturns()) {
            SnackBar::show(context, CoreMessages::noRightCreateReturns(), SnackBar::Kind::Error, 4000);
            return;
        }
        // The limit also bounds the search: an invoice outside these 50 rows cannot be found by
        // typing its number.
        std::vector<InvoiceListRow> rows = setup.side == DocumentSide::Sale
                                               ? service.invoicing().listRecentSalesInvoices(kLatest)
                                               : service.invoicing().listRecentPurchaseInvoices(kLatest);
        if (!where) {
            return;
        }
        if (rows.empty()) {
            SnackBar::show(where,
                           setup.side == DocumentSide::Sale ? L::rpNothingSale() : L::rpNothingPurchase(),
                           SnackBar::Kind::Info, 4000);
            return;
        }
        // Copied before setup is moved into the picker on the next line, as a moved-from function
        // must not be relied on.
        const auto then = setup.onProductPartner;
        auto* picker = new ReturnInvoicePickerDialog(std::move(setup), std::move(rows), context);
        // "منتج ثم عميل" runs once the picker has closed; nothing when the
        // context went first.
        WindowModal::open(picker, [picker, then](int) {
            // The flag decides rather than the dialog result, because onPick may close the picker
            // too and must not start the product flow.
            if (picker->productPartnerChosen() && then) {
                then();
            }
        });
    } catch (const std::exception& e) {
        if (where) {
            SnackBar::show(where, UserErrorText::printable(e), SnackBar::Kind::Error);
        }
    }
}

void ReturnInvoicePickerDialog::refill() {
    const AppStyleColors& c = AppTheme::instance().colors();
    const QString query = _search->text();
    _clear->setVisible(!query.trimmed().isEmpty());
    // _shown is replaced as a whole on each change of the text, so row numbers and references from
    // before a refill no longer hold.
    _shown = Filter::filter(_rows, query);
    _list->clear();
    for (const InvoiceListRow& r : _shown) {
        auto* w = new QWidget(_list);
        auto* tv = new QVBoxLayout(w);
        tv->setContentsMargins(8, 6, 8, 6);
        tv->setSpacing(2);
        auto* title = new QLabel(L::rpInvoiceTitle(Filter::displayNumber(r)), w);
        title->setObjectName(QStringLiteral("returnInvoicePickerRowTitle"));
        title->setStyleSheet(QStringLiteral("font-weight:700;color:%1;").arg(AppDesign::css(c.textStrong)));
        // A name made only of spaces counts as missing and gets the cash customer or cash supplier
        // caption.
        const QString partner = r.partnerName.value_or(QString()).trimmed();
        // Without a money formatter the total is written with two decimals, so 12.5 becomes 12.50.
        const QString total = _setup.money ? _setup.money(r.total) : QString::number(r.total, 'f', 2);
        auto* subtitle = new QLabel(
            BidiText::paragraphs(
                L::rpRowSubtitle(BidiText::name(partner.isEmpty() ? (_setup.side == DocumentSide::Sale
                                                                         ? L::rpCashCustomer()
                                                                         : L::rpCashSupplier())
                                                                  : partner),
                                 BidiText::amountUnit(total)),
                Qt::RightToLeft),
            w);
        subtitle->setObjectName(QStringLiteral("returnInvoicePickerRowSubtitle"));
        subtitle->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(c.textSecondary)));
        tv->addWidget(title);
        tv->addWidget(subtitle);
        // Creating the item with the list as parent appends it, which keeps item i in step with
        // _shown[i].
        auto* item = new QListWidgetItem(_list);
        item->setData(Qt::UserRole, r.id);
        // The list does not take a row's height from its item widget; without this hint the two
        // labels could be cut off.
        item->setSizeHint(w->sizeHint());
        _list->setItemWidget(item, w);
    }
    // Blank text with no rows means there are no invoices at all, while other text means that
    // nothing matched it.
    _empty->setText(query.trimmed().isEmpty() ? L::rpNoInvoices() : L::rpNoMatch());
    // The cast gives both branches a common type, since a label and a list pointer do not convert
    // to each other.
    _stack->setCurrentWidget(_shown.empty() ? static_cast<QWidget*>(_empty) : _list);
}

QStringList ReturnInvoicePickerDialog::shownIds() const {
    QStringList out;
    for (const InvoiceListRow& r : _shown) {
        out << r.id;
    }
    return out;
}

QStringList ReturnInvoicePickerDialog::shownTitles() const {
    QStringList out;
    for (int i = 0; i < _list->count(); ++i) {
        // The label is found by the object name given in refill(). Both places must change
        // together, or the lookup returns null.
        out << _list->itemWidget(_list->item(i))->findChild<QLabel*>(QStringLiteral("returnInvoicePickerRowTitle"))->text();
    }
    return out;
}

QStringList ReturnInvoicePickerDialog::shownSubtitles() const {
    QStringList out;
    for (int i = 0; i < _list->count(); ++i) {
        out << _list->itemWidget(_list->item(i))
                   ->findChild<QLabel*>(QStringLiteral("returnInvoicePickerRowSubtitle"))
                   ->text();
        out.last() = BidiText::plain(out.last());
    }
    return out;
}

QString ReturnInvoicePickerDialog::emptyText() const {
    // The label keeps a text even while the list is showing, so the visible page is tested first.
    return _stack->currentWidget() == _empty ? _empty->text() : QString();
}

void ReturnInvoicePickerDialog::pick(int row) {
    // With three rows shown, 0 to 2 are valid. A row of -1, which the list returns for an item it
    // does not hold, is ignored.
    if (row < 0 || row >= static_cast<int>(_shown.size()) || !_setup.onPick) {
        return;
    }
    // A copy, because the callback may change the search or close the picker, and a reference into
    // _shown could then dangle.
    const InvoiceListRow chosen = _shown[static_cast<size_t>(row)];
    _setup.onPick(*this, chosen);
}

void ReturnInvoicePickerDialog::productThenPartner() {
    // Set before accept(), since the closing callback reads it to tell this choice from other ways
    // of closing.
    _productPartner = true;
    accept();
}

// A scan replaces the whole search text and does not append to it. Scanning the same code twice
// emits no second change, but the list is already filtered by it.
void ReturnInvoicePickerDialog::onHardwareScan(const QString& code) {
    const QString text = code.trimmed();
    if (!text.isEmpty()) {
        _search->setText(text);
    }
}
