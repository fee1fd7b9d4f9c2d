#pragma once

class QLayout;

// Empties a layout whose widgets may be the very ones handling a click
// right now (a chip that redraws its own row, a row that voids itself):
// each widget is hidden and taken out of the tree at once, so nothing finds
// it any more, and deleted once the event that led here has been handled.
class LayoutItems {
public:
    static void clear(QLayout* layout);
};
