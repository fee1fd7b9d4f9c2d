#pragma once

#include <QColor>
#include <QDialog>
#include <functional>

class FinanceDialogHeader;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The frame of the finance form dialogs: a header in the accent colour with
// a white icon well, the title, the subtitle and a close button; the body,
// scrolling when it is too long; and "إلغاء" beside the save button in the
// accent colour. The frame closes nothing itself: Cancel and the close
// button run the cancel action (reject by default), the save button runs
// the save action.
class FinanceFormDialog : public QDialog {
    Q_OBJECT
public:
    struct Frame {
        QString title;
        QString subtitle;
        QColor accent;
        QString icon;
        QString saveLabel;
        int maxWidth = 460;
        int minWidth = 400;
        // Of the window's height.
        double maxHeightShare = 0.86;
    };
    explicit FinanceFormDialog(const Frame& frame, QWidget* parent = nullptr);

    QWidget* body() const { return _body; }
    QVBoxLayout* bodyLayout() const { return _bodyLayout; }
    FinanceDialogHeader* header() const { return _header; }
    QPushButton* saveButton() const { return _save; }
    QPushButton* cancelButton() const { return _cancel; }

    // A pale box with an information sign and a wrapping line, appended to
    // the body and hidden until it has something to say.
    struct Hint {
        QWidget* box = nullptr;
        QLabel* label = nullptr;
    };
    Hint addHint(const QColor& accent);

    void setSaveAction(std::function<void()> action) { _onSave = std::move(action); }
    void setCancelAction(std::function<void()> action) { _onCancel = std::move(action); }
    // Tall enough for the whole body when the window allows, else it scrolls.
    void fitToBody();

private:
    FinanceDialogHeader* _header = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _body = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    QPushButton* _save = nullptr;
    QPushButton* _cancel = nullptr;
    std::function<void()> _onSave;
    std::function<void()> _onCancel;
};
