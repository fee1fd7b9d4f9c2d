#pragma once

#include <QFrame>
#include <QList>
#include <QString>

class QListWidget;
class QKeyEvent;

// A drop-down of choices under a text field of the invoice editor (product
// suggestions, partner matches). It lies over its host page as a child, so
// the field keeps the keyboard focus while the list is open: a press on an
// entry picks it before the field would notice a click elsewhere. The
// arrow keys, forwarded by the field, move the highlight; Enter picks the
// highlighted entry only after the user moved it, so a scan or a typed
// code followed by Enter is never swapped for the first suggestion.
class EditorSuggestionList : public QFrame {
    Q_OBJECT
public:
    struct Entry {
        QString id;
        QString title;
        QString subtitle;
    };

    explicit EditorSuggestionList(QWidget* host);

    void setEntries(const QList<Entry>& entries);
    const QList<Entry>& entries() const { return _entries; }
    int count() const { return static_cast<int>(_entries.size()); }
    // -1 until the arrow keys move into the list.
    int highlightedRow() const;
    bool userMovedHighlight() const { return _userMoved; }
    // Opens the list under the anchor, aligned to its end edge, between the
    // widths given and at most maxHeight high; a list without entries stays
    // closed.
    void showUnder(QWidget* anchor, int minWidth, int maxWidth, int maxHeight);
    // Arrow keys move the highlight (true when taken); Enter picks the
    // highlighted entry when the user moved it (true when taken); Escape
    // closes the list.
    bool handleFieldKey(QKeyEvent* event);
    QListWidget* listWidget() const { return _list; }

Q_SIGNALS:
    void picked(const QString& id);

private:
    void pickRow(int row);

    QListWidget* _list = nullptr;
    QList<Entry> _entries;
    bool _userMoved = false;
};
