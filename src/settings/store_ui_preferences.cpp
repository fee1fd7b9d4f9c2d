/*
 * Turns the store's UI preferences into JSON and back, and offers copying, comparison and access
 * to the boolean fields by key. The work is driven by one field list macro: each method passes it
 * a small macro that is expanded per field, so reading, writing, copying and comparing cover the
 * same fields. When reading, the field's kind is pasted onto "read" to pick a helper from the
 * unnamed namespace, and its name doubles as the JSON key. Records are changed by copy: copyWith
 * and withBoolField return a new one and leave the original as it was.
 */
#include "settings/store_ui_preferences.h"

#include "foundation/payment_kind.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Json = OrderedJson;

// A missing key and an explicit null both give nullptr, so null falls back without counting as a
// failure. The pointer refers into j and is good only as long as j lives unchanged.
const Json* member(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

// Only the text, boolean and drive readers report a wrong type here; the other readers fall back
// silently. A null list means the caller does not want the names.
void noteFailure(QStringList* failed, const char* key) {
    if (failed) {
        failed->append(QString::fromLatin1(key));
    }
}

// Text form of any JSON value: a text is itself, anything else its JSON
// spelling (the number 58 reads as "58").
QString textForm(const Json& v) {
    // Strings are taken out directly because dump() would wrap them in quotes, and comparisons
    // such as the one in readMode would then fail.
    if (v.is_string()) {
        return QString::fromStdString(v.get<std::string>());
    }
    return QString::fromStdString(v.dump());
}

// L and H accept whatever the field list gives as bounds for a kind that has no range, so that one
// macro call fits every reader. A stored blank text is trimmed to empty and kept; it does not
// bring back the default.
template <typename L, typename H>
QString readText(const Json& j, const char* key, const QString& def, L, H, QStringList* failed) {
    const Json* v = member(j, key);
    if (!v) {
        return def;
    }
    if (!v->is_string()) {
        noteFailure(failed, key);
        return def;
    }
    return QString::fromStdString(v->get<std::string>()).trimmed();
}

template <typename L, typename H>
bool readBool(const Json& j, const char* key, bool def, L, H, QStringList* failed) {
    const Json* v = member(j, key);
    if (!v) {
        return def;
    }
    if (!v->is_boolean()) {
        noteFailure(failed, key);
        return def;
    }
    return v->get<bool>();
}

// Ignores the stored value; fromJson sets the field once all the others are read.
template <typename L, typename H>
bool readShown(const Json&, const char*, bool def, L, H, QStringList*) {
    return def; // derived from the hide flag after reading
}

qint64 readInt(const Json& j, const char* key, qint64 def, qint64 lo, qint64 hi, QStringList*) {
    const Json* v = member(j, key);
    if (!v) {
        return def;
    }
    // Compared as unsigned before the cast, since a number above the qint64 maximum would turn
    // negative and end up at lo instead of hi. With bounds 3 and 100, a stored 250 gives 100 and a
    // stored 1 gives 3.
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(hi) ? hi : std::clamp(static_cast<qint64>(u), lo, hi);
    }
    // Parsed text yields unsigned numbers for non-negative integers; this branch takes negative
    // ones and those built in memory by jsonValue, which are signed.
    if (v->is_number_integer()) {
        return std::clamp(v->get<qint64>(), lo, hi);
    }
    if (v->is_number_float()) {
        // The fraction is dropped toward zero, so 7.9 reads as 7. The bounds are tested while the
        // value is still a double, because converting a double outside the qint64 range is
        // undefined behaviour.
        const double d = std::trunc(v->get<double>());
        if (!std::isfinite(d)) {
            return def;
        }
        if (d <= static_cast<double>(lo)) {
            return lo;
        }
        if (d >= static_cast<double>(hi)) {
            return hi;
        }
        return static_cast<qint64>(d);
    }
    return def;
}

double readReal(const Json& j, const char* key, double def, double lo, double hi, QStringList*) {
    const Json* v = member(j, key);
    if (!v || !v->is_number()) {
        return def;
    }
    const double d = v->get<double>();
    if (!std::isfinite(d)) {
        return def;
    }
    return std::clamp(d, lo, hi);
}

