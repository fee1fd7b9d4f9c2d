/*
 * Gives the application its identity, installs two input guards and logs stray exceptions at two
 * levels. notify catches those that leave an event handler; the terminate handler logs what
 * nothing caught.
 */
#include "shell/root/ui/ruzidov_application.h"

#include "ui_kit/field_wheel_guard.h"
#include "ui_kit/literal_ampersand_guard.h"

#include <QDebug>
#include <exception>

RuziDovApplication::RuziDovApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("RuziDov"));
    setOrganizationName(QStringLiteral("RuziDov"));
    setApplicationVersion(QStringLiteral(RUZIDOV_VERSION_TEXT));
    FieldWheelGuard::install();
    LiteralAmpersandGuard::install();
}

bool RuziDovApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Unhandled error:" << e.what();
    } catch (...) {
        qWarning().noquote() << "Unhandled error of unknown type";
    }
    // After a caught exception the event counts as not handled.
    return false;
}

void RuziDovApplication::installGlobalErrorHandlers() {
    std::set_terminate([]() {
        // Null when terminate was reached without an active exception; nothing is logged then.
        // Rethrowing is how the handler gets at the exception's type and text.
        if (auto e = std::current_exception()) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                qCritical().noquote() << "Fatal error:" << ex.what();
            } catch (...) {
                qCritical().noquote() << "Fatal error of unknown type";
            }
        }
        std::abort();
    });
}
