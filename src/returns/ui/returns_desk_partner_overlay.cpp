/*
 * Shows partner rows in a frameless list placed under an anchor widget, and reports a press by row
 * number. That number is an index into the vector last given to showRows, so the receiver has to
 * resolve it against the same order.
 */
#include "returns/ui/returns_desk_partner_overlay.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

ReturnsDeskPartnerOverlay::ReturnsDeskPartnerOverlay(QWidget* desk) : QFrame(desk) {
    setObjectName(QStringLiteral("returnsDeskPartnerOverlay"));
    setStyleSheet(QStringLiteral("QFrame#returnsDeskPartnerOverlay{background:palette(base);"
                                 "border:1px solid %1;border-radius:8px;}")
                      .arg(AppDesign::css(AppTheme::instance().colors().lineControl)));
    auto* ol = new QVBoxLayout(this);
    ol->setContentsMargins(2, 2, 2, 2);
    _list = new QListWidget(this);
    _list->setObjectName(QStringLiteral("returnsDeskPartnerOverlayList"));
    _list->setFrameShape(QFrame::NoFrame);
    // Without focus of its own, the list can be pressed while the partner field keeps the
    // keyboard.
    _list->setFocusPolicy(Qt::NoFocus);
    ol->addWidget(_list);
    hide();
    connect(_list, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
        // The row number is read now because the item may be deleted before the queued call runs;
        // with this as the context, the call is dropped if the overlay is destroyed first.
        const int row = _list->row(item);
        QMetaObject::invokeMethod(this, [this, row] { emit rowPressed(row); }, Qt::QueuedConnection);
    });
}

void ReturnsDeskPartnerOverlay::showRows(const std::vector<ReturnPartnerRow>& rows, const QWidget* anchor) {
    _list->clear();
    const int line = _list->fontMetrics().lineSpacing();
    int total = 0;
    for (const ReturnPartnerRow& r : rows) {
        const QString name = r.name.trimmed().isEmpty() ? QStringLiteral("-") : r.name;
        auto* item = new QListWidgetItem(r.phone.isEmpty() ? name : name + QLatin1Char('\n') + r.phone, _list);
        // The fixed minimum holds until the font outgrows it: with a phone, a line spacing of 16
        // gives max(46, 44) = 46, and 20 gives max(46, 52) = 52.
        const int rowHeight = std::max(r.phone.isEmpty() ? 34 : 46, line * (r.phone.isEmpty() ? 1 : 2) + 12);
        item->setSizeHint(QSize(0, rowHeight));
        total += rowHeight;
    }
    // mapTo needs the overlay's parent to be an ancestor of the anchor.
    const QPoint at = anchor->mapTo(parentWidget(), QPoint(0, anchor->height() + 4));
    // Three rows of 46 give 138 + 6 = 144; five would give 236 and are cut to 220, leaving the
    // list to scroll.
    setGeometry(at.x(), at.y(), anchor->width(), std::min(220, total + 6));
    show();
    raise();
}
