#pragma once

#include <QMainWindow>

class AccountingApp;

// The desktop window around the root view. The close button asks the root
// view instead of closing at once.
class DesktopMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DesktopMainWindow(QWidget* parent = nullptr);
    void setRoot(AccountingApp* root);
    AccountingApp* root() const { return _root; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AccountingApp* _root = nullptr;
};
