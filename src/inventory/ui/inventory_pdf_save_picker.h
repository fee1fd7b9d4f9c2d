#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Asks where a PDF of the module goes: a save-file picker over the parent's
// window that returns at once. `chosen` runs after it closed with the path,
// or with none when it was cancelled; nothing runs once the parent is gone.
namespace InventoryPdfSavePicker {

void choose(QWidget* parent, const QString& title, const QString& fileName,
            std::function<void(const std::optional<QString>& path)> chosen);

} // namespace InventoryPdfSavePicker
