/*
 * Finds and reads the mail settings file. tryLoad and tryLoadFrom walk a list of folders, try each
 * accepted file name and return the first result tryLoadFile gives. Typed readers inside
 * tryLoadFile supply defaults for missing keys but throw on a wrong type, which turns the whole
 * file into "none". A file that is rejected does not end the search; the next name or folder is
 * tried.
 */
#include "cloud/smtp_activation_config.h"
#include "foundation/swallowed_failure.h"
#include "platform/config_file_folders.h"

#include "platform/app_data_paths.h"
#include "storage/database_runtime_config.h"
#include "platform/platform_environment.h"
#include "foundation/ordered_json.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Thrown for a value of the wrong type. It derives from std::runtime_error, so the handler in
// tryLoadFile catches it and the file is skipped as a whole instead of being read with a guessed
// value.
struct ConfigTypeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A missing key and a null both give an empty text; present lets the caller tell them from a text
// that is really empty.
QString textValue(const OrderedJson& o, const char* key, bool* present = nullptr) {
    auto it = o.find(key);
    if (present) {
        *present = it != o.end() && !it->is_null();
    }
    if (it == o.end() || it->is_null()) {
        return {};
    }
    if (!it->is_string()) {
        throw ConfigTypeError(std::string("key ") + key + " is not a text");
    }
    return QString::fromStdString(it->get<std::string>());
}

bool boolValue(const OrderedJson& o, const char* key, bool fallback) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) {
        return fallback;
    }
    if (!it->is_boolean()) {
        throw ConfigTypeError(std::string("key ") + key + " is not a bool");
    }
    return it->get<bool>();
}

int intValue(const OrderedJson& o, const char* key, int fallback) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) {
        return fallback;
    }
    if (it->is_number_integer()) {
        return static_cast<int>(it->get<qint64>());
    }
    // A fraction is cut off, not rounded: 587.9 gives 587. A number written as a text, such as
    // "587", is refused below.
    if (it->is_number_float()) {
        return static_cast<int>(it->get<double>());
    }
    throw ConfigTypeError(std::string("key ") + key + " is not a number");
}

// Lets a password be pasted in spaced groups: "ab cd" becomes "abcd". White space inside the
// password is dropped too, not just at its ends.
QString withoutWhiteSpace(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (!c.isSpace()) {
            out.append(c);
        }
    }
    return out.trimmed();
}
} // namespace

QStringList SmtpActivationConfig::fileNames() {
    return {QStringLiteral("smtp_config.json"), QStringLiteral("smtp_config.jso"),
            QStringLiteral("smtp_config.json.txt")};
}

QStringList SmtpActivationConfig::passwordPlaceholders() {
    return {QStringLiteral("الصق_هنا_كلمة_مرور_التطبيق_من_مزود_البريد"),
            QStringLiteral("PASTE_YOUR_APP_PASSWORD_HERE")};
}

// The wide search list that tryLoad uses. Code that must not read from the working folder passes
// trustedFolders to tryLoadFrom instead.
QStringList SmtpActivationConfig::candidateFolders() {
    QStringList folders = ConfigFileFolders::standard();
    ConfigFileFolders::appendUnique(folders, DatabaseRuntimeConfig::engineDefaultDatabasesFolder());
    return folders;
}

std::optional<SmtpActivationConfig> SmtpActivationConfig::tryLoadFile(const QString& path) {
    QFile f(path);
    if (!f.exists()) {
        return std::nullopt;
    }
    // The throws in this block are meant for the handler below, which makes every such failure one
    // log line and an empty result.
    try {
        if (!f.open(QIODevice::ReadOnly)) {
            throw std::runtime_error(f.errorString().toStdString());
        }
        QString error;
        const auto json = JsonText::parse(f.readAll(), &error);
        if (!json) {
            throw std::runtime_error(error.toStdString());
        }
        if (!json->is_object()) {
            throw ConfigTypeError("the file does not hold a JSON object");
        }
        SmtpActivationConfig c;
        c.enabled = boolValue(*json, "enabled", true);
        c.smtpHost = textValue(*json, "smtpHost").trimmed();
        c.smtpPort = intValue(*json, "smtpPort", 587);
        c.smtpSsl = boolValue(*json, "smtpSsl", false);
        c.smtpUsername = textValue(*json, "smtpUsername").trimmed();
        c.smtpPassword = withoutWhiteSpace(textValue(*json, "smtpPassword"));
        const QString from = textValue(*json, "fromAddress").trimmed();
        c.fromAddress = from.isEmpty() ? c.smtpUsername : from;
        bool hasFromName = false;
        const QString name = textValue(*json, "fromName", &hasFromName).trimmed();
        // Without the key the default sender name stays, while an explicit empty text clears it.
        if (hasFromName) {
            c.fromName = name;
        }
        // An incomplete file is passed over without a log line.
        if (c.smtpHost.isEmpty() || c.smtpUsername.isEmpty() || c.smtpPassword.isEmpty()) {
            return std::nullopt;
        }
        for (const QString& placeholder : passwordPlaceholders()) {
            // Both sides have lost their white space by now and case is ignored, so a template
            // whose password was never filled in is recognised even if it was reformatted.
            if (c.smtpPassword.compare(withoutWhiteSpace(placeholder), Qt::CaseInsensitive) == 0) {
                return std::nullopt;
            }
        }
        // A file with enabled set to false is returned as well. It therefore ends the search, and
        // the caller has to check the flag.
        return c;
    } catch (const std::exception& e) {
        // The file path and the reason only; the file's content (and so the
        // password) is never written out.
        qDebug().noquote() << "SmtpActivationConfig parse error " + path + ": " + QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

std::optional<SmtpActivationConfig> SmtpActivationConfig::tryLoad() { return tryLoadFrom(candidateFolders()); }

QStringList SmtpActivationConfig::trustedFolders() {
    QStringList folders{AppDataPaths::appDataDirectoryPath()};
    if (auto exe = PlatformEnvironment::executableFolder()) {
        ConfigFileFolders::appendUnique(folders, *exe);
    }
    return folders;
}

std::optional<SmtpActivationConfig> SmtpActivationConfig::tryLoadFrom(const QStringList& folders) {
    try {
        // The folder order outranks the name order: all accepted names are tried in one folder
        // before the next folder is looked at.
        for (const QString& folder : folders) {
            for (const QString& name : fileNames()) {
                if (auto c = tryLoadFile(QDir(folder).filePath(name))) {
                    return c;
                }
            }
        }
    } catch (...) {
        SwallowedFailure::log("reading the mail settings files (none is used)");
    }
    return std::nullopt;
}
