#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

// Names an open invoice. An empty name gives the automatic title back.
class OpenDraftRenameDialog : public QDialog {
    Q_OBJECT
public:
    OpenDraftRenameDialog(const QString& draftTitle, const QString& startText, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return _field; }
    QPushButton* saveButton() const { return _save; }

    // Opens it over the parent's window and returns at once; `named` gets
    // the text as typed once saved (Enter or "حفظ"), nothing runs when
    // cancelled.
    static void ask(QWidget* parent, const QString& draftTitle, const QString& startText,
                    std::function<void(const QString& text)> named);

private:
    QLineEdit* _field = nullptr;
    QPushButton* _save = nullptr;
};
