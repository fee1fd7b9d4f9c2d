#pragma once

#include "foundation/ordered_json.h"

#include <QString>
#include <exception>

// Reports failures of the outbox and posting code on the debug console: the
// error itself, then one line "[ZORV_SYNC_ERROR] " with the error and its
// details as JSON. The details go through CloudDiagnosticSanitizer first, so
// no password, token or key reaches the console.
class CloudExceptionReporter {
public:
    // The error as reported: its kind (the runtime type's name) and text.
    struct Failure {
        QString type;
        QString message;
        static Failure of(const std::exception& e);
    };

    static void report(const Failure& error, const QString& stackTrace, const OrderedJson& context);
    // Reports from the event loop, after the caller has gone on.
    static void reportUnawaited(const Failure& error, const QString& stackTrace, const OrderedJson& context);
    static void fallback(const Failure& error, const QString& stackTrace, const OrderedJson& details);
    // The error, the stack, the known diagnostic keys (null when the context
    // has none) and then every context entry over them.
    static OrderedJson normalize(const Failure& error, const QString& stackTrace, const OrderedJson& context);
    // The JSON text of the map; its plain form (with a diagnostic line) when
    // it has no strict JSON form.
    static QString safeJson(const OrderedJson& details);
};
