#pragma once

#include <QDate>
#include <QString>
#include <functional>

class QWidget;

// A calendar in a small dialog over the parent, limited to [first, last] and
// starting at the initial day (held inside the limits). It returns at once;
// `picked` gets the day once one was chosen (nothing when cancelled).
void pickPartnerReportDate(QWidget* parent, const QString& title, const QDate& initial, const QDate& first,
                           const QDate& last, std::function<void(const QDate& day)> picked);