template <typename L, typename H>
QString readDrive(const Json& j, const char* key, const QString& def, L, H, QStringList* failed) {
    const Json* v = member(j, key);
    if (!v) {
        return StoreUiPreferences::sanitizeDriveLetter(def);
    }
    if (!v->is_string()) {
        noteFailure(failed, key);
        return def;
    }
    return StoreUiPreferences::sanitizeDriveLetter(QString::fromStdString(v->get<std::string>()));
}

// The default from the field list is not used: a missing value goes to the codec as nullopt, and
// the codec decides. Going through textForm lets a number and a text of the same digits give the
// same format.
template <typename L, typename H>
InvoicePaperFormat readPaper(const Json& j, const char* key, InvoicePaperFormat, L, H, QStringList*) {
    const Json* v = member(j, key);
    return InvoicePaperFormatCodec::fromStoredCode(v ? std::optional<QString>(textForm(*v)) : std::nullopt);
}

template <typename L, typename H>
QString readNotes(const Json& j, const char* key, const QString&, L, H, QStringList*) {
    const Json* v = member(j, key);
    if (!v || !v->is_string()) {
        return QString();
    }
    QString text = QString::fromStdString(v->get<std::string>());
    // The limit counts UTF-16 units, not visible characters. If the last unit kept would be the
    // first half of a pair, the cut moves back by one and the text ends one unit short of the
    // limit.
    if (text.size() > StoreUiPreferences::kMaxScratchpadChars) {
        int cut = StoreUiPreferences::kMaxScratchpadChars;
        // never leave half of a surrogate pair at the end
        if (text.at(cut - 1).isHighSurrogate()) {
            --cut;
        }
        text.truncate(cut);
    }
    return text;
}

// Only the exact spelling "onIssue" selects that mode; a missing, misspelled or wrongly typed
// value gives "onClear".
template <typename L, typename H>
QString readMode(const Json& j, const char* key, const QString&, L, H, QStringList*) {
    const Json* v = member(j, key);
    if (v && textForm(*v) == QLatin1String("onIssue")) {
        return QStringLiteral("onIssue");
    }
    return QStringLiteral("onClear");
}

Json jsonValue(const QString& v) { return Json(v.toStdString()); }
Json jsonValue(bool v) { return Json(v); }
Json jsonValue(qint64 v) { return Json(static_cast<std::int64_t>(v)); }
Json jsonValue(double v) { return Json(v); }
Json jsonValue(InvoicePaperFormat v) { return Json(InvoicePaperFormatCodec::storedCode(v).toStdString()); }

// The boolean fields, for access by key; every other type gives none.
bool* boolPointer(bool& v) { return &v; }
const bool* boolPointer(const bool& v) { return &v; }
// For a bool the plain overloads win over these templates, so the same macro line compiles for
// every field type and yields nullptr for the others.
template <typename T>
bool* boolPointer(T&) {
    return nullptr;
}
template <typename T>
const bool* boolPointer(const T&) {
    return nullptr;
}

} // namespace

StoreUiPreferences::StoreUiPreferences(const Changes& values) {
#define RUZIDOV_PREF_SET(kind, type, name, def, lo, hi)                                        \
    if (values.name) {                                                                         \
        _##name = *values.name;                                                                \
    }
    RUZIDOV_STORE_UI_PREFERENCE_FIELDS(RUZIDOV_PREF_SET)
#undef RUZIDOV_PREF_SET
}

// Anything but an object gives the defaults and reports no key. Otherwise each field is read on
// its own, so one bad value does not affect the rest. The show-images flag is set last as the
// opposite of the hide flag, which must have been read by then.
StoreUiPreferences StoreUiPreferences::fromJson(const OrderedJson& json, QStringList* failedKeys) {
    StoreUiPreferences r;
    if (!json.is_object()) {
        return r;
    }
#define RUZIDOV_PREF_READ(kind, type, name, def, lo, hi)                                       \
    r._##name = read##kind(json, #name, def, lo, hi, failedKeys);
    RUZIDOV_STORE_UI_PREFERENCE_FIELDS(RUZIDOV_PREF_READ)
#undef RUZIDOV_PREF_READ
    r._inventoryShowImagesInBrowseTable = !r._inventoryHideImagesInBrowseTable;
    return r;
}

OrderedJson StoreUiPreferences::toJson() const {
    OrderedJson j = OrderedJson::object();
#define RUZIDOV_PREF_WRITE(kind, type, name, def, lo, hi) j[#name] = jsonValue(_##name);
    RUZIDOV_STORE_UI_PREFERENCE_FIELDS(RUZIDOV_PREF_WRITE)
#undef RUZIDOV_PREF_WRITE
    return j;
}

