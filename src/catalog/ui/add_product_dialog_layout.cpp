// The product editor's arrangements: below 900 px of window width one
// scrolling column with the actions under it, wider three cards (identity,
// classification, prices) beside the image panel over an action bar. The
// fields are kept; each arrangement builds only its frame, and a resize of
// the window the editor opens over arranges it again when it crosses the
// line.
#include "catalog/ui/add_product_dialog.h"

#include "catalog/ui/product_editor_icons.h"
#include "catalog/ui/product_editor_style.h"
#include "catalog/ui/product_editor_widgets.h"
#include "catalog/ui/product_expiry_strip.h"
#include "catalog/ui/product_units_summary.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/select_all_numeric_text_field.h"
#include "ui_kit/ui_style_tokens.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using L = AppLocalizations;
using W = ProductEditorWidgets;

namespace {
// Places the dialog's lasting field blocks into a frame that can be thrown away, and sizes the
// dialog to the window it opens over. _arrange rescues the blocks from the old frame, deletes it,
// picks the form by window size, builds the new frame and then refreshes contents, picture and
// size, in that order. The event filter repeats this when a resize calls for the other form, and
// otherwise just adjusts the limits. _compact records which form is up, and both the builders'
// helpers and the size rules rely on it.
void setProductDescriptionLines(QPlainTextEdit* edit, int lines) {
    // The 22 pixels are added once, whatever the number of lines. With a line spacing of 16, three
    // lines give 16 * 3 + 22 = 70 and two lines give 54.
    const int h = edit->fontMetrics().lineSpacing() * lines + 22;
    edit->setFixedHeight(h);
}

// The scroll area takes ownership of the content. The content follows the width of the view, so
// there is no sideways scrolling, and the object name is what _applySizeLimits searches for to
// measure the form.
QScrollArea* productEditorScroll(QWidget* content) {
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("editorScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content->setObjectName(QStringLiteral("editorFormContent"));
    scroll->setWidget(content);
    return scroll;
}
} // namespace

// Measures the top-level window that holds the parent, not the parent widget itself, which may be
// just one pane of it. Without a parent the free area of the primary screen is used, and without a
// screen a fixed 1280 by 800.
QSizeF AddProductDialog::_windowSize() const {
    if (parentWidget()) {
        return QSizeF(parentWidget()->window()->size());
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        return QSizeF(screen->availableSize());
    }
    return QSizeF(1280, 800);
}

void AddProductDialog::_arrange() {
    const QList<QWidget*> kept = {_nameBlock,    _barcodeBlock, _descriptionBlock, _expiryStrip, _categoryBlock,
                                  _unitsSummary, _subUnitsHost, _saleBlock,        _costBlock,   _qtyBlock,
                                  _warehouseBlock, _serviceSwitch, _frozenSwitch};
    // Must come before the delete: the blocks are children of the old frame's widgets, and Qt
    // would destroy them along with it. A new lasting field has to be added to this list for the
    // same reason.
    for (QWidget* w : kept) {
        w->setParent(this);
    }
    delete _arrangement;
    _arrangement = nullptr;
    // Both widgets belonged to the deleted frame. They are cleared so that _refreshImage can't
    // touch them before a builder sets new ones.
    _imagePreview = nullptr;
    _imageRemoveButton = nullptr;
    // These icons belong to the line edits, which outlive the frame, so deleting the frame doesn't
    // remove them. Left in place, they would show in the compact form and gain one more copy with
    // each return to the desktop form.
    for (QAction* a : _desktopIcons) {
        delete a;
    }
    _desktopIcons.clear();

    // Set before anything is built, since the style sheet, captions, icons, preview and size
    // limits below depend on it.
    _compact = LayoutBreakpoints::isCompactLayout(_windowSize());
    setStyleSheet(ProductEditorStyle::dialogSheet(_compact));
    setProductDescriptionLines(_description, _compact ? 3 : 2);
    _descriptionCaption->setText(_compact ? L::productEditorDescriptionCompact() : L::productEditorDescription());
    // The Arabic label of the compact form keeps to the start of the line
    // in English too.
    _descriptionCaption->setWordWrap(false);
    // Qt mirrors AlignLeft and AlignRight in a right-to-left layout unless AlignAbsolute is given.
    // The side is already chosen by direction here, so a second mirroring would put a
    // right-to-left caption on the left.
    _descriptionCaption->setAlignment((layoutDirection() == Qt::LeftToRight ? Qt::AlignLeft : Qt::AlignRight) |
                                      Qt::AlignAbsolute | Qt::AlignVCenter);
    if (!_compact) {
        // Desktop fields carry a leading icon; the barcode's own buttons
        // stand in its place.
        const QColor iconColor =
            ModuleScreenChrome::mix(ModuleScreenChrome::seed(), AppTheme::instance().colors().tintBase, 0.25);
        const QList<std::pair<QLineEdit*, QString>> icons = {{_name, QStringLiteral("label")},
                                                             {_sale, QStringLiteral("price")},
                                                             {_cost, QStringLiteral("price")},
                                                             {_qty, QStringLiteral("inventory")}};
        for (const auto& [field, icon] : icons) {
            _desktopIcons << field->addAction(ProductEditorIcons::icon(icon, iconColor, 18), QLineEdit::LeadingPosition);
        }
    }

    _arrangement = _compact ? _buildCompact() : _buildDesktop();
    // The builders return a frame without a parent; adding it to the dialog's layout gives it one,
    // and with it an owner.
    layout()->addWidget(_arrangement);
    _arrangement->show();
    // setParent hides a widget, so each block needs showing again. _refresh follows the loop, so
    // whatever visibility it decides has the last word.
    for (QWidget* w : kept) {
        w->show();
    }
    // From here on the event filter may react to resizes; before the first arrangement there is no
    // frame to measure.
    _arranged = true;
    _refresh();
    _refreshImage();
    _applySizeLimits();
}

// Built anew for each arrangement, so _title and _subtitle are pointed at the new labels each time
// and the old ones go with their frame. The caller has to add the returned block to a layout,
// which takes over its ownership.
QWidget* AddProductDialog::_buildTitleBlock() {
    auto* block = new QWidget();
    block->setObjectName(QStringLiteral("editorTitleBlock"));
    auto* h = new QHBoxLayout(block);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto* badge = new QLabel(block);
    badge->setObjectName(QStringLiteral("editorBadge"));
    badge->setFixedSize(44, 44);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(ProductEditorIcons::pixmap(_editing ? QStringLiteral("edit") : QStringLiteral("add"),
                                                ModuleScreenChrome::seed(), 24, devicePixelRatioF()));
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;")
                             .arg(ModuleScreenChrome::mix(ModuleScreenChrome::seed(),
                                                          AppTheme::instance().colors().tintBase, 0.86)
                                      .name()));
    h->addWidget(badge, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    _title = new QLabel(_editing ? L::invEditProductFullTitle() : L::productEditorAddTitle(), block);
    _title->setObjectName(QStringLiteral("editorTitle"));
    _subtitle = new QLabel(_editing ? L::productEditorEditSubtitle() : L::productEditorAddSubtitle(), block);
    _subtitle->setObjectName(QStringLiteral("editorSubtitle"));
    _subtitle->setWordWrap(true);
    texts->addWidget(_title);
    texts->addWidget(_subtitle);
    h->addLayout(texts, 1);
    return block;
}

// Returns the card for the caller to place and hands out its layout through content. The layout
// already holds the heading, so widgets added by the caller line up below it and become children
// of the card.
QFrame* AddProductDialog::_card(const QString& title, const QString& icon, const QColor& color,
                                QVBoxLayout** content) {
    auto* card = new QFrame();
    card->setObjectName(QStringLiteral("editorCard"));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(16, 12, 16, 16);
    v->setSpacing(10);
    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    auto* iconLabel = new QLabel(card);
    iconLabel->setPixmap(ProductEditorIcons::pixmap(icon, color, 20, devicePixelRatioF()));
    head->addWidget(iconLabel);
    auto* titleLabel = new QLabel(title, card);
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    titleLabel->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 700; font-size: 14px;").arg(AppDesign::css(color)));
    head->addWidget(titleLabel, 1);
    v->addLayout(head);
    *content = v;
    return card;
}

QWidget* AddProductDialog::_buildCompact() {
    auto* root = new QWidget();
    root->setObjectName(QStringLiteral("productEditorCompact"));
    auto* v = new QVBoxLayout(root);
    v->setContentsMargins(12, 14, 12, 12);
    v->setSpacing(10);
    v->addWidget(_buildTitleBlock());

    auto* content = new QWidget();
    auto* f = new QVBoxLayout(content);
    f->setContentsMargins(8, 2, 8, 2);
    f->setSpacing(12);
    f->addWidget(_nameBlock);
    f->addWidget(_barcodeBlock);
    f->addWidget(_descriptionBlock);
    f->addWidget(_expiryStrip);
    auto* pair = new QHBoxLayout();
    pair->setSpacing(10);
    // Equal stretch splits the row in halves, and the top alignment keeps the captions level when
    // one block is taller than the other.
    pair->addWidget(_categoryBlock, 1, Qt::AlignTop);
    pair->addWidget(_unitsSummary, 1, Qt::AlignTop);
    f->addLayout(pair);
    f->addWidget(_subUnitsHost);
    f->addWidget(_buildCompactImageBox());
    f->addWidget(_saleBlock);
    f->addWidget(_costBlock);
    f->addWidget(_qtyBlock);
    f->addWidget(_warehouseBlock);
    auto* switches = new QFrame();
    switches->setObjectName(QStringLiteral("switchBox"));
    auto* sv = new QVBoxLayout(switches);
    sv->setContentsMargins(12, 10, 12, 10);
    sv->setSpacing(8);
    sv->addWidget(_serviceSwitch);
    sv->addWidget(_frozenSwitch);
    f->addWidget(switches);
    // Takes up spare height at the end, so the fields stay together at the top when the view is
    // taller than the form.
    f->addStretch(1);
    v->addWidget(productEditorScroll(content), 1);

    auto* divider = new QFrame();
    divider->setObjectName(QStringLiteral("editorDivider"));
    divider->setFixedHeight(1);
    v->addWidget(divider);

    auto* actions = new QHBoxLayout();
    actions->setSpacing(10);
    _cancelButton = W::textButton(QStringLiteral("editorCancel"), L::cancel(), root);
    UiStyleTokens::applyOutlinedButtonStyle(_cancelButton);
    _submitButton = W::textButton(QStringLiteral("editorSubmit"),
                                  _editing ? L::productEditorSubmitEdit() : L::productEditorSubmitAdd(), root);
    _submitButton->setIcon(
        ProductEditorIcons::icon(QStringLiteral("check"), AppTheme::instance().colors().onAccent, 18));
    UiStyleTokens::applyPrimaryButtonStyle(_submitButton);
    // Stretch 1 to 2 makes the submit button about twice as wide: 300 free pixels become 100 and
    // 200, as long as the minimum widths allow it.
    actions->addWidget(_cancelButton, 1);
    actions->addWidget(_submitButton, 2);
    v->addLayout(actions);
    connect(_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(_submitButton, &QPushButton::clicked, this, [this] { submit(); });
    // The button is new but the submission state is not. A resize that rebuilds the form after
    // submitting must not offer an enabled button again.
    _submitButton->setEnabled(!_submitted);
    return root;
}

QWidget* AddProductDialog::_buildDesktop() {
    auto* root = new QWidget();
    root->setObjectName(QStringLiteral("productEditorDesktop"));
    auto* v = new QVBoxLayout(root);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* titleWrap = new QWidget(root);
    auto* tw = new QVBoxLayout(titleWrap);
    tw->setContentsMargins(20, 18, 20, 12);
    tw->addWidget(_buildTitleBlock());
    v->addWidget(titleWrap);

    auto* body = new QHBoxLayout();
    body->setContentsMargins(20, 0, 20, 16);
    body->setSpacing(14);

    auto* content = new QWidget();
    auto* cards = new QVBoxLayout(content);
    cards->setContentsMargins(0, 0, 4, 0);
    cards->setSpacing(12);

    const AppStyleColors& colors = AppTheme::instance().colors();
    // Each _card call points c at the layout of the card just made, so the lines up to the next
    // call fill that card. Moving a line across a _card call moves its field to another card.
    QVBoxLayout* c = nullptr;
    cards->addWidget(_card(L::productEditorCardIdentity(), QStringLiteral("label"), colors.editorIdentityAccent, &c));
    auto* identityRow = new QHBoxLayout();
    identityRow->setSpacing(12);
    // The name gets 6 parts and the barcode 5, so 550 free pixels split into 300 and 250 when no
    // minimum width interferes.
    identityRow->addWidget(_nameBlock, 6, Qt::AlignTop);
    identityRow->addWidget(_barcodeBlock, 5, Qt::AlignTop);
    c->addLayout(identityRow);
    c->addWidget(_descriptionBlock);

    cards->addWidget(_card(L::productEditorCardClassification(), QStringLiteral("category"),
                           colors.editorClassificationAccent, &c));
    auto* classRow = new QHBoxLayout();
    classRow->setSpacing(12);
    classRow->addWidget(_categoryBlock, 1, Qt::AlignTop);
    classRow->addWidget(_unitsSummary, 1, Qt::AlignTop);
    c->addLayout(classRow);
    c->addWidget(_subUnitsHost);
    c->addWidget(_expiryStrip);

    cards->addWidget(_card(L::productEditorCardPrices(), QStringLiteral("price"), colors.editorPricesAccent, &c));
    auto* priceRow = new QHBoxLayout();
    priceRow->setSpacing(12);
    priceRow->addWidget(_saleBlock, 1, Qt::AlignTop);
    priceRow->addWidget(_costBlock, 1, Qt::AlignTop);
    priceRow->addWidget(_qtyBlock, 1, Qt::AlignTop);
    c->addLayout(priceRow);
    c->addWidget(_warehouseBlock);
    cards->addStretch(1);

    body->addWidget(productEditorScroll(content), 1);
    // Stands outside the scroll area, so the picture and the switches stay in view while the cards
    // scroll.
    body->addWidget(_buildDesktopImagePanel());
    v->addLayout(body, 1);

    auto* bar = new QFrame(root);
    bar->setObjectName(QStringLiteral("actionBar"));
    auto* actions = new QHBoxLayout(bar);
    actions->setContentsMargins(20, 12, 20, 12);
    _cancelButton = W::textButton(QStringLiteral("editorCancel"), L::cancel(), bar);
    UiStyleTokens::applyOutlinedButtonStyle(_cancelButton);
    _submitButton = W::textButton(QStringLiteral("editorSubmit"),
                                  _editing ? L::productEditorSubmitEdit() : L::productEditorSubmitAdd(), bar);
    _submitButton->setIcon(
        ProductEditorIcons::icon(QStringLiteral("check"), AppTheme::instance().colors().onAccent, 18));
    UiStyleTokens::applyPrimaryButtonStyle(_submitButton);
    actions->addWidget(_cancelButton);
    actions->addStretch(1);
    actions->addWidget(_submitButton);
    v->addWidget(bar);
    connect(_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(_submitButton, &QPushButton::clicked, this, [this] { submit(); });
    // Carries the submission state over to the new button, as in the compact form.
    _submitButton->setEnabled(!_submitted);
    return root;
}

// Sets the maximum before resizing, since a resize is cut to the limits then in force. The desktop
// branch reads _arrangement, so an arrangement must exist by then.
void AddProductDialog::_applySizeLimits() {
    const QSizeF win = _windowSize();
    int maxW = 0;
    int maxH = 0;
    if (_compact) {
        // The compact form fills its whole allowance: a 600 by 800 window gives 584 by 736. The
        // lower bounds of 200 and 240 win over the window, so in a very small one the dialog can
        // be larger than the space offered.
        maxW = std::max(200, int(win.width()) - 16);
        maxH = std::max(240, int(std::floor(win.height() * 0.92)));
        setMaximumSize(maxW, maxH);
        resize(maxW, maxH);
        return;
    }
    // Width stops at 860 on wide windows: at 1280 by 800 the limits are min(860, 1264) = 860 and
    // floor(704) = 704.
    maxW = std::min(860, std::max(200, int(win.width()) - 16));
    maxH = std::max(240, int(std::floor(win.height() * 0.88)));
    setMaximumSize(maxW, maxH);
    // As high as the form needs, within the limit.
    int needed = 0;
    // The scroll area's own hint doesn't grow with a long form, so the height of the content
    // inside it is asked for directly. Without a scroll area, needed stays 0 and the frame's hint
    // decides.
    if (auto* scroll = _arrangement->findChild<QScrollArea*>(QStringLiteral("editorScroll"))) {
        if (scroll->widget()) {
            needed = scroll->widget()->sizeHint().height();
        }
    }
    const int chrome = _arrangement->sizeHint().height();
    // The floor of 360 is applied first and the window limit last. With maxH 704, a sum of 340
    // becomes 360 and a sum of 800 becomes 704; with maxH 240 the result is 240, below the floor.
    resize(maxW, std::min(maxH, std::max(needed + chrome, 360)));
}

bool AddProductDialog::eventFilter(QObject* watched, QEvent* event) {
    // The window the editor opens over decides its arrangement and size.
    if (event->type() == QEvent::Resize && parentWidget() && watched == parentWidget()->window() && _arranged &&
        !_closed) {
        // _compact still describes the frame that is up, so a difference means the line was
        // crossed and the frame must be rebuilt. Otherwise the cheaper size update is enough, and
        // the frame with its scroll position stays.
        if (LayoutBreakpoints::isCompactLayout(_windowSize()) != _compact) {
            _arrange();
        } else {
            _applySizeLimits();
        }
    }
    // The resize is observed, not consumed: it goes on to the base class, so the watched window
    // still handles it.
    return QDialog::eventFilter(watched, event);
}

// Fits the dialog again to the window's size at the moment of showing, after the base class has
// done its own part.
void AddProductDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    _applySizeLimits();
}
