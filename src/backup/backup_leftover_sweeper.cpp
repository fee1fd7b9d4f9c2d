/*
 * Groups the leftovers in a folder by the photo folder they belong to, then settles each group.
 * Where the photo folder is missing, a complete leftover is renamed to it first; what remains in
 * the group is deleted. The rename has to come before the deletion, which would otherwise take the
 * copy needed for recovery.
 */
#include "backup/backup_leftover_sweeper.h"

#include "catalog/product_image_storage.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace {
struct SweptLeftover {
    QString path;
    bool partial = false;
    qint64 stamp = 0;
};
} // namespace

int BackupLeftoverSweeper::sweep(const QString& folder) {
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) {
        return 0;
    }
    // "shop_images.old-1700" gives the sibling "shop_images", the kind "old" and the stamp 1700;
    // the anchors reject names with anything after the digits.
    static const QRegularExpression leftoverName(QStringLiteral("^(.+_images)\\.(partial|old)-(\\d+)$"));
    QHash<QString, std::vector<SweptLeftover>> bySibling;
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : names) {
        const auto m = leftoverName.match(name);
        if (!m.hasMatch()) {
            continue;
        }
        bySibling[m.captured(1)].push_back(
            {dir.filePath(name), m.captured(2) == QLatin1String("partial"), m.captured(3).toLongLong()});
    }
    int removed = 0;
    for (auto it = bySibling.begin(); it != bySibling.end(); ++it) {
        std::vector<SweptLeftover>& leftovers = it.value();
        const QString sibling = dir.filePath(it.key());
        if (!QFileInfo::exists(sibling)) {
            // Interrupted between setting the old copy aside and renaming the
            // new one: the newest complete copy takes the name (a finished
            // new copy before an old one of the same moment).
            std::sort(leftovers.begin(), leftovers.end(), [](const SweptLeftover& a, const SweptLeftover& b) {
                // Stamps 200 old, 100 partial and 200 partial sort as 200 partial, 200 old, 100
                // partial.
                return a.stamp != b.stamp ? a.stamp > b.stamp : a.partial > b.partial;
            });
            for (auto l = leftovers.begin(); l != leftovers.end(); ++l) {
                // An incomplete copy fails the first test and is not renamed; when either step
                // fails, the next older candidate is tried.
                if (ProductImageStorage::isBackupImagesFolder(l->path) && QDir().rename(l->path, sibling)) {
                    // The renamed copy leaves the list so that the loop below neither deletes nor
                    // counts it. erase() invalidates the iterator, so the break must follow.
                    leftovers.erase(l);
                    break;
                }
            }
        }
        for (const SweptLeftover& l : leftovers) {
            if (QDir(l.path).removeRecursively()) {
                ++removed;
            } else {
                // A folder that cannot be removed is logged and left out of the count, and the
                // sweep goes on with the rest.
                qWarning().noquote() << "backup: leftover folder not removed:" << l.path;
            }
        }
    }
    return removed;
}
