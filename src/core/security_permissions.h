#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The roles and the 18 permission keys: their order, display groups, labels
// and the roles whose permissions the owner may configure. Pure and static.
class SecurityPermissions {
public:
    struct Group {
        QString id;
        QString labelAr;
        QString labelEn;
    };

    static const QStringList& allKeys();
    static const std::vector<Group>& permissionGroups();
    static QStringList configurableRoles();

    static QStringList keysInGroup(const QString& groupId);
    // Group of a key; a key outside the catalogue belongs to "admin".
    static QString groupIdFor(const QString& key);
    // Labels of a key; a key outside the catalogue is returned unchanged.
    static QString labelAr(const QString& key);
    static QString labelEn(const QString& key);
    // Labels of a role, compared exactly as given (no trimming, case counts).
    static QString roleLabelAr(const QString& role);
    static QString roleLabelEn(const QString& role);

    static bool isCatalogueKey(const QString& key);
};
