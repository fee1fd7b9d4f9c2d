// Coded messages and computed labels of the main text table, each case in
// both languages.
#include "foundation/zorv_payment_types.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "support/side_of.h"

#include <QTest>
#include <functional>

using L = AppLocalizations;
using Lang = AppLocaleState::Language;

namespace {

// Evaluates `f` in Arabic and in English.
QPair<QString, QString> both(const std::function<QString()>& f) {
    // The labels read the language from the shared AppLocaleState, so it is switched around each
    // call. The function runs twice and must have no side effects that change its second result.
    // Afterwards the language is Arabic, whatever it was before the call.
    AppLocaleState::instance().setLanguage(Lang::Arabic);
    const QString ar = f();
    AppLocaleState::instance().setLanguage(Lang::English);
    const QString en = f();
    AppLocaleState::instance().setLanguage(Lang::Arabic);
    return {ar, en};
}

// A macro rather than a function, because a failing QCOMPARE returns from the function it stands
// in: here that is the test itself, so the test stops and the report names its line. The lambda
// captures by reference, which lets the expression use the fetched row values, and the expression
// is evaluated once per language. The do-while wrapper makes the whole a single statement that
// takes a semicolon.
#define COMPARE_BOTH(expr, ar, en)                                                                                     \
    do {                                                                                                               \
        const auto got = both([&]() { return (expr); });                                                               \
        QCOMPARE(got.first, QString(ar));                                                                              \
        QCOMPARE(got.second, QString(en));                                                                             \
    } while (false)

const QString kInsufficientAr = QStringLiteral(
    "المخزون غير كافٍ لإتمام البيع. راجع الكمية المتوفرة أو أوقف منع البيع بدون مخزون من الإعدادات.");
const QString kInsufficientEn = QStringLiteral(
    "Insufficient stock to complete the sale. Check available qty or disable out-of-stock blocking in settings.");
const QString kGenericAr = QStringLiteral("حدث خطأ أثناء المزامنة. تحقّق من الاتصال وحاول مجدداً.");
const QString kGenericEn = QStringLiteral("An error occurred during sync. Check your connection and try again.");

} // namespace

