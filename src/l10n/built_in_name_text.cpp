/*
 * Recognises a stored name by comparing its trimmed text with the Arabic texts of a fixed list of
 * keys, then shows the same key's text in the wanted language. Both the display and the test go
 * through one search, so they agree.
 */
#include "l10n/built_in_name_text.h"

#include "l10n/app_text_table.h"

#include <array>

namespace {
// The stored (Arabic) name of each built-in record is the Arabic text of its key.
constexpr std::array kBuiltInNameKeys{AppTextKey::walkInCustomer, AppTextKey::walkInSupplier,
                                      AppTextKey::builtInMainWarehouse, AppTextKey::builtInMainBranch,
                                      AppTextKey::ownerDisplayNameAdmin};

std::optional<AppTextKey> builtInKeyOf(const QString& stored) {
    const QString name = stored.trimmed();
    if (name.isEmpty()) {
        return std::nullopt;
    }
    for (AppTextKey key : kBuiltInNameKeys) {
        if (AppTextTable::rawText(key, AppLocaleState::Language::Arabic) == name) {
            return key;
        }
    }
    return std::nullopt;
}
} // namespace

QString BuiltInNameText::display(const QString& stored, AppLocaleState::Language language) {
    const std::optional<AppTextKey> key = builtInKeyOf(stored);
    // A name that matches no key comes back untouched, outer spaces included, since trimming
    // served the comparison alone.
    return key ? AppTextTable::text(*key, language) : stored;
}

QString BuiltInNameText::display(const QString& stored) { return display(stored, AppLocaleState::instance().language()); }

bool BuiltInNameText::isBuiltIn(const QString& stored) { return builtInKeyOf(stored).has_value(); }
