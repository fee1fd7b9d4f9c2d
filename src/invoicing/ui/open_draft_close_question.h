#pragma once

#include <QDialog>
#include <functional>

class QPushButton;

// The question before an open invoice that holds work is closed: its
// content is dropped unsaved. Cancel or close without saving.
class OpenDraftCloseQuestion : public QDialog {
    Q_OBJECT
public:
    OpenDraftCloseQuestion(const QString& draftTitle, QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return _cancel; }
    QPushButton* closeButton() const { return _close; }

    // Opens it over the parent's window and returns at once; `closeDraft`
    // runs once it has closed, only when "close without saving" was pressed.
    static void ask(QWidget* parent, const QString& draftTitle, std::function<void()> closeDraft);

private:
    QPushButton* _cancel = nullptr;
    QPushButton* _close = nullptr;
};
