/*
 * Builds the window in which a backup or restore action is picked, and reports the pick without
 * carrying it out. The constructor fills a scrolling body with a status strip and two groups of
 * cards, but leaves the cards outside their grids; relayout() then places them in one or two
 * columns by the width at hand, and does so again when a resize crosses the threshold. A click on
 * a card stores its action and accepts the dialog, and ask() hands that action to the caller after
 * closing.
 */
#include "backup/ui/backup_centre_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/dialog_fit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// Plain text format shows characters such as < in a label or translation as they are, instead of
// reading them as markup.
QLabel* wrapped(const QString& text, QWidget* parent, const QString& style = {}) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (!style.isEmpty()) {
        label->setStyleSheet(style);
    }
    return label;
}

// The pixmap is drawn for the parent's pixel ratio, so it stays sharp on scaled screens. The box
// is 16 pixels larger than the icon: a size of 22 gives a 38 by 38 box with 8 pixels free on each
// side, tinted with the icon's own colour.
QLabel* iconLabel(const QString& icon, const QColor& color, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(KitIcons::pixmap(icon, color, size, parent->devicePixelRatioF()));
    label->setFixedSize(size + 16, size + 16);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;")
                             .arg(AppDesign::rgba(AppDesign::withOpacity(color, 0.14))));
    return label;
}

// makeCard() uses these names as style sheet selectors too, so each must be unique and a valid
// identifier. The switch has no default, which lets a compiler warn when a new action lacks a
// name; the empty result is for a value outside the enum.
QString objectNameOf(BackupCenterAction action) {
    switch (action) {
    case BackupCenterAction::create: return QStringLiteral("backupCardCreate");
    case BackupCenterAction::restoreFile: return QStringLiteral("backupCardRestoreFile");
    case BackupCenterAction::server: return QStringLiteral("backupCardServer");
    case BackupCenterAction::googleBackup: return QStringLiteral("backupCardGoogleBackup");
    case BackupCenterAction::googleRestore: return QStringLiteral("backupCardGoogleRestore");
    }
    return {};
}
} // namespace

