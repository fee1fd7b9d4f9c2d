/*
 * Asks where a backup should go and reports which tile was pressed. The constructor creates the
 * tiles through makeTile, then sizes them in a second pass, because their heights depend on fonts
 * that the styles set. A tile click stores its id in _chosen and accepts the dialog; Cancel only
 * rejects, so an empty _chosen is how the two endings are told apart. ask opens the dialog over
 * its parent and passes the id to a callback. The hover shadow works apart from this, through the
 * event filter that makeTile installs on each tile.
 */
#include "backup/ui/backup_destination_choice_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/kit_icons.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

BackupDestinationChoiceDialog::BackupDestinationChoiceDialog(bool serverAvailable, QWidget* parent) : QDialog(parent) {
    const AppThemeData theme = AppTheme::instance().themeData();
    setObjectName(QStringLiteral("backupDestinationDialog"));
    setWindowTitle(L::backupDestinationTitle());
    // The tiles are buttons with their own layout, whose size hint leaves out
    // their texts: the dialog takes its full width so no title is cut.
    setFixedWidth(kMaxWidth);
    // Any language other than English is laid out from right to left here.
    const bool rtl = !L::isEnglish();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("cloud_upload"), theme.scheme.primary, 34, devicePixelRatioF()));
    // The icon and the title below sit at the reading edge in a right-to-left language and are
    // centred in English.
    icon->setAlignment(rtl ? BidiText::startEdge(Qt::RightToLeft) : Qt::AlignHCenter);
    layout->addWidget(icon);
    auto* title = new QLabel(L::backupDestinationTitle(), this);
    title->setObjectName(QStringLiteral("backupDestinationTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 15pt; font-weight: 800;"));
    title->setAlignment(rtl ? (BidiText::startEdge(Qt::RightToLeft) | Qt::AlignVCenter) : Qt::AlignCenter);
    layout->addWidget(title);

    layout->addWidget(makeTile(QStringLiteral("local"), QStringLiteral("desktop"), theme.scheme.primary,
                               L::backupDestinationLocal(), L::backupDestinationLocalSub(), true));
    layout->addWidget(makeTile(QStringLiteral("gdrive"), QStringLiteral("drive"), theme.colors.backupDriveAccent,
                               L::backupDestinationGoogleDrive(), L::backupDestinationGoogleDriveSub(), true));
    // Without the server the tile stays visible but disabled, and its subtitle gives the sign-in
    // hint in place of the description.
    layout->addWidget(makeTile(QStringLiteral("server"), QStringLiteral("cloud_upload"), theme.colors.backupServerAccent,
                               L::backupDestinationServer(),
                               serverAvailable ? L::backupDestinationServerSub() : L::backupServerNeedsCloudSignIn(),
                               serverAvailable));

    auto* cancel = new QPushButton(L::cancel(), this);
    cancel->setObjectName(QStringLiteral("backupDestinationCancel"));
    cancel->setProperty("variant", "text");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addStretch(1);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    UiStyleTokens::rtlArabicShell(this);

    // A tile is a button with its own layout, whose size hint leaves out its
    // texts: each takes the height its texts need at the dialog's width, in
    // the fonts the styles give them, with two lines of subtitle at most.
    ensurePolished();
    // The side margins are 20 each, so a tile gets 420 - 20 - 20 = 380.
    const int tileWidth = kMaxWidth - layout->contentsMargins().left() - layout->contentsMargins().right();
    // The search also returns the Cancel button, which has no layout of its own and is skipped
    // just below.
    for (auto* tile : findChildren<QPushButton*>()) {
        QLayout* inner = tile->layout();
        if (!inner) {
            continue;
        }
        if (auto* subtitle = tile->findChild<QLabel*>(QStringLiteral("tileSubtitle"))) {
            // The cap has to be set before the measuring below, since it limits the height the
            // tile's layout asks for.
            subtitle->setMaximumHeight(subtitle->fontMetrics().lineSpacing() * 2 + 4);
        }
        // The subtitle wraps, so the height depends on the width; the plain size hint serves only
        // a layout without that dependence.
        const int needed = inner->hasHeightForWidth() ? inner->totalHeightForWidth(tileWidth) : inner->totalSizeHint().height();
        // 64 is the lower limit: a need of 50 gives 64, a need of 80 stays 80.
        tile->setFixedHeight(std::max(64, needed));
    }
    // Measured last, because the tiles' fixed heights are part of this sum.
    setMinimumHeight(layout->hasHeightForWidth() ? layout->totalHeightForWidth(kMaxWidth)
                                                 : layout->totalSizeHint().height());
}

