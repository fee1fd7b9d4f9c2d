/*
 * Holds one table of calling codes and builds two lists from it, the picker's options and the flag
 * table's countries. Both builders walk kRows from top to bottom without filtering or sorting, so
 * the two lists have the same length and an index into one names the same row in the other. Each
 * list is built on the first call of its accessor and then kept, so adding, removing or moving a
 * row changes both together.
 */
#include "constants/auth_dial_codes.h"

namespace {

// Source of both lists, held as UTF-8 literals that are decoded when a list is built. kRows fills
// the fields by position and they are all const char*, so swapping two of them here or in a row
// still compiles and puts texts in the wrong place.
struct Row {
    // Goes into both lists, with its "+". No two rows share a code, so a code picks out exactly
    // one row. The first row's "+970" is also what defaultCode() returns, but that is a separate
    // literal in the header: changing one does not change the other.
    const char* dial;
    // Used by countries() alone; the picker options carry no country code. Where a calling code is
    // shared it names one country: "ru" for "+7", "us" for "+1".
    const char* iso;
    // The names countries() hands out, one country for each code.
    const char* countryAr;
    const char* countryEn;
    // The names options() hands out. They repeat the country names except where a code is shared:
    // "+1" reads "USA / Canada" here and "United States" in countries().
    const char* pickerAr;
    const char* pickerEn;
};

// clang-format off
const Row kRows[] = {
    {"+970", "ps", "فلسطين", "Palestine", "فلسطين", "Palestine"},
    {"+962", "jo", "الأردن", "Jordan", "الأردن", "Jordan"},
    {"+961", "lb", "لبنان", "Lebanon", "لبنان", "Lebanon"},
    {"+963", "sy", "سوريا", "Syria", "سوريا", "Syria"},
    {"+964", "iq", "العراق", "Iraq", "العراق", "Iraq"},
    {"+967", "ye", "اليمن", "Yemen", "اليمن", "Yemen"},
    {"+20", "eg", "مصر", "Egypt", "مصر", "Egypt"},
    {"+249", "sd", "السودان", "Sudan", "السودان", "Sudan"},
    {"+211", "ss", "جنوب السودان", "South Sudan", "جنوب السودان", "South Sudan"},
    {"+218", "ly", "ليبيا", "Libya", "ليبيا", "Libya"},
    {"+216", "tn", "تونس", "Tunisia", "تونس", "Tunisia"},
    {"+213", "dz", "الجزائر", "Algeria", "الجزائر", "Algeria"},
    {"+212", "ma", "المغرب", "Morocco", "المغرب", "Morocco"},
    {"+222", "mr", "موريتانيا", "Mauritania", "موريتانيا", "Mauritania"},
    {"+966", "sa", "السعودية", "Saudi Arabia", "السعودية", "Saudi Arabia"},
    {"+971", "ae", "الإمارات", "United Arab Emirates", "الإمارات", "United Arab Emirates"},
    {"+965", "kw", "الكويت", "Kuwait", "الكويت", "Kuwait"},
    {"+973", "bh", "البحرين", "Bahrain", "البحرين", "Bahrain"},
    {"+968", "om", "عُمان", "Oman", "عُمان", "Oman"},
    {"+974", "qa", "قطر", "Qatar", "قطر", "Qatar"},
    {"+90", "tr", "تركيا", "Turkey", "تركيا", "Turkey"},
    {"+98", "ir", "إيران", "Iran", "إيران", "Iran"},
    {"+93", "af", "أفغانستان", "Afghanistan", "أفغانستان", "Afghanistan"},
    {"+92", "pk", "باكستان", "Pakistan", "باكستان", "Pakistan"},
    {"+91", "in", "الهند", "India", "الهند", "India"},
    {"+880", "bd", "بنغلاديش", "Bangladesh", "بنغلاديش", "Bangladesh"},
    {"+7", "ru", "روسيا", "Russia", "روسيا / كازاخستان", "Russia / Kazakhstan"},
    {"+380", "ua", "أوكرانيا", "Ukraine", "أوكرانيا", "Ukraine"},
    {"+44", "gb", "المملكة المتحدة", "United Kingdom", "المملكة المتحدة", "United Kingdom"},
    {"+33", "fr", "فرنسا", "France", "فرنسا", "France"},
    {"+49", "de", "ألمانيا", "Germany", "ألمانيا", "Germany"},
    {"+39", "it", "إيطاليا", "Italy", "إيطاليا", "Italy"},
    {"+34", "es", "إسبانيا", "Spain", "إسبانيا", "Spain"},
    {"+31", "nl", "هولندا", "Netherlands", "هولندا", "Netherlands"},
    {"+32", "be", "بلجيكا", "Belgium", "بلجيكا", "Belgium"},
    {"+41", "ch", "سويسرا", "Switzerland", "سويسرا", "Switzerland"},
    {"+43", "at", "النمسا", "Austria", "النمسا", "Austria"},
    {"+46", "se", "السويد", "Sweden", "السويد", "Sweden"},
    {"+47", "no", "النرويج", "Norway", "النرويج", "Norway"},
    {"+45", "dk", "الدنمارك", "Denmark", "الدنمارك", "Denmark"},
    {"+358", "fi", "فنلندا", "Finland", "فنلندا", "Finland"},
    {"+353", "ie", "أيرلندا", "Ireland", "أيرلندا", "Ireland"},
    {"+30", "gr", "اليونان", "Greece", "اليونان", "Greece"},
    {"+351", "pt", "البرتغال", "Portugal", "البرتغال", "Portugal"},
    {"+48", "pl", "بولندا", "Poland", "بولندا", "Poland"},
    {"+420", "cz", "التشيك", "Czechia", "التشيك", "Czechia"},
    {"+36", "hu", "المجر", "Hungary", "المجر", "Hungary"},
    {"+40", "ro", "رومانيا", "Romania", "رومانيا", "Romania"},
    {"+359", "bg", "بلغاريا", "Bulgaria", "بلغاريا", "Bulgaria"},
    {"+385", "hr", "كرواتيا", "Croatia", "كرواتيا", "Croatia"},
    {"+381", "rs", "صربيا", "Serbia", "صربيا", "Serbia"},
    {"+387", "ba", "البوسنة والهرسك", "Bosnia and Herzegovina", "البوسنة والهرسك", "Bosnia and Herzegovina"},
    {"+355", "al", "ألبانيا", "Albania", "ألبانيا", "Albania"},
    {"+1", "us", "الولايات المتحدة", "United States", "الولايات المتحدة / كندا", "USA / Canada"},
    {"+52", "mx", "المكسيك", "Mexico", "المكسيك", "Mexico"},
    {"+55", "br", "البرازيل", "Brazil", "البرازيل", "Brazil"},
    {"+54", "ar", "الأرجنتين", "Argentina", "الأرجنتين", "Argentina"},
    {"+56", "cl", "تشيلي", "Chile", "تشيلي", "Chile"},
    {"+57", "co", "كولومبيا", "Colombia", "كولومبيا", "Colombia"},
    {"+51", "pe", "بيرو", "Peru", "بيرو", "Peru"},
    {"+27", "za", "جنوب أفريقيا", "South Africa", "جنوب أفريقيا", "South Africa"},
    {"+234", "ng", "نيجيريا", "Nigeria", "نيجيريا", "Nigeria"},
    {"+254", "ke", "كينيا", "Kenya", "كينيا", "Kenya"},
    {"+86", "cn", "الصين", "China", "الصين", "China"},
    {"+81", "jp", "اليابان", "Japan", "اليابان", "Japan"},
    {"+82", "kr", "كوريا الجنوبية", "South Korea", "كوريا الجنوبية", "South Korea"},
    {"+60", "my", "ماليزيا", "Malaysia", "ماليزيا", "Malaysia"},
    {"+62", "id", "إندونيسيا", "Indonesia", "إندونيسيا", "Indonesia"},
    {"+66", "th", "تايلاند", "Thailand", "تايلاند", "Thailand"},
    {"+84", "vn", "فيتنام", "Vietnam", "فيتنام", "Vietnam"},
    {"+63", "ph", "الفلبين", "Philippines", "الفلبين", "Philippines"},
    {"+65", "sg", "سنغافورة", "Singapore", "سنغافورة", "Singapore"},
    {"+886", "tw", "تايوان", "Taiwan", "تايوان", "Taiwan"},
    {"+852", "hk", "هونغ كونغ", "Hong Kong", "هونغ كونغ", "Hong Kong"},
    {"+61", "au", "أستراليا", "Australia", "أستراليا", "Australia"},
    {"+64", "nz", "نيوزيلندا", "New Zealand", "نيوزيلندا", "New Zealand"},
};
// clang-format on

} // namespace

