/*
 * Lists stored invoices in a dialog with a search field, and offers to view, edit or void each
 * one. reload() reads the rows through the load hook into _rows; rebuild() then filters them by
 * the search text into _shown and makes one widget for each. Row actions carry only an invoice id,
 * which they look up in _shown again before calling their hook. Viewing and voiding hand the hook
 * a callback that reloads the list, while editing closes the dialog first. A load failure is kept
 * as a property of the message label and takes precedence over the list.
 */
#include "invoicing/ui/invoice_archive_dialog.h"
#include "ui_kit/layout_items.h"

#include "foundation/local_timestamp.h"
#include "invoicing/invoice_archive_rules.h"
#include "invoicing/ui/invoice_menu_entries.h"
#include "invoicing/ui/invoice_row_tap.h"
#include "l10n/app_localizations.h"
#include "printing/invoice_display_number.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/row_actions.h"
#include "ui_kit/ui_style_tokens.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// These indexes follow the order in which the constructor adds the pages to the stack: the scroll
// area first, then the message.
constexpr int kListPage = 0;
constexpr int kMessagePage = 1;
} // namespace

// Loads the rows before returning, so the dialog is already filled when it is first shown. The
// side chooses the title, the search hint and, later, the name used for an invoice without a
// partner.
InvoiceArchiveDialog::InvoiceArchiveDialog(QWidget* parent, DocumentSide side, EditorMoneyFormat money,
                                           Hooks hooks)
    : QDialog(parent), _side(side), _money(std::move(money)), _hooks(std::move(hooks)) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("invoiceArchiveDialog"));
    const QString title =
        side == DocumentSide::Sale ? L::txSaleInvoiceArchive() : L::txPurchaseInvoiceArchive();
    setWindowTitle(title);
    UiStyleTokens::rtlArabicShell(this);
    // Has to exist before the first reload, because rebuilding the rows and wrapping their actions
    // both go through it.
    _rowActions = new RowActions(this);
    const QColor accent = AppTheme::instance().seedColor();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 16, 20, 14);
    root->setSpacing(10);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("books"), accent, 22));
    auto* heading = new QLabel(title, this);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    head->addWidget(icon);
    head->addWidget(heading, 1);
    root->addLayout(head);
    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("invoiceArchiveSearch"));
    _search->setPlaceholderText(side == DocumentSide::Sale ? L::txSaleInvoiceArchiveSearchHint()
                                                           : L::txPurchaseInvoiceArchiveSearchHint());
    _search->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    _search->setClearButtonEnabled(true);
    _search->addAction(KitIcons::icon(QStringLiteral("search"), colors.textMuted, 18),
                       QLineEdit::LeadingPosition);
    // Typing filters the rows already in memory; only reload() calls the load hook.
    connect(_search, &QLineEdit::textChanged, this, [this] { rebuild(); });
    root->addWidget(_search);
    _stack = new QStackedWidget(this);
    auto* scroll = new QScrollArea(_stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _listHost = new QWidget(scroll);
    _listLayout = new QVBoxLayout(_listHost);
    _listLayout->setContentsMargins(0, 0, 0, 0);
    _listLayout->setSpacing(6);
    scroll->setWidget(_listHost);
    _message = new QLabel(_stack);
    _message->setObjectName(QStringLiteral("invoiceArchiveMessage"));
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    _message->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textMuted)));
    _stack->addWidget(scroll);
    _stack->addWidget(_message);
    root->addWidget(_stack, 1);
    auto* buttons = new QHBoxLayout;
    _refresh = new QPushButton(L::txArchiveRefresh(), this);
    _refresh->setObjectName(QStringLiteral("invoiceArchiveRefresh"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in the search field
    // could then press one of them.
    _refresh->setAutoDefault(false);
    UiStyleTokens::applyOutlinedButtonStyle(_refresh);
    auto* close = new QPushButton(L::close(), this);
    close->setObjectName(QStringLiteral("invoiceArchiveClose"));
    close->setAutoDefault(false);
    UiStyleTokens::applyOutlinedButtonStyle(close);
    buttons->addStretch(1);
    buttons->addWidget(_refresh);
    buttons->addWidget(close);
    root->addLayout(buttons);
    connect(_refresh, &QPushButton::clicked, this, &InvoiceArchiveDialog::reload);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    DialogFit::fit(this, QSize(580, 600));
    // Comes last, since it writes to the refresh button, the message and the stack created above.
    reload();
}

// Runs the load hook synchronously. Without a hook the list is empty. If it throws, the assignment
// never happens, so _rows keeps its old content.
void InvoiceArchiveDialog::reload() {
    _refresh->setEnabled(false);
    QString failure;
    try {
        _rows = _hooks.load ? _hooks.load() : std::vector<InvoiceListRow>();
    } catch (const std::exception& e) {
        // The rows read last stay; the failure is said in place of the list.
        failure = UserErrorText::of(e);
    }
    _refresh->setEnabled(true);
    // Set before the rebuild, which reads it to choose the page. After a successful load the
    // string is empty and clears an earlier failure.
    _message->setProperty("failure", failure);
    rebuild();
}

QString InvoiceArchiveDialog::failureText() const { return _message->property("failure").toString(); }

// Goes through the field, so its textChanged signal filters the rows just as typing does. Setting
// the text it already has changes nothing.
void InvoiceArchiveDialog::setSearchText(const QString& text) { _search->setText(text); }

QStringList InvoiceArchiveDialog::shownIds() const {
    QStringList ids;
    for (const InvoiceListRow& row : _shown) {
        ids << row.id;
    }
    return ids;
}

// Searches only the rows that pass the current filter, and returns null for others. The pointer
// leads into _shown and is valid until the next rebuild replaces that vector, so callers copy the
// row before running a hook.
const InvoiceListRow* InvoiceArchiveDialog::rowById(const QString& id) const {
    for (const InvoiceListRow& row : _shown) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

// Rebuilding goes through the same object that wraps the row actions; call this rather than
// rebuildRows().
void InvoiceArchiveDialog::rebuild() { _rowActions->rebuild([this] { rebuildRows(); }); }

// After a failed load the old rows are still filtered and built, but stay hidden behind the
// failure text. shownIds() therefore reports them in that state too.
void InvoiceArchiveDialog::rebuildRows() {
    LayoutItems::clear(_listLayout);
    _shown = InvoiceArchiveRules::filter(_rows, _search->text());
    for (const InvoiceListRow& row : _shown) {
        _listLayout->addWidget(makeRow(row));
    }
    // Pushes a short list to the top instead of spreading its rows over the height.
    _listLayout->addStretch(1);
    const QString failure = failureText();
    if (!failure.isEmpty()) {
        _message->setText(failure);
        _stack->setCurrentIndex(kMessagePage);
    } else if (_shown.empty()) {
        _message->setText(L::txSaleInvoiceArchiveEmpty());
        _stack->setCurrentIndex(kMessagePage);
    } else {
        _stack->setCurrentIndex(kListPage);
    }
}

// Builds one card, owned by _listHost. The handlers capture the id by value, because row refers to
// an element of _shown that does not survive the next rebuild.
QWidget* InvoiceArchiveDialog::makeRow(const InvoiceListRow& row) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QColor accent = AppTheme::instance().seedColor();
    auto* frame = new QFrame(_listHost);
    frame->setObjectName(QStringLiteral("invoiceArchiveRow"));
    frame->setProperty("invoiceId", row.id);
    frame->setStyleSheet(QStringLiteral("QFrame#invoiceArchiveRow { background: %1; border: 1px solid %2;"
                                        " border-radius: 10px; }")
                             .arg(AppDesign::css(colors.surfaceMuted), AppDesign::css(colors.lineSoft)));
    // Each of the row's controls runs its action once its click is over: the
    // action rebuilds the rows.
    InvoiceRowTap::attach(frame, _rowActions->from(frame, [this, id = row.id] { viewRow(id); }));
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(10, 8, 10, 8);
    auto* icon = new QLabel(frame);
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("receipt"), accent, 22));
    h->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // A missing name and one made only of spaces both show the walk-in label for the dialog's
    // side.
    const QString partner = row.partnerName && !row.partnerName->trimmed().isEmpty()
                                ? *row.partnerName
                                : (_side == DocumentSide::Sale ? L::walkInCustomer() : L::walkInSupplier());
    const QString number =
        InvoiceDisplayNumber::format(row.invoiceNumber ? QVariant(*row.invoiceNumber) : QVariant());
    auto* title = new QLabel(QStringLiteral("#") + number + QStringLiteral(" · ") + partner, frame);
    title->setStyleSheet(QStringLiteral("font-weight: 700; background: transparent; border: none;"));
    // A partner name is free text; as plain text, something like "<b>" in it appears as typed
    // instead of being read as markup.
    title->setTextFormat(Qt::PlainText);
    auto* subtitle = new QLabel(_money.format(row.total) + QStringLiteral(" · ") +
                                    BidiText::leftToRight(InvoiceArchiveRules::cardSubtitle(
                                        row.invoiceDate, LocalTimestamp::currentDateTime())) +
                                    QStringLiteral(" · ") + L::invoicePaymentMethodLabel(row.paymentKind),
                                frame);
    subtitle->setWordWrap(true);
    // Room for two lines at most: with a line spacing of 16 that is 34 pixels.
    subtitle->setMaximumHeight(subtitle->fontMetrics().lineSpacing() * 2 + 2);
    subtitle->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                                .arg(AppDesign::css(colors.textMuted)));
    // Partner names and money carry their own direction: the row keeps the
    // screen's side whatever the text.
    const Qt::Alignment edge = Qt::AlignVCenter | BidiText::startEdge(layoutDirection());
    title->setAlignment(edge);
    subtitle->setAlignment(edge);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    h->addLayout(texts, 1);
    const QString id = row.id;
    // The edit button and its menu entry appear only when the owner supplied the hook, and the
    // void entry follows the same rule.
    if (_hooks.openToEdit) {
        auto* edit = new QToolButton(frame);
        edit->setObjectName(QStringLiteral("invoiceArchiveEdit"));
        edit->setIcon(KitIcons::icon(QStringLiteral("edit"), accent, 20));
        edit->setToolTip(L::txRecentSaleOpenEditor());
        edit->setAutoRaise(true);
        connect(edit, &QToolButton::clicked, this, _rowActions->from(edit, [this, id] { openRowToEdit(id); }));
        h->addWidget(edit);
    }
    auto* more = new QToolButton(frame);
    more->setObjectName(QStringLiteral("invoiceArchiveMenu"));
    more->setIcon(KitIcons::icon(QStringLiteral("more_vert"), colors.textSecondary, 20));
    more->setToolTip(L::txDeleteInvoiceTooltip());
    more->setAutoRaise(true);
    // A press opens the menu at once, and the button has no action of its own. The style below
    // removes the small arrow Qt would draw on it.
    more->setPopupMode(QToolButton::InstantPopup);
        more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    // setMenu does not take ownership, so the button is made the parent and the menu goes away
    // with its row.
    auto* menu = new QMenu(more);
    menu->addAction(KitIcons::icon(QStringLiteral("visibility"), accent, 18), L::viewAction(), this,
                    _rowActions->from(frame, [this, id] { viewRow(id); }));
    if (_hooks.openToEdit) {
        menu->addAction(KitIcons::icon(QStringLiteral("edit"), accent, 18), L::txRecentSaleOpenEditor(), this,
                        _rowActions->from(frame, [this, id] { openRowToEdit(id); }));
    }
    if (_hooks.voidInvoice) {
        InvoiceMenuEntries::addDanger(menu, QStringLiteral("delete_outline"), L::txDeleteInvoiceTooltip(),
                                      _rowActions->from(frame, [this, id] { voidRow(id); }));
    }
    more->setMenu(menu);
    h->addWidget(more);
    return frame;
}

