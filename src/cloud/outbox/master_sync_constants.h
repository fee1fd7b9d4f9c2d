#pragma once

#include <QStringList>

// The entity types exchanged with the cloud server: ten kinds of master
// data and cash first, then the nine document kinds.
class MasterSyncConstants {
public:
    // A new list on every call.
    static QStringList allSyncEntityTypes();
};
