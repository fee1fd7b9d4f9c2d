/*
 * Turns down a null event, another event type or an empty text before passing the pointer's
 * position to QToolTip.
 */
#include "ui_kit/delegate_tooltip.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

bool DelegateTooltip::show(QHelpEvent* event, QAbstractItemView* view, const QString& text) {
    if (!event || event->type() != QEvent::ToolTip || text.isEmpty()) {
        return false;
    }
    QToolTip::showText(event->globalPos(), text, view);
    return true;
}
