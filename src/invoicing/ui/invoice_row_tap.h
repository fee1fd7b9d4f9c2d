#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Makes a whole list row tappable: a left click released over the row runs
// the action. The list passes an action made by its RowActions, which runs
// once the click is over (the row may be rebuilt by it).
class InvoiceRowTap : public QObject {
    Q_OBJECT
public:
    static void attach(QWidget* row, std::function<void()> onTap);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InvoiceRowTap(QWidget* row, std::function<void()> onTap);

    std::function<void()> _onTap;
};
