#pragma once

#include <QString>
#include <QUuid>

// UUID texts as the program stores them: lower case, no braces.
class UuidText {
public:
    static QString v4();
    static QString v5(const QUuid& nameSpace, const QString& name);
    static QString text(const QUuid& id);
    static bool looksLikeUuid(const QString& text);
};
