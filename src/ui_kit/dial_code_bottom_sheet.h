#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QListWidget;
class QLabel;

// The searchable list of calling codes with a box for a code that is not
// listed. Choosing a code (a row or the apply button) calls onChosen and
// closes the sheet; an invalid custom code is refused with a message and the
// sheet stays open.
class DialCodeBottomSheet : public QDialog {
    Q_OBJECT
public:
    DialCodeBottomSheet(const QString& currentCode, bool englishNames, std::function<void(const QString&)> onChosen,
                        QWidget* parent = nullptr);

    QLineEdit* searchBox() const { return _search; }
    QLineEdit* customBox() const { return _custom; }
    QListWidget* list() const { return _list; }
    QLabel* messageLabel() const { return _message; }
    int visibleRows() const;
    void applyCustom();

private:
    void refill();
    void chooseCode(const QString& code);

    bool _english;
    std::function<void(const QString&)> _onChosen;
    QLineEdit* _search = nullptr;
    QLineEdit* _custom = nullptr;
    QListWidget* _list = nullptr;
    QLabel* _empty = nullptr;
    QLabel* _message = nullptr;
};
