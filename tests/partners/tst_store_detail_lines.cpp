// The store's detail lines of the partner and cash screens: only the values
// that are not blank, in their order, each after its Arabic label in both
// languages.
#include "l10n/app_locale_state.h"
#include "partners/ui/partner_module_context.h"

#include <QtTest>

// Fills one StoreSettingsBundle step by step and compares the full list from storeLinesOf after
// the changes, once per interface language; both runs expect the same Arabic text.
class TestStoreDetailLines : public QObject {
    Q_OBJECT
private slots:
    void linesOfTheStore_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("arabic") << false;
        QTest::newRow("english") << true;
    }
    void linesOfTheStore() {
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        StoreSettingsBundle store;
        QCOMPARE(PartnerModuleContext::storeLinesOf(store), QStringList());
        // Outer spaces are dropped and the inner one stays: " 0770 123 " must come out as "0770
        // 123".
        store.storePhone = QStringLiteral(" 0770 123 ");
        QCOMPARE(PartnerModuleContext::storeLinesOf(store), QStringList{QStringLiteral("هاتف: 0770 123")});
        store.storeCountry = QStringLiteral("العراق");
        // Three spaces count as blank, so no address line may stand between country and phone.
        store.storeAddress = QStringLiteral("   ");
        store.storePhoneAlt = QStringLiteral("0780");
        QCOMPARE(PartnerModuleContext::storeLinesOf(store),
                 (QStringList{QStringLiteral("البلد: العراق"), QStringLiteral("هاتف: 0770 123"),
                              QStringLiteral("هاتف آخر: 0780")}));
        // With an address filled in, index 1 passes from the phone to the address, right after the
        // country.
        store.storeAddress = QStringLiteral("شارع الرشيد");
        QCOMPARE(PartnerModuleContext::storeLinesOf(store).at(1), QStringLiteral("العنوان: شارع الرشيد"));
    }
};

QTEST_MAIN(TestStoreDetailLines)
#include "tst_store_detail_lines.moc"
