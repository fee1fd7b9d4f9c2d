#pragma once

#include <QString>

// The product editor's style sheet, made from the theme's colours and the
// seed in force: fields, drop-downs, cards, the image panel, the action bar
// and the roles of its labels. The compact form's fields sit on the plain
// field background.
class ProductEditorStyle {
public:
    static QString dialogSheet(bool compact);
};
