/*
 * Builds a confirmation in its constructor: an icon, the title and body text, the route, the item
 * count and the buttons. Preview and print pass a copy of the note to
 * WarehouseTransferNotePrinting with this dialog as the context and leave it open, so both can be
 * used in turn before closing. The close button accepts the dialog, while an action without a
 * handler takes the Escape key.
 */
#include "inventory/ui/warehouse_transfer_saved_dialog.h"

#include "inventory/ui/warehouse_transfer_note_printing.h"
#include "inventory/ui/warehouse_transfer_view_parts.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/ui_style_tokens.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

WarehouseTransferSavedDialog::WarehouseTransferSavedDialog(const HeldStoreSettings& settings,
                                                           const WarehouseTransferNoteInput& note,
                                                           qint64 lineCount, QWidget* parent)
    : QDialog(parent) {
    using Parts = WarehouseTransferViewParts;
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor seed = AppTheme::instance().seedColor();
    setObjectName(QStringLiteral("transferSavedDialog"));
    // The children inherit the direction, so the button row starts at the right with preview and
    // print, and the stretch pushes close to the left edge.
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(L::whTransferSavedTitle());
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(22, 18, 22, 16);
    root->setSpacing(10);
    auto* icon = new QLabel(this);
    // The widget's pixel ratio is passed along so that the icon suits a scaled screen.
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("check_circle"), seed, 44, devicePixelRatioF()));
    root->addWidget(icon, 0, Qt::AlignHCenter);
    root->addWidget(
        Parts::label(
            L::whTransferSavedTitle(),
            QStringLiteral("font-size: 18px; font-weight: 800; color: %1;").arg(AppDesign::css(c.textStrong)),
            this),
        0, Qt::AlignHCenter);
    auto* body = Parts::label(L::whTransferSavedBody(),
                              QStringLiteral("color: %1;").arg(AppDesign::css(c.textSecondary)), this);
    body->setWordWrap(true);
    // A wrapping label's height depends on its width; fixing the width settles where the text
    // breaks and keeps the dialog from growing to one long line.
    body->setFixedWidth(420);
    root->addWidget(body);
    root->addWidget(Parts::routeRow(note.fromWarehouseName, note.toWarehouseName, c.textStrong, this));
    // The count is the caller's number, not the size of the note's own lines, so the caller must
    // keep the two in step.
    root->addWidget(Parts::label(L::whTransferItemCount(lineCount),
                                 QStringLiteral("color: %1;").arg(AppDesign::css(c.textSecondary)), this));
    auto* buttons = new QHBoxLayout;
    auto* preview = new QPushButton(L::whTransferPreview(), this);
    preview->setObjectName(QStringLiteral("transferSavedPreview"));
    auto* print =
        new QPushButton(KitIcons::icon(QStringLiteral("print"), c.onAccent, 18), L::whTransferPrint(), this);
    print->setObjectName(QStringLiteral("transferSavedPrint"));
    auto* close = new QPushButton(L::whTransferClose(), this);
    close->setObjectName(QStringLiteral("transferSavedClose"));
    UiStyleTokens::applyOutlinedButtonStyle(preview);
    UiStyleTokens::applyPrimaryButtonStyle(print);
    UiStyleTokens::applyOutlinedButtonStyle(close);
    buttons->addWidget(preview);
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(close);
    root->addLayout(buttons);
    // The note is copied into each handler because the parameter may not outlive the constructor;
    // the settings stay a reference and must outlive the dialog.
    connect(preview, &QPushButton::clicked, this,
            [this, &settings, note] { WarehouseTransferNotePrinting::preview(this, settings, note); });
    connect(print, &QPushButton::clicked, this,
            [this, &settings, note] { WarehouseTransferNotePrinting::print(this, settings, note); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Only the buttons close it: Escape is ignored.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    // QDialog rejects itself when it gets an Escape key press. The action's shortcut takes the key
    // first, and as nothing is connected to the action, nothing happens.
    auto* esc = new QAction(this);
    esc->setShortcut(Qt::Key_Escape);
    // Being the action's parent is not enough: its shortcut works only once the action is added to
    // a widget.
    addAction(esc);
}
