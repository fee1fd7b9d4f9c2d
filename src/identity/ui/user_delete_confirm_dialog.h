#pragma once

#include <QDialog>

// Asks whether to delete an employee: the name, Cancel and a red Delete that
// accepts. It reads in the direction of the page that opens it.
class UserDeleteConfirmDialog : public QDialog {
public:
    UserDeleteConfirmDialog(const QString& name, QWidget* parent);
};
