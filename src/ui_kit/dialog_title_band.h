#pragma once

#include <QColor>
#include <QString>

class QAbstractButton;
class QDialog;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The dark title band across the top of a window (the cash and expense
// windows, the capital window, the report dialogs): the seed colour darkened,
// its texts and icons in the colour for text on an accent, and the window's
// close at its end, as an icon or as an outlined text button.
class DialogTitleBand {
public:
    // A band named `objectName` (its style sheet is scoped to that name);
    // `extraStyle` adds rules for what the band holds.
    static QFrame* make(QWidget* owner, const QString& objectName, const QString& extraStyle = QString());
    // The same band in an area's own accent colour (the catalogue windows).
    static QFrame* make(QWidget* owner, const QString& objectName, const QColor& background,
                        const QString& extraStyle = QString());
    // The flat close icon at the band's end, rejecting `dialog`.
    static QPushButton* addCloseButton(QHBoxLayout* row, QFrame* band, const QString& toolTip, QDialog* dialog);
    // The one back control of every title bar: `button` shows the arrow that
    // points to the start of its reading direction (right in Arabic, left in
    // English) in `color`, turned round again when its direction changes; a
    // text of the button stays beside it.
    static void makeBack(QAbstractButton* button, const QColor& color, int size = 22);
    // A flat back button at the start of the band's row, rejecting `dialog`.
    static QPushButton* addBackButton(QHBoxLayout* row, QFrame* band, const QString& toolTip, QDialog* dialog);
    // A text button outlined in the band's text colour (a "Close" that
    // says its word).
    static QPushButton* outlinedButton(const QString& text, QFrame* band);
};
