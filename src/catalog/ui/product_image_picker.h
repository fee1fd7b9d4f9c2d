#pragma once

#include <QString>
#include <optional>

class QWidget;

// The system's file-open dialog as the product editor uses it to choose a
// picture. The program uses QtProductImagePicker; tests answer themselves.
class ProductImagePicker {
public:
    virtual ~ProductImagePicker() = default;
    // The chosen path; none when cancelled.
    virtual std::optional<QString> pickImage(QWidget* parent) = 0;
};
