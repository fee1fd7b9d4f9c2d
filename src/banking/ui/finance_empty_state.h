#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QPushButton;

// Centred: a large icon well in the colour, the title, the message and,
// only when both an action label and an action are given, a blue button
// with a plus sign.
class FinanceEmptyState : public QWidget {
    Q_OBJECT
public:
    FinanceEmptyState(const QString& icon, const QString& title, const QString& message, const QColor& color,
                      const QString& actionLabel = QString(), std::function<void()> onAction = {},
                      QWidget* parent = nullptr);

    QString title() const { return _title; }
    QString message() const { return _message; }
    // None when the state shows no button.
    QPushButton* actionButton() const { return _button; }

private:
    QString _title;
    QString _message;
    QPushButton* _button = nullptr;
};
