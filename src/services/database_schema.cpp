#include "services/database_schema.h"

#include "services/database_runtime_state.h"

void DatabaseSchema::onCreate(QSqlDatabase& db, int version) {
    Q_UNUSED(db);
    Q_UNUSED(version);
}

void DatabaseSchema::onUpgrade(QSqlDatabase& db, int oldVersion, int newVersion) {
    Q_UNUSED(db);
    Q_UNUSED(oldVersion);
    Q_UNUSED(newVersion);
}

void DatabaseSchema::applyRuntimePatches(QSqlDatabase& db, DatabaseRuntimeState& state) {
    Q_UNUSED(db);
    state.runtimeOnceDone = true;
}
