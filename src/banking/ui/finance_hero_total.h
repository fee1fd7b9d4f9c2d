#pragma once

#include <QWidget>

class QLabel;

// The dark blue panel across the full width with a money icon, the label,
// the value in large white type and a caption below it.
class FinanceHeroTotal : public QWidget {
    Q_OBJECT
public:
    FinanceHeroTotal(const QString& label, const QString& value, const QString& caption, QWidget* parent = nullptr);

    QString value() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* _value = nullptr;
};
