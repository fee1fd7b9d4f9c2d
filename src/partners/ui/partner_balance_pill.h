#pragma once

#include <QString>

class QLabel;
class QWidget;

// A rounded balance chip: red on pale red for a balance still owed, green on
// pale green for a settled one. The label is named "partnerBalancePill" and
// carries the property "owed".
QLabel* partnerBalancePill(const QString& text, bool owed, QWidget* parent);
