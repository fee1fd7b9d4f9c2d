#pragma once

#include <QColor>
#include <QString>

class QBoxLayout;
class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// The pieces every desk-tool dialog is built from: the header row (icon,
// title, optional subtitle, close button), the filled and text buttons, and
// the theme's colours written for style sheets.
class DeskDialogParts {
public:
    struct Header {
        QHBoxLayout* row = nullptr;
        QLabel* title = nullptr;
        QLabel* subtitle = nullptr;
        QToolButton* close = nullptr;
    };
    // The close button carries the tooltip `closeTip` and the object name
    // "deskHeaderClose"; it is not connected.
    static Header header(QWidget* owner, const QString& icon, const QColor& iconColour, const QString& title,
                         const QString& subtitle, const QString& closeTip);
    static QPushButton* filledButton(const QString& text, QWidget* parent, const QString& objectName);
    static QPushButton* textButton(const QString& text, QWidget* parent, const QString& objectName);
    // A row ending in the filled "Close" button (named objectName, its
    // parent `parent`) that accepts the dialog.
    static QHBoxLayout* closeRow(QDialog* dialog, QWidget* parent, const QString& objectName);
    static QString css(const QColor& colour);
    // A rounded panel's style sheet for a frame of the given object name.
    static QString panelStyle(const QString& objectName, const QColor& fill, const QColor& line, int radius = 14);
    // The theme's primary colour.
    static QColor primary();
    // A dialog's common setup: object name, language direction, window title.
    static void prepare(QDialog* dialog, const QString& objectName, const QString& title);
};
