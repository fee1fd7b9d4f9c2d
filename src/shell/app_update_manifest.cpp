/*
 * Turns a decoded JSON object into an update manifest, or into nothing when it cannot be used.
 * tryParse() takes the version text from versionStringFromJson(), checks the types of the text
 * keys and then tests the values. A malformed digest is merely left out, whereas a wrong type, an
 * unusable version or the lack of both addresses rejects the whole object.
 */
#include "shell/app_update_manifest.h"

#include <QLocale>
#include <QRegularExpression>

namespace {
// Reads an optional text key; false when the key holds another JSON type.
bool readOptionalText(const OrderedJson& object, const char* key, std::optional<QString>& out) {
    // An absent key is fine and leaves `out` empty, but an explicit JSON null is not a string and
    // returns false.
    auto it = object.find(key);
    if (it == object.end()) {
        out.reset();
        return true;
    }
    if (!it->is_string()) {
        return false;
    }
    out = QString::fromStdString(it->get<std::string>());
    return true;
}
} // namespace

std::optional<QString> AppUpdateManifest::versionStringFromJson(const OrderedJson* value) {
    if (!value || value->is_null()) {
        return std::nullopt;
    }
    if (value->is_string()) {
        return QString::fromStdString(value->get<std::string>()).trimmed();
    }
    if (value->is_number_integer()) {
        // Unsigned values are read as such, so those above the signed 64-bit maximum keep their
        // value.
        return value->is_number_unsigned() ? QString::number(value->get<quint64>())
                                           : QString::number(value->get<qint64>());
    }
    if (value->is_number_float()) {
        const QString text = QString::number(value->get<double>(), 'g', QLocale::FloatingPointShortest);
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        // With 12.345 the dot is at 2 and `after` is "345", giving 12.3.45. One digit after the
        // dot, as in 1.2, stays as it is, and so does text with an exponent, which fails the
        // digits test.
        if (dot >= 1) {
            const QString after = text.mid(dot + 1);
            static const QRegularExpression digits(QStringLiteral("^[0-9]{2,}$"));
            if (digits.match(after).hasMatch()) {
                return text.left(dot) + QLatin1Char('.') + after.left(1) + QLatin1Char('.') + after.mid(1);
            }
        }
        return text;
    }
    return QString::fromStdString(value->dump()).trimmed();
}

std::optional<AppUpdateManifest> AppUpdateManifest::tryParse(const OrderedJson& object) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    auto vit = object.find("version");
    const auto versionText = versionStringFromJson(vit == object.end() ? nullptr : &*vit);

    std::optional<QString> setup;
    std::optional<QString> apk;
    std::optional<QString> sha;
    AppUpdateManifest m;
    if (!readOptionalText(object, "setup_url", setup) || !readOptionalText(object, "apk_url", apk) ||
        !readOptionalText(object, "setup_sha256", sha) || !readOptionalText(object, "notes_ar", m.notesAr) ||
        !readOptionalText(object, "notes_en", m.notesEn)) {
        return std::nullopt;
    }
    m.setupUrl = setup ? setup->trimmed() : QString();
    if (apk) {
        m.apkUrl = apk->trimmed();
    }
    if (!versionText || versionText->isEmpty()) {
        return std::nullopt;
    }
    // One of the two addresses is enough, so a valid manifest may have an empty setupUrl.
    if (m.setupUrl.isEmpty() && (!m.apkUrl || m.apkUrl->isEmpty())) {
        return std::nullopt;
    }
    auto version = SemanticVersion::parse(*versionText);
    if (!version) {
        return std::nullopt;
    }
    m.version = *version;
    if (sha) {
        const QString s = sha->trimmed().toLower();
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
        // Upper-case digits were lowered before the test. On a mismatch setupSha256 stays empty
        // and the manifest is still returned.
        if (hex.match(s).hasMatch()) {
            m.setupSha256 = s;
        }
    }
    return m;
}

std::optional<QString> AppUpdateManifest::releaseNotesFor(const QString& languageCode) const {
    const QString ar = notesAr ? notesAr->trimmed() : QString();
    const QString en = notesEn ? notesEn->trimmed() : QString();
    // Only "en" itself, after trimming and lowering, counts as English; "en-US" puts the Arabic
    // notes first.
    const bool english = languageCode.trimmed().toLower() == QLatin1String("en");
    const QString& first = english ? en : ar;
    const QString& second = english ? ar : en;
    if (!first.isEmpty()) {
        return first;
    }
    if (!second.isEmpty()) {
        return second;
    }
    return std::nullopt;
}
