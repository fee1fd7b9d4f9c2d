#include "storage/kept_read_connections.h"

#include "storage/read_only_connection.h"
#include "storage/sql.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {
// Which file a path names now: a file deleted and made again under the same
// name (a test's fresh store, a copy put in place by hand) is another one,
// which a connection opened on the first does not read. Windows refuses to
// delete or replace a file SQLite holds open, so there the name is enough.
struct FileIdentity {
    quint64 device = 0;
    quint64 node = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identityOf(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        return {quint64(st.st_dev), quint64(st.st_ino)};
    }
#else
    Q_UNUSED(path);
#endif
    return {};
}

// One kept connection. `busy` while a caller works on it; `closing` when
// its file was closed meanwhile (it is closed once given back).
struct KeptConnection {
    QString file;
    QString group;
    int index = 0;
    QString name;
    QSqlDatabase db;
    FileIdentity identity;
    int cacheKiB = 0;
    // The statements its last caller kept prepared on it, for the next
    // caller's thread; dropped before it closes.
    std::shared_ptr<Sql::HeldStatements> statements;
    bool busy = false;
    bool closing = false;
};

// The same file named however a caller names it.
QString keptFileKey(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void closeKeptConnection(std::unique_ptr<KeptConnection> kept) {
    const QString name = kept->name;
    kept->statements.reset();
    kept->db.close();
    kept.reset();
    if (!name.isEmpty()) {
        QSqlDatabase::removeDatabase(name);
    }
}

// Whether the connection holds no transaction (a statement left running
// keeps one open, and with it the state it began in).
bool keptConnectionAtRest(QSqlDatabase& db) {
    sqlite3* handle = Sql::sqliteHandle(db);
    return handle != nullptr && sqlite3_get_autocommit(handle) != 0 &&
           sqlite3_txn_state(handle, nullptr) == SQLITE_TXN_NONE;
}

class KeptRegistry {
public:
    static KeptRegistry& instance() {
        // Never destroyed: at exit Qt's own list of connections may be gone
        // before it; the file closes its connections when it is closed.
        static KeptRegistry* registry = new KeptRegistry;
        return *registry;
    }

    // The place's connection, marked busy; a new entry (not yet open) when
    // there is none; none when it is at work for another caller.
    KeptConnection* take(const QString& file, const KeptReadConnections::Place& place) {
        const std::lock_guard<std::mutex> hold(_lock);
        for (const std::unique_ptr<KeptConnection>& kept : _kept) {
            if (kept->file == file && kept->group == place.group && kept->index == place.index) {
                if (kept->busy || kept->closing) {
                    return nullptr;
                }
                kept->busy = true;
                return kept.get();
            }
        }
        auto kept = std::make_unique<KeptConnection>();
        kept->file = file;
        kept->group = place.group;
        kept->index = place.index;
        kept->busy = true;
        _kept.push_back(std::move(kept));
        return _kept.back().get();
    }

    // Back from its work: kept when `keep` and its file is still open, else
    // closed (and forgotten).
    void giveBack(KeptConnection* kept, bool keep) {
        std::unique_ptr<KeptConnection> closed;
        {
            const std::lock_guard<std::mutex> hold(_lock);
            kept->busy = false;
            if (keep && !kept->closing) {
                return;
            }
            closed = release(kept);
        }
        if (closed) {
            closeKeptConnection(std::move(closed));
        }
    }

    void closeFile(const QString& file) {
        std::vector<std::unique_ptr<KeptConnection>> closed;
        {
            const std::lock_guard<std::mutex> hold(_lock);
            for (auto it = _kept.begin(); it != _kept.end();) {
                if ((*it)->file != file) {
                    ++it;
                } else if ((*it)->busy) {
                    (*it)->closing = true;
                    ++it;
                } else {
                    closed.push_back(std::move(*it));
                    it = _kept.erase(it);
                }
            }
        }
        for (std::unique_ptr<KeptConnection>& kept : closed) {
            closeKeptConnection(std::move(kept));
        }
    }

    int keptFor(const QString& file) {
        const std::lock_guard<std::mutex> hold(_lock);
        return int(std::count_if(_kept.begin(), _kept.end(),
                                 [&](const std::unique_ptr<KeptConnection>& k) { return k->file == file; }));
    }

private:
    std::unique_ptr<KeptConnection> release(KeptConnection* kept) {
        for (auto it = _kept.begin(); it != _kept.end(); ++it) {
            if (it->get() == kept) {
                std::unique_ptr<KeptConnection> out = std::move(*it);
                _kept.erase(it);
                return out;
            }
        }
        return {};
    }

    std::mutex _lock;
    std::vector<std::unique_ptr<KeptConnection>> _kept;
};

void setKeptCache(QSqlDatabase& db, int cacheKiB) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(cacheKiB));
}
} // namespace

