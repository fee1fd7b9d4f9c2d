#pragma once

#include <QApplication>

// The application object. An exception that escapes an event handler is
// written to the debug console and the program goes on.
class RuziDovApplication : public QApplication {
    Q_OBJECT
public:
    RuziDovApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    static void installGlobalErrorHandlers();
};
