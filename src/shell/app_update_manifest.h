#pragma once

#include "foundation/ordered_json.h"
#include "foundation/semantic_version.h"

#include <QMetaType>
#include <QString>
#include <optional>

// The update manifest the maker publishes: one JSON object with
//   "version"      text or number, required (a semantic version)
//   "setup_url"    text, the Windows setup program (HTTPS)
//   "apk_url"      text, a package for another platform (counts for validity)
//   "setup_sha256" text, 64 hex digits: SHA-256 of the setup program; the
//                  program installs nothing whose digest is missing or wrong
//   "notes_ar", "notes_en"  release notes
// A text key holding another JSON type makes the whole manifest unusable.
class AppUpdateManifest {
public:
    SemanticVersion version;
    QString setupUrl;                   // trimmed; empty when only apk_url was given
    std::optional<QString> apkUrl;      // trimmed
    std::optional<QString> setupSha256; // lower-case hex, only when well formed
    std::optional<QString> notesAr;     // as stored
    std::optional<QString> notesEn;     // as stored

    static std::optional<AppUpdateManifest> tryParse(const OrderedJson& object);

    // The version text of the manifest's "version" value; none when absent
    // or null. A real number such as 1.25 is read as 1.2.5.
    static std::optional<QString> versionStringFromJson(const OrderedJson* value);

    static QString formatForDisplay(const SemanticVersion& version) { return version.canonicalText(); }
    QString displayVersion() const { return formatForDisplay(version); }
    QString resolveDownloadUrl() const { return setupUrl.trimmed(); }

    // Release notes for the language: English prefers notesEn, anything else
    // notesAr, each falling back to the other; none when both are blank.
    std::optional<QString> releaseNotesFor(const QString& languageCode) const;
};

Q_DECLARE_METATYPE(AppUpdateManifest)
