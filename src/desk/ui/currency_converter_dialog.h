#pragma once

#include <QDialog>

class DeskPreferenceStore;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QWidget;

// The currency converter's window: the foreign currency chips, the amount
// and the rate typed by hand, and the equivalent in the store's currency
// with the inverse rate as a check. The chosen currency and the rate are
// remembered for the next opening; the amount starts at 1 again.
class CurrencyConverterDialog : public QDialog {
    Q_OBJECT
public:
    CurrencyConverterDialog(const QString& storeCurrencyCode, DeskPreferenceStore& store, QWidget* parent = nullptr);
    static void showCurrencyConverterDialog(QWidget* parent, const QString& storeCurrencyCode);

    QString foreignCode() const { return _foreign; }
    QString resultText() const;
    QString inverseText() const;
    bool inverseShown() const;
    QString pairText() const;

private:
    void recompute();
    void save();
    void chooseForeign(const QString& code);

    DeskPreferenceStore& _store;
    QString _storeCode;
    QString _foreign = QStringLiteral("USD");
    QButtonGroup* _chips = nullptr;
    QLineEdit* _amount = nullptr;
    QLineEdit* _rate = nullptr;
    QLabel* _result = nullptr;
    QLabel* _pair = nullptr;
    QWidget* _inverseBlock = nullptr;
    QLabel* _inverseCaption = nullptr;
    QLabel* _inverse = nullptr;
};