// The order of the steps matters: the groups and their cards have to exist before the closing
// relayout() puts them in the grids. Widgets are added to the body's layout in the order in which
// they appear on screen.
BackupCentreDialog::BackupCentreDialog(const std::optional<QString>& lastBackupLabel, bool serverAvailable,
                                       QWidget* parent)
    : QDialog(parent) {
    const AppThemeData theme = AppTheme::instance().themeData();
    setObjectName(QStringLiteral("backupCentreDialog"));
    setWindowTitle(L::backupCenterTitle());
    setMaximumWidth(kMaxWidth);
    DialogFit::fit(this, QSize(kMaxWidth, 640));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 18);
    outer->setSpacing(10);

    auto* header = new QHBoxLayout();
    auto* title = wrapped(L::backupCenterTitle(), this, QStringLiteral("font-size: 17pt; font-weight: 800;"));
    title->setObjectName(QStringLiteral("backupCentreTitle"));
    header->addWidget(iconLabel(QStringLiteral("shield"), theme.scheme.primary, 22, this));
    header->addWidget(title, 1);
    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("backupCentreClose"));
    close->setIcon(KitIcons::icon(QStringLiteral("close"), theme.scheme.onSurface, 20));
    close->setToolTip(L::close());
    close->setFlat(true);
    close->setFixedSize(36, 36);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    outer->addLayout(header);

    // Made without a parent, because the scroll area takes ownership in setWidget() further down.
    auto* body = new QWidget();
    _body = body;
    // The body can change width while the dialog keeps its size, for instance when the vertical
    // scroll bar appears, so its own resize events are watched as well.
    body->installEventFilter(this);
    body->setObjectName(QStringLiteral("backupCentreBody"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(wrapped(L::backupCenterLead(), body,
                              QStringLiteral("color: %1; font-size: 11pt;").arg(AppDesign::rgba(theme.mutedText()))));

    // Status strip: green with the last backup, amber without one.
    const QString label = lastBackupLabel.value_or(QString()).trimmed();
    // This one flag picks the strip's colour, icon and text, so the three cannot disagree.
    _recent = !label.isEmpty();
    auto* strip = new QFrame(body);
    strip->setObjectName(QStringLiteral("backupStatusStrip"));
    const QColor stripColor = _recent ? theme.colors.success : theme.colors.warning;
    // The rule names the strip itself. QLabel is a QFrame too, so a bare QFrame selector would
    // also draw the border and background around the labels inside.
    strip->setStyleSheet(QStringLiteral("QFrame#backupStatusStrip { background: %1; border: 1px solid %2; "
                                        "border-radius: 10px; }")
                             .arg(AppDesign::rgba(AppDesign::withOpacity(stripColor, 0.10)),
                                  AppDesign::rgba(AppDesign::withOpacity(stripColor, 0.45))));
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(12, 10, 12, 10);
    auto* stripIcon = new QLabel(strip);
    stripIcon->setPixmap(KitIcons::pixmap(_recent ? QStringLiteral("check_circle") : QStringLiteral("info"), stripColor,
                                          20, devicePixelRatioF()));
    stripRow->addWidget(stripIcon, 0, Qt::AlignTop);
    // darker(130) divides the brightness of the colour by 1.3, which sets the text off from the
    // pale tint of the same colour behind it.
    auto* stripText = wrapped(_recent ? L::backupCenterLastBackup(label) : L::backupCenterNoRecent(), strip,
                              QStringLiteral("color: %1; font-weight: 700;").arg(AppDesign::rgba(stripColor.darker(130))));
    stripText->setObjectName(QStringLiteral("backupStatusText"));
    stripRow->addWidget(stripText, 1);
    layout->addWidget(strip);

    // Adds a heading and an empty grid to the body and stores the grid in the group. It captures
    // locals by reference, so it must not be kept beyond the constructor.
    auto section = [&](const QString& heading, Group& group) {
        auto* h = wrapped(heading, body, QStringLiteral("font-size: 12pt; font-weight: 800; margin-top: 6px;"));
        layout->addWidget(h);
        group.box = new QWidget(body);
        group.grid = new QGridLayout(group.box);
        group.grid->setContentsMargins(0, 0, 0, 0);
        group.grid->setSpacing(10);
        layout->addWidget(group.box);
    };

    section(L::backupCenterGroupProtect(), _protect);
    _protect.cards << makeCard(BackupCenterAction::create, QStringLiteral("save"), theme.scheme.primary,
                               L::backupCenterCreateTitle(), L::backupCenterCreateSub(), L::backupCenterRecommended(),
                               true);
    // Without a cloud account the card stays visible but disabled, and its subtitle says what is
    // needed; makeCard() shows that subtitle in the error colour.
    _protect.cards << makeCard(BackupCenterAction::server, QStringLiteral("cloud_upload"),
                               theme.colors.backupServerAccent, L::subscriberBackupTitle(),
                               serverAvailable ? L::backupCenterServerHubSub() : L::backupServerNeedsCloudSignIn(),
                               QString(), serverAvailable);
    _protect.cards << makeCard(BackupCenterAction::googleBackup, QStringLiteral("drive"), theme.colors.backupDriveAccent,
                               L::secBackupToGoogleDrive(), L::secBackupToGoogleDriveSub(), QString(), true);

    section(L::backupCenterGroupRestore(), _restore);
    _restore.cards << makeCard(BackupCenterAction::restoreFile, QStringLiteral("restore"),
                               theme.colors.backupRestoreFileAccent, L::secRestoreFromFile(), L::backupCenterRestoreSub(),
                               QString(), true);
    _restore.cards << makeCard(BackupCenterAction::googleRestore, QStringLiteral("drive"),
                               theme.colors.backupDriveRestoreAccent, L::secRestoreFromGoogleDrive(),
                               L::secRestoreFromGoogleDriveSub(), QString(), true);

    auto* hint = wrapped(L::backupCenterRestoreHint(), body,
                         QStringLiteral("color: %1; font-size: 10pt;").arg(AppDesign::rgba(theme.mutedText())));
    hint->setObjectName(QStringLiteral("backupRestoreHint"));
    layout->addWidget(hint);
    layout->addStretch();

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("backupCentreScroll"));
    // Makes the body follow the width of the viewport. The wrapped labels and relayout() depend on
    // that width, and with the horizontal scroll bar off a wider body would be cut off.
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidget(body);
    _scroll->setMaximumHeight(kMaxBodyHeight);
    outer->addWidget(_scroll, 1);

    UiStyleTokens::rtlArabicShell(this);
    // _perRow is still 0 here and so differs from both possible results, which makes this first
    // call place the cards.
    relayout();
}

