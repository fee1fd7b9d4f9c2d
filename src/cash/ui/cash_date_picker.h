#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The calendar the cash box asks a day with: a help line over the month
// grid, the allowed days and the day it starts on. It opens over the parent
// and returns at once; `picked` gets the day once chosen, none on a cancel.
class CashDatePicker {
public:
    using Picked = std::function<void(const std::optional<QDate>& day)>;
    using Picker = std::function<void(QWidget* parent, const QString& help, const QDate& first, const QDate& last,
                                      const QDate& current, Picked picked)>;

    static void pick(QWidget* parent, const QString& help, const QDate& first, const QDate& last, const QDate& current,
                     Picked picked);
};
