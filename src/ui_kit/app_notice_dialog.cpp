/*
 * Builds two small message dialogs, a notice with an optional action and the refusal for a missing
 * permission, and opens them through WindowModal. Both read AppTheme while they are being built,
 * so the icon and the body text of an open dialog keep the colours of that moment. The button
 * looks are not set here: the variant property selects them from the application's style sheet.
 * Labels and buttons are children of their dialog and are destroyed with it.
 */
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/window_modal.h"

#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "l10n/app_localizations.h"
#include "ui_kit/kit_icons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {

QLabel* iconBadge(const QString& icon, const QColor& color, int size, bool circle, QWidget* parent) {
    auto* label = new QLabel(parent);
    // The parent's pixel ratio is passed on so the icon can be drawn for that screen's density;
    // the parent therefore must not be null.
    label->setPixmap(KitIcons::pixmap(icon, color, size, parent->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
    if (circle) {
        // The badge is 20 larger than the icon, 10 on each side, and its radius is half its side:
        // an icon of 28 gives a 48 by 48 label with radius 24, a full circle.
        label->setFixedSize(size + 20, size + 20);
        label->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                                 .arg(AppDesign::rgba(AppDesign::withOpacity(color, 0.12)))
                                 .arg((size + 20) / 2));
    }
    return label;
}

QLabel* centredText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // QLabel would otherwise detect markup in the text and render it; as plain text a message
    // containing "<b>" appears exactly as written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

AppNoticeDialog::AppNoticeDialog(QWidget* parent, bool isError, const QString& message, const QString& actionLabel,
                                 std::function<void()> onAction)
    : QDialog(parent) {
    const AppThemeData theme = AppTheme::instance().themeData();
    const QColor color = isError ? theme.scheme.error : theme.scheme.primary;
    _title = isError ? L::noticeTitleError() : L::noticeTitleInfo();
    setWindowTitle(_title);
    // The style sheet below selects the dialog by this name, so the two must change together. The
    // selector also keeps the rounding off the child widgets.
    setObjectName(QStringLiteral("appNoticeDialog"));
    setStyleSheet(QStringLiteral("QDialog#appNoticeDialog { border-radius: 14px; }"));
    setMinimumWidth(340);
    setMaximumWidth(480);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 18);
    layout->setSpacing(12);
    layout->addWidget(iconBadge(isError ? QStringLiteral("error") : QStringLiteral("info"), color, 28, true, this), 0,
                      Qt::AlignHCenter);
    auto* title = centredText(_title, this);
    title->setObjectName(QStringLiteral("noticeTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: 800;"));
    layout->addWidget(title);
    auto* body = centredText(message, this);
    body->setObjectName(QStringLiteral("noticeMessage"));
    body->setStyleSheet(QStringLiteral("font-size: 12pt; color: %1;").arg(AppDesign::rgba(theme.mutedText())));
    layout->addWidget(body);

    auto* actions = new QHBoxLayout();
    actions->addStretch();
    // Both a label and a callable are required. If either is empty no button is made, and
    // actionButton() returns null.
    if (!actionLabel.isEmpty() && onAction) {
        _actionButton = new QPushButton(actionLabel, this);
        _actionButton->setProperty("variant", "text");
        actions->addWidget(_actionButton);
        // The callable is captured by value and the timer is tied to qApp, not to the dialog: a
        // timer with the dialog as its context would be dropped if the dialog were destroyed
        // before it fired.
        connect(_actionButton, &QPushButton::clicked, this, [this, onAction]() {
            accept();
            // The action runs after the dialog has gone, and the caller of
            // the dialog does not wait for it.
            QTimer::singleShot(0, qApp, onAction);
        });
    }
    _closeButton = new QPushButton(L::close(), this);
    _closeButton->setProperty("variant", "filled");
    // Enter presses Close, unless the keyboard focus is on the action button.
    _closeButton->setDefault(true);
    // Closing ends with the Rejected result and the action button with Accepted, so a listener on
    // the dialog can tell the two apart.
    connect(_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(_closeButton);
    // Together with the stretch added first, this one centres the buttons, whether there is one or
    // two.
    actions->addStretch();
    layout->addLayout(actions);
    UiStyleTokens::rtlArabicShell(this);
}

// Returns the dialog built but not shown; openNoPermissionNotice() opens it. It is a plain
// QDialog, so the title and button accessors of AppNoticeDialog are not available on it.
QDialog* AppNoticeDialog::createNoPermissionDialog(QWidget* parent) {
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("noPermissionDialog"));
    dialog->setWindowTitle(L::noPermissionTitle());
    dialog->setMinimumWidth(340);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 24, 24, 18);
    layout->setSpacing(12);
    layout->addWidget(iconBadge(QStringLiteral("lock"), theme.scheme.error, 36, false, dialog), 0, Qt::AlignHCenter);
    auto* title = centredText(L::noPermissionTitle(), dialog);
    title->setObjectName(QStringLiteral("noticeTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 15pt; font-weight: 800;"));
    layout->addWidget(title);
    auto* body = centredText(L::usersNoPermission(), dialog);
    body->setObjectName(QStringLiteral("noticeMessage"));
    body->setStyleSheet(
        QStringLiteral("font-weight: 600; color: %1;").arg(AppDesign::rgba(theme.mutedText())));
    layout->addWidget(body);
    auto* close = new QPushButton(L::close(), dialog);
    close->setProperty("variant", "filled");
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    UiStyleTokens::rtlArabicShell(dialog);
    return dialog;
}

QDialog* openAppNotice(QWidget* parent, bool isError, const QString& message, const QString& actionLabel,
                       std::function<void()> onAction) {
    // The callable is moved into the constructor's parameter; from there the click handler keeps
    // its own copy.
    return WindowModal::open(new AppNoticeDialog(parent, isError, message, actionLabel, std::move(onAction)));
}

QDialog* openNoPermissionNotice(QWidget* parent) {
    return WindowModal::open(AppNoticeDialog::createNoPermissionDialog(parent));
}
