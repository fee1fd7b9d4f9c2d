/*
 * Lists the invoices it is given, one tappable row each, with a menu holding the actions whose
 * hooks are set. A tap stores the row and accepts the dialog, so the caller reads the choice after
 * the close; the menu actions call their hooks and leave the list open. The stored rows are the
 * source of the view: a void or deletion reported as done erases its row there, and the widgets
 * are rebuilt from what remains. Actions carry an id and look the row up again when they run.
 */
#include "invoicing/ui/invoice_edit_list_dialog.h"
#include "ui_kit/app_design.h"
#include "ui_kit/bidi_text.h"

#include "invoicing/ui/invoice_menu_entries.h"
#include "invoicing/ui/invoice_row_tap.h"
#include "l10n/app_localizations.h"
#include "printing/invoice_display_number.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_items.h"
#include "ui_kit/row_actions.h"
#include "ui_kit/ui_style_tokens.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

InvoiceEditListDialog::InvoiceEditListDialog(QWidget* parent, DocumentSide side,
                                             std::vector<InvoiceListRow> rows, EditorMoneyFormat money,
                                             Hooks hooks)
    : QDialog(parent), _side(side), _money(std::move(money)), _hooks(std::move(hooks)),
      _rows(std::move(rows)) {
    setObjectName(QStringLiteral("invoiceEditListDialog"));
    const QString title =
        side == DocumentSide::Sale ? L::txEditListTitleSale() : L::txEditListTitlePurchase();
    setWindowTitle(title);
    UiStyleTokens::rtlArabicShell(this);
    // Needed before the rebuild() that ends the constructor, which goes through it, as do the
    // controls of each row.
    _rowActions = new RowActions(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 16, 20, 14);
    root->setSpacing(10);
    auto* heading = new QLabel(title, this);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    root->addWidget(heading);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _listHost = new QWidget(scroll);
    _listLayout = new QVBoxLayout(_listHost);
    _listLayout->setContentsMargins(0, 0, 0, 0);
    _listLayout->setSpacing(0);
    scroll->setWidget(_listHost);
    root->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton(L::close(), this);
    close->setObjectName(QStringLiteral("invoiceEditListClose"));
    close->setAutoDefault(false);
    UiStyleTokens::applyOutlinedButtonStyle(close);
    buttons->addStretch(1);
    buttons->addWidget(close);
    root->addLayout(buttons);
    // Closing this way rejects without touching _chosen, so no row is loaded.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    DialogFit::fit(this, QSize(600, 390));
    rebuild();
}

QStringList InvoiceEditListDialog::rowIds() const {
    QStringList ids;
    for (const InvoiceListRow& row : _rows) {
        ids << row.id;
    }
    return ids;
}

// Returns a copy, not a pointer into _rows, so the row handed to a hook stays valid even if the
// list is changed meanwhile.
std::optional<InvoiceListRow> InvoiceEditListDialog::rowById(const QString& id) const {
    for (const InvoiceListRow& row : _rows) {
        if (row.id == id) {
            return row;
        }
    }
    return std::nullopt;
}

// Goes through RowActions instead of calling rebuildRows directly, because the request can come
// from a control inside a row that the rebuild is about to remove.
void InvoiceEditListDialog::rebuild() { _rowActions->rebuild([this] { rebuildRows(); }); }

