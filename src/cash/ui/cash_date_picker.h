#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The calendar the cash box asks a day with: a help line over the month
// grid, the allowed days and the day it starts on. Cancel gives nothing.
class CashDatePicker {
public:
    using Picker = std::function<std::optional<QDate>(QWidget* parent, const QString& help, const QDate& first,
                                                      const QDate& last, const QDate& current)>;

    static std::optional<QDate> pick(QWidget* parent, const QString& help, const QDate& first, const QDate& last,
                                     const QDate& current);
};
