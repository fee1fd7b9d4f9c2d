/*
 * Places a row of figure tiles by hand, with no layout on the strip itself. tileRects is the one
 * source of the geometry: _place moves the tiles by it and heightForWidth measures by it, so both
 * agree on where the lines break. setFigures keeps the figures and the tile widgets in step, index
 * for index, then places them and tells the parent layout that the wanted size may have changed. A
 * resize runs the placing again for the new width.
 */
#include "inventory/ui/inventory_figure_strip.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/fitted_value_label.h"
#include "ui_kit/kit_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

InventoryFigureStrip::InventoryFigureStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("inventoryFigureStrip"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Works from its arguments alone, so the height can be asked for a width the strip does not have
// yet. A count of zero or less gives an empty list.
QList<QRect> InventoryFigureStrip::tileRects(int width, int count) {
    QList<QRect> out;
    if (count <= 0) {
        return out;
    }
    if (width >= kWideFrom) {
        // The gaps come off first and the rest is divided in whole pixels: 640 wide with 4 tiles
        // gives (640 - 30) / 4 = 152, lefts at 0, 162, 324 and 486, and 2 pixels stay free at the
        // right.
        const int w = std::max(1, (width - kSpacing * (count - 1)) / count);
        for (int i = 0; i < count; ++i) {
            out << QRect(i * (w + kSpacing), 0, w, kTileHeight);
        }
        return out;
    }
    // Wrapped: each tile as wide as the strip less 10 (at least 140), as
    // many to a line as fit, each line centred.
    const int w = std::max(140, width - kSpacing);
    // One spacing is added because n tiles need n - 1 gaps. For a strip of 400, w is 390 and 410 /
    // 400 gives 1 to a line, so three tiles stand at left 5 and tops 0, 74 and 148. The floor of 1
    // keeps the divisions below off zero when the strip is narrower than a tile.
    const int perLine = std::max(1, (width + kSpacing) / (w + kSpacing));
    for (int i = 0; i < count; ++i) {
        const int line = i / perLine;
        const int inLine = std::min(perLine, count - line * perLine);
        const int lineWidth = inLine * w + (inLine - 1) * kSpacing;
        const int left = std::max(0, (width - lineWidth) / 2);
        out << QRect(left + (i % perLine) * (w + kSpacing), line * (kTileHeight + kSpacing), w, kTileHeight);
    }
    return out;
}

int InventoryFigureStrip::heightForWidth(int width) const {
    const QList<QRect> rects = tileRects(width, int(_figures.size()));
    int h = 0;
    for (const QRect& r : rects) {
        // QRect::bottom() is top + height - 1, hence the added 1: a last tile at top 148 has its
        // bottom at 211 and needs 212 pixels. With no figures the height is 0.
        h = std::max(h, r.bottom() + 1);
    }
    return h;
}

QSize InventoryFigureStrip::sizeHint() const { return {640, std::max(kTileHeight, heightForWidth(width()))}; }

QSize InventoryFigureStrip::minimumSizeHint() const { return {140, heightForWidth(std::max(140, width()))}; }

void InventoryFigureStrip::setFigures(const QList<Figure>& figures) {
    const bool sameShape = figures.size() == _figures.size();
    _figures = figures;
    if (!sameShape) {
        // With another count all tiles are deleted and the loop makes them anew; with the same
        // count the widgets are reused, and their texts and any changed look are written over.
        qDeleteAll(_tiles);
        _tiles.clear();
    }
    const AppStyleColors& c = AppTheme::instance().colors();
    for (qsizetype i = 0; i < _figures.size(); ++i) {
        const Figure& f = _figures.at(i);
        QWidget* tile = nullptr;
        if (i < _tiles.size()) {
            tile = _tiles.at(i);
        } else {
            tile = new QWidget(this);
            tile->setObjectName(QStringLiteral("inventoryFigureTile"));
            tile->setAttribute(Qt::WA_StyledBackground, true);
            auto* row = new QHBoxLayout(tile);
            row->setContentsMargins(10, 8, 10, 8);
            row->setSpacing(10);
            auto* icon = new QLabel(tile);
            icon->setObjectName(QStringLiteral("figureIcon"));
            icon->setFixedSize(36, 36);
            icon->setAlignment(Qt::AlignCenter);
            row->addWidget(icon);
            auto* col = new QVBoxLayout;
            col->setSpacing(2);
            auto* label = new QLabel(tile);
            label->setObjectName(QStringLiteral("figureLabel"));
            // A figure is read whole: in a narrow tile its type gets smaller.
            auto* value = new FittedValueLabel(QString(), 15, 11, QFont::ExtraBold, tile);
            value->setObjectName(QStringLiteral("figureValue"));
            col->addWidget(label);
            col->addWidget(value);
            row->addLayout(col, 1);
            _tiles << tile;
            // A child made while its parent is already on screen stays hidden until it is shown.
            tile->show();
        }
        auto* icon = tile->findChild<QLabel*>(QStringLiteral("figureIcon"));
        auto* label = tile->findChild<QLabel*>(QStringLiteral("figureLabel"));
        auto* value = tile->findChild<FittedValueLabel*>(QStringLiteral("figureValue"));
        // A tile is dressed again only when its look changes: a new style
        // sheet polishes the tile and its labels anew.
        const QString look = f.icon + QLatin1Char(' ') + f.color.name(QColor::HexArgb) + QLatin1Char(' ') +
                             c.surfaceCard.name(QColor::HexArgb) + c.lineCard.name(QColor::HexArgb) +
                             c.textSecondary.name(QColor::HexArgb);
        // The theme's colours are part of the look, so after a theme change the next call dresses
        // the tiles again even for unchanged figures.
        if (tile->property("look").toString() != look) {
            tile->setProperty("look", look);
            tile->setStyleSheet(
                QStringLiteral("#inventoryFigureTile { background: %1; border: 1px solid %2; border-radius: 12px; }")
                    .arg(AppDesign::css(c.surfaceCard), AppDesign::css(c.lineCard)));
            QColor tint = f.color;
            tint.setAlphaF(0.12);
            icon->setPixmap(KitIcons::pixmap(f.icon, f.color, 20));
            icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(AppDesign::css(tint)));
            label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppDesign::css(c.textSecondary)));
            value->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(f.color)));
        }
        label->setText(f.label);
        value->setText(f.value);
    }
    _place();
    updateGeometry();
}

void InventoryFigureStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place();
    // A layout may have given a height meant for another width; asking again lets it correct that.
    if (heightForWidth(width()) != height()) {
        updateGeometry();
    }
}

void InventoryFigureStrip::_place() {
    const QList<QRect> rects = tileRects(width(), int(_tiles.size()));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (qsizetype i = 0; i < _tiles.size() && i < rects.size(); ++i) {
        QRect r = rects.at(i);
        if (rtl) {
            // QRect::right() is left + width - 1, hence the 1. In a strip of 640 a first tile
            // covering 0 to 151 moves to left 488 and ends flush with the right edge.
            r.moveLeft(width() - r.right() - 1);
        }
        _tiles.at(i)->setGeometry(r);
    }
    // Keeps a parent from squeezing wrapped lines out of sight. The value depends on the width
    // alone, so a resize in height that it causes settles at once.
    setMinimumHeight(heightForWidth(width()));
}
