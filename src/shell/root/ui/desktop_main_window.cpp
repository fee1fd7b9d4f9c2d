#include "shell/root/ui/desktop_main_window.h"

#include "shell/root/ui/accounting_app.h"
#include "shell/ui/app_shutdown.h"

#include <QCloseEvent>

DesktopMainWindow::DesktopMainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("RuziDov"));
}

void DesktopMainWindow::setRoot(AccountingApp* root) {
    _root = root;
    setCentralWidget(root);
}

void DesktopMainWindow::closeEvent(QCloseEvent* event) {
    if (_root) {
        // The root asks first; it ends the program itself when confirmed.
        event->ignore();
        _root->onWindowClose();
        return;
    }
    // Nothing to ask on yet: exit at once.
    event->accept();
    AppShutdown::exitApplication(nullptr);
}
