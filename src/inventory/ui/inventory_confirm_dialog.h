#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;

// The module's questions and notices: a 36-pixel icon, a bold title, a
// scrollable body, and either "Cancel" with a filled answer button or one
// filled close button. A question is not closed by a click beside it.
class InventoryConfirmDialog : public QDialog {
    Q_OBJECT
public:
    struct Spec {
        QString objectName;
        QString icon;
        QColor iconColor;
        QString title;
        QString body;
        QString yesText;   // empty: a notice with one close button
        bool destructive = true;
    };
    InventoryConfirmDialog(QWidget* parent, const Spec& spec);

    QPushButton* yesButton() const { return _yes; }
    QPushButton* cancelButton() const { return _cancel; }
    QString bodyText() const;

    // Both open over the parent's window and return at once. `yes` runs
    // only once the answer button was pressed; `closed` once the notice
    // was closed.
    static InventoryConfirmDialog* ask(QWidget* parent, const Spec& spec, std::function<void()> yes);
    static InventoryConfirmDialog* notice(QWidget* parent, const Spec& spec, std::function<void()> closed = {});

private:
    QLabel* _body = nullptr;
    QPushButton* _yes = nullptr;
    QPushButton* _cancel = nullptr;
};
