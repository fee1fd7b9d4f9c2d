#pragma once

#include <QFrame>
#include <functional>

class QLabel;

// The read-only box that shows a calling code (and, when asked, its
// country's name) and opens the picker sheet when clicked. The owner keeps
// the code and passes it back as the value.
class DialCodePickerField : public QFrame {
    Q_OBJECT
public:
    DialCodePickerField(const QString& value, std::function<void(const QString&)> onChanged, const QString& labelText,
                        bool enabled, bool englishNames, bool showCountryName, QWidget* parent = nullptr);

    // Shows another code (and its country's name), after a pick.
    void setValue(const QString& value);
    QString shownCode() const;
    QString shownName() const;
    static void showPicker(QWidget* context, const QString& currentCode, bool englishNames,
                           std::function<void(const QString&)> onChanged);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString _value;
    std::function<void(const QString&)> _onChanged;
    bool _enabled;
    bool _english;
    QLabel* _code = nullptr;
    QLabel* _name = nullptr;
};
