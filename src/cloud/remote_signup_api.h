#pragma once

#include "cloud/account_time_limits.h"
#include "cloud/cloud_account_error_text.h"
#include "foundation/service_exception.h"
#include "foundation/outcome.h"
#include "net/http_exchange.h"

#include <QString>
#include <stdexcept>
#include <string>

// The account server could not be reached or did not answer in time. Its
// message is the sentence for that; what() is "remote_signup_offline".
class RemoteSignupOfflineException : public ServiceException {
public:
    RemoteSignupOfflineException() : ServiceException(CloudAccountErrorText::unreachableMessage(false)) {}
    const char* what() const noexcept override { return "remote_signup_offline"; }
};

// The account server refused an account creation; error is one of
// "auth_err_remote_forbidden", "auth_err_email_taken",
// "auth_err_remote_validation", "auth_err_remote_server". Its message is
// the sentence for the code; what() is the code.
class RemoteSignupApiException : public ServiceException {
public:
    explicit RemoteSignupApiException(const QString& error)
        : ServiceException(CloudAccountErrorText::humanError(error)), _error(error), _code(error.toStdString()) {}
    const QString& error() const { return _error; }
    const char* what() const noexcept override { return _code.c_str(); }

private:
    QString _error;
    std::string _code;
};

// The reachability probe of the account server and its account creation.
// Both are asynchronous and answer through their reply, never once their
// owner has gone.
class RemoteSignupApi {
public:
    RemoteSignupApi(QString baseUrl, QString sharedSecret, AccountTimeLimits limits = {});

    HttpExchange::Headers headers(bool jsonBody) const;
    // GET /api/health; a status from 200 to 399 means reachable. Fails
    // with RemoteSignupOfflineException otherwise (also for an unusable
    // address).
    void healthCheck(QObject* owner, int timeoutMs, Reply<Done> reply) const;

    struct Signup {
        QString dialCode, email, fullName, organizationId, phone;
        QString installationId, password, passwordBcryptHash;
        bool skipHealthCheck = false;
    };
    // POST /api/signup, after the probe unless skipHealthCheck. Fails with
    // std::invalid_argument without a usable password or bcrypt hash
    // (nothing is sent), RemoteSignupOfflineException, or
    // RemoteSignupApiException.
    void submitSignup(QObject* owner, const Signup& signup, Reply<Done> reply) const;

    static QString errorCodeFor(int status, const QString& replyError);

private:
    void sendSignup(QObject* owner, const Signup& signup, Reply<Done> reply) const;

    QString _baseUrl;
    QString _secret;
    AccountTimeLimits _limits;
};