// Checks exact texts through COMPARE_BOTH, so a label that is right in one language and missing or
// stale in the other still fails. Besides the wording, the tables fix the rules around it: how an
// error text is reduced to a code, what an unknown code or id falls back to, where ranges begin
// and end, and how numbers are rounded inside a sentence.
class TestAppLocalizations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test function and data row starts from the reset language, so a test that calls a label
    // directly, without COMPARE_BOTH, does not depend on what ran before it.
    void init() { AppLocaleState::instance().resetForTesting(); }

    void postingMessage_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("ar");
        QTest::addColumn<QString>("en");
        // The text is reduced in steps: the "Exception: " prefix goes, the part before the next
        // colon, insufficient_stock, is looked up, and the detail with the product's name is left
        // out of the message.
        QTest::newRow("exception prefix, code, detail")
            << QStringLiteral("Exception: insufficient_stock: «Milk»") << kInsufficientAr << kInsufficientEn;
        // Outer blanks and the "Bad state: " prefix are removed. What remains is a sentence and no
        // known code, so it is shown as written in both languages.
        QTest::newRow("bad state sentence without colon")
            << QStringLiteral("  Bad state: The till is closed  ") << QStringLiteral("The till is closed")
            << QStringLiteral("The till is closed");
        // An empty posting error still has to tell the user something, so it gets the general sync
        // message. The outbox label below leaves an empty code empty.
        QTest::newRow("empty") << QString() << kGenericAr << kGenericEn;
        // Trimming first leaves "Exception:" without the prefix's blank, so it stays.
        QTest::newRow("blank after prefix") << QStringLiteral("Exception:   ") << QStringLiteral("Exception:")
                                            << QStringLiteral("Exception:");
        // Here the prefix with its blank is intact, so it is removed, and the extra blanks left in
        // front of "x" are trimmed afterwards.
        QTest::newRow("prefix then blanks") << QStringLiteral("Exception:    x") << QStringLiteral("x")
                                            << QStringLiteral("x");
        // A code is recognised without a detail after it: with no colon, the whole text is the
        // code.
        QTest::newRow("credit limit without colon")
            << QStringLiteral("credit_limit_exceeded")
            << QStringLiteral("لا يمكن تجاوز سقف ذمة العميل في البيع الآجل.")
            << QStringLiteral("Cannot exceed the customer credit limit on deferred sales.");
        // Removing prefixes in a loop would reduce this to "x"; one removal leaves "Bad state: x",
        // whose first part is not a known code, and so the text stays.
        QTest::newRow("only the first prefix is removed")
            << QStringLiteral("Exception: Bad state: x") << QStringLiteral("Bad state: x")
            << QStringLiteral("Bad state: x");
        QTest::newRow("StateError prefix") << QStringLiteral("StateError: missing_lines")
                                           << QStringLiteral("أضف صنفاً واحداً على الأقل.")
                                           << QStringLiteral("Add at least one line.");
        // A code that is not one of posting's own falls through to the outbox labels, again
        // without its detail "row 7".
        QTest::newRow("outbox code through posting")
            << QStringLiteral("Exception: version_conflict: row 7")
            << QStringLiteral("تعارض إصدار مع السحابة — أصلح ثم زامن")
            << QStringLiteral("Version conflict with cloud — repair then sync");
        // With an unknown code the whole text is shown, detail included, since the detail may be
        // all that explains the error.
        QTest::newRow("unknown code keeps detail")
            << QStringLiteral("Exception: weird_code: details here") << QStringLiteral("weird_code: details here")
            << QStringLiteral("weird_code: details here");
        // A colon at the very start would give an empty code, so the text is treated as having
        // none and is returned with its colon.
        QTest::newRow("leading colon is not a code separator")
            << QStringLiteral(":unknown") << QStringLiteral(":unknown") << QStringLiteral(":unknown");
        QTest::newRow("database error in posting")
            << QStringLiteral("Exception: DatabaseException(no such column: paidAmount)")
            // The code is the part before the first colon, so only the generic database hint remains.
            << QStringLiteral("قاعدة البيانات تحتاج تحديثاً — أعد تشغيل البرنامج ثم زامن")
            << QStringLiteral("Database needs an update — restart the app then sync");
        // Long raw texts are cut to 117 characters plus an ellipsis, so 200 characters become 118.
        const QString longText(200, QLatin1Char('x'));
        const QString cut = QString(117, QLatin1Char('x')) + QChar(0x2026);
        QTest::newRow("200 characters are cut") << longText << cut << cut;
    }
    void postingMessage() {
        QFETCH(QString, error);
        QFETCH(QString, ar);
        QFETCH(QString, en);
        COMPARE_BOTH(L::invoicePostingUserMessage(error), ar, en);
    }

    // These rows call the outbox label directly. Known codes come first, then database errors
    // recognised by a phrase inside them, then raw texts, which pass through up to a length limit.
    void outboxLabel_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("ar");
        QTest::addColumn<QString>("en");
        QTest::newRow("validation_failed") << QStringLiteral("validation_failed") << QStringLiteral("بيانات غير صالحة")
                                           << QStringLiteral("Invalid data");
        QTest::newRow("bad_request") << QStringLiteral("bad_request") << QStringLiteral("طلب غير صالح")
                                     << QStringLiteral("Invalid request");
        QTest::newRow("product_not_found")
            << QStringLiteral("product_not_found")
            << QStringLiteral("المنتج غير موجود على السحابة بعد — اضغط «إصلاح» ثم زامن")
            << QStringLiteral("Product not on cloud yet — tap Repair then sync");
        QTest::newRow("draft_not_found")
            << QStringLiteral("draft_not_found")
            << QStringLiteral("الفاتورة غير موجودة على السحابة بعد — اضغط «إصلاح» ثم زامن")
            << QStringLiteral("Invoice not on cloud yet — tap Repair then sync");
        QTest::newRow("supplier_not_found") << QStringLiteral("supplier_not_found")
                                            << QStringLiteral("العميل/المورد غير موجود على السحابة بعد")
                                            << QStringLiteral("Customer/supplier not on cloud yet");
        QTest::newRow("offline") << QStringLiteral("offline") << QStringLiteral("لا يوجد اتصال بالإنترنت")
                                 << QStringLiteral("No internet connection");
        QTest::newRow("unknown") << QStringLiteral("unknown") << QStringLiteral("سبب غير معروف")
                                 << QStringLiteral("Unknown reason");
        // Codes are matched with their letter case, so "Offline" is unknown and comes back as it
        // is, unlike the database phrases further down.
        QTest::newRow("case matters") << QStringLiteral("Offline") << QStringLiteral("Offline")
                                      << QStringLiteral("Offline");
        // Just the clash on sync_meta.key is described as temporary. The next row has the same
        // wording with another table and must stay raw, so a match on "UNIQUE constraint failed"
        // alone would be too wide.
        QTest::newRow("sync meta unique")
            << QStringLiteral("UNIQUE constraint failed: sync_meta.key")
            << QStringLiteral("تعارض مؤقت في حالة المزامنة — أعد المحاولة")
            << QStringLiteral("Temporary sync-state conflict — please retry");
        QTest::newRow("other unique constraint is raw") << QStringLiteral("UNIQUE constraint failed: products.id")
                                                        << QStringLiteral("UNIQUE constraint failed: products.id")
                                                        << QStringLiteral("UNIQUE constraint failed: products.id");
        // The column name is what follows "no such column:" up to the comma, without its blanks,
        // so "   branchId , SQL logic error" gives branchId. The error class in front of the
        // phrase does not matter.
        QTest::newRow("missing column")
            << QStringLiteral("SqliteException(1): table x has no such column:   branchId , SQL logic error")
            << QStringLiteral("عمود ناقص في قاعدة البيانات (branchId) — أعد تشغيل البرنامج ثم زامن")
            << QStringLiteral("Missing database column (branchId) — restart the app then sync");
        // The phrase is found in any letter case, while the table name is shown as it was written.
        QTest::newRow("missing table, any case")
            << QStringLiteral("No Such Table: cloud_outbox")
            << QStringLiteral("جدول ناقص في قاعدة البيانات (cloud_outbox) — أعد تشغيل البرنامج ثم زامن")
            << QStringLiteral("Missing database table (cloud_outbox) — restart the app then sync");
        // An error that names neither a column nor a table gets the general hint to restart, with
        // no name in brackets.
        QTest::newRow("sqlite_error only")
            << QStringLiteral("SQLITE_ERROR while preparing")
            << QStringLiteral("قاعدة البيانات تحتاج تحديثاً — أعد تشغيل البرنامج ثم زامن")
            << QStringLiteral("Database needs an update — restart the app then sync");
        // The limit is 120 characters, but a longer text is cut to 117 plus an ellipsis. So 120
        // characters stay whole, and 121 shrink to 118 rather than to 120.
        const QString t120(120, QLatin1Char('a'));
        QTest::newRow("120 characters stay") << t120 << t120 << t120;
        const QString t121(121, QLatin1Char('a'));
        const QString cut = QString(117, QLatin1Char('a')) + QChar(0x2026);
        QTest::newRow("121 characters are cut") << t121 << cut << cut;
        // No general message is put in place of an empty code here, which is where this label
        // differs from the posting message.
        QTest::newRow("empty stays empty") << QString() << QString() << QString();
    }
    void outboxLabel() {
        QFETCH(QString, code);
        QFETCH(QString, ar);
        QFETCH(QString, en);
        COMPARE_BOTH(L::zorvCloudOutboxErrorLabel(code), ar, en);
    }

    void cutNeverSplitsASurrogatePair() {
        // 116 letters, then an emoji (two UTF-16 units) straddling the cut.
        const QString text = QString(116, QLatin1Char('a')) + QStringLiteral("😀") + QString(10, QLatin1Char('b'));
        // The text has 116 + 2 + 10 = 128 units, so it is over the limit. A cut after 117 units
        // would keep the first half of the emoji, which is not a valid character by itself. The
        // cut therefore moves back by one, leaving 116 letters and the ellipsis.
        const QString label = L::zorvCloudOutboxErrorLabel(text);
        QCOMPARE(label, QString(116, QLatin1Char('a')) + QChar(0x2026));
    }

    void subscriberBackupError_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("ar");
        QTest::addColumn<QString>("en");
        QTest::newRow("backup_quota") << QStringLiteral("backup_quota") << QStringLiteral("تم بلوغ حد النسخ على السيرفر.")
                                      << QStringLiteral("Server backup quota reached.");
        QTest::newRow("forbidden") << QStringLiteral("forbidden") << QStringLiteral("لا صلاحية لهذا الإجراء.")
                                   << QStringLiteral("You cannot perform this action.");
        // An unknown code gives a general sentence and is not shown itself, in contrast to the
        // outbox label, which returns unknown codes raw.
        QTest::newRow("other") << QStringLiteral("boom") << QStringLiteral("تعذر إكمال العملية على السيرفر.")
                               << QStringLiteral("Could not complete the server operation.");
    }
    void subscriberBackupError() {
        QFETCH(QString, code);
        QFETCH(QString, ar);
        QFETCH(QString, en);
        COMPARE_BOTH(L::subscriberBackupError(code), ar, en);
    }

    void subscriberBackupNoServerCodes() {
        // Both codes mean the same to the user, that there is no server to talk to, so they must
        // give the text of subscriberBackupNoServer in either language.
        for (const char* code : {"activation_server_disabled", "invalid_api_url"}) {
            const auto got = both([&]() { return L::subscriberBackupError(QString::fromLatin1(code)); });
            const auto expected = both([]() { return L::subscriberBackupNoServer(); });
            QCOMPARE(got, expected);
            // The comparison above takes its expected text from the code under test and would pass
            // if both sides were empty. This adds that there is an Arabic text and that the
            // English one differs from it.
            QVERIFY(!got.first.isEmpty() && got.first != got.second);
        }
    }

    void paymentTypes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("normalized");
        QTest::addColumn<QString>("ar");
        QTest::addColumn<QString>("en");
        // The names cross over: the stored code "bank" is labelled Card, while the code "card" in
        // the next row normalizes to wallet. Reading a code by its English label would give the
        // wrong kind.
        QTest::newRow("bank reads Card") << QStringLiteral("bank") << QStringLiteral("bank") << QStringLiteral("بطاقة")
                                         << QStringLiteral("Card");
        QTest::newRow("card is wallet") << QStringLiteral(" CARD ") << QStringLiteral("wallet")
                                        << QStringLiteral("محفظة") << QStringLiteral("Wallet");
        // "transfer" and "wire" are further spellings of bank, so they share its label.
        QTest::newRow("transfer") << QStringLiteral("transfer") << QStringLiteral("bank") << QStringLiteral("بطاقة")
                                  << QStringLiteral("Card");
        QTest::newRow("wire") << QStringLiteral("Wire") << QStringLiteral("bank") << QStringLiteral("بطاقة")
                              << QStringLiteral("Card");
        QTest::newRow("check") << QStringLiteral("check") << QStringLiteral("check") << QStringLiteral("شيك")
                               << QStringLiteral("Check");
        QTest::newRow("deferred") << QStringLiteral("deferred") << QStringLiteral("deferred") << QStringLiteral("آجل")
                                  << QStringLiteral("Credit");
        QTest::newRow("split") << QStringLiteral("split") << QStringLiteral("split") << QStringLiteral("دفع متعدد")
                               << QStringLiteral("Split payment");
        // A missing code and an unknown one both fall back to cash, in the normalized code as well
        // as in the label.
        QTest::newRow("null") << QString() << QStringLiteral("cash") << QStringLiteral("نقدي") << QStringLiteral("Cash");
        QTest::newRow("unknown") << QStringLiteral("bitcoin") << QStringLiteral("cash") << QStringLiteral("نقدي")
                                 << QStringLiteral("Cash");
    }
    void paymentTypes() {
        QFETCH(QString, code);
        QFETCH(QString, normalized);
        QFETCH(QString, ar);
        QFETCH(QString, en);
        QCOMPARE(ZorvPaymentTypes::normalize(code), normalized);
        // The label gets the raw code, not the normalized one, so it has to apply the same aliases
        // by itself.
        COMPARE_BOTH(L::invoicePaymentMethodLabel(code), ar, en);
    }

    void balanceDirections_data() {
        QTest::addColumn<bool>("isSale");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QStringList>("expected"); // remaining ar/en, previous ar/en, net ar/en
        // The three lists hold the wordings without a direction, for money owed to the partner,
        // and for money owed by the partner. Rows pick one of them, so all three labels must agree
        // on the direction for a given side and balance.
        const QStringList neutral{QStringLiteral("المتبقي"), QStringLiteral("Remaining"), QStringLiteral("رصيد سابق"),
                                  QStringLiteral("Previous balance"), QStringLiteral("الصافي"), QStringLiteral("Net")};
        const QStringList payable{QStringLiteral("المتبقي له"), QStringLiteral("Remaining payable to them"),
                                  QStringLiteral("رصيد سابق له"), QStringLiteral("Previous balance payable to them"),
                                  QStringLiteral("صافي له"), QStringLiteral("Net payable to them")};
        const QStringList due{QStringLiteral("المتبقي عليه"), QStringLiteral("Remaining due from them"),
                              QStringLiteral("رصيد سابق عليه"), QStringLiteral("Previous balance due from them"),
                              QStringLiteral("صافي عليه"), QStringLiteral("Net due from them")};
        // A balance this close to zero counts as settled, whatever its sign, so leftovers of
        // floating-point sums do not produce a direction. 0.0000005 is still neutral, while
        // 0.000001 in the last row already has one.
        QTest::newRow("tiny sale") << true << 0.0000005 << neutral;
        QTest::newRow("tiny negative purchase") << false << -0.0000005 << neutral;
        QTest::newRow("zero") << true << 0.0 << neutral;
        // The sign is read against the side of the document. A positive balance is due from a
        // customer on a sale but payable to a supplier on a purchase, and a negative balance turns
        // both round, so sale -5 and purchase 5 share one wording.
        QTest::newRow("sale 5") << true << 5.0 << due;
        QTest::newRow("sale -5") << true << -5.0 << payable;
        QTest::newRow("purchase 5") << false << 5.0 << payable;
        QTest::newRow("purchase -5") << false << -5.0 << due;
        QTest::newRow("just above threshold") << true << 0.000001 << due;
    }
    void balanceDirections() {
        QFETCH(bool, isSale);
        QFETCH(double, balance);
        QFETCH(QStringList, expected);
        COMPARE_BOTH(L::txInvoiceAccountRemainingDirectionLabel(sideOf(isSale), balance), expected[0],
                     expected[1]);
        COMPARE_BOTH(L::txInvoicePreviousBalanceDirectionLabel(sideOf(isSale), balance), expected[2],
                     expected[3]);
        COMPARE_BOTH(L::txInvoiceNetBalanceDirectionLabel(sideOf(isSale), balance), expected[4], expected[5]);
    }

    // These labels take no balance: the side alone decides the wording. Change goes back to a
    // customer, whereas paying a supplier too much leaves a credit with them.
    void changeAndRemainingDirections() {
        COMPARE_BOTH(L::txInvoiceChangeDirectionLabel(DocumentSide::Sale), QStringLiteral("باقي للعميل"),
                     QStringLiteral("Change to customer"));
        COMPARE_BOTH(L::txInvoiceChangeDirectionLabel(DocumentSide::Purchase),
                     QStringLiteral("دفع زائد (عليه)"), QStringLiteral("Overpay (supplier credit)"));
        COMPARE_BOTH(L::txInvoiceRemainingDirectionLabel(DocumentSide::Sale), QStringLiteral("متبقي عليه"),
                     QStringLiteral("Remaining due"));
        COMPARE_BOTH(L::txInvoiceRemainingDirectionLabel(DocumentSide::Purchase), QStringLiteral("متبقي له"),
                     QStringLiteral("Remaining payable"));
    }

    void tiles_data() {
        QTest::addColumn<QString>("id");
        // The order is the one the test body indexes: 0 and 1 for the title, 2 and 3 for the
        // subtitle, Arabic before English.
        QTest::addColumn<QStringList>("expected"); // title ar/en, subtitle ar/en
        QTest::newRow("sales") << QStringLiteral("sales")
                               << QStringList{QStringLiteral("إدارة المبيعات"), QStringLiteral("Sales management"),
                                              QStringLiteral("إنشاء فواتير البيع والمرتجعات والتحصيل"),
                                              QStringLiteral("Create sales invoices, returns, and collections")};
        QTest::newRow("banks") << QStringLiteral("banks")
                               << QStringList{QStringLiteral("إدارة البنوك والشيكات"), QStringLiteral("Banks and cheques"),
                                              QStringLiteral("البنوك والشيكات والبطاقات والمحافظ"),
                                              QStringLiteral("Banks, cheques, cards, and wallets")};
        QTest::newRow("zorv_cloud") << QStringLiteral("zorv_cloud")
                                    << QStringList{QStringLiteral("زورف كلاود"), QStringLiteral("Zorv Cloud"),
                                                   QStringLiteral("مزامنة البيانات بين جميع الأجهزة"),
                                                   QStringLiteral("Sync data across all your devices")};
        QTest::newRow("quick_notes") << QStringLiteral("quick_notes")
                                     << QStringList{QStringLiteral("مفكرة سريعة"), QStringLiteral("Quick notepad"),
                                                    QStringLiteral("تسجيل الملاحظات والمهام اليومية"),
                                                    QStringLiteral("Capture daily notes and tasks")};
        // An unknown id serves as its own title, so the tile can still be told apart, and its
        // subtitle is empty.
        QTest::newRow("unknown") << QStringLiteral("my_tile")
                                 << QStringList{QStringLiteral("my_tile"), QStringLiteral("my_tile"), QString(), QString()};
        // Ids are matched with their letter case, so "Sales" gets none of the texts of "sales".
        QTest::newRow("case matters") << QStringLiteral("Sales")
                                      << QStringList{QStringLiteral("Sales"), QStringLiteral("Sales"), QString(), QString()};
    }
    void tiles() {
        QFETCH(QString, id);
        QFETCH(QStringList, expected);
        COMPARE_BOTH(L::dashboardTileTitle(id), expected[0], expected[1]);
        COMPARE_BOTH(L::dashboardTileSubtitle(id), expected[2], expected[3]);
    }

    void shortcutsAndColours() {
        COMPARE_BOTH(L::dashShortcutLabel(QStringLiteral("sales_quote")), QStringLiteral("عرض سعر"), QStringLiteral("Price quote"));
        COMPARE_BOTH(L::dashShortcutLabel(QStringLiteral("cheques_open")), QStringLiteral("الشيكات"), QStringLiteral("Cheques"));
        // Unknown shortcuts come back as their id, and so do unknown colours: "green" below has no
        // label and stays "green" in both languages.
        COMPARE_BOTH(L::dashShortcutLabel(QStringLiteral("nope")), QStringLiteral("nope"), QStringLiteral("nope"));
        COMPARE_BOTH(L::themeColorLabel(QStringLiteral("rose")), QStringLiteral("وردي داكن"), QStringLiteral("Rose"));
        COMPARE_BOTH(L::themeColorLabel(QStringLiteral("teal")), QStringLiteral("تركواز"), QStringLiteral("Teal"));
        COMPARE_BOTH(L::themeColorLabel(QStringLiteral("green")), QStringLiteral("green"), QStringLiteral("green"));
    }

    // Each row gives the chip and the longer context line for one position, as two Arabic and
    // English pairs.
    void periods_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all time") << 0 << QStringList{QStringLiteral("منذ البداية"), QStringLiteral("All time"),
                                                      QStringLiteral("المؤشرات: إجمالي كامل البيانات"),
                                                      QStringLiteral("Metrics: all-time totals")};
        QTest::newRow("last 30 days") << 4 << QStringList{QStringLiteral("30 يوماً"), QStringLiteral("30 days"),
                                                          QStringLiteral("المؤشرات: آخر 30 يوماً (شاملاً اليوم)"),
                                                          QStringLiteral("Metrics: last 30 days (incl. today)")};
        // A position past the known ones falls back to all time, the same texts as position 0,
        // rather than to an empty label.
        QTest::newRow("out of range") << 9 << QStringList{QStringLiteral("منذ البداية"), QStringLiteral("All time"),
                                                          QStringLiteral("المؤشرات: إجمالي كامل البيانات"),
                                                          QStringLiteral("Metrics: all-time totals")};
    }
    void periods() {
        QFETCH(int, position);
        QFETCH(QStringList, expected);
        COMPARE_BOTH(L::dashboardKpiPeriodChip(position), expected[0], expected[1]);
        COMPARE_BOTH(L::dashboardKpiContextLine(position), expected[2], expected[3]);
        // The chip also accepts an enum value in place of a number. This local enum counts from
        // AllTime = 0, so Last30 is 4 and must give the texts of row 4; the order of its values is
        // what makes that true.
        enum class Period { AllTime, Today, Week, Month, Last30 };
        if (position == 4) {
            COMPARE_BOTH(L::dashboardKpiPeriodChip(Period::Last30), expected[0], expected[1]);
        }
    }

    void excelImport() {
        // Import kinds are passed as numbers here, so renumbering them would shift these names and
        // hints.
        COMPARE_BOTH(L::excelImportKindName(3), QStringLiteral("فواتير الشراء"), QStringLiteral("Purchase invoices"));
        COMPARE_BOTH(L::excelImportKindHint(5), QStringLiteral("بيان ومبلغ وتاريخ"), QStringLiteral("Title, amount, date"));
        // With no errors, the part about errors is left out altogether; the next case has 2 and
        // gets it appended.
        COMPARE_BOTH(L::excelImportDoneSummary(12, 3, 0), QStringLiteral("تم استيراد 12، تخطي 3"),
                     QStringLiteral("Imported: 12, skipped: 3"));
        COMPARE_BOTH(L::excelImportDoneSummary(0, 1, 2), QStringLiteral("تم استيراد 0، تخطي 1، أخطاء: 2"),
                     QStringLiteral("Imported: 0, skipped: 1, errors: 2"));
        COMPARE_BOTH(L::excelImportMoreErrors(7), QStringLiteral("و 7 خطأ إضافي…"), QStringLiteral("and 7 more errors…"));
    }

    // The rows sit on both sides of each change: 5 to 11 is morning, 12 to 16 afternoon, 17 to 21
    // evening, and the hours from 22 through 4 get the neutral welcome. Arabic uses one greeting
    // for afternoon and evening, so the change at 17 can be seen in English alone.
    void greeting_data() {
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("ar");
        QTest::addColumn<QString>("en");
        QTest::newRow("4") << 4 << QStringLiteral("مرحباً") << QStringLiteral("Welcome");
        QTest::newRow("5") << 5 << QStringLiteral("صباح الخير") << QStringLiteral("Good morning");
        QTest::newRow("11") << 11 << QStringLiteral("صباح الخير") << QStringLiteral("Good morning");
        QTest::newRow("12") << 12 << QStringLiteral("مساء الخير") << QStringLiteral("Good afternoon");
        QTest::newRow("16") << 16 << QStringLiteral("مساء الخير") << QStringLiteral("Good afternoon");
        QTest::newRow("17") << 17 << QStringLiteral("مساء الخير") << QStringLiteral("Good evening");
        QTest::newRow("21") << 21 << QStringLiteral("مساء الخير") << QStringLiteral("Good evening");
        QTest::newRow("22") << 22 << QStringLiteral("مرحباً") << QStringLiteral("Welcome");
        QTest::newRow("0") << 0 << QStringLiteral("مرحباً") << QStringLiteral("Welcome");
    }
    void greeting() {
        QFETCH(int, hour);
        QFETCH(QString, ar);
        QFETCH(QString, en);
        // The time is half past the hour, so a rule that rounded to the nearest hour would fail at
        // the boundaries: 4:30 is still "Welcome" and 11:30 still morning.
        const QDateTime t(QDate(2026, 3, 5), QTime(hour, 30, 0));
        COMPARE_BOTH(L::splashStartupGreeting(t), ar, en);
    }

    void monthChanges_data() {
        QTest::addColumn<double>("percent");
        QTest::addColumn<QStringList>("expected"); // change ar/en, up ar/en, down ar/en
        // Zero takes a plus in the change text, but the up and down texts add no plus of their
        // own.
        QTest::newRow("zero") << 0.0
                              << QStringList{QStringLiteral("تغيّر +0.0%"), QStringLiteral("Change +0.0%"),
                                             QStringLiteral("ارتفاع 0.0%"), QStringLiteral("Up 0.0%"),
                                             QStringLiteral("انخفاض 0.0%"), QStringLiteral("Down 0.0%")};
        // A negative zero prints as "-0.0" with plain number formatting, so this row makes sure
        // that its sign is dropped in all three texts.
        QTest::newRow("negative zero") << -0.0
                                       << QStringList{QStringLiteral("تغيّر +0.0%"), QStringLiteral("Change +0.0%"),
                                                      QStringLiteral("ارتفاع 0.0%"), QStringLiteral("Up 0.0%"),
                                                      QStringLiteral("انخفاض 0.0%"), QStringLiteral("Down 0.0%")};
        // -3.25 is an exact tie in binary and goes to -3.3, away from zero; half to even would
        // give -3.2. The up text keeps the sign it is given, while the down text drops it, because
        // its word already says which way the change went.
        QTest::newRow("-3.25") << -3.25
                               << QStringList{QStringLiteral("تغيّر -3.3%"), QStringLiteral("Change -3.3%"),
                                              QStringLiteral("ارتفاع -3.3%"), QStringLiteral("Up -3.3%"),
                                              QStringLiteral("انخفاض 3.3%"), QStringLiteral("Down 3.3%")};
        QTest::newRow("15") << 15.0
                            << QStringList{QStringLiteral("تغيّر +15.0%"), QStringLiteral("Change +15.0%"),
                                           QStringLiteral("ارتفاع 15.0%"), QStringLiteral("Up 15.0%"),
                                           QStringLiteral("انخفاض 15.0%"), QStringLiteral("Down 15.0%")};
        // 1234.56 becomes 1234.6 with no thousands separator, unlike amounts of money.
        QTest::newRow("1234.56 no grouping") << 1234.56
                                             << QStringList{QStringLiteral("تغيّر +1234.6%"), QStringLiteral("Change +1234.6%"),
                                                            QStringLiteral("ارتفاع 1234.6%"), QStringLiteral("Up 1234.6%"),
                                                            QStringLiteral("انخفاض 1234.6%"), QStringLiteral("Down 1234.6%")};
    }
    void monthChanges() {
        QFETCH(double, percent);
        QFETCH(QStringList, expected);
        COMPARE_BOTH(L::monthChangePct(percent), expected[0], expected[1]);
        COMPARE_BOTH(L::momChangeUp(percent), expected[2], expected[3]);
        COMPARE_BOTH(L::momChangeDown(percent), expected[4], expected[5]);
    }

    void roles() {
        COMPARE_BOTH(L::securityRole(QStringLiteral("owner")), QStringLiteral("مدير (المسؤول)"), QStringLiteral("Admin (Owner)"));
        COMPARE_BOTH(L::securityRole(QStringLiteral("distributor")), QStringLiteral("موزع شركة"),
                     QStringLiteral("Company distributor"));
        COMPARE_BOTH(L::securityRole(QStringLiteral("guest")), QStringLiteral("زائر"), QStringLiteral("Guest"));
        // Roles are matched with their letter case, and an unmatched role is shown as its raw
        // code, as "auditor" is below.
        COMPARE_BOTH(L::securityRole(QStringLiteral("Owner")), QStringLiteral("Owner"), QStringLiteral("Owner"));
        COMPARE_BOTH(L::securityRole(QStringLiteral("auditor")), QStringLiteral("auditor"), QStringLiteral("auditor"));
    }

    void otherComputed() {
        // In English one label is singular, while zero and two are plural. The Arabic text uses
        // the same word for all three counts.
        COMPARE_BOTH(L::invBarcodeLabelA4PerPage(1), QStringLiteral("1 ملصق في الصفحة"), QStringLiteral("1 label per page"));
        COMPARE_BOTH(L::invBarcodeLabelA4PerPage(0), QStringLiteral("0 ملصق في الصفحة"), QStringLiteral("0 labels per page"));
        COMPARE_BOTH(L::invBarcodeLabelA4PerPage(2), QStringLiteral("2 ملصق في الصفحة"), QStringLiteral("2 labels per page"));
        // The "Exception: " prefix is stripped before the reason is put into the sentence; the
        // next case shows that a reason without it is kept whole.
        COMPARE_BOTH(L::customersDeleteFailed(QStringLiteral("Exception: customer has invoices")),
                     QStringLiteral("تعذّر الحذف: customer has invoices"), QStringLiteral("Could not delete: customer has invoices"));
        COMPARE_BOTH(L::customersDeleteFailed(QStringLiteral("locked")), QStringLiteral("تعذّر الحذف: locked"),
                     QStringLiteral("Could not delete: locked"));
        COMPARE_BOTH(L::secEditInvDateSub(true), QStringLiteral("يمكن تغيير التاريخ"), QStringLiteral("Date can be changed"));
        COMPARE_BOTH(L::secEditInvDateSub(false), QStringLiteral("تاريخ اليوم فقط"), QStringLiteral("Today only"));
        // The Arabic language's name is translated, while "English" is written the same way in
        // both, so a user can find it in either interface.
        COMPARE_BOTH(L::secLangArabic(), QStringLiteral("العربية"), QStringLiteral("Arabic"));
        COMPARE_BOTH(L::secLangEnglish(), QStringLiteral("English"), QStringLiteral("English"));
        // The separator depends on the language: an arrow pointing left, along the reading
        // direction, in Arabic, and a middle dot in English. The settings location below uses the
        // dot in both.
        COMPARE_BOTH(L::dashboardPreviewJoin({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}),
                     QStringLiteral("a ← b ← c"), QStringLiteral("a · b · c"));
        COMPARE_BOTH(L::settingsSearchResultLocation(QStringLiteral("S"), QStringLiteral("I")), QStringLiteral("S · I"),
                     QStringLiteral("S · I"));
        COMPARE_BOTH(L::ownerFeedbackMailBodyPrefix(QStringLiteral("store"), QStringLiteral("acc")),
                     QStringLiteral("---\nstore\nacc\n---"), QStringLiteral("---\nstore\nacc\n---"));
        // One decimal is kept even for whole rates, so 15 reads 15.0%.
        COMPARE_BOTH(L::invTaxPercentSummary(15), QStringLiteral("15.0%"), QStringLiteral("15.0%"));
        COMPARE_BOTH(L::invTaxPercentSummary(7.5), QStringLiteral("7.5%"), QStringLiteral("7.5%"));
        COMPARE_BOTH(L::invTaxPercentSummary(0.1), QStringLiteral("0.1%"), QStringLiteral("0.1%"));
    }

    void quantitiesWithTwoDecimals() {
        COMPARE_BOTH(L::availableQty(3), QStringLiteral("متوفر: 3.00"), QStringLiteral("Avail: 3.00"));
        // 0.125 is an exact tie in binary, so it shows that halves go up to 0.13; half to even
        // would give 0.12.
        COMPARE_BOTH(L::availableQty(0.125), QStringLiteral("متوفر: 0.13"), QStringLiteral("Avail: 0.13"));
        COMPARE_BOTH(L::txStockShortage(QStringLiteral("Milk"), 1.5),
                     QStringLiteral("الكمية غير متوفرة للمنتج «Milk» (المتوفر 1.50)."),
                     QStringLiteral("Insufficient qty for «Milk» (available 1.50)."));
    }

    void argumentOrderDiffersByLanguage() {
        // The call passes the name and then the quantity, but both sentences mention the quantity
        // first. Filling the gaps in the order of the arguments would read "Write off Eggs of
        // «4»", so the texts have to refer to their arguments by position.
        COMPARE_BOTH(L::invDamagedStockConfirmBody(QStringLiteral("Eggs"), QStringLiteral("4")),
                     QStringLiteral("هل تؤكد إتلاف كمية 4 من «Eggs» من المخزون؟"),
                     QStringLiteral("Write off 4 of «Eggs» from warehouse stock?"));
        COMPARE_BOTH(L::partnerAddedOk(QStringLiteral("Ali")), QStringLiteral("تمت إضافة Ali بنجاح."), QStringLiteral("Ali added."));
        // The number stands in the middle of the Arabic text and at the start of the English one,
        // so the label cannot be built by adding a fixed ending to the count.
        COMPARE_BOTH(L::quickNotesDaysAgo(3), QStringLiteral("منذ 3 ي"), QStringLiteral("3 d ago"));
        COMPARE_BOTH(L::lowStockSnack(12), QStringLiteral("تنبيه: يوجد 12 صنفًا ضمن حدود المخزون المنخفض."),
                     QStringLiteral("Alert: 12 item(s) at or below low-stock threshold."));
    }
};

// The guiless main starts a QCoreApplication, so these tests run without a display. The moc file
// is included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestAppLocalizations)
#include "tst_app_localizations.moc"
