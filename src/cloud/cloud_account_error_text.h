#pragma once

#include <QString>
#include <exception>

class VoucherApiException;
class VoucherOfflineException;

// The messages of the cloud-account forms, in the current language: the
// text for a failure code (compared exactly, letter case counts), and the
// text for a server that cannot be reached (or is not configured). The one
// place the cloud failures get their sentences: each cloud exception
// carries its sentence from here as its message. The
// forms give the whole failure: its technical detail goes to the log, the
// user reads a sentence meant for the shop.
class CloudAccountErrorText {
public:
    static QString humanError(const QString& code);
    static QString humanError(const VoucherApiException& error);
    static QString connectionErrorMessage();
    static QString connectionErrorMessage(const VoucherOfflineException& error);
    // The sentence for a server not reached (or not configured), or for
    // one that answered with something unusable; nothing is logged.
    static QString unreachableMessage(bool serverReached);
    // The server's certificate was refused: its identity could not be
    // checked (NetMessages::serverIdentityUnverified).
    static QString serverIdentityMessage();
    // Any other failure of a call to the server.
    static QString unexpectedFailure(const std::exception& error);
};
