/*
 * Lets the user pick a backup from a list handed in by the caller, or look for one through the
 * browse callback. Both ways end in choose, which stores the path and accepts the dialog; Cancel
 * rejects it and leaves chosenPath empty. The callback may answer late, so its reply is taken only
 * while the dialog still exists and is on screen.
 */
#include "backup/ui/google_drive_backup_pick_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/bidi_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

GoogleDriveBackupPickDialog::GoogleDriveBackupPickDialog(const QList<GoogleDriveBackupFile>& files,
                                                         Browse browse,
                                                         QWidget* parent)
    : QDialog(parent), _browse(std::move(browse)) {
    const AppThemeData theme = AppTheme::instance().themeData();
    setObjectName(QStringLiteral("googleDrivePickDialog"));
    setWindowTitle(L::secRestoreGoogleDrivePickTitle());
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(10);
    auto* title = new QLabel(L::secRestoreGoogleDrivePickTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: 800;"));
    layout->addWidget(title);

    // Without files no list is created and list() returns null, so callers have to check it.
    // Browsing stays possible.
    if (files.isEmpty()) {
        auto* empty = new QLabel(L::secRestoreGoogleDriveEmpty(), this);
        empty->setObjectName(QStringLiteral("googleDriveEmpty"));
        empty->setWordWrap(true);
        empty->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::rgba(theme.mutedText())));
        layout->addWidget(empty);
    } else {
        _list = new QListWidget(this);
        _list->setObjectName(QStringLiteral("googleDriveFiles"));
        _list->setFixedHeight(kListHeight);
        _list->setTextElideMode(Qt::ElideRight);
        _list->setIconSize(QSize(22, 22));
        _list->setStyleSheet(QStringLiteral("QListWidget::item { padding: 8px; border-bottom: 1px solid %1; }")
                                 .arg(AppDesign::rgba(theme.scheme.outlineVariant)));
        const QIcon icon = KitIcons::icon(QStringLiteral("drive"), theme.colors.backupDriveAccent, 22);
        for (const GoogleDriveBackupFile& file : files) {
            const QString when = BidiText::date(file.modified, QStringLiteral("yyyy-MM-dd HH:mm"));
            // Giving the item its list as parent adds it to the list, which then owns it.
            auto* item = new QListWidgetItem(icon, file.name + QStringLiteral("\n") + when, _list);
            // The text shows just name and date, so the path travels with the item for the click
            // handler to read.
            item->setData(Qt::UserRole, file.path);
            item->setToolTip(file.path);
        }
        connect(_list, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { choose(item->data(Qt::UserRole).toString()); });
        layout->addWidget(_list);
    }

    auto* buttons = new QHBoxLayout();
    auto* cancel = new QPushButton(L::cancel(), this);
    cancel->setObjectName(QStringLiteral("googleDrivePickCancel"));
    cancel->setProperty("variant", "text");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* browseButton = new QPushButton(L::secRestoreGoogleDriveBrowse(), this);
    browseButton->setObjectName(QStringLiteral("googleDrivePickBrowse"));
    browseButton->setProperty("variant", "filled");
    connect(browseButton, &QPushButton::clicked, this, [this] {
        if (!_browse) {
            return;
        }
        // The pointer turns null once the dialog is deleted, and the visibility check covers one
        // that was closed but not yet deleted. A late answer is then dropped and cannot replace a
        // choice already made.
        QPointer<GoogleDriveBackupPickDialog> self(this);
        _browse([self](const QString& path) {
            if (self && self->isVisible()) {
                self->choose(path);
            }
        });
    });
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(browseButton);
    layout->addLayout(buttons);
    UiStyleTokens::rtlArabicShell(this);
}

// Common end of a list click and of browsing. An empty path is ignored and the dialog stays open;
// any other is stored before accept(), so that chosenPath() is filled when the end of the dialog
// is handled.
void GoogleDriveBackupPickDialog::choose(const QString& path) {
    if (path.isEmpty()) {
        return;
    }
    _chosen = path;
    accept();
}
