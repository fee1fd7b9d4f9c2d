/*
 * Registers four font files from the program's resources on the first call and names the families
 * to select them by.
 */
#include "foundation/bundled_fonts.h"

#include <QFontDatabase>
#include <QMutex>

bool BundledFonts::ensureLoaded() {
    static QMutex mutex;
    // A failure is remembered like a success: if one file fails, later calls return false without
    // a retry.
    static int state = 0; // 0 not tried, 1 ok, 2 failed
    QMutexLocker lock(&mutex);
    if (state == 0) {
        bool ok = true;
        for (const char* f : {":/fonts/NotoSansArabic-Regular.ttf", ":/fonts/NotoSansArabic-Bold.ttf",
                              ":/fonts/NotoSans-Regular.ttf", ":/fonts/NotoSans-Bold.ttf"}) {
            // The loop goes on after a failure, so the remaining faces still register.
            if (QFontDatabase::addApplicationFont(QString::fromLatin1(f)) < 0) {
                ok = false;
            }
        }
        state = ok ? 1 : 2;
    }
    return state == 1;
}

QString BundledFonts::arabicFamily() { return QStringLiteral("Noto Sans Arabic"); }

QString BundledFonts::latinFamily() { return QStringLiteral("Noto Sans"); }
