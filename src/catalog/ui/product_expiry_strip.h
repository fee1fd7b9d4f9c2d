#pragma once

#include <QDate>
#include <QFrame>
#include <QPointer>
#include <optional>

class QDialog;
class QLabel;
class QToolButton;

// The product editor's expiry strip: a calendar icon, "Expiry date" and the
// date (yyyy/MM/dd, Western digits) or "Not set". A click opens a date
// picker from 1 January two years back to 31 December twenty years on; the
// clear mark, shown while a date is set, removes it.
class ProductExpiryStrip : public QFrame {
    Q_OBJECT
public:
    explicit ProductExpiryStrip(QWidget* parent = nullptr);

    std::optional<QDate> date() const { return _date; }
    void setDate(const std::optional<QDate>& date);
    // Opens the picker (modal); a closed picker changes nothing.
    void pickDate();

    QToolButton* clearButton() const { return _clear; }
    QLabel* valueLabel() const { return _value; }

Q_SIGNALS:
    void dateChanged(const std::optional<QDate>& date);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _refresh();

    std::optional<QDate> _date;
    // The open date picker, so a second press does not open another.
    QPointer<QDialog> _picker;
    QLabel* _icon = nullptr;
    QLabel* _caption = nullptr;
    QLabel* _value = nullptr;
    QToolButton* _clear = nullptr;
};
