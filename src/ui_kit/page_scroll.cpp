/*
 * Gives the host a new layout holding a vertical scroll area; the host must have no layout yet,
 * because Qt refuses a second one.
 */
#include "ui_kit/page_scroll.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

QScrollArea* PageScroll::fill(QWidget* host) {
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(host);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    return scroll;
}
