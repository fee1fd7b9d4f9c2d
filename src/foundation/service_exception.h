#pragma once

#include <QString>
#include <stdexcept>

// A refusal or failure of a service, carrying the message a screen shows
// (in the interface language at the time the refusal was made).
class ServiceException : public std::runtime_error {
public:
    explicit ServiceException(const QString& message)
        : std::runtime_error(message.toStdString()), _message(message) {}

    const QString& message() const { return _message; }
    // The printable form: "Exception: " followed by the message.
    QString printable() const { return QStringLiteral("Exception: ") + _message; }

private:
    QString _message;
};

// A statement the database refused; the message holds the driver's text.
class DatabaseException : public ServiceException {
public:
    DatabaseException(const QString& message, const QString& sql = {})
        : ServiceException(message), _sql(sql) {}
    const QString& sql() const { return _sql; }

private:
    QString _sql;
};
