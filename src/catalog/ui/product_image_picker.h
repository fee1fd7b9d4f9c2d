#pragma once

#include <QString>
#include <functional>

class QWidget;

// The system's file-open dialog as the product editor uses it to choose a
// picture. The program uses QtProductImagePicker; tests answer themselves.
class ProductImagePicker {
public:
    virtual ~ProductImagePicker() = default;
    // Asks over the parent and returns; `picked` gets the chosen path once
    // one was chosen (nothing when cancelled, or once the parent is gone).
    virtual void pickImage(QWidget* parent, std::function<void(const QString& path)> picked) = 0;
};