// Builds one tile and returns it without placing it; the constructor adds it to the layout. The id
// goes into the object name, which the style sheet and tile() use, and into the click handler,
// which stores it as the answer.
QPushButton* BackupDestinationChoiceDialog::makeTile(const QString& id, const QString& icon, const QColor& accent,
                                                     const QString& title, const QString& subtitle, bool enabled) {
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* tile = new QPushButton(this);
    tile->setObjectName(QStringLiteral("backupOption_") + id);
    tile->setEnabled(enabled);
    // The selector holds the tile's own object name, such as QPushButton#backupOption_gdrive, so
    // each tile keeps its own accent. An id must therefore be valid inside a style sheet selector.
    tile->setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }"
                                       "QPushButton#%1:hover { background: %4; border: 2px solid %5; }"
                                       "QPushButton#%1:disabled { background: %6; }")
                            .arg(tile->objectName(), AppDesign::rgba(theme.scheme.surfaceContainerLowest),
                                 AppDesign::rgba(AppDesign::withOpacity(accent, 0.30)),
                                 AppDesign::rgba(AppDesign::withOpacity(accent, 0.10)), AppDesign::rgba(accent),
                                 AppDesign::rgba(theme.scheme.surfaceContainerHigh)));
    auto* shadow = new QGraphicsDropShadowEffect(tile);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 2);
    // The shadow starts fully transparent; the effect stays installed and eventFilter changes only
    // its colour.
    shadow->setColor(AppDesign::withOpacity(accent, 0.0));
    // Kept on the button so that eventFilter can read the accent back from whichever tile sent the
    // event.
    tile->setProperty("accent", accent);
    tile->setGraphicsEffect(shadow);
    tile->installEventFilter(this);
    // Asks Qt for the HoverEnter and HoverLeave events that eventFilter waits for.
    tile->setAttribute(Qt::WA_Hover);

    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    // A disabled tile mutes its icon, the icon's background and the arrow together.
    const QColor iconColor = enabled ? accent : theme.mutedText();
    auto* iconLabel = new QLabel(tile);
    iconLabel->setPixmap(KitIcons::pixmap(icon, iconColor, 22, devicePixelRatioF()));
    iconLabel->setFixedSize(40, 40);
    iconLabel->setAlignment(Qt::AlignCenter);
    iconLabel->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;")
                                 .arg(AppDesign::rgba(AppDesign::withOpacity(iconColor, 0.14))));
    row->addWidget(iconLabel);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* t = new QLabel(title, tile);
    t->setObjectName(QStringLiteral("tileTitle"));
    t->setStyleSheet(QStringLiteral("font-weight: 800; background: transparent;"));
    texts->addWidget(t);
    auto* s = new QLabel(subtitle, tile);
    s->setObjectName(QStringLiteral("tileSubtitle"));
    s->setWordWrap(true);
    s->setStyleSheet(QStringLiteral("color: %1; font-size: 9.5pt; background: transparent;")
                         .arg(AppDesign::rgba(enabled ? theme.mutedText() : theme.scheme.error)));
    texts->addWidget(s);
    // The stretch of 1 gives the texts the spare width and keeps the arrow at the far edge.
    row->addLayout(texts, 1);
    auto* arrow = new QLabel(tile);
    arrow->setPixmap(KitIcons::pixmap(QStringLiteral("chevron_forward"), iconColor, 20, devicePixelRatioF(),
                                      L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft));
    row->addWidget(arrow);
    // The labels cover much of the button; letting the mouse through makes a press on them count
    // as a press on the tile. This runs after the last label is added, so that none is missed.
    for (QLabel* child : tile->findChildren<QLabel*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    connect(tile, &QPushButton::clicked, this, [this, id] {
        // Set before accept(), since whoever handles the end of the dialog reads the answer
        // through chosen().
        _chosen = id;
        accept();
    });
    return tile;
}

bool BackupDestinationChoiceDialog::eventFilter(QObject* watched, QEvent* event) {
    // A shadow in the tile's colour while the mouse is over it.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        if (auto* tile = qobject_cast<QPushButton*>(watched)) {
            if (auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(tile->graphicsEffect())) {
                const QColor accent = tile->property("accent").value<QColor>();
                shadow->setColor(AppDesign::withOpacity(accent, event->type() == QEvent::HoverEnter ? 0.35 : 0.0));
            }
        }
    }
    // The event is passed on in every case, so the button still handles its own hovering.
    return QDialog::eventFilter(watched, event);
}

// Looks the tile up by the object name makeTile gave it; an id without a tile gives null.
QPushButton* BackupDestinationChoiceDialog::tile(const QString& id) const {
    return findChild<QPushButton*>(QStringLiteral("backupOption_") + id);
}

BackupDestinationChoiceDialog* BackupDestinationChoiceDialog::ask(QWidget* parent, bool serverAvailable,
                                                                  std::function<void(const QString& option)> chosen) {
    auto* dialog = new BackupDestinationChoiceDialog(serverAvailable, parent);
    // The handler reads the answer from the dialog, which must therefore still exist when it runs.
    // Nothing is reported when no tile was chosen or when the callback is empty.
    WindowModal::ask(dialog, [dialog, chosen = std::move(chosen)] {
        if (const auto option = dialog->chosen(); option && chosen) {
            chosen(*option);
        }
    });
    return dialog;
}
