/*
 * Writes one warning line for a failure that the caller carries on from, naming the step and,
 * where an exception is given, its text.
 */
#include "foundation/swallowed_failure.h"

#include "foundation/service_exception.h"

#include <QDebug>
#include <QString>

void SwallowedFailure::log(const char* where, const std::exception& e) {
    // A service's refusal carries its sentence; anything else its own words.
    const auto* service = dynamic_cast<const ServiceException*>(&e);
    const QString text = service ? service->message() : QString::fromUtf8(e.what());
    // Passing both texts to one arg() call keeps a "%1" inside either from being replaced.
    qWarning().noquote() << QStringLiteral("[went on after a failure] %1: %2").arg(QString::fromUtf8(where), text);
}

void SwallowedFailure::log(const char* where) {
    qWarning().noquote() << QStringLiteral("[went on after a failure] %1").arg(QString::fromUtf8(where));
}
