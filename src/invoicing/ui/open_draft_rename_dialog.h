#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

// Names an open invoice. An empty name gives the automatic title back.
class OpenDraftRenameDialog : public QDialog {
    Q_OBJECT
public:
    OpenDraftRenameDialog(const QString& draftTitle, const QString& startText, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return _field; }
    QPushButton* saveButton() const { return _save; }

    // The text as typed when saved (Enter or "حفظ"), none when cancelled.
    static std::optional<QString> ask(QWidget* parent, const QString& draftTitle, const QString& startText);

private:
    QLineEdit* _field = nullptr;
    QPushButton* _save = nullptr;
};
