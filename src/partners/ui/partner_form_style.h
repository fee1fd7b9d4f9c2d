#pragma once

#include <QString>

// The look of the text fields of the partner dialogs: the theme's outlined
// field with a tighter inset, so a dialog's fields fit on a laptop screen.
class PartnerFormStyle {
public:
    static QString fieldStyle();
};
