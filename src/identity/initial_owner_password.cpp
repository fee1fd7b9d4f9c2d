/*
 * Supplies the first owner password: a non-empty environment value wins, read as UTF-8 and not
 * trimmed, while an unset or empty one gives the compiled-in default.
 */
#include "identity/initial_owner_password.h"

#include <QByteArray>
#include <QtGlobal>

#ifndef RUZIDOV_INITIAL_OWNER_PASSWORD
#define RUZIDOV_INITIAL_OWNER_PASSWORD "7205"
#endif

QString InitialOwnerPassword::shippedDefault() { return QStringLiteral(RUZIDOV_INITIAL_OWNER_PASSWORD); }

QString InitialOwnerPassword::value() {
    const QByteArray fromEnv = qgetenv("RUZIDOV_INITIAL_OWNER_PASSWORD");
    if (!fromEnv.isEmpty()) {
        return QString::fromUtf8(fromEnv);
    }
    return shippedDefault();
}
