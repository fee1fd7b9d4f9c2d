/*
 * Paints a rounded card around a vertical layout and gives it one optional tap action. The public
 * constructor delegates to the protected one, which builds the layout and passes the action to
 * setTapAction. From then on a left click, Enter, Return or Space reaches the action through
 * tap(). The colours are plain state that paintEvent reads.
 */
#include "banking/ui/finance_soft_card.h"

#include "banking/ui/finance_hub_ui.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

FinanceSoftCard::FinanceSoftCard(const QColor& background, int padding, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent),
      _background(background.isValid() ? background : AppTheme::instance().colors().surfaceCard),
      _onTap(std::move(onTap)) {
    _body = new QVBoxLayout(this);
    _body->setContentsMargins(padding, padding, padding, padding);
    _body->setSpacing(6);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Goes through setTapAction so that the cursor and focus policy match the action from the
    // start.
    setTapAction(std::move(_onTap));
}

void FinanceSoftCard::setTapAction(std::function<void()> onTap) {
    _onTap = std::move(onTap);
    setCursor(_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(_onTap ? Qt::StrongFocus : Qt::NoFocus);
}

FinanceSoftCard::FinanceSoftCard(QWidget* content, const QColor& background, int padding, std::function<void()> onTap,
                                 QWidget* parent)
    : FinanceSoftCard(background, padding, std::move(onTap), parent) {
    if (content) {
        _body->addWidget(content);
    }
}

void FinanceSoftCard::tap() {
    if (_onTap) {
        _onTap();
    }
}

void FinanceSoftCard::setHighlight(const QColor& color) {
    _highlight = color;
    update();
}

void FinanceSoftCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inside the widget, so a one-pixel border is not cut at the edge: a card 100
    // wide gets a box from 0.5 to 99.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, AppDesign::borderRadiusMd, AppDesign::borderRadiusMd);
    painter.fillPath(path, _background);
    if (_stripe.isValid()) {
        painter.save();
        painter.setClipPath(path);
        const int w = 5;
        const QRectF stripe = layoutDirection() == Qt::RightToLeft ? QRectF(box.right() - w, box.top(), w, box.height())
                                                                   : QRectF(box.left(), box.top(), w, box.height());
        painter.fillRect(stripe, _stripe);
        // Drops the clip before the border is drawn, or the outer half of the line would be cut
        // off.
        painter.restore();
    }
    QColor line = FinanceHubUi::lineColor();
    if (hasFocus() && _onTap) {
        line = FinanceHubUi::focusBlue();
    }
    // A highlight wins over the focus colour, so a chosen card looks the same with and without
    // focus.
    painter.setPen(_highlight.isValid() ? QPen(_highlight, 2) : QPen(line, 1));
    painter.drawPath(path);
}

void FinanceSoftCard::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the card does not count as a tap.
    if (_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void FinanceSoftCard::keyPressEvent(QKeyEvent* event) {
    if (_onTap && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}
