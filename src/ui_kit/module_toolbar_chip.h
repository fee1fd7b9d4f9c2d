#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <functional>
#include <optional>

class QLabel;

// The outlined chip (surfaceCard, chipLine) of module toolbars: an icon in the given colour
// and a bold label, the icon at the left of the label in both directions.
class ModuleToolbarChip : public QFrame {
    Q_OBJECT
public:
    struct Options {
        double labelFontSize = 13;
        std::optional<int> labelMaxWidth;
        int maxLabelLines = 1;
        // Run once the click is over: it may rebuild the bar with the chip.
        std::function<void()> onTap;
        QString tooltip;
    };
    // The chip's side insets together (12 at each side).
    static constexpr int kInsets = 24;
    ModuleToolbarChip(const QString& icon, const QColor& color, const QString& label, Options options,
                      QWidget* parent = nullptr);

    QLabel* labelWidget() const { return _label; }
    QString shownLabel() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Options _options;
    QString _fullLabel;
    QLabel* _label = nullptr;
};

ModuleToolbarChip* moduleScreenToolbarChip(const QString& icon, const QColor& color, const QString& label,
                                           ModuleToolbarChip::Options options = {}, QWidget* parent = nullptr);
// surfaceCard strip with 1-wide top and bottom borders in chipLine.
QString moduleToolbarStripDecoration();
