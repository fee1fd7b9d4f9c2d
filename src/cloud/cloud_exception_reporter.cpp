/*
 * Turns a failure, its stack trace and its context into console lines. The report call merges the
 * three with normalize and passes the result to fallback, which masks the free text, sanitizes the
 * merged object and prints both. The deferred variant takes the same path from a zero-length
 * timer. Nothing is kept between calls, so they need no set order.
 */
#include "cloud/cloud_exception_reporter.h"

#include "cloud/cloud_diagnostic_sanitizer.h"

#include <QDebug>
#include <QTimer>
#include <typeinfo>

CloudExceptionReporter::Failure CloudExceptionReporter::Failure::of(const std::exception& e) {
    // Through the base reference typeid gives the thrown object's own class, in whatever spelling
    // the compiler uses for type names.
    return {QString::fromLatin1(typeid(e).name()), QString::fromUtf8(e.what())};
}

void CloudExceptionReporter::report(const Failure& error, const QString& stackTrace, const OrderedJson& context) {
    fallback(error, stackTrace, normalize(error, stackTrace, context));
}

void CloudExceptionReporter::reportUnawaited(const Failure& error, const QString& stackTrace,
                                             const OrderedJson& context) {
    // The three arguments are captured by copy because the caller's objects may be gone when the
    // timer fires.
    QTimer::singleShot(0, [error, stackTrace, context]() { report(error, stackTrace, context); });
}

OrderedJson CloudExceptionReporter::normalize(const Failure& error, const QString& stackTrace,
                                              const OrderedJson& context) {
    OrderedJson out = OrderedJson::object();
    out["exception_type"] = error.type.toStdString();
    out["exception_message"] = error.message.toStdString();
    out["stack_trace"] = stackTrace.toStdString();
    static const char* const kKnown[] = {"http_status", "url", "request_body", "response_body",
                                         "outbox_id", "transaction_uuid", "device_id", "organization_id"};
    // With a context of only {"url": "x"}, url becomes "x" and the other seven keys are null, so a
    // reader finds the same keys in each report.
    for (const char* key : kKnown) {
        const auto it = context.is_object() ? context.find(key) : context.end();
        out[key] = (context.is_object() && it != context.end()) ? *it : OrderedJson();
    }
    if (context.is_object()) {
        for (auto it = context.begin(); it != context.end(); ++it) {
            // A context entry named like a field set above, such as "stack_trace", replaces that
            // field.
            out[it.key()] = it.value();
        }
    }
    return out;
}

void CloudExceptionReporter::fallback(const Failure& error, const QString& stackTrace, const OrderedJson& details) {
    const QString message = CloudDiagnosticSanitizer::maskText(error.message);
    const QString stack = CloudDiagnosticSanitizer::maskText(stackTrace);
    // The error as the application reports any unhandled one, then the line
    // the cloud diagnostics are searched for.
    qCritical().noquote() << error.type + QStringLiteral(": ") + message + QLatin1Char('\n') + stack;
    qCritical().noquote() << QStringLiteral("[ZORV_SYNC_ERROR] ") + error.type + QStringLiteral(": ") + message +
                                 QLatin1Char('\n') + stack + QLatin1Char('\n') +
                                 safeJson(CloudDiagnosticSanitizer::sanitize(details));
}

QString CloudExceptionReporter::safeJson(const OrderedJson& details) {
    return CloudDiagnosticSanitizer::jsonOrPlain(details, QStringLiteral("[ZORV_SYNC_DIAGNOSTIC_SERIALIZATION_ERROR] "));
}
