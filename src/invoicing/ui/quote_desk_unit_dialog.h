#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QToolButton;

// The sale unit of a desk line: the product name, one row per unit choice
// (the stock unit first) with a check mark on the selected one, "إلغاء"
// and "تطبيق". Tapping a row selects it; the dialog stays open.
class QuoteDeskUnitDialog : public QDialog {
    Q_OBJECT
public:
    QuoteDeskUnitDialog(QWidget* parent, const QString& productName, const QStringList& choices,
                        const QString& baseLabel, const QString& current);

    QString selected() const { return _selected; }
    void select(const QString& choice);

    // Opens the dialog over the parent and returns at once; `applied` runs
    // with the chosen unit once it closed with "تطبيق".
    static QuoteDeskUnitDialog* ask(QWidget* parent, const QString& productName, const QStringList& choices,
                                    const QString& baseLabel, const QString& current,
                                    std::function<void(const QString& choice)> applied);

private:
    void refreshMarks();

    QStringList _choices;
    QString _selected;
    QList<QToolButton*> _rows;
};
