#pragma once

#include <QDialog>
#include <QStringList>

class QButtonGroup;

// The sale unit of one invoice line: a segmented choice of the base unit
// and the product's named sale units, with Cancel and Apply.
class LineSaleUnitDialog : public QDialog {
    Q_OBJECT
public:
    // choices[0] is the base unit marker, shown as baseLabel.
    LineSaleUnitDialog(const QString& productName, const QStringList& choices, const QString& baseLabel,
                       const QString& current, QWidget* parent = nullptr);

    QString choice() const;
    void selectChoice(const QString& choice);

private:
    QStringList _choices;
    QButtonGroup* _group = nullptr;
};
