#pragma once

#include <QColor>
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

// The list of the invoices open in the editor: one row per draft (the
// active one ticked), each with a rename and a close button; tapping a row
// picks that draft, and "فاتورة جديدة" asks for a new one. Closing and
// renaming run at once through the hooks and the list is read again.
class OpenDraftsPickerDialog : public QDialog {
    Q_OBJECT
public:
    struct Row {
        QString title;
        QString subtitle;
        // The formatted grand total, empty for a draft without lines.
        QString total;
        bool active = false;
    };
    struct Hooks {
        std::function<std::vector<Row>()> rows;
        // Each asks over the context (the list) and runs `done` once the
        // draft was closed or renamed; not when refused.
        std::function<void(QWidget* context, int index, std::function<void()> done)> closeDraft;
        std::function<void(QWidget* context, int index, std::function<void()> done)> renameDraft;
    };
    struct Choice {
        bool newDraft = false;
        std::optional<int> draftIndex;
    };

    OpenDraftsPickerDialog(QColor accent, Hooks hooks, QWidget* parent = nullptr);

    const Choice& choice() const { return _choice; }
    // Reads the rows again from the hooks.
    void rebuild();
    int rowCount() const { return _rowCount; }

    // Opens it over the parent's window and returns it at once; `chosen`
    // gets the choice once it has closed (an empty one when dismissed).
    static OpenDraftsPickerDialog* pick(QWidget* parent, QColor accent, Hooks hooks,
                                        std::function<void(const Choice&)> chosen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeRow(int index, const Row& row);
    void fitListHeight();

    QColor _accent;
    Hooks _hooks;
    Choice _choice;
    QScrollArea* _scroll = nullptr;
    QWidget* _list = nullptr;
    QVBoxLayout* _listLayout = nullptr;
    int _rowCount = 0;
};
