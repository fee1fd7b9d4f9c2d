/*
 * Builds a page frame for embedded use: a fixed-height coloured header with title, action widgets
 * and close button, above a body that fills the remaining space. The constructor assembles
 * everything and takes the given actions and body into its own widget tree, so Qt deletes them
 * with the frame. A press on the close button only runs the caller's callback; the frame neither
 * hides nor deletes itself.
 */
#include "inventory/ui/inventory_embedded_chrome.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/language_followed_text.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

// Read from the theme at each call, while the header keeps the colour it was built with in its
// style text.
QColor InventoryEmbeddedChrome::moduleColor() { return AppTheme::instance().seedDark(); }

InventoryEmbeddedChrome::InventoryEmbeddedChrome(const QString& title, std::function<void()> onClose, QWidget* body,
                                                 QList<QWidget*> actions, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("inventoryEmbeddedChrome"));
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("inventoryChromeHeader"));
    header->setFixedHeight(kHeaderHeight);
    // The object name selector keeps the background on the header itself; a bare rule would pass
    // down to the title and buttons.
    header->setStyleSheet(QStringLiteral("#inventoryChromeHeader { background: %1; }")
                              .arg(AppDesign::css(moduleColor())));
    auto* shadow = new QGraphicsDropShadowEffect(header);
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 1);
    shadow->setColor(AppTheme::instance().colors().inventoryHeaderShadow);
    header->setGraphicsEffect(shadow);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 0, 8, 0);
    row->setSpacing(6);
    _title = new QLabel(title, header);
    _title->setObjectName(QStringLiteral("inventoryChromeTitle"));
    _title->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: 800;")
                              .arg(AppDesign::css(c.onAccent)));
    // With its width hint ignored, a long title is cut off instead of widening the page or pushing
    // the buttons out.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Markup in a title, such as "<b>", is shown as typed.
    _title->setTextFormat(Qt::PlainText);
    row->addWidget(_title, 1);
    for (QWidget* action : actions) {
        // Each action must be non-null, unlike the body below; their order in the list is their
        // order in the header.
        action->setParent(header);
        row->addWidget(action);
    }
    _close = new QToolButton(header);
    _close->setObjectName(QStringLiteral("inventoryChromeClose"));
    _close->setAutoRaise(true);
    _close->setIcon(KitIcons::icon(QStringLiteral("close"), c.onAccent, 22));
    _close->setIconSize(QSize(22, 22));
    LanguageFollowedText::onChange(_close, [close = _close] { close->setToolTip(L::vibrantPickerCloseTooltip()); });
    // Sets the text for the current language; the callback above renews it after a change.
    _close->setToolTip(L::vibrantPickerCloseTooltip());
    row->addWidget(_close);
    connect(_close, &QToolButton::clicked, this, [onClose = std::move(onClose)] {
        // Calling an empty std::function would throw, so without a callback the press does
        // nothing.
        if (onClose) {
            onClose();
        }
    });
    root->addWidget(header);

    auto* page = new QFrame(this);
    page->setObjectName(QStringLiteral("inventoryChromeBody"));
    page->setStyleSheet(QStringLiteral("#inventoryChromeBody { background: %1; }")
                            .arg(AppDesign::css(c.surfaceSubtle)));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    // A null body leaves an empty coloured page.
    if (body) {
        body->setParent(page);
        pageLayout->addWidget(body);
    }
    root->addWidget(page, 1);
}
