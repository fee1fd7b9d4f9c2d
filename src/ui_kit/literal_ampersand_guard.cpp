/*
 * Watches events across the application and rewrites widget and action texts so that their
 * ampersands are shown. The event filter picks out the widget or action, the apply overloads skip
 * texts that belong to Qt, and ensureLiteral doubles the signs. What was written is recorded in a
 * dynamic property on the object, which keeps repeated paint events from doubling the same text
 * again.
 */
#include "ui_kit/literal_ampersand_guard.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTextEdit>
#include <QWizard>

namespace {

// The QPointer turns null when the guard is destroyed with its parent application, so installed()
// then reports false.
QPointer<LiteralAmpersandGuard>& ampersandGuardInstance() {
    static QPointer<LiteralAmpersandGuard> guard;
    return guard;
}

// The text last written by the guard, kept on the object: a text equal to it
// is already doubled and must not be doubled again.
constexpr const char* kWritten = "ruzidovLiteralAmpersands";

// A tab bar holds many texts on one object, so each index gets its own property: tab 2 uses the
// base name followed by ".2".
QByteArray tabKey(int index) { return QByteArray(kWritten) + '.' + QByteArray::number(index); }

// Writes the doubled text through set when text holds an "&" the guard has
// not doubled yet.
template <typename Set> void ensureLiteral(QObject* owner, const QByteArray& key, const QString& text, Set set) {
    // "A & B" has no record at first and becomes "A && B"; on the next pass the text equals the
    // record and is left alone. A newly set "C & D" differs from the record and is doubled in
    // turn.
    if (!text.contains(QLatin1Char('&')) || owner->property(key.constData()).toString() == text) {
        return;
    }
    const QString doubled = LiteralAmpersandGuard::literal(text);
    // Recorded before the text is set, because changing an action's text sends ActionChanged
    // straight back into the filter; the nested call then finds a match and stops.
    owner->setProperty(key.constData(), doubled);
    set(doubled);
}

// The print classes are matched by class name, which needs none of their headers here.
bool isQtDialog(const QWidget* w) {
    return qobject_cast<const QFileDialog*>(w) || qobject_cast<const QColorDialog*>(w) ||
           qobject_cast<const QFontDialog*>(w) || qobject_cast<const QInputDialog*>(w) ||
           qobject_cast<const QWizard*>(w) || w->inherits("QAbstractPrintDialog") ||
           w->inherits("QPageSetupDialog") || w->inherits("QPrintPreviewDialog") ||
           // the print dialog's own sub-dialogs (printer properties, options)
           QByteArray(w->metaObject()->className()).startsWith("QPrint") ||
           QByteArray(w->metaObject()->className()).startsWith("QUnixPrint");
}

bool isTextField(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

// Texts Qt writes itself, with their shortcut marks: its dialogs, the
// standard buttons of a button box and the menus text fields open.
bool qtOwnText(const QWidget* widget) {
    // Walks up through the parents, so a button deep inside a file dialog is recognised too.
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        if (isQtDialog(up)) {
            return true;
        }
        // The field itself does not count, only what is parented to it, such as its context menu.
        if (up != widget && isTextField(up)) {
            return true;
        }
        if (auto* box = qobject_cast<const QDialogButtonBox*>(up)) {
            auto* button = qobject_cast<QAbstractButton*>(const_cast<QWidget*>(widget));
            // Buttons added to the box with a custom text report NoButton, so their texts are
            // still doubled.
            if (button && box->standardButton(button) != QDialogButtonBox::NoButton) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

void LiteralAmpersandGuard::install() {
    // Without an application object there is nothing to filter; the call does nothing and can be
    // made again later.
    if (ampersandGuardInstance() || !qApp) {
        return;
    }
    auto* guard = new LiteralAmpersandGuard(qApp);
    qApp->installEventFilter(guard);
    ampersandGuardInstance() = guard;
}

bool LiteralAmpersandGuard::installed() { return !ampersandGuardInstance().isNull(); }

// Not repeatable on its own output: "R&D" gives "R&&D", and a second call would give "R&&&&D".
// Callers that may see a text twice need the record kept by ensureLiteral.
QString LiteralAmpersandGuard::literal(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

void LiteralAmpersandGuard::apply(QWidget* widget) {
    if (!widget || qtOwnText(widget)) {
        return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        ensureLiteral(button, kWritten, button->text(), [button](const QString& t) { button->setText(t); });
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        ensureLiteral(box, kWritten, box->title(), [box](const QString& t) { box->setTitle(t); });
    } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            ensureLiteral(tabs, tabKey(i), tabs->tabText(i), [tabs, i](const QString& t) { tabs->setTabText(i, t); });
        }
    }
}

// The widget showing the action decides whether it is skipped; with none given, the text is always
// handled. The record sits on the action, so one shown in several menus is doubled once.
void LiteralAmpersandGuard::apply(QAction* action, const QWidget* shownIn) {
    if (!action || (shownIn && qtOwnText(shownIn))) {
        return;
    }
    ensureLiteral(action, kWritten, action->text(), [action](const QString& t) { action->setText(t); });
}

bool LiteralAmpersandGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Polish:
    // Catches texts set after polishing, since a new text leads to a repaint. The filter runs
    // before the widget's own paint handling, so that paint already draws the doubled text.
    case QEvent::Paint:
        if (watched->isWidgetType() &&
            (qobject_cast<QAbstractButton*>(watched) || qobject_cast<QGroupBox*>(watched) ||
             qobject_cast<QTabBar*>(watched))) {
            apply(static_cast<QWidget*>(watched));
        }
        break;
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
        if (watched->isWidgetType()) {
            apply(static_cast<QActionEvent*>(event)->action(), static_cast<QWidget*>(watched));
        }
        break;
    default:
        break;
    }
    // The event is never consumed; the widget still has to handle it.
    return false;
}
