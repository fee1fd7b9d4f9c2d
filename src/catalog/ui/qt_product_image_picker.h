#pragma once

#include "catalog/ui/product_image_picker.h"

// The product picture through QFileDialog.
class QtProductImagePicker : public ProductImagePicker {
public:
    std::optional<QString> pickImage(QWidget* parent) override;
    static QtProductImagePicker& instance();
};
