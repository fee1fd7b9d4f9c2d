#pragma once

#include <QDialog>

class QPushButton;

// The question before an open invoice that holds work is closed: its
// content is dropped unsaved. Cancel or close without saving.
class OpenDraftCloseQuestion : public QDialog {
    Q_OBJECT
public:
    OpenDraftCloseQuestion(const QString& draftTitle, QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return _cancel; }
    QPushButton* closeButton() const { return _close; }

    // True only when "close without saving" was pressed.
    static bool ask(QWidget* parent, const QString& draftTitle);

private:
    QPushButton* _cancel = nullptr;
    QPushButton* _close = nullptr;
};
