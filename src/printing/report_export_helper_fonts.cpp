/*
 * Finds the font files used for PDF text, registers them with Qt and returns the family name
 * together with the path it came from. The export fonts try Arial in the system's font folder
 * first and fall back to the bundled files, while the Arabic bundled ones skip that first step.
 * Both routes end in registerFontBytes, whose cache is shared by the whole process and guarded by
 * a mutex. A missing system font is passed over quietly, but a missing bundled font throws
 * ServiceException.
 */
#include "printing/report_export_helper.h"

#include "foundation/bundled_fonts.h"
#include "foundation/service_exception.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace {
const QString kTajawalFolder = QStringLiteral("tajawal");

// Reads a whole file; empty with the reason in `error` when it cannot.
QByteArray readWhole(const QString& path, QString* error) {
    QFile f(path);
    if (!f.exists()) {
        *error = QStringLiteral("not found: ") + path;
        return {};
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return {};
    }
    const QByteArray bytes = f.readAll();
    // An empty file counts as a failure, since callers test only whether the returned bytes are
    // empty.
    if (bytes.isEmpty()) {
        *error = QStringLiteral("empty file: ") + path;
    }
    return bytes;
}
} // namespace

// Registers a font once per distinct content and returns its first family name, or an empty string
// when the bytes are empty or Qt finds no font in them. The key is a hash of the content, so the
// same font read from two paths shares one registration.
QString ReportExportHelper::registerFontBytes(const QByteArray& bytes) {
    static QMutex mutex;
    static QHash<QByteArray, QString> families;
    if (bytes.isEmpty()) {
        return {};
    }
    const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    // Held until the return, through the registration itself, so two threads bringing the same new
    // font cannot both add it.
    QMutexLocker lock(&mutex);
    const auto known = families.constFind(key);
    if (known != families.cend()) {
        return *known;
    }
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList names = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    const QString family = names.isEmpty() ? QString() : names.first();
    // Failures are not remembered: the same bytes are tried again on the next call.
    if (!family.isEmpty()) {
        families.insert(key, family);
    }
    return family;
}

QString ReportExportHelper::systemFontsFolder() {
    const QString windir = qEnvironmentVariable("WINDIR");
    if (!windir.isEmpty()) {
        return QDir::cleanPath(windir + QStringLiteral("/Fonts"));
    }
    return QStringLiteral("C:/Windows/Fonts");
}

std::optional<PdfFont> ReportExportHelper::tryLoadSystemArial(bool bold) {
    // The spellings differ mostly in case, which matters where the folder's file names are
    // case-sensitive.
    const QStringList candidates =
        bold ? QStringList{QStringLiteral("arialbd.ttf"), QStringLiteral("ArialBd.ttf"), QStringLiteral("ARIALBD.TTF"),
                           QStringLiteral("Arial Bold.ttf")}
             : QStringList{QStringLiteral("arial.ttf"), QStringLiteral("Arial.ttf"), QStringLiteral("ARIAL.TTF")};
    const QDir folder(systemFontsFolder());
    for (const QString& name : candidates) {
        const QString path = folder.filePath(name);
        QString error;
        const QByteArray bytes = readWhole(path, &error);
        // The reason in `error` is dropped here, because the caller has the bundled font to turn
        // to.
        if (bytes.isEmpty()) {
            continue;
        }
        const QString family = registerFontBytes(bytes);
        if (!family.isEmpty()) {
            return PdfFont{family, path};
        }
    }
    return std::nullopt;
}

QStringList ReportExportHelper::bundledFontRoots() {
    // applicationDirPath needs an application object; without one the working directory stands in.
    const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    // Order is priority: resources, then beside the program, then two folders up, so
    // "/w/build/bin" gives "/w/assets/fonts".
    return {QStringLiteral(":/fonts"), QDir(appDir).filePath(QStringLiteral("assets/fonts")),
            QDir::cleanPath(appDir + QStringLiteral("/../../assets/fonts"))};
}

