#pragma once

#include <QString>
#include <functional>

class QWidget;

// The employees sheet shown without a signed-in staff member: daily
// sign-in ("signin") or account management ("manage"). Returns at once with
// the sheet open; `chosen` gets the answer (never when it was closed).
void showEmployeesHubSheet(QWidget* context, std::function<void(const QString& answer)> chosen);
