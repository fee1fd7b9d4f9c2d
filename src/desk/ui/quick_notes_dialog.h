#pragma once

#include "desk/quick_notes_board.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The quick notepad: a searchable list of short notes with tags and pins
// beside (or, in a narrow window, above) the editor of the chosen note. It
// edits the board in memory; Save and the header's close button hand back
// the new stored text, every other way out hands back nothing.
class QuickNotesDialog : public QDialog {
    Q_OBJECT
public:
    QuickNotesDialog(const QString& storedBoard, QWidget* parent = nullptr);
    // Opens over the parent's window and returns at once; `saved` gets the
    // new stored text once it closed with Save (never when closed otherwise).
    static QuickNotesDialog* showSmartQuickNotesDialog(QWidget* parent, const QString& storedBoard,
                                                       std::function<void(const QString& board)> saved);

    std::optional<QString> result() const { return _result; }
    const QuickNotesBoard& board() const { return _board; }
    QString selectedNoteId() const { return _selectedId; }
    bool dirty() const { return _dirty; }
    // The relative time of a change, as the list shows it.
    static QString formatRelative(const QDateTime& updatedAt, const QDateTime& now);
    static QString tagLabel(QuickNoteTag tag);

    void addNote(QuickNoteTag tag);
    void select(const QString& id);
    void setTag(QuickNoteTag tag);
    void togglePin();
    // Asks first, over this dialog, and returns at once: true when there
    // was a note to ask about. The note goes once the user confirmed.
    bool deleteSelected();
    void removeNote(const QString& id);
    void persistAndClose();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QuickNoteItem* selected();
    void flushEditor();
    void showSelected();
    void redraw();
    void rebuildList();
    void rebuildEditorChrome();
    void applyShape();

    QuickNotesBoard _board;
    QString _selectedId;
    bool _dirty = false;
    bool _loadingEditor = false;
    std::optional<QString> _result;

    QLabel* _dirtyMarker = nullptr;
    QLabel* _subtitle = nullptr;
    QBoxLayout* _body = nullptr;
    QWidget* _sidebar = nullptr;
    QLineEdit* _search = nullptr;
    QVBoxLayout* _cards = nullptr;
    QLabel* _emptyList = nullptr;
    QStackedWidget* _editorStack = nullptr;
    QList<QPushButton*> _tagChips;
    QToolButton* _pin = nullptr;
    QToolButton* _delete = nullptr;
    QLineEdit* _title = nullptr;
    QPlainTextEdit* _bodyField = nullptr;
    bool _wide = true;
};
