#pragma once

class QScrollArea;
class QWidget;

// A page whose whole content scrolls up and down, never sideways: fills the
// host with a frameless scroll area on a margin-free layout. The caller sets
// the area's widget.
class PageScroll {
public:
    static QScrollArea* fill(QWidget* host);
};
