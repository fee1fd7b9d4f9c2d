/*
 * Covers the host's whole window with a frameless modal dialog and centres a panel on it, so that
 * the window seems to stay in view behind. The constructor takes the picture of the window and
 * works out the panel's place once; painting, showing and clicks then rely on those stored values.
 * run() ties the steps together: it makes the dialog, lets the builder fill the panel and only
 * then opens it.
 */
#include "inventory/ui/inventory_sized_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/window_modal.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kCorner = 14;
}

QRect InventorySizedDialog::panelGeometry(const QSize& window, const Rule& rule) {
    const bool compact = LayoutBreakpoints::isCompactLayout(QSizeF(window));
    const int mx = compact ? 10 : 28;
    const int my = compact ? 14 : 24;
    // With the default rule a 1000 by 460 window gives w = 880 and h = 405, which the rule's
    // minimum lifts to 440. The margins leave 460 - 48 = 412, so the panel is 880 by 412 at (60,
    // 24).
    int w = compact ? window.width()
                    : std::clamp(int(std::lround(rule.widthFraction * window.width())), rule.minWidth, rule.maxWidth);
    int h = std::clamp(int(std::lround(rule.heightFraction * window.height())), rule.minHeight, rule.maxHeight);
    w = std::max(0, std::min(w, window.width() - 2 * mx));
    h = std::max(0, std::min(h, window.height() - 2 * my));
    return QRect((window.width() - w) / 2, (window.height() - h) / 2, w, h);
}

InventorySizedDialog::InventorySizedDialog(QWidget* host, const Rule& rule, QWidget* parent)
    : QDialog(parent ? parent : (host ? host->window() : nullptr), Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("inventorySizedDialog"));
    setModal(true);
    setLayoutDirection(AppLocalizations::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    QWidget* window = host ? host->window() : nullptr;
    QRect area = window ? window->geometry() : QRect(0, 0, 1280, 800);
    if (window) {
        // Taken before the dialog is shown, so later changes in the window do not appear behind
        // the panel.
        _backdrop = window->grab();
    }
    _area = area;
    setGeometry(area);
    _panel = new QFrame(this);
    _panel->setObjectName(QStringLiteral("inventorySizedPanel"));
    _panel->setStyleSheet(QStringLiteral("#inventorySizedPanel { background: %1; border-radius: %2px; }")
                              .arg(AppDesign::css(AppTheme::instance().colors().surfaceSubtle))
                              .arg(kCorner));
    const QRect g = panelGeometry(area.size(), rule);
    _panel->setGeometry(g);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, g.width(), g.height()), kCorner, kCorner);
    // The style sheet rounds only the panel's own background. The mask also cuts the child
    // widgets, whose square corners would otherwise paint over the rounding.
    _panel->setMask(QRegion(path.toFillPolygon().toPolygon()));
    auto* layout = new QVBoxLayout(_panel);
    layout->setContentsMargins(0, 0, 0, 0);
}

void InventorySizedDialog::setContent(QWidget* content) {
    if (content) {
        content->setParent(_panel);
        _panel->layout()->addWidget(content);
    }
}

void InventorySizedDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Showing may move or shrink a dialog; the backdrop covers the window.
    if (geometry() != _area) {
        setGeometry(_area);
    }
}

void InventorySizedDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!_backdrop.isNull()) {
        p.drawPixmap(rect(), _backdrop);
    }
    p.fillRect(rect(), AppTheme::instance().colors().inventoryDialogScrim);
}

void InventorySizedDialog::mousePressEvent(QMouseEvent* event) {
    // The panel's geometry is in the dialog's coordinates, as is the event's position, so the two
    // compare directly.
    if (!_panel->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

InventorySizedDialog* InventorySizedDialog::run(QWidget* host,
                                                const std::function<QWidget*(InventorySizedDialog&)>& builder,
                                                std::function<void(int result)> closed, const Rule& rule) {
    if (!host || !host->isVisible()) {
        return nullptr;
    }
    auto* dialog = new InventorySizedDialog(host, rule);
    dialog->setContent(builder(*dialog));
    WindowModal::open(dialog, std::move(closed));
    return dialog;
}