QString KeptReadConnections::run(const QString& path, const Place& place, int cacheKiB, const Work& work, Keep keep) {
    const auto alone = [&] {
        return ReadOnlyConnection::run(path, QStringLiteral("ruzidov_part"), [&](QSqlDatabase& db) {
            setKeptCache(db, cacheKiB);
            work(db);
        });
    };
    if (place.index < 0 || place.index >= kMostPlaces || !ReadOnlyConnection::readableElsewhere(path)) {
        return alone();
    }
    KeptRegistry& registry = KeptRegistry::instance();
    KeptConnection* kept = registry.take(keptFileKey(path), place);
    if (!kept) {
        return alone();
    }
    // Closed by someone else (a test closing every connection it left),
    // open on a file no longer at path, or never opened: opened here, on the
    // caller's thread, outside the lock.
    const FileIdentity identity = identityOf(path);
    if (!kept->db.isValid() || !kept->db.isOpen() || !Sql::sqliteHandle(kept->db) || kept->identity != identity) {
        kept->statements.reset();
        if (!kept->name.isEmpty()) {
            kept->db.close();
            kept->db = QSqlDatabase();
            QSqlDatabase::removeDatabase(kept->name);
        }
        kept->name = ReadOnlyConnection::uniqueName(QStringLiteral("ruzidov_kept"));
        QString failure;
        kept->db = ReadOnlyConnection::open(kept->name, path, failure);
        kept->identity = identity;
        kept->cacheKiB = 0;
        if (!kept->db.isValid()) {
            kept->name.clear();
            registry.giveBack(kept, false);
            return failure;
        }
    }
    if (kept->cacheKiB != cacheKiB) {
        setKeptCache(kept->db, cacheKiB);
        kept->cacheKiB = cacheKiB;
    }
    // The statements the last read kept prepared on it, on whichever
    // thread it ran.
    Sql::giveKeptStatements(kept->db, std::move(kept->statements));
    kept->statements.reset();
    try {
        work(kept->db);
    } catch (...) {
        Sql::forgetKeptStatements(kept->db);
        registry.giveBack(kept, false);
        throw;
    }
    // This thread's statements for it go with it: the next caller may be
    // another thread, which then finds them prepared.
    kept->statements = Sql::takeKeptStatements(kept->db);
    Sql::forgetKeptStatements(kept->db);
    const bool atRest = keptConnectionAtRest(kept->db);
    if (atRest && keep == Keep::schema) {
        sqlite3_db_release_memory(Sql::sqliteHandle(kept->db));
    }
    registry.giveBack(kept, atRest);
    return {};
}

void KeptReadConnections::closeFile(const QString& path) {
    if (ReadOnlyConnection::readableElsewhere(path)) {
        KeptRegistry::instance().closeFile(keptFileKey(path));
    }
}

int KeptReadConnections::keptFor(const QString& path) {
    return KeptRegistry::instance().keptFor(keptFileKey(path));
}
