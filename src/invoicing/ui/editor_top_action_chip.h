#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <functional>
#include <optional>

class QLabel;

// One action chip of the invoice editor's action bar: 36 pixels high, an
// 18-pixel icon and a semi-bold label in the foreground colour, on white
// with a soft border unless colours are given; an optional red badge with
// a number after the label and an optional drop-down caret. Without a tap
// action the chip does not react to the pointer; a click runs it once the
// click is over (it may rebuild the bar that holds the chip).
class EditorTopActionChip : public QFrame {
    Q_OBJECT
public:
    struct Style {
        QColor foreground;
        std::optional<QColor> background;
        std::optional<QColor> border;
        std::optional<int> maxLabelWidth;
        bool showMenuCaret = false;
        // 0 hides the badge.
        int badge = 0;
        QString tooltip;
    };

    EditorTopActionChip(const QString& icon, const QString& label, std::function<void()> onTap, Style style,
                        QWidget* parent = nullptr);

    QString labelText() const { return _labelText; }
    bool isTappable() const { return static_cast<bool>(_onTap); }
    int badge() const { return _style.badge; }
    void setLabel(const QString& label);
    void setBadge(int badge);
    // Runs the tap action (as a click does).
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> _onTap;
    Style _style;
    QString _labelText;
    QLabel* _label = nullptr;
    QLabel* _badge = nullptr;
};
