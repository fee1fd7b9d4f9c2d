/*
 * Builds the whole dialog in its constructor: a title, a scrolling column with the route and one
 * row per line, and a row of buttons. The rows are drawn from the lines passed in, while preview
 * and print work from the note, so the caller must make both from the same transfer. The two
 * output buttons pass the note to WarehouseTransferNotePrinting with this dialog as the context
 * and leave it open; only the close button accepts it.
 */
#include "inventory/ui/warehouse_transfer_detail_dialog.h"

#include "foundation/double_text.h"
#include "inventory/ui/warehouse_transfer_note_printing.h"
#include "inventory/ui/warehouse_transfer_view_parts.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/ui_style_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using L = AppLocalizations;

WarehouseTransferDetailDialog::WarehouseTransferDetailDialog(
    const HeldStoreSettings& settings, const WarehouseTransferNoteInput& note,
    const std::vector<WarehouseTransferLineRow>& lines, QWidget* parent)
    : QDialog(parent) {
    using Parts = WarehouseTransferViewParts;
    // The colours are written into the labels' style strings while building, so labels in an open
    // dialog keep the ones they were built with.
    const AppStyleColors& c = AppTheme::instance().colors();
    setObjectName(QStringLiteral("transferDetailDialog"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(L::whTransferDetailTitle());
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 16, 20, 14);
    root->addWidget(Parts::label(
        L::whTransferDetailTitle(),
        QStringLiteral("font-size: 17px; font-weight: 800; color: %1;").arg(AppDesign::css(c.textStrong)),
        this));
    // Resizable, so the content follows the fixed 420 width instead of keeping its own size hint.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedWidth(420);
    // Created without a parent; setWidget() below gives it to the scroll area, which then owns it.
    auto* content = new QWidget;
    auto* cl = new QVBoxLayout(content);
    cl->addWidget(Parts::routeRow(note.fromWarehouseName, note.toWarehouseName, c.textStrong, content));
    for (const WarehouseTransferLineRow& l : lines) {
        auto* row = new QHBoxLayout;
        // The stretch of 1 gives the name all spare width, so the quantities line up at the far
        // (left) edge.
        row->addWidget(Parts::label(Parts::orDash(l.productName),
                                    QStringLiteral("color: %1;").arg(AppDesign::css(c.textStrong)), content),
                       1);
        row->addWidget(Parts::label(
            DoubleText::toQString(l.quantity),
            QStringLiteral("font-weight: 700; color: %1;").arg(AppDesign::css(c.textStrong)), content));
        cl->addLayout(row);
    }
    // Takes up the spare height when there are few lines; otherwise the rows would spread over the
    // viewport.
    cl->addStretch();
    scroll->setWidget(content);
    root->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    auto* preview = new QPushButton(L::whTransferPreview(), this);
    preview->setObjectName(QStringLiteral("transferDetailPreview"));
    auto* print = new QPushButton(L::whTransferPrint(), this);
    print->setObjectName(QStringLiteral("transferDetailPrint"));
    auto* close = new QPushButton(L::whTransferClose(), this);
    close->setObjectName(QStringLiteral("transferDetailClose"));
    for (QPushButton* b : {preview, print, close}) {
        UiStyleTokens::applyOutlinedButtonStyle(b);
    }
    buttons->addWidget(preview);
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(close);
    root->addLayout(buttons);
    // The note is captured by value because the parameter is a reference that may end with the
    // constructor's call; the settings are captured by reference and must live as long as the
    // dialog.
    connect(preview, &QPushButton::clicked, this,
            [this, &settings, note] { WarehouseTransferNotePrinting::preview(this, settings, note); });
    connect(print, &QPushButton::clicked, this,
            [this, &settings, note] { WarehouseTransferNotePrinting::print(this, settings, note); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}