QStringList StoreUiPreferences::jsonKeys() {
    QStringList keys;
#define RUZIDOV_PREF_KEY(kind, type, name, def, lo, hi) keys << QStringLiteral(#name);
    RUZIDOV_STORE_UI_PREFERENCE_FIELDS(RUZIDOV_PREF_KEY)
#undef RUZIDOV_PREF_KEY
    return keys;
}

// Fields not set in changes keep their current value. The ribbon limit is written again after the
// general copy, held to 3 to 100: a change to 250 stores 100, a change to 0 stores 3.
StoreUiPreferences StoreUiPreferences::copyWith(const Changes& changes) const {
    StoreUiPreferences r = *this;
#define RUZIDOV_PREF_COPY(kind, type, name, def, lo, hi)                                       \
    if (changes.name) {                                                                        \
        r._##name = *changes.name;                                                             \
    }
    RUZIDOV_STORE_UI_PREFERENCE_FIELDS(RUZIDOV_PREF_COPY)
#undef RUZIDOV_PREF_COPY
    if (changes.recentSaleInvoicesRibbonLimit) {
        r._recentSaleInvoicesRibbonLimit = std::clamp<qint64>(*changes.recentSaleInvoicesRibbonLimit, 3, 100);
    }
    return r;
}

// An unknown key and the key of a non-boolean field both give nullopt, which callers can tell
// apart from a stored false. Keys are case-sensitive.
std::optional<bool> StoreUiPreferences::boolField(const QString& key) const {
#define RUZIDOV_PREF_BOOL_GET(kind, type, name, def, lo, hi)                                   \
    if (const bool* p = boolPointer(_##name); p && key == QLatin1String(#name)) {              \
        return *p;                                                                             \
    }
    RUZIDOV_STORE_UI_PREFERENCE_FIELDS(RUZIDOV_PREF_BOOL_GET)
#undef RUZIDOV_PREF_BOOL_GET
    return std::nullopt;
}

// A key that names no boolean field returns an unchanged copy, with no sign to the caller.
StoreUiPreferences StoreUiPreferences::withBoolField(const QString& key, bool value) const {
    StoreUiPreferences r = *this;
#define RUZIDOV_PREF_BOOL_SET(kind, type, name, def, lo, hi)                                   \
    if (bool* p = boolPointer(r._##name); p && key == QLatin1String(#name)) {                  \
        *p = value;                                                                            \
    }
    RUZIDOV_STORE_UI_PREFERENCE_FIELDS(RUZIDOV_PREF_BOOL_SET)
#undef RUZIDOV_PREF_BOOL_SET
    return r;
}

// Accepts exactly one letter A to Z after trimming and upper-casing: " d " gives "D", while "D:"
// or an empty text gives "C".
QString StoreUiPreferences::sanitizeDriveLetter(const QString& text) {
    const QString t = text.trimmed().toUpper();
    if (t.size() == 1 && t.at(0) >= QLatin1Char('A') && t.at(0) <= QLatin1Char('Z')) {
        return t;
    }
    return QStringLiteral("C");
}

// Deferred and split payments give false whatever the settings, and cash gives true. With no
// default case, a kind added later without its own case would also end at true.
bool StoreUiPreferences::recordsCashBoxFor(PaymentKind kind) const {
    switch (kind) {
    case PaymentKind::Deferred:
    case PaymentKind::Split:
        return false;
    case PaymentKind::Bank:
        return _postBankPaymentsToCashBox;
    case PaymentKind::Wallet:
        return _postWalletPaymentsToCashBox;
    case PaymentKind::Check:
        return _postCheckPaymentsToCashBox;
    case PaymentKind::Cash:
        break;
    }
    return true;
}

bool StoreUiPreferences::operator==(const StoreUiPreferences& other) const {
#define RUZIDOV_PREF_EQ(kind, type, name, def, lo, hi)                                         \
    if (!(_##name == other._##name)) {                                                         \
        return false;                                                                          \
    }
    RUZIDOV_STORE_UI_PREFERENCE_FIELDS(RUZIDOV_PREF_EQ)
#undef RUZIDOV_PREF_EQ
    return true;
}
