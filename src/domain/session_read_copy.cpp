#include "domain/session_read_copy.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"

SessionReadCopy::Taken SessionReadCopy::take(AccountingService& service) {
    DomainContext& context = service.context();
    Taken taken;
    taken.session = context.ensureWorkingSession();
    taken.security = context.security();
    taken.cloudAccountSignedIn = context.cloudAccountSignedIn();
    taken.databaseService = &service.databaseService();
    return taken;
}

SessionReadCopy::SessionReadCopy(const Taken& taken, QSqlDatabase connection)
    : _service(std::make_unique<AccountingService>(*taken.databaseService)) {
    DomainContext& context = _service->context();
    context.readThrough(std::move(connection));
    context.setSession(taken.session);
    context.setSecurity(taken.security);
    // The copy has the session it was given, or none: it opens no guest
    // session and asks no identity service whether the cloud is signed in.
    context.setGuestSessionOpener({});
    const bool signedIn = taken.cloudAccountSignedIn;
    context.setCloudAccountProbe([signedIn] { return signedIn; });
}

SessionReadCopy::~SessionReadCopy() = default;
