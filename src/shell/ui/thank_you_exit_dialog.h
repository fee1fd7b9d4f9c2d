#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

// The confirmation of every exit: thanks the user, names the store and adds
// the caller's message. "Close" answers true; "Cancel", Escape or any other
// way of closing answers false. A click outside does not close it.
class ThankYouExitDialog : public QDialog {
    Q_OBJECT
public:
    ThankYouExitDialog(const QString& message, const QString& storeName, QWidget* parent);

    static QString bodyText(const QString& message, const QString& storeName);
    QPushButton* closeButton() const { return _close; }
    QPushButton* cancelButton() const { return _cancel; }
    QString body() const;

    // Opens the dialog window-modal and calls back once with the answer.
    static ThankYouExitDialog* ask(QWidget* parent, const QString& message, const QString& storeName,
                                   std::function<void(bool)> answered);

private:
    QLabel* _body = nullptr;
    QPushButton* _close = nullptr;
    QPushButton* _cancel = nullptr;
};
