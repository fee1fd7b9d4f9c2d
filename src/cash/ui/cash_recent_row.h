#pragma once

#include <QFrame>
#include <QVariantMap>
#include <functional>

class FinanceMoneyFormat;
class QBoxLayout;
class QWidget;

// One of the cash screen's recent movements: its description and day, the
// in/out badge and the amount; a manual row also carries its edit and
// cancel buttons. On a narrow row the two buttons go to a line of their
// own under the texts, so that the description keeps its room.
class CashRecentRow : public QFrame {
    Q_OBJECT
public:
    // Narrower than this, the buttons take a second line.
    static constexpr int kNarrowWidth = 1100;

    CashRecentRow(const QVariantMap& row, const FinanceMoneyFormat& money, std::function<void()> edit,
                  std::function<void()> cancel, QWidget* parent);

    // The edit and cancel buttons, or null for a row without them.
    QWidget* buttons() const { return _buttons; }
    bool buttonsOnSecondLine() const { return _secondLine; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButtons(bool secondLine);

    QBoxLayout* _line = nullptr;
    QBoxLayout* _under = nullptr;
    QWidget* _buttons = nullptr;
    bool _secondLine = false;
};
