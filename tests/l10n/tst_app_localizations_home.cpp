// The home group of texts (AppLocalizationsHome) and the calling-code table.
#include "l10n/dial_code_table.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations_home.h"

#include <QSet>
#include <QTest>
#include <functional>

using H = AppLocalizationsHome;
using Lang = AppLocaleState::Language;

namespace {

// Calls f once under each language and returns the pair as Arabic, then English. It takes a
// callable because the texts are chosen at call time: a ready string would be fixed in one
// language. The language is left at Arabic, whatever it was before the call.
QPair<QString, QString> both(const std::function<QString()>& f) {
    AppLocaleState::instance().setLanguage(Lang::Arabic);
    const QString ar = f();
    AppLocaleState::instance().setLanguage(Lang::English);
    const QString en = f();
    AppLocaleState::instance().setLanguage(Lang::Arabic);
    return {ar, en};
}

// Wraps expr in a lambda, so it is evaluated twice and may use the test's local variables. This
// has to be a macro: QCOMPARE returns from the function it stands in, so a mismatch ends the test
// method itself and is reported at the line of the case. A wrong Arabic text therefore hides the
// English check. By then both() has already set the language back to Arabic.
#define COMPARE_BOTH(expr, ar, en)                                                                                     \
    do {                                                                                                               \
        const auto got = both([&]() { return (expr); });                                                               \
        QCOMPARE(got.first, QString(ar));                                                                              \
        QCOMPARE(got.second, QString(en));                                                                             \
    } while (false)

} // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data slot once per row.
// Most checks go through COMPARE_BOTH, which sets the language itself; languageAndDirection
// depends on the state that init leaves.
class TestAppLocalizationsHome : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each data row. The locale state is one shared instance, so without
    // the reset a language set in one test would leak into the next.
    void init() { AppLocaleState::instance().resetForTesting(); }

    void languageAndDirection() {
        QVERIFY(H::rtlLayout());
        QCOMPARE(H::notificationsHubTitle(), QStringLiteral("مركز الإشعارات"));
        AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("en"));
        QVERIFY(!H::rtlLayout());
        QCOMPARE(H::notificationsHubTitle(), QStringLiteral("Notification center"));
        // An unsupported code falls back to Arabic instead of keeping the current language.
        // English was active just before, so the return to right-to-left proves the fallback.
        AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("fr"));
        QVERIFY(H::rtlLayout());
        QCOMPARE(H::agentsDialogBenefitsTitle(), QStringLiteral("لماذا تنضم كوكيـل؟"));
    }

    // The kind chooses the sentence, not the number of days. Two kinds have sentences of their
    // own, and the other kinds tested share the "due in" one.
    void chequeAlert_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("ar");
        QTest::addColumn<QString>("en");
        // The overdue sentence drops the sign: -3 days reads "overdue by 3 day(s)".
        QTest::newRow("overdue") << QStringLiteral("overdue") << -3 << QStringLiteral("الشيك 77 متأخر 3 يوماً.")
                                 << QStringLiteral("Cheque 77 is overdue by 3 day(s).");
        QTest::newRow("due today") << QStringLiteral("due_today") << 0 << QStringLiteral("الشيك 77 مستحق اليوم.")
                                   << QStringLiteral("Cheque 77 is due today.");
        // Zero days under another kind must not turn into "due today"; that wording belongs to the
        // kind due_today.
        QTest::newRow("other kind keeps days") << QStringLiteral("upcoming") << 0
                                               << QStringLiteral("الشيك 77 يستحق خلال 0 يوماً.")
                                               << QStringLiteral("Cheque 77 is due in 0 day(s).");
        // Outside overdue the number is inserted as it stands, so -2 stays "-2".
        QTest::newRow("other kind negative") << QStringLiteral("soon") << -2
                                             << QStringLiteral("الشيك 77 يستحق خلال -2 يوماً.")
                                             << QStringLiteral("Cheque 77 is due in -2 day(s).");
    }
    void chequeAlert() {
        QFETCH(QString, kind);
        QFETCH(int, days);
        QFETCH(QString, ar);
        QFETCH(QString, en);
        COMPARE_BOTH(H::notificationsChequeAlert(QStringLiteral("77"), kind, days), ar, en);
    }

    void notificationsWithArguments() {
        COMPARE_BOTH(H::notificationsBackupDue(7), QStringLiteral("لم يُسجَّل نسخ احتياطي خلال آخر 7 يوماً. يُنصح بعمل نسخة الآن."),
                     QStringLiteral("No backup recorded in the last 7 day(s). Back up your data soon."));
        COMPARE_BOTH(H::notificationsSupplierOverdue(QStringLiteral("Nour"), 4),
                     QStringLiteral("مورد «Nour» — تأخّر السداد 4 يوماً."), QStringLiteral("Supplier «Nour» — overdue by 4 day(s)."));
        // The caller passes the bare number as text and the template adds the percent sign, so
        // "42%" as an argument would show two.
        COMPARE_BOTH(H::updateInAppDownloadProgress(QStringLiteral("42")), QStringLiteral("جاري تنزيل التحديث: 42%"),
                     QStringLiteral("Downloading update: 42%"));
        COMPARE_BOTH(H::pdfInvoiceReceiptTaxLabel(QStringLiteral("15")), QStringLiteral("الضريبة (15%)"), QStringLiteral("Tax (15%)"));
        // Blanks around the name are trimmed before it is inserted.
        COMPARE_BOTH(H::pdfInvoiceWarehouseLine(QStringLiteral("  Main  ")), QStringLiteral("المخزن: Main"),
                     QStringLiteral("Warehouse: Main"));
        COMPARE_BOTH(H::pdfInvoiceAppliedTaxesDetail(QStringLiteral("VAT 15%")), QStringLiteral("الضرائب المطبقة: VAT 15%"),
                     QStringLiteral("Applied taxes: VAT 15%"));
    }

    void pdfLines() {
        COMPARE_BOTH(H::pdfInvoicePartnerLine(DocumentSide::Sale, QStringLiteral("   ")),
                     QStringLiteral("العميل : زبون"), QStringLiteral("Customer: Walk-in"));
        COMPARE_BOTH(H::pdfInvoicePartnerLine(DocumentSide::Sale, QString()), QStringLiteral("العميل : زبون"),
                     QStringLiteral("Customer: Walk-in"));
        COMPARE_BOTH(H::pdfInvoicePartnerLine(DocumentSide::Sale, QStringLiteral(" Sami ")),
                     QStringLiteral("العميل : Sami"), QStringLiteral("Customer: Sami"));
        COMPARE_BOTH(H::pdfInvoicePartnerLine(DocumentSide::Purchase, QString()),
                     QStringLiteral("المورد : مورد نقدي"), QStringLiteral("Supplier: Walk-in supplier"));
        COMPARE_BOTH(H::pdfInvoicePartnerLine(DocumentSide::Purchase, QStringLiteral("Acme")),
                     QStringLiteral("المورد : Acme"), QStringLiteral("Supplier: Acme"));
        // This line and the tax line translate nothing: the caller's label and value are joined
        // with ": ", so both languages give the same text.
        COMPARE_BOTH(H::pdfSplitPaymentLine(QStringLiteral("Cash"), QStringLiteral("10.00")), QStringLiteral("Cash: 10.00"),
                     QStringLiteral("Cash: 10.00"));
        COMPARE_BOTH(H::pdfTaxLine(QStringLiteral("NIF"), QStringLiteral("123")), QStringLiteral("NIF: 123"),
                     QStringLiteral("NIF: 123"));
        // Joining the headers checks their number, order and wording in one comparison.
        COMPARE_BOTH(H::pdfInvoiceTableHeaders().join(QLatin1Char('|')), QStringLiteral("الصنف|الوحدة|سعر الوحدة|الكمية|الإجمالي"),
                     QStringLiteral("Item|Unit|Unit price|Qty|Total"));
        COMPARE_BOTH(H::invoicePaperFormatLabel(QStringLiteral("thermal58")), QStringLiteral("حراري 58 mm"),
                     QStringLiteral("Thermal 58 mm"));
        COMPARE_BOTH(H::invoicePaperFormatLabel(QStringLiteral("a4")), QStringLiteral("A4 (مكتبي)"), QStringLiteral("A4 (office)"));
    }

    // The map column picks the lookup under test: 0 for grid columns, 1 for audit entities, 2 for
    // audit actions. In each map an unknown key comes back unchanged, in both languages.
    void lookupMaps_data() {
        QTest::addColumn<int>("map");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("ar");
        QTest::addColumn<QString>("en");
        QTest::newRow("fullName") << 0 << QStringLiteral("fullName") << QStringLiteral("الاسم الكامل") << QStringLiteral("Full name");
        // Keys are case-sensitive: fullName is translated, while FullName counts as unknown and is
        // returned as given.
        QTest::newRow("FullName unchanged") << 0 << QStringLiteral("FullName") << QStringLiteral("FullName")
                                            << QStringLiteral("FullName");
        QTest::newRow("qty") << 0 << QStringLiteral("qty") << QStringLiteral("الكمية") << QStringLiteral("Quantity");
        QTest::newRow("quantity") << 0 << QStringLiteral("quantity") << QStringLiteral("الكمية") << QStringLiteral("Quantity");
        QTest::newRow("total") << 0 << QStringLiteral("total") << QStringLiteral("الإجمالي") << QStringLiteral("Total");
        QTest::newRow("lineTotal") << 0 << QStringLiteral("lineTotal") << QStringLiteral("الإجمالي") << QStringLiteral("Total");
        QTest::newRow("sku") << 0 << QStringLiteral("sku") << QStringLiteral("sku") << QStringLiteral("sku");
        QTest::newRow("sale_invoice") << 1 << QStringLiteral("sale_invoice") << QStringLiteral("فاتورة بيع")
                                      << QStringLiteral("Sale invoice");
        // Shares its Arabic text with sale_invoice but differs in English, "Sales invoice" against
        // "Sale invoice", so the two keys can't be merged.
        QTest::newRow("salesInvoice") << 1 << QStringLiteral("salesInvoice") << QStringLiteral("فاتورة بيع")
                                      << QStringLiteral("Sales invoice");
        QTest::newRow("entity unknown") << 1 << QStringLiteral("widget") << QStringLiteral("widget") << QStringLiteral("widget");
        QTest::newRow("logout") << 2 << QStringLiteral("logout") << QStringLiteral("تسجيل خروج") << QStringLiteral("Sign out");
        QTest::newRow("login") << 2 << QStringLiteral("login") << QStringLiteral("تسجيل دخول") << QStringLiteral("Login");
        QTest::newRow("void") << 2 << QStringLiteral("void") << QStringLiteral("إلغاء / شطب") << QStringLiteral("Void");
        QTest::newRow("action unknown") << 2 << QStringLiteral("Create") << QStringLiteral("Create") << QStringLiteral("Create");
    }
    void lookupMaps() {
        QFETCH(int, map);
        QFETCH(QString, key);
        QFETCH(QString, ar);
        QFETCH(QString, en);
        // A lambda, so that COMPARE_BOTH repeats the lookup in each language.
        auto f = [&]() {
            return map == 0 ? H::dataGridColumnLabel(key) : map == 1 ? H::auditEntityLabel(key) : H::auditActionLabel(key);
        };
        COMPARE_BOTH(f(), ar, en);
    }

    // Checks two lists that run in parallel: the same index must hold the same calling code in
    // both.
    void dialCodeTable() {
        const auto& options = DialCodeTable::authDialCodeOptions();
        const auto& countries = DialCodeTable::countries();
        // The sizes come first because the loop below indexes both lists up to 75; a failed
        // QCOMPARE leaves the test before that.
        QCOMPARE(options.size(), 76);
        QCOMPARE(countries.size(), 76);
        QSet<QString> codes;
        int differing = 0;
        for (int i = 0; i < 76; ++i) {
            QCOMPARE(options[i].code, countries[i].dial);
            // Codes must be unique, since a lookup by code can return just one country.
            QVERIFY(!codes.contains(options[i].code));
            codes.insert(options[i].code);
            QVERIFY(countries[i].iso.size() == 2 && countries[i].iso == countries[i].iso.toLower());
            QVERIFY(!options[i].nameAr.isEmpty() && !options[i].nameEn.isEmpty());
            // A row counts once, even when both its Arabic and its English name differ.
            if (options[i].nameEn != countries[i].nameEn || options[i].nameAr != countries[i].nameAr) {
                ++differing;
            }
        }
        // Exactly two rows may be named differently. A shared code shows why: the option list says
        // "USA / Canada", while looking up +1 gives "United States".
        QCOMPARE(differing, 2);
        QCOMPARE(options.first().code, QStringLiteral("+970"));
        QCOMPARE(options.first().nameAr, QStringLiteral("فلسطين"));
        QCOMPARE(countries.last().iso, QStringLiteral("nz"));
        const auto us = DialCodeTable::countryByDial(QStringLiteral("+1"));
        QVERIFY(us);
        QCOMPARE(us->nameEn, QStringLiteral("United States"));
        QCOMPARE(options[53].nameEn, QStringLiteral("USA / Canada"));
        QCOMPARE(DialCodeTable::countryByDial(QStringLiteral("+7"))->iso, QStringLiteral("ru"));
        QCOMPARE(options[26].nameAr, QStringLiteral("روسيا / كازاخستان"));
        // The lookup wants the code as the table writes it: 00970 is not read as +970, the first
        // option.
        QVERIFY(!DialCodeTable::countryByDial(QStringLiteral("00970")));
        // A code that is not in the table gives an empty result, not a default country.
        QVERIFY(!DialCodeTable::countryByDial(QStringLiteral("+354")));
    }
};

// Supplies main() with a core application and no GUI. The moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestAppLocalizationsHome)
#include "tst_app_localizations_home.moc"
