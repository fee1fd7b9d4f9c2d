#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// The controls the voiding pages share, in the theme's colours: the
// page title, the explanatory text, a choice chip (also the two parts of
// the source selector) and an icon button, tinted for the search.
class VoidPageControls {
public:
    static QLabel* title(const QString& text, QWidget* parent);
    static QLabel* explanation(const QString& text, QWidget* parent);
    static QPushButton* chip(const QString& text, const QString& objectName, QWidget* parent);
    static QToolButton* iconButton(const QString& icon, const QString& tooltip, bool tinted, const QString& objectName,
                                   QWidget* parent);
};
