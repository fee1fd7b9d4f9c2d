#pragma once

#include <QDialog>
#include <functional>

// The question before the signed-in staff member goes back to the guest
// session: a lock, the title, what signing out means, Cancel and Sign out.
class StaffLogoutConfirmDialog : public QDialog {
    Q_OBJECT
public:
    explicit StaffLogoutConfirmDialog(QWidget* parent);
    // Opens the question over `parent` without blocking; it removes itself
    // once answered, and `answered(true)` follows Sign out.
    static void ask(QWidget* parent, std::function<void(bool)> answered);
};