PdfFont ReportExportHelper::loadBundledPdfFontAsset(const QString& fileName, const QStringList& roots) {
    BundledFonts::ensureLoaded();
    QStringList paths;
    for (const QString& root : roots) {
        paths << root + QLatin1Char('/') + fileName;
    }
    const QString tajawal = fileName.contains(QLatin1String("Bold")) ? QStringLiteral("Tajawal-Bold.ttf")
                                                                     : QStringLiteral("Tajawal-Regular.ttf");
    // Added after every root's own entry, so the requested file in the last root still wins over
    // Tajawal in the first.
    for (const QString& root : roots) {
        paths << root + QLatin1Char('/') + kTajawalFolder + QLatin1Char('/') + tajawal;
    }
    // A font in the program's resources never changes while it runs: its
    // family is found once, not read and hashed again for every document.
    static QMutex resourceMutex;
    static QHash<QString, QString> resourceFamilies;
    QString lastError;
    for (const QString& path : paths) {
        const bool resource = path.startsWith(QLatin1String(":/"));
        if (resource) {
            QMutexLocker lock(&resourceMutex);
            const auto known = resourceFamilies.constFind(path);
            if (known != resourceFamilies.cend()) {
                return PdfFont{*known, path};
            }
        }
        const QByteArray bytes = readWhole(path, &lastError);
        if (bytes.isEmpty()) {
            continue;
        }
        const QString family = registerFontBytes(bytes);
        if (!family.isEmpty()) {
            if (resource) {
                // The lock was released while reading, so two threads may both get here for one
                // path; registerFontBytes gives them the same family, and the second insert
                // changes nothing.
                QMutexLocker lock(&resourceMutex);
                resourceFamilies.insert(path, family);
            }
            return PdfFont{family, path};
        }
        lastError = QStringLiteral("not a font: ") + path;
    }
    // Carries the reason of the last path tried only, normally a Tajawal one, beside the name that
    // was asked for.
    throw ServiceException(QStringLiteral("PDF font asset missing: ") + fileName + QStringLiteral(" (") + lastError +
                           QStringLiteral(")"));
}

PdfFont ReportExportHelper::pdfExportFontRegular() {
    if (auto arial = tryLoadSystemArial(false)) {
        return *arial;
    }
    return loadBundledPdfFontAsset(QStringLiteral("NotoSansArabic-Regular.ttf"));
}

PdfFont ReportExportHelper::pdfExportFontBold() {
    if (auto arial = tryLoadSystemArial(true)) {
        return *arial;
    }
    return loadBundledPdfFontAsset(QStringLiteral("NotoSansArabic-Bold.ttf"));
}

PdfFont ReportExportHelper::pdfArabicBundledFontRegular() {
    return loadBundledPdfFontAsset(QStringLiteral("NotoSansArabic-Regular.ttf"));
}

PdfFont ReportExportHelper::pdfArabicBundledFontBold() {
    return loadBundledPdfFontAsset(QStringLiteral("NotoSansArabic-Bold.ttf"));
}

PdfFontPair ReportExportHelper::pdfFontsBundledNoto() {
    const PdfFont regular = pdfArabicBundledFontRegular();
    const PdfFont bold = pdfArabicBundledFontBold();
    return PdfFontPair{bold, regular};
}

PdfFontPair ReportExportHelper::pdfExportFonts() {
    // Each weight is looked up on its own: with only the regular Arial installed, the pair mixes
    // Arial with a bundled bold.
    const PdfFont regular = pdfExportFontRegular();
    const PdfFont bold = pdfExportFontBold();
    // The pair takes bold first, the reverse of the loading order above.
    return PdfFontPair{bold, regular};
}

PdfTextStyle ReportExportHelper::style(const PdfFont& font, double sizePt, bool bold, const QColor& color,
                                       double lineHeight) {
    PdfTextStyle s;
    s.families = {font.family};
    // The Latin family follows as a fallback for characters the first font lacks, and is not
    // listed twice when it is the chosen font.
    if (font.family != BundledFonts::latinFamily()) {
        s.families << BundledFonts::latinFamily();
    }
    s.sizePt = sizePt;
    s.bold = bold;
    s.color = color;
    s.lineHeight = lineHeight;
    return s;
}
