#pragma once

#include <QDialog>

// Said when the store settings are opened by a role that may not change
// them: "إعدادات المتجر" with the reason and one Close button.
class SettingsRefusedDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsRefusedDialog(QWidget* parent = nullptr);

    static void show(QWidget* parent);
};
