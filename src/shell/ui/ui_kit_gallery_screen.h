#pragma once

#include <QWidget>

// A developer page that shows every shared control in the current language,
// direction and theme, so the kit can be looked over in one picture. Not
// reachable from the program's menus.
class UiKitGalleryScreen : public QWidget {
    Q_OBJECT
public:
    explicit UiKitGalleryScreen(QWidget* parent = nullptr);
};