// Returns a card without a parent; arrange() gives it one when it adds it to the group's grid. The
// card is also recorded in _cards, where card() looks it up. A disabled card gets a muted icon, a
// forbidden cursor and its subtitle in the error colour.
QPushButton* BackupCentreDialog::makeCard(BackupCenterAction action, const QString& icon, const QColor& accent,
                                          const QString& title, const QString& subtitle, const QString& badge,
                                          bool enabled) {
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* card = new QPushButton();
    // Has to come before the style sheet, which reads the object name for its selectors.
    card->setObjectName(objectNameOf(action));
    card->setEnabled(enabled);
    card->setCursor(enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    card->setMinimumHeight(96);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The selectors keep these rules to the card itself. A single arg() call with several strings
    // replaces the markers in one pass, so %1 is filled in at each of its three places.
    card->setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; border: 1px solid %3; border-radius: 14px; "
                                       "text-align: left; }"
                                       "QPushButton#%1:hover { background: %4; border-color: %5; }"
                                       "QPushButton#%1:disabled { background: %6; }")
                            .arg(card->objectName(), AppDesign::rgba(theme.scheme.surfaceContainerLowest),
                                 AppDesign::rgba(AppDesign::withOpacity(accent, 0.35)),
                                 AppDesign::rgba(AppDesign::withOpacity(accent, 0.08)), AppDesign::rgba(accent),
                                 AppDesign::rgba(theme.scheme.surfaceContainerHigh)));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    const QColor iconColor = enabled ? accent : theme.mutedText();
    row->addWidget(iconLabel(icon, iconColor, 22, card), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    if (!badge.isEmpty()) {
        auto* badgeLabel = new QLabel(badge, card);
        badgeLabel->setObjectName(QStringLiteral("cardBadge"));
        badgeLabel->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px; "
                                                 "font-size: 9pt; font-weight: 700;")
                                      .arg(AppDesign::rgba(accent), AppDesign::css(theme.colors.onAccent)));
        texts->addWidget(badgeLabel, 0, Qt::AlignLeading);
    }
    auto* titleLabel = wrapped(title, card, QStringLiteral("font-weight: 800; font-size: 11.5pt; background: transparent;"));
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    texts->addWidget(titleLabel);
    auto* sub = wrapped(subtitle, card,
                        QStringLiteral("color: %1; font-size: 10pt; background: transparent;")
                            .arg(AppDesign::rgba(enabled ? theme.mutedText() : theme.scheme.error)));
    sub->setObjectName(QStringLiteral("cardSubtitle"));
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    // The labels lie on top of the button, so mouse events have to pass through them to reach it.
    // This runs after the labels are made, because one added later would be missed.
    for (QLabel* child : card->findChildren<QLabel*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    connect(card, &QPushButton::clicked, this, [this, action] {
        // Set before accept(), because the handler that runs on closing reads it. The close button
        // goes through reject() and leaves it empty.
        _chosen = action;
        accept();
    });
    _cards.append({action, card});
    return card;
}

// Gives null when no card was made for the action.
QPushButton* BackupCentreDialog::card(BackupCenterAction action) const {
    for (const auto& entry : _cards) {
        if (entry.first == action) {
            return entry.second;
        }
    }
    return nullptr;
}

// Puts the cards in row by row. With two per row, three cards land at (0,0), (0,1) and (1,0), and
// the last one spans both columns because it would stand alone in its row. With one per row,
// nothing spans.
void BackupCentreDialog::arrange(Group& group, int perRow) {
    for (QPushButton* c : group.cards) {
        // Takes the card out of its old cell but neither deletes it nor changes its parent. On the
        // first call the card is not in the grid yet and nothing happens.
        group.grid->removeWidget(c);
    }
    for (int i = 0; i < group.cards.size(); ++i) {
        const int row = i / perRow;
        const int col = i % perRow;
        const bool lastOdd = perRow == 2 && i == group.cards.size() - 1 && col == 0;
        group.grid->addWidget(group.cards.at(i), row, col, 1, lastOdd ? 2 : 1);
    }
    for (int c = 0; c < 2; ++c) {
        // Column stretch outlives the cards, so going from two columns to one has to reset the
        // second, or it would keep half of the width while empty.
        group.grid->setColumnStretch(c, c < perRow ? 1 : 0);
    }
}

void BackupCentreDialog::relayout() {
    // The width the groups get inside the scrolling body.
    int available = _body->width();
    // Until the body has been given a size its width says nothing useful, so the dialog's width
    // less the two 20 pixel side margins stands in. At a dialog width of 560 that gives 520 and
    // two cards per row; at 459 it gives 419, just under the threshold, and one.
    if (!_body->testAttribute(Qt::WA_Resized) || available <= 0) {
        available = width() - 40;
    }
    const int perRow = available >= kTwoPerRowWidth ? 2 : 1;
    // Most resizes stop here. Placing the cards can itself resize the body and lead back into this
    // method, so _perRow is updated before arrange() runs and the nested call ends at this test.
    if (perRow == _perRow) {
        return;
    }
    _perRow = perRow;
    arrange(_protect, perRow);
    arrange(_restore, perRow);
}

bool BackupCentreDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _body && event->type() == QEvent::Resize) {
        relayout();
    }
    // The resize is only observed; passing it on lets the body handle it as usual.
    return QDialog::eventFilter(watched, event);
}

void BackupCentreDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    relayout();
}

BackupCentreDialog* BackupCentreDialog::ask(QWidget* parent, const std::optional<QString>& lastBackupLabel,
                                            bool serverAvailable, std::function<void(BackupCenterAction action)> chosen) {
    auto* dialog = new BackupCentreDialog(lastBackupLabel, serverAvailable, parent);
    WindowModal::ask(dialog, [dialog, chosen = std::move(chosen)] {
        // A dialog closed without a pick holds no action, and the callback may be empty; in either
        // case nothing is called.
        if (const auto action = dialog->chosenAction(); action && chosen) {
            chosen(*action);
        }
    });
    return dialog;
}
