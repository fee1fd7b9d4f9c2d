#pragma once

#include <QDate>
#include <QString>
#include <optional>

class QWidget;

// A calendar in a small dialog, limited to [first, last] and starting at the
// initial day (held inside the limits); the picked day, or none when
// cancelled.
std::optional<QDate> pickPartnerReportDate(QWidget* parent, const QString& title, const QDate& initial,
                                           const QDate& first, const QDate& last);
