/*
 * Keeps a text on one line and cuts it to the width at hand. Painting and the tooltip both take
 * the cut text from shownText(), so they agree on what fits.
 */
#include "banking/ui/finance_line_label.h"

#include "banking/ui/finance_hub_ui.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyle>

FinanceLineLabel::FinanceLineLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
    // Ignored lets a layout make the label narrower than its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize FinanceLineLabel::minimumSizeHint() const {
    const QSize full = QLabel::minimumSizeHint();
    // A long text asks for no more than the width of "WW…"; a shorter one asks for its own.
    return QSize(std::min(full.width(), fontMetrics().horizontalAdvance(QStringLiteral("WW…"))), full.height());
}

QString FinanceLineLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void FinanceLineLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QString shown = shownText();
    // Placed by the layout's direction, read in the text's own.
    painter.setLayoutDirection(FinanceHubUi::textDirection(text()));
    // The result is an absolute side, so the painter's text direction set above cannot flip it.
    Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    style()->drawItemText(&painter, contentsRect(), int(align | Qt::TextSingleLine), palette(), isEnabled(), shown,
                          foregroundRole());
}

void FinanceLineLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    setToolTip(shownText() == text() ? QString() : text());
}
