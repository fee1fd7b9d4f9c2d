/*
 * Shows report totals as tiles that sit in one row or stack, depending on the strip's width.
 * Setting tiles either refills the existing widgets or rebuilds them, and a rebuild ends by
 * arranging them; later resizes arrange them again when needed. The widget, icon, label, value and
 * ink lists run in parallel, one entry per tile, so they must be cleared and appended together.
 */
#include "reports/ui/report_summary_strip.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/fitted_value_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

ReportSummaryStrip::ReportSummaryStrip(int oneRowWidth, QWidget* parent) : QWidget(parent), _oneRowWidth(oneRowWidth) {
    setObjectName(QStringLiteral("reportSummaryStrip"));
    _grid = new QGridLayout(this);
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setHorizontalSpacing(10);
    _grid->setVerticalSpacing(8);
}

void ReportSummaryStrip::setTiles(const QList<Tile>& tiles) {
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor muted = AppTheme::instance().themeData().mutedText();
    // The colours the tiles are styled with, joined into one key. A theme change alters the key
    // and forces a rebuild, since the tile style sheets are written only when a tile is created.
    const QString look = AppDesign::css(c.surfaceCard) + AppDesign::css(c.lineSoft) + AppDesign::css(muted) +
                         AppDesign::css(c.textStrong);
    if (tiles.size() == _tiles.size() && !_tileWidgets.isEmpty() && look == _look) {
        // As many tiles as before in the same theme (a list refreshed after
        // its next page): new texts on the same tiles, not a new set of
        // styled widgets.
        for (qsizetype i = 0; i < tiles.size(); ++i) {
            fillTile(i, tiles.at(i));
        }
        _tiles = tiles;
        return;
    }
    _tiles = tiles;
    // Deleting a tile also deletes its child labels, so the lists of label pointers have to be
    // emptied with it before anything reads them.
    for (QWidget* w : std::as_const(_tileWidgets)) {
        _grid->removeWidget(w);
        delete w;
    }
    _tileWidgets.clear();
    _icons.clear();
    _labels.clear();
    _values.clear();
    _inks.clear();
    _look = look;
    for (qsizetype i = 0; i < _tiles.size(); ++i) {
        auto* tile = new QWidget(this);
        tile->setObjectName(QStringLiteral("reportSummaryTile"));
        tile->setAttribute(Qt::WA_StyledBackground, true);
        tile->setStyleSheet(QStringLiteral("#reportSummaryTile{background:%1;border:1px solid %2;border-radius:12px;}")
                                .arg(AppDesign::css(c.surfaceCard), AppDesign::css(c.lineSoft)));
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(10);
        auto* icon = new QLabel(tile);
        icon->setObjectName(QStringLiteral("reportSummaryIcon"));
        icon->setFixedSize(34, 34);
        icon->setAlignment(Qt::AlignCenter);
        row->addWidget(icon);
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        auto* label = new QLabel(tile);
        label->setStyleSheet(QStringLiteral("color:%1;font-size:11px;font-weight:600;").arg(AppDesign::css(muted)));
        col->addWidget(label);
        // The tile's figure is read whole: its type gets smaller in a
        // narrow tile and the tile asks for the width it still needs.
        auto* value = new FittedValueLabel(QString(), 16, 12, QFont::ExtraBold, tile);
        value->setObjectName(QStringLiteral("reportSummaryValue"));
        value->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(c.textStrong)));
        col->addWidget(value);
        row->addLayout(col, 1);
        _tileWidgets.append(tile);
        _icons.append(icon);
        _labels.append(label);
        _values.append(value);
        // An invalid colour holds the place until fillTile() stores the real one, which it does by
        // index and so needs the entry to exist.
        _inks.append(QColor());
        fillTile(i, _tiles.at(i));
    }
    arrange();
}

QList<QLabel*> ReportSummaryStrip::valueLabels() const { return {_values.begin(), _values.end()}; }

void ReportSummaryStrip::fillTile(qsizetype i, const Tile& t) {
    const QColor ink = t.iconColor.isValid() ? t.iconColor : AppTheme::instance().themeData().scheme.primary;
    // The style sheet is set again only for a new ink, because each change makes Qt parse it and
    // restyle the label. The empty check covers an icon that has not been styled yet.
    if (ink != _inks.at(i) || _icons.at(i)->styleSheet().isEmpty()) {
        // The radius of 17 is half the icon's fixed 34 pixels, which makes the background a
        // circle.
        _icons.at(i)->setStyleSheet(
            QStringLiteral("QLabel{background:%1;color:%2;border-radius:17px;font-size:16px;font-weight:800;}")
                .arg(AppDesign::css(ink, 0.12), AppDesign::css(ink)));
        _inks[i] = ink;
    }
    _icons.at(i)->setText(t.icon);
    _labels.at(i)->setText(t.label);
    _values.at(i)->setText(t.value);
}

void ReportSummaryStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool oneRow = event->size().width() >= _oneRowWidth;
    // One row stretches by itself through the grid. Stacked tiles have a fixed width computed from
    // the strip, so they are arranged again on every resize.
    if (oneRow != _oneRow || !oneRow) {
        arrange();
    }
}

void ReportSummaryStrip::arrange() {
    _oneRow = width() >= _oneRowWidth;
    for (QWidget* w : std::as_const(_tileWidgets)) {
        _grid->removeWidget(w);
    }
    // QGridLayout keeps its column count after widgets are removed, so stretches left from an
    // earlier row would still take up space beside the stacked tiles.
    for (int i = 0; i < _grid->columnCount(); ++i) {
        _grid->setColumnStretch(i, 0);
    }
    for (int i = 0; i < _tileWidgets.size(); ++i) {
        QWidget* w = _tileWidgets.at(i);
        if (_oneRow) {
            // Lifts the fixed width that stacking may have set; otherwise the tiles could not
            // share the row evenly.
            w->setMinimumWidth(0);
            w->setMaximumWidth(QWIDGETSIZE_MAX);
            _grid->addWidget(w, 0, i);
            _grid->setColumnStretch(i, 1);
        } else {
            // A strip 400 pixels wide gives tiles of 390; one of 120 still gives 140, wider than
            // the strip itself.
            const int tileWidth = qMax(140, width() - 10);
            w->setFixedWidth(tileWidth);
            _grid->addWidget(w, i, 0, Qt::AlignHCenter);
            _grid->setColumnStretch(0, 1);
        }
    }
}
