/*
 * Declares the QFileDialog implementation of the ProductImagePicker interface, with one shared
 * instance for callers.
 */
#pragma once

#include "catalog/ui/product_image_picker.h"

// The product picture through QFileDialog.
class QtProductImagePicker : public ProductImagePicker {
public:
    void pickImage(QWidget* parent, std::function<void(const QString& path)> picked) override;
    static QtProductImagePicker& instance();
};
