#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QPushButton;

// A section heading: an icon well in the colour, the title in bold, and an
// optional text button at the end.
class FinanceSectionTitle : public QWidget {
    Q_OBJECT
public:
    FinanceSectionTitle(const QString& title, const QColor& color, const QString& icon,
                        const QString& actionLabel = QString(), std::function<void()> onAction = {},
                        QWidget* parent = nullptr);

    QPushButton* actionButton() const { return _button; }

private:
    QPushButton* _button = nullptr;
};
