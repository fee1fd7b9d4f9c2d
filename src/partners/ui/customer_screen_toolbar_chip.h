#pragma once

#include <QFrame>
#include <QString>
#include <functional>
#include <optional>

class QLabel;

// A chip of a module toolbar: an icon and a bold label (icon only when the
// label is blank). A primary chip is filled with the theme's gradient and
// white ink; a normal one is white with a grey border. A tooltip shows only
// when it has text.
class CustomerScreenToolbarChip : public QFrame {
    Q_OBJECT
public:
    struct Options {
        bool primary = false;
        QString tooltip;
        double labelFontSize = 12.5;
        std::optional<int> labelMaxWidth;
        // The supplier toolbar's twin: a darker label ink on normal chips.
        bool darkerInk = false;
    };
    CustomerScreenToolbarChip(const QString& icon, const QString& label, std::function<void()> onTap, Options options,
                              QWidget* parent = nullptr);

    bool iconOnly() const { return _label == nullptr; }
    QString labelText() const;

Q_SIGNALS:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> _onTap;
    QLabel* _label = nullptr;
};

CustomerScreenToolbarChip* customerScreenToolbarChip(const QString& icon, const QString& label,
                                                     std::function<void()> onTap,
                                                     CustomerScreenToolbarChip::Options options = {},
                                                     QWidget* parent = nullptr);
CustomerScreenToolbarChip* supplierScreenToolbarChip(const QString& icon, const QString& label,
                                                     std::function<void()> onTap, bool primary = false,
                                                     QWidget* parent = nullptr);
