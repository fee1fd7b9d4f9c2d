/*
 * Lays out a header, a given body and an optional footer in one scrolling column, and wires the
 * buttons. What is shown is decided once, in the constructor, from the options: a later change of
 * session or width does not add or remove a button. Sign-out goes straight to the manager, while
 * both close buttons call the host's onClose, so the frame never closes the dialog itself.
 */
#include "cloud/ui/cloud_auth_dialog_frame.h"

#include "cloud/subscriber_session_manager.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/page_scroll.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// The button has no text, so the tip also serves as its accessible name for screen readers. The
// parent's layout direction is handed to the icon, so it has to be set on the parent or inherited
// before this call.
QPushButton* iconButton(QWidget* parent, const char* name, const QString& icon, const QColor& colour,
                        const QString& tip) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(KitIcons::icon(icon, colour, 22, parent->layoutDirection()));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(36, 36);
    return b;
}
} // namespace

CloudAuthDialogFrame::CloudAuthDialogFrame(SubscriberSessionManager& manager, Options options, QWidget* body,
                                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("cloudAuthDialogFrame"));
    const AppThemeData theme = AppTheme::instance().themeData();
    QScrollArea* scroll = PageScroll::fill(this);
    auto* column = new QWidget(scroll);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(8);
    // The scroll area takes ownership of the column here. The header, body and footer are children
    // of the column and so scroll together.
    scroll->setWidget(column);

    auto* header = new QFrame(column);
    header->setObjectName(QStringLiteral("cloudAuthDialogHeader"));
    // The rule is tied to the header's object name because QLabel derives from QFrame: a plain
    // "QFrame" selector would also give the badge and the title this background and radius.
    header->setStyleSheet(QStringLiteral("QFrame#cloudAuthDialogHeader { background: %1; border-radius: 14px; }")
                              .arg(AppDesign::css(theme.scheme.surfaceContainerLow)));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 8, 8, 8);
    auto* badge = new QLabel(header);
    badge->setObjectName(QStringLiteral("cloudAuthDialogBadge"));
    // Drawn for the widget's pixel ratio so that the badge stays sharp on a scaled display.
    badge->setPixmap(KitIcons::pixmap(QStringLiteral("shield"), theme.scheme.primary, 28, devicePixelRatioF()));
    row->addWidget(badge);
    auto* title = new QLabel(L::cloudAuthDialogTitle(), header);
    title->setObjectName(QStringLiteral("cloudAuthDialogTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    // The title takes the spare width, which pushes the buttons to the far end of the row.
    row->addWidget(title, 1);
    // Both conditions are needed, and management is off by default. Otherwise _signOut stays null,
    // so users of signOutButton() have to check for it.
    if (options.session && options.allowSubscriberManagement) {
        _signOut = iconButton(header, "cloudAuthDialogSignOut", QStringLiteral("logout"), theme.colors.errorStrong,
                              L::voucherLogout());
        // The manager is the connection's context object, so the connection ends if the manager is
        // destroyed first.
        connect(_signOut, &QPushButton::clicked, &manager, [&manager]() { manager.logout(); });
        row->addWidget(_signOut);
    }
    _headerClose = iconButton(header, "cloudAuthDialogHeaderClose", QStringLiteral("close"), theme.mutedText(), L::close());
    row->addWidget(_headerClose);
    col->addWidget(header);

    // From here the column owns the body, and the caller must not delete it separately.
    body->setParent(column);
    col->addWidget(body);
    // In the wide layout this block is skipped and _closeText stays null, leaving the header's
    // icon as the frame's close button.
    if (!options.wideLayout) {
        auto* foot = new QHBoxLayout;
        foot->addStretch(1);
        _closeText = new QPushButton(L::close(), column);
        _closeText->setObjectName(QStringLiteral("cloudAuthDialogCloseText"));
        _closeText->setFlat(true);
        _closeText->setCursor(Qt::PointingHandCursor);
        foot->addWidget(_closeText);
        col->addSpacing(8);
        col->addLayout(foot);
    }
    // Spare height collects under the content, so a short form stays at the top.
    col->addStretch(1);

    // A copy of the callback alone: the buttons outlive the constructor's options parameter, so
    // the lambdas must not refer to it.
    const auto onClose = options.onClose;
    for (QPushButton* b : {_headerClose, _closeText}) {
        // _closeText is null in the wide layout.
        if (b) {
            connect(b, &QPushButton::clicked, this, [onClose]() {
                if (onClose) onClose();
            });
        }
    }
}
