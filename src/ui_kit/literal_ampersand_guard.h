#pragma once

#include <QObject>
#include <QString>

class QAction;
class QWidget;

// Qt reads an "&" in the text of a button, check box, menu entry, tab or
// group box as a shortcut mark: it hides the sign and underlines the next
// letter ("Team & security" shows as "Team  security"). The program sets no
// shortcut marks, and its texts (and the names users type) mean the sign
// itself, so the guard doubles every "&" in those texts, which Qt shows as
// one. Installed once on the application, it covers every screen: a text is
// caught when its widget is polished or repainted and when its action is
// added or changed. Qt's own dialogs, standard buttons and the text fields'
// own menus keep their shortcut marks.
class LiteralAmpersandGuard : public QObject {
    Q_OBJECT
public:
    // Installs the guard on the running application (once).
    static void install();
    static bool installed();
    // The text with each "&" doubled.
    static QString literal(const QString& text);
    // Makes the texts of one widget (a button, a group box, a tab bar) or of
    // one action show their "&" signs; a text already handled is left alone.
    static void apply(QWidget* widget);
    static void apply(QAction* action, const QWidget* shownIn = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