void InvoiceArchiveDialog::viewRow(const QString& id) {
    const InvoiceListRow* found = rowById(id);
    if (!found || !_hooks.view) {
        return;
    }
    // A copy, because a reload during the hook would replace _shown and leave found dangling.
    const InvoiceListRow row = *found;
    // The hook may call back after the dialog has been closed and deleted; the guarded pointer
    // turns that call into nothing.
    QPointer<InvoiceArchiveDialog> self(this);
    _hooks.view(this, row, [self] {
        if (self) {
            self->reload();
        }
    });
}

void InvoiceArchiveDialog::openRowToEdit(const QString& id) {
    const InvoiceListRow* found = rowById(id);
    if (!found || !_hooks.openToEdit) {
        return;
    }
    const InvoiceListRow row = *found;
    // Row and hook are both copied before accept(), so the last call no longer depends on the
    // dialog, which may be destroyed once closed. The editor opens only after the dialog has been
    // accepted.
    const auto open = _hooks.openToEdit;
    accept();
    open(row);
}

// Also refuses a row whose id is blank, which the other two actions do not check. The hook gets a
// copy of the row and a guarded callback, as in viewRow, and the list changes only when that
// callback reloads it.
void InvoiceArchiveDialog::voidRow(const QString& id) {
    const InvoiceListRow* found = rowById(id);
    if (!found || !_hooks.voidInvoice || found->id.trimmed().isEmpty()) {
        return;
    }
    const InvoiceListRow row = *found;
    QPointer<InvoiceArchiveDialog> self(this);
    _hooks.voidInvoice(this, row, [self] {
        if (self) {
            self->reload();
        }
    });
}
