#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// The one copy of the store kept while its schema is upgraded
// (`<file>.v<N>-<stamp>.bak` beside it). It is written under a name of its
// own (`….bak.part`) and takes the final name only once complete, so a copy
// broken off by a crash is known for what it is and removed at the next
// start. Before copying, the volume must hold the copy: the space the
// earlier copies take counts as free, since they go first; when it is
// short, nothing is touched and the refusal says, in the user's language,
// how much is needed. Once the upgraded store has opened and been verified,
// every copy goes.
class UpgradeSafetyCopy {
public:
    // The bytes free on the volume holding folder; negative when not known
    // (the copy is then tried, and a failed one removed).
    using FreeSpaceReader = std::function<qint64(const QString& folder)>;
    static void setFreeSpaceReaderForTesting(FreeSpaceReader reader);

    // Room left beside the copy for the store's own log and index.
    static constexpr qint64 kMarginBytes = 1024 * 1024;

    // The safety copies of the store at path, finished or not, in name order.
    static QStringList copiesOf(const QString& path);
    // The bytes a copy of the store open on db will take (its pages in use).
    static qint64 bytesNeeded(QSqlDatabase& db);

    // Writes the copy of the store at path (open on db, at version) and
    // returns its name; the earlier copies are removed first. Throws
    // ServiceException with the user's sentence when the volume is short
    // (nothing removed or written), DatabaseException when the copy fails
    // (its unfinished file removed).
    static QString take(QSqlDatabase& db, const QString& path, int version);
    // Removes every copy of the store at path; false when one stays.
    [[nodiscard]] static bool removeAll(const QString& path);
};
