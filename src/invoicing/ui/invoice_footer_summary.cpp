/*
 * Shows three figures, pieces, products and grand total, as two small tiles and a wider badge. The
 * constructor creates these widgets once; setFigures only replaces their texts, and setCompact
 * only arranges the same widgets anew. Because the widgets are children of this one and not of a
 * layout, they outlive each change of layout.
 */
#include "invoicing/ui/invoice_footer_summary.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QBoxLayout>
#include <QLabel>

using L = AppLocalizations;

InvoiceFooterSummary::InvoiceFooterSummary(QWidget* parent) : QWidget(parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("invoiceFooterSummary"));
    _layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(8);
    _piecesTile = tile(L::txFooterPiecesCount(), &_pieces);
    _productsTile = tile(L::txFooterProductsCount(), &_products);
    _badge = new QFrame(this);
    _badge->setObjectName(QStringLiteral("footerGrandBadge"));
    // The selector names the badge's object, so the frame's border and background do not spread to
    // the labels inside it.
    _badge->setStyleSheet(QStringLiteral("#footerGrandBadge{background:%1;border:1px solid %2;border-radius:10px;}")
                              .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.chipLine)));
    auto* badgeLayout = new QHBoxLayout(_badge);
    badgeLayout->setContentsMargins(10, 4, 12, 4);
    // A thin strip that has no colour of its own until setAccent is called.
    _bar = new QLabel(_badge);
    _bar->setFixedSize(4, 28);
    auto* caption = new QLabel(L::txFooterGrandTotal(), _badge);
    caption->setStyleSheet(QStringLiteral("color:%1;font-weight:600;border:none;")
                               .arg(AppDesign::css(colors.textSecondary)));
    _total = new QLabel(_badge);
    _total->setObjectName(QStringLiteral("footerGrandTotal"));
    _total->setStyleSheet(QStringLiteral("font-size:22px;font-weight:800;border:none;"));
    badgeLayout->addWidget(_bar);
    badgeLayout->addWidget(caption);
    badgeLayout->addStretch(1);
    badgeLayout->addWidget(_total);
    _layout->addWidget(_piecesTile);
    _layout->addWidget(_productsTile);
    // The stretch gives the badge the spare width, while the tiles keep to their natural size.
    _layout->addWidget(_badge, 1);
    // Starts with "0.0" pieces, "0" products and no total, until the owner supplies figures.
    setFigures(0, 0, QString());
}

// Builds one framed tile with the caption over the figure. The frame is returned for the layout,
// and the figure's label is handed back through `value` so that setFigures can write to it; the
// frame owns both labels.
QWidget* InvoiceFooterSummary::tile(const QString& caption, QLabel** value) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("footerTile"));
    frame->setStyleSheet(QStringLiteral("#footerTile{background:%1;border:1px solid %2;border-radius:10px;}")
                             .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.chipLine)));
    auto* v = new QVBoxLayout(frame);
    v->setContentsMargins(12, 4, 12, 4);
    v->setSpacing(0);
    auto* label = new QLabel(caption, frame);
    label->setStyleSheet(QStringLiteral("color:%1;font-size:11px;border:none;")
                             .arg(AppDesign::css(colors.textMuted)));
    *value = new QLabel(frame);
    (*value)->setStyleSheet(QStringLiteral("font-weight:700;font-size:15px;border:none;"));
    v->addWidget(label);
    v->addWidget(*value);
    return frame;
}

void InvoiceFooterSummary::setFigures(double totalQuantity, int lineCount, const QString& grandTotalText) {
    // One decimal in every case, with a dot whatever the locale: 12 shows as "12.0" and 3.46 as
    // "3.5".
    _pieces->setText(QString::number(totalQuantity, 'f', 1));
    _products->setText(QString::number(lineCount));
    _total->setText(grandTotalText);
}

void InvoiceFooterSummary::setAccent(const QColor& accent) {
    _bar->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(AppDesign::css(accent)));
}

void InvoiceFooterSummary::setCompact(bool compact) {
    // Compact: the two tiles side by side over the full-width badge.
    auto* grid = _layout;
    // The order matters: a widget accepts a new layout only once the old one is gone, so the old
    // one is emptied and deleted before either branch creates its successor. Deleting a layout
    // leaves the widgets alive, and it takes the nested row of tiles from the compact form with
    // it. The rebuild also runs when the mode has not changed, which costs work but gives the same
    // result.
    grid->removeWidget(_piecesTile);
    grid->removeWidget(_productsTile);
    grid->removeWidget(_badge);
    delete _layout;
    if (compact) {
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(8);
        auto* tiles = new QHBoxLayout;
        tiles->setSpacing(8);
        // Equal stretches split the width evenly: with 408 pixels and the spacing of 8, each tile
        // gets 200, as far as their minimum sizes allow.
        tiles->addWidget(_piecesTile, 1);
        tiles->addWidget(_productsTile, 1);
        v->addLayout(tiles);
        v->addWidget(_badge);
        _layout = v;
    } else {
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        h->addWidget(_piecesTile);
        h->addWidget(_productsTile);
        h->addWidget(_badge, 1);
        _layout = h;
    }
}
