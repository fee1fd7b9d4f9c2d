#pragma once

#include <QString>
#include <optional>

class QWidget;

// The employees sheet shown without a signed-in staff member: daily
// sign-in ("signin") or account management ("manage"); none when closed.
std::optional<QString> showEmployeesHubSheet(QWidget* context);
