#pragma once

#include "desk/calculator_engine.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QHBoxLayout;

// The desk calculator's window: a display panel with the pending
// expression, a live preview and the value (a click copies it), the newest
// three results as chips, and the 25-key keypad. It takes the keyboard
// while open; Escape closes it and everything in it is forgotten.
class CalculatorDialog : public QDialog {
    Q_OBJECT
public:
    CalculatorDialog(double storeTaxPercent, QWidget* parent = nullptr);
    static void showSimpleCalculatorDialog(QWidget* parent, double storeTaxPercent);

    const CalculatorEngine& engine() const { return _engine; }
    // The display's point size for a display of that many characters.
    static int fontSizeFor(int characters);
    void copyDisplay();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void pressKey(int index, QPushButton* button);

    CalculatorEngine _engine;
    QList<CalculatorEngine::Key> _keys;
    QLabel* _memoryBadge = nullptr;
    QWidget* _panel = nullptr;
    QLabel* _expression = nullptr;
    QLabel* _preview = nullptr;
    QLabel* _value = nullptr;
    QHBoxLayout* _chips = nullptr;
};
