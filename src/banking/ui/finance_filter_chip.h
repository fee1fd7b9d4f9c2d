#pragma once

#include <QColor>
#include <QPushButton>
#include <functional>

// A chip with a small dot of its colour and the label. Chosen: dark blue
// bold text on pale blue with a blue border; otherwise dark text on white.
// A click always runs the action; the owner decides what it selects.
class FinanceFilterChip : public QPushButton {
    Q_OBJECT
public:
    FinanceFilterChip(const QString& label, bool selected, const QColor& dotColor, std::function<void()> onTap,
                      QWidget* parent = nullptr);

    bool isSelected() const { return _selected; }
    // For owners that keep their chips and change the choice in place.
    void setSelected(bool selected);

private:
    void _restyle();

    bool _selected;
};