// The reference points at a function-local static, so it stays valid after the call and every
// caller sees the same list.
const QList<AuthDialCodeOption>& AuthDialCodes::options() {
    // The lambda runs once, on the first call; C++ makes other threads that arrive meanwhile wait
    // until the list is complete.
    static const QList<AuthDialCodeOption> list = [] {
        QList<AuthDialCodeOption> out;
        for (const Row& r : kRows) {
            // Takes the picker names, not the country names, in the field order of
            // AuthDialCodeOption: code, Arabic, English.
            out.append({QString::fromUtf8(r.dial), QString::fromUtf8(r.pickerAr), QString::fromUtf8(r.pickerEn)});
        }
        return out;
    }();
    return list;
}

// Built once and shared in the same way as options(), from the same rows but with the
// single-country names.
const QList<CountryInfo>& AuthDialCodes::countries() {
    static const QList<CountryInfo> list = [] {
        QList<CountryInfo> out;
        for (const Row& r : kRows) {
            // Here the country code comes before the calling code, unlike in options(), where the
            // calling code is first. Both are QString, so the compiler would not notice an
            // exchange.
            out.append({QString::fromUtf8(r.iso), QString::fromUtf8(r.dial), QString::fromUtf8(r.countryAr),
                        QString::fromUtf8(r.countryEn)});
        }
        return out;
    }();
    return list;
}
