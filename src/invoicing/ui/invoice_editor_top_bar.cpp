/*
 * Builds the title band once and then adjusts it in place through its setters. The back arrow and
 * title stay in both layouts, while setCompact() swaps a plain spacer for the group of date,
 * drafts and "more" buttons. Clicks leave as signals, and a "more" choice carries the menu value
 * stored on its action. setMenuEntries() refills that menu from the toolbar model, and
 * setDraftsIndicator() then keeps the drafts badge, tooltip and first menu entry in step.
 */
#include "invoicing/ui/invoice_editor_top_bar.h"

#include "invoicing/ui/invoice_editor_styles.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/kit_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

using L = AppLocalizations;
using ToolbarModel = InvoiceEditorToolbarModel;

// The back arrow follows the bar's own direction, which is the screen's.
InvoiceEditorTopBar::InvoiceEditorTopBar(DocumentSide side, bool /*rightToLeft*/, const QString& title,
                                         QWidget* parent)
    : QFrame(parent) {
    const QColor bg =
        side == DocumentSide::Sale ? AppTheme::instance().seedDark() : AppTheme::instance().seedDarker();
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QString onBar = AppDesign::css(colors.onAccent);
    InvoiceEditorStyles::paintBand(this, QStringLiteral("invoiceEditorTopBar"),
                                   QStringLiteral("background:%1;").arg(AppDesign::css(bg)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    _back = new QToolButton(this);
    _back->setObjectName(QStringLiteral("invoiceEditorBack"));
    DialogTitleBand::makeBack(_back, colors.onAccent);
    _back->setToolTip(L::txSaveInvoiceBack());
    _back->setAutoRaise(true);
    _back->setStyleSheet(QStringLiteral("QToolButton{color:%1;font-size:20px;padding:2px 10px;}").arg(onBar));
    // Clicking the button leaves the keyboard focus where it was, for example in a field being
    // typed in.
    _back->setFocusPolicy(Qt::NoFocus);
    _title = new QLabel(title, this);
    _title->setObjectName(QStringLiteral("invoiceEditorTitle"));
    _title->setAlignment(Qt::AlignCenter);
    _title->setStyleSheet(QStringLiteral("color:%1;font-weight:700;font-size:20px;").arg(onBar));
    // Stands at the far end from the back arrow, so the centred title is not pushed far off the
    // middle of the bar.
    _spacer = new QWidget(this);
    _spacer->setFixedWidth(44);
    // The compact layout's date, open-drafts and "more" buttons.
    _compactActions = new QWidget(this);
    _compactActions->setObjectName(QStringLiteral("editorCompactActions"));
    auto* actions = new QHBoxLayout(_compactActions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(2);
    // makeCompactButton() parents each button to _compactActions, so that widget has to exist by
    // now.
    _compactDate = makeCompactButton(QStringLiteral("editorCompactDate"), QStringLiteral("calendar"));
    _compactDrafts = makeCompactButton(QStringLiteral("editorCompactDrafts"), QStringLiteral("receipt"));
    _compactDraftsBadge = new QLabel(_compactDrafts);
    _compactDraftsBadge->setObjectName(QStringLiteral("editorCompactDraftsBadge"));
    _compactDraftsBadge->setAlignment(Qt::AlignCenter);
    _compactDraftsBadge->setStyleSheet(QStringLiteral("background:%1;color:%2;font-size:10px;font-weight:700;"
                                                      "border-radius:8px;")
                                           .arg(AppDesign::css(colors.actionChipBadge), onBar));
    // The badge is placed by hand over the button, outside any layout. Left 22 plus width 16 ends
    // at 38, the button's full width, and the 8 pixel radius is half its size, which makes it
    // round.
    _compactDraftsBadge->setGeometry(22, 2, 16, 16);
    _moreButton = makeCompactButton(QStringLiteral("editorMoreMenu"), QStringLiteral("more_vert"));
    _moreButton->setToolTip(L::txEditorMoreMenu());
    _moreMenu = new QMenu(_moreButton);
    _moreMenu->setObjectName(QStringLiteral("editorMoreMenuEntries"));
    _moreButton->setMenu(_moreMenu);
    // A press opens the menu straight away, so this button needs no clicked connection of its own.
    _moreButton->setPopupMode(QToolButton::InstantPopup);
    actions->addWidget(_compactDate);
    actions->addWidget(_compactDrafts);
    actions->addWidget(_moreButton);
    connect(_compactDate, &QToolButton::clicked, this, [this] { Q_EMIT dateRequested(); });
    connect(_compactDrafts, &QToolButton::clicked, this, [this] { Q_EMIT draftsRequested(); });
    // Connected to the menu and not to single actions, so setMenuEntries() can clear and refill it
    // without connecting again.
    connect(_moreMenu, &QMenu::triggered, this,
            [this](QAction* action) { Q_EMIT menuEntryChosen(action->data().toString()); });
    row->addWidget(_back);
    // The stretch gives the title all the width the other widgets leave.
    row->addWidget(_title, 1);
    // The spacer and the compact buttons are both added and neither is hidden here; setCompact()
    // has to be called to settle on one of them.
    row->addWidget(_spacer);
    row->addWidget(_compactActions);
    connect(_back, &QToolButton::clicked, this, [this] { Q_EMIT backRequested(); });
}

// The radius of 19 is half the fixed size of 38, so the hover tint is a circle. The menu-indicator
// rule drops the small arrow Qt would draw on the button that has a menu.
QToolButton* InvoiceEditorTopBar::makeCompactButton(const QString& name, const QString& icon) {
    auto* b = new QToolButton(_compactActions);
    b->setObjectName(name);
    b->setIcon(KitIcons::icon(icon, AppTheme::instance().colors().onAccent, 22));
    b->setIconSize(QSize(22, 22));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(38, 38);
    b->setStyleSheet(QStringLiteral("QToolButton{border:none;border-radius:19px;}"
                                    "QToolButton:hover{background:%1;}"
                                    "QToolButton::menu-indicator{image:none;width:0;}")
                         .arg(AppDesign::css(AppTheme::instance().colors().onAccent, 0.16)));
    return b;
}

void InvoiceEditorTopBar::setTitle(const QString& title) { _title->setText(title); }

void InvoiceEditorTopBar::setCompact(bool compact) {
    _compactActions->setVisible(compact);
    _spacer->setVisible(!compact);
}

// Setting a style sheet replaces the whole of the old one, so the colour and weight are repeated
// with the size. The wide size, 20, matches the constructor's.
void InvoiceEditorTopBar::setCompactTitle(bool compact) {
    _title->setStyleSheet(QStringLiteral("color:%1;font-weight:700;font-size:%2px;")
                              .arg(AppDesign::css(AppTheme::instance().colors().onAccent))
                              .arg(compact ? 17 : 20));
}

// Until the first call the button is enabled and has no tooltip.
void InvoiceEditorTopBar::setDateEditable(bool editable) {
    _compactDate->setEnabled(editable);
    _compactDate->setToolTip(editable ? L::txEditorCompactDateTooltip() : L::txEditorCompactTodayTooltip());
}

// A badge of 0 hides the number, while the label is still applied to the tooltip and the menu.
void InvoiceEditorTopBar::setDraftsIndicator(int badge, const QString& label) {
    _compactDraftsBadge->setText(QString::number(badge));
    _compactDraftsBadge->setVisible(badge > 0);
    _compactDrafts->setToolTip(label);
    // The menu is empty until setMenuEntries() has run. After that this relies on the model
    // listing the draft entry first; with another entry in front, that one's text would be
    // overwritten.
    if (!_moreMenu->actions().isEmpty()) {
        _moreMenu->actions().constFirst()->setText(label);
    }
}

// Rebuilds the menu from nothing, in the model's order. The inputs are not kept, so a change of
// side, mode or ribbon shows only after another call.
void InvoiceEditorTopBar::setMenuEntries(const InvoiceEditorToolbarModel::Inputs& in, const QString& draftsLabel) {
    _moreMenu->clear();
    // The popup has its own background, so its icons take the body text colour and not the
    // light-on-accent one of the bar's buttons.
    const QColor ink = AppTheme::instance().colors().textBody;
    for (ToolbarModel::MenuEntry e : ToolbarModel::menuEntries(in)) {
        QString icon;
        QString text;
        // Each entry needs a case here; one without would be added with an empty text.
        switch (e) {
        case ToolbarModel::MenuEntry::draft:
            icon = QStringLiteral("receipt");
            text = draftsLabel;
            break;
        case ToolbarModel::MenuEntry::ribbon:
            // An open eye while the ribbon is hidden.
            icon = in.ribbonShown ? QStringLiteral("visibility_off") : QStringLiteral("visibility");
            text = ToolbarModel::ribbonMenuText(in);
            break;
        case ToolbarModel::MenuEntry::archive:
            icon = QStringLiteral("books");
            text = in.side == DocumentSide::Sale ? L::txSaleInvoiceArchive() : L::txPurchaseInvoiceArchive();
            break;
        case ToolbarModel::MenuEntry::quoteMode:
            icon = QStringLiteral("description");
            text = L::txPriceQuoteMode();
            break;
        case ToolbarModel::MenuEntry::edit:
            icon = QStringLiteral("edit");
            text = L::txEditorMenuEditInvoice();
            break;
        case ToolbarModel::MenuEntry::returnPick:
            icon = QStringLiteral("undo");
            text = L::txEditorMenuReturns();
            break;
        case ToolbarModel::MenuEntry::settle:
            icon = QStringLiteral("payments");
            text = in.side == DocumentSide::Sale ? L::txSettleCustomer() : L::txSettleSupplier();
            break;
        case ToolbarModel::MenuEntry::addProduct:
            icon = QStringLiteral("add");
            text = L::txEditorAddProductButton();
            break;
        }
        QAction* a = _moreMenu->addAction(KitIcons::icon(icon, ink, 22), text);
        // This value is what menuEntryChosen() later reports, so the receiver does not depend on
        // the translated text.
        a->setData(ToolbarModel::menuValue(e));
    }
    _moreMenu->setStyleSheet(QStringLiteral("QMenu::item{min-height:40px;padding:4px 18px;}"));
}
