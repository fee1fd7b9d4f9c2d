#pragma once

#include <QWidget>

class QLabel;
struct ReturnVoucherInput;

// The returns desk after a save: the check mark, "saved", the save's
// summary line, its partner and reason, and print the voucher, a new
// return or close.
class ReturnsDeskSuccessPage : public QWidget {
    Q_OBJECT
public:
    explicit ReturnsDeskSuccessPage(QWidget* parent);

    // The partner and the reason lines are hidden when the voucher has none.
    void draw(const QString& successLine, const ReturnVoucherInput& voucher);
    QLabel* successLine() const { return _line; }

Q_SIGNALS:
    void printPressed();
    void newReturnPressed();
    void closePressed();

private:
    QLabel* _line = nullptr;
    QLabel* _partner = nullptr;
    QLabel* _reason = nullptr;
};