void InvoiceEditListDialog::rebuildRows() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    // Removes the earlier rows and the closing stretch; otherwise a rebuild would add a second set
    // below them.
    LayoutItems::clear(_listLayout);
    const QColor accent = AppTheme::instance().seedColor();
    for (const InvoiceListRow& row : _rows) {
        auto* frame = new QFrame(_listHost);
        frame->setObjectName(QStringLiteral("invoiceEditListRow"));
        frame->setProperty("invoiceId", row.id);
            frame->setStyleSheet(QStringLiteral("QFrame#invoiceEditListRow { border-bottom: 1px solid %1; }")
                                     .arg(AppDesign::css(colors.lineSoft)));
        // Each of the row's controls runs its action once its click is over.
        InvoiceRowTap::attach(frame, _rowActions->from(frame, [this, id = row.id] { choose(id); }));
        auto* h = new QHBoxLayout(frame);
        h->setContentsMargins(6, 8, 6, 8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        const QString number =
            InvoiceDisplayNumber::format(row.invoiceNumber ? QVariant(*row.invoiceNumber) : QVariant());
        auto* title = new QLabel(L::txEditListRowTitle(number), frame);
        title->setStyleSheet(QStringLiteral("font-weight: 700; border: none;"));
        // A missing name and one of spaces only both fall back to the walk-in label of the side.
        // Any other name is shown as stored, untrimmed.
        const QString partner =
            row.partnerName && !row.partnerName->trimmed().isEmpty()
                ? *row.partnerName
                : (_side == DocumentSide::Sale ? L::walkInCustomer() : L::walkInSupplier());
        auto* subtitle = new QLabel(partner + QStringLiteral(" - ") + _money.format(row.total), frame);
        // Partner names are free text: with automatic detection a name containing <b> could be
        // rendered as markup instead of being shown literally.
        subtitle->setTextFormat(Qt::PlainText);
        subtitle->setStyleSheet(QStringLiteral("color: %1; border: none;")
                                    .arg(AppDesign::css(colors.textMuted)));
        // Partner names and money carry their own direction: the row keeps the
        // screen's side whatever the text.
        const Qt::Alignment edge = Qt::AlignVCenter | BidiText::startEdge(layoutDirection());
        title->setAlignment(edge);
        subtitle->setAlignment(edge);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        h->addLayout(texts, 1);
        // The menu lambdas hold this copy, since `row` refers into _rows, where erasing an entry
        // shifts those after it.
        const QString id = row.id;
        auto* menu = new QMenu(frame);
        if (_hooks.returnFrom) {
            menu->addAction(KitIcons::icon(QStringLiteral("undo"), accent, 18), L::txEditListReturn(), this,
                            _rowActions->from(frame, [this, id] { returnRow(id); }));
        }
        if (_hooks.voidInvoice) {
            menu->addAction(KitIcons::icon(QStringLiteral("close"), accent, 18), L::txEditListVoid(), this,
                            _rowActions->from(frame, [this, id] { voidRow(id); }));
        }
        if (_hooks.deleteInvoice) {
            InvoiceMenuEntries::addDanger(menu, QStringLiteral("delete_outline"), L::txEditListDelete(),
                                          _rowActions->from(frame, [this, id] { deleteRow(id); }));
        }
        // With no hook set the menu has no entries and the row gets no button; the unused menu
        // belongs to the frame and goes with it.
        if (!menu->isEmpty()) {
            auto* more = new QToolButton(frame);
            more->setObjectName(QStringLiteral("invoiceEditListMenu"));
            more->setIcon(KitIcons::icon(QStringLiteral("more_vert"), colors.textSecondary, 20));
            more->setAutoRaise(true);
            // One click opens the menu, as the button has no action of its own.
            more->setPopupMode(QToolButton::InstantPopup);
        more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
            more->setMenu(menu);
            h->addWidget(more);
        }
        _listLayout->addWidget(frame);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading its rows.
    _listLayout->addStretch(1);
}

void InvoiceEditListDialog::choose(const QString& id) {
    if (const auto row = rowById(id)) {
        // Set before accept(), because closing runs the caller's handler, which reads the choice.
        // An id no longer listed leaves the dialog open.
        _chosen = row;
        accept();
    }
}

// Passes no callback, so the row stays listed after a return.
void InvoiceEditListDialog::returnRow(const QString& id) {
    if (const auto row = rowById(id); row && _hooks.returnFrom) {
        _hooks.returnFrom(this, *row);
    }
}

void InvoiceEditListDialog::dropRow(const QString& id) {
    for (auto it = _rows.begin(); it != _rows.end(); ++it) {
        if (it->id == id) {
            _rows.erase(it);
            // Erasing invalidates the iterator, so the loop has to end here; at most one row is
            // removed.
            break;
        }
    }
    rebuild();
}

void InvoiceEditListDialog::voidRow(const QString& id) {
    const auto row = rowById(id);
    if (!row || !_hooks.voidInvoice) {
        return;
    }
    // The callback runs after the user has answered, when this dialog may be gone, so it goes
    // through a guarded pointer. If the void is declined or fails it is not run, and the row
    // stays.
    QPointer<InvoiceEditListDialog> self(this);
    _hooks.voidInvoice(this, *row, [self, id] {
        if (self) {
            self->dropRow(id);
        }
    });
}

void InvoiceEditListDialog::deleteRow(const QString& id) {
    const auto row = rowById(id);
    if (!row || !_hooks.deleteInvoice) {
        return;
    }
    QPointer<InvoiceEditListDialog> self(this);
    // Works as in voidRow: the row leaves the list only once the hook reports the deletion as
    // done.
    _hooks.deleteInvoice(this, *row, [self, id] {
        if (self) {
            self->dropRow(id);
        }
    });
}
