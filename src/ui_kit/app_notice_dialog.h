#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QPushButton;

// The shared small notice: an error or an information message with an
// optional action that leads on. Laid out right to left when the interface
// is Arabic.
class AppNoticeDialog : public QDialog {
    Q_OBJECT
public:
    AppNoticeDialog(QWidget* parent, bool isError, const QString& message, const QString& actionLabel = {},
                    std::function<void()> onAction = {});

    QString titleText() const { return _title; }
    QPushButton* actionButton() const { return _actionButton; }
    QPushButton* closeButton() const { return _closeButton; }

    // The one refusal shown when the role lacks a permission.
    static QDialog* createNoPermissionDialog(QWidget* parent);

private:
    QString _title;
    QPushButton* _actionButton = nullptr;
    QPushButton* _closeButton = nullptr;
};

// The notice over the parent's window, without a loop of its own: returns
// at once with it open; it deletes itself once closed.
QDialog* openAppNotice(QWidget* parent, bool isError, const QString& message, const QString& actionLabel = {},
                       std::function<void()> onAction = {});
QDialog* openNoPermissionNotice(QWidget* parent);
