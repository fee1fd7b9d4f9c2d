// Which document-wide controls the invoice editor offers by mode, store
// setting and permission (the action bar and the "more" menu), the labels
// that follow the state (date, warehouse, price list, ribbon, drafts
// badge), what a picker's answer changes, and the date picker's limits.
#include "invoicing/invoice_editor_toolbar_model.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "support/side_of.h"

#include <QTest>

using M = InvoiceEditorToolbarModel;
using L = AppLocalizations;
// Table columns and QFETCH hold their values in a QVariant, so Qt needs M::Inputs declared as a
// metatype before the first addColumn<M::Inputs>. The macro specialises a Qt template and has to
// stay at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(InvoiceEditorToolbarModel::Inputs)

namespace {
// Turns controls into readable names so that a failed comparison shows words instead of numbers.
QStringList controlNames(const std::vector<M::Control>& controls) {
    // Indexed by the integer value of M::Control, so the order here must follow the enum: value 3
    // reads as "quotePair". A control added or moved in the enum needs the same change here, or
    // the names shift or at() runs past the end.
    static const QStringList names{"date",      "warehouse", "drafts",  "quotePair", "priceList",
                                   "archive",   "ribbon",    "returns", "settlement"};
    QStringList out;
    for (M::Control c : controls) {
        out << names.at(int(c));
    }
    return out;
}

// Uses the model's own menuValue(), so the menu columns below also pin the exact strings that
// menuEntryOf() has to read back.
QStringList menuValues(const std::vector<M::MenuEntry>& entries) {
    QStringList out;
    for (M::MenuEntry e : entries) {
        out << M::menuValue(e);
    }
    return out;
}

// Switches on the permissions and settings that add controls. Only the side depends on the
// argument, so any difference between the sale and purchase rows comes from the side alone. Fields
// not set here keep their Inputs defaults.
M::Inputs everything(bool sale) {
    M::Inputs in;
    in.side = sideOf(sale);
    in.allowPriceQuotes = true;
    in.allowEditSaleDate = true;
    in.allowAddBalanceFromTransaction = true;
    in.canCreateReturns = true;
    in.canModifyInvoices = true;
    // Two is the smallest count in the table that brings up the warehouse control; the rows with
    // one or zero warehouses go without it.
    in.warehouseCount = 2;
    in.priceListCount = 1;
    return in;
}

WarehouseRow warehouse(const QString& id, const QString& name, bool isDefault) {
    WarehouseRow w;
    w.id = id;
    w.name = name;
    w.isDefault = isDefault;
    return w;
}

PriceListRow list(const QString& id, const QString& name) {
    PriceListRow p;
    p.id = id;
    p.name = name;
    return p;
}
}  // namespace

// Qt Test runs the private slots as tests and calls a function once per row of its _data twin. The
// model functions are static, so the language in AppLocaleState is the only state carried from one
// row to the next.
class TestInvoiceEditorToolbar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every row, also when a failed QCOMPARE has left the test function early. The
    // language belongs to a shared instance, so without this reset an English row would break the
    // Arabic comparisons that follow it.
    void cleanup() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic); }

    void controlsByModeAndSetting_data() {
        QTest::addColumn<M::Inputs>("in");
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QStringList>("menu");
        QTest::newRow("sale, everything on")
            << everything(true)
            << QStringList{"date", "warehouse", "drafts", "quotePair", "priceList", "archive", "ribbon", "returns",
                           "settlement"}
            << QStringList{"draft", "ribbon", "archive", "quote_mode", "edit", "return_pick", "settle", "add_product"};
        // Purchases have no quote pair, no price list and no quote entry.
        QTest::newRow("purchase, everything on")
            << everything(false)
            << QStringList{"date", "warehouse", "drafts", "archive", "ribbon", "returns", "settlement"}
            << QStringList{"draft", "ribbon", "archive", "edit", "return_pick", "settle", "add_product"};
        // The side is left at its default, which has to be the sale side: the next rows expect the
        // price list and quote controls that purchases never get.
        M::Inputs bare;
        bare.warehouseCount = 1;
        QTest::newRow("sale, one warehouse, nothing allowed")
            << bare << QStringList{"date", "drafts", "archive", "ribbon"}
            << QStringList{"draft", "ribbon", "archive", "add_product"};
        // Zero warehouses hide the control just as one does. Price lists add a toolbar control but
        // no menu entry, so the menu equals that of the bare row.
        M::Inputs lists = bare;
        lists.priceListCount = 3;
        lists.warehouseCount = 0;
        QTest::newRow("sale with price lists") << lists << QStringList{"date", "drafts", "priceList", "archive", "ribbon"}
                                               << QStringList{"draft", "ribbon", "archive", "add_product"};
        // The two flags add quotePair to the toolbar and quote_mode and edit to the menu. Editing
        // has no toolbar control of its own, and returns and settlement stay away because their
        // permissions are still off.
        M::Inputs quotes = bare;
        quotes.allowPriceQuotes = true;
        quotes.canModifyInvoices = true;
        QTest::newRow("sale with quotes and edits")
            << quotes << QStringList{"date", "drafts", "quotePair", "archive", "ribbon"}
            << QStringList{"draft", "ribbon", "archive", "quote_mode", "edit", "add_product"};
    }
    void controlsByModeAndSetting() {
        QFETCH(M::Inputs, in);
        QFETCH(QStringList, controls);
        QFETCH(QStringList, menu);
        // Lists are compared element by element, so the order of the controls is checked as well
        // as their presence.
        QCOMPARE(controlNames(M::toolbarControls(in)), controls);
        QCOMPARE(menuValues(M::menuEntries(in)), menu);
        // The full sale row reaches exactly eight entries. A ninth one there would fail here even
        // after the expected list had been extended.
        QVERIFY(M::menuEntries(in).size() <= 8);
    }

    // Round trip from entry to string and back. The full sale inputs are used because they give
    // the longest menu, including quote_mode, which purchases lack.
    void menuValuesReadBack() {
        for (M::MenuEntry e : M::menuEntries(everything(true))) {
            QCOMPARE(M::menuEntryOf(M::menuValue(e)), std::optional<M::MenuEntry>(e));
        }
        // An unknown or null string must give an empty optional, not fall back to some entry.
        QVERIFY(!M::menuEntryOf(QStringLiteral("other")));
        QVERIFY(!M::menuEntryOf(QString()));
    }

    // The text names what a click will do, so a ribbon that is shown gives "Hide" and a hidden one
    // gives "Show".
    void ribbonEntryText_data() {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<bool>("quoteFlow");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("arabic");
        QTest::addColumn<QString>("english");
        QTest::newRow("purchase shown") << false << false << true << "إخفاء أحدث فواتير الشراء"
                                        << "Hide recent purchase invoices";
        QTest::newRow("purchase hidden") << false << false << false << "إظهار أحدث فواتير الشراء"
                                         << "Show recent purchase invoices";
        QTest::newRow("quotes shown") << true << true << true << "إخفاء عروض الأسعار" << "Hide price quotes";
        QTest::newRow("quotes hidden") << true << true << false << "إظهار عروض الأسعار" << "Show price quotes";
        QTest::newRow("sales shown") << true << false << true << "إخفاء أحدث الفواتير" << "Hide recent invoices";
        QTest::newRow("sales hidden") << true << false << false << "إظهار أحدث الفواتير" << "Show recent invoices";
    }
    void ribbonEntryText() {
        QFETCH(bool, sale);
        QFETCH(bool, quoteFlow);
        QFETCH(bool, shown);
        QFETCH(QString, arabic);
        QFETCH(QString, english);
        M::Inputs in;
        in.side = sideOf(sale);
        in.priceQuoteFlow = quoteFlow;
        in.ribbonShown = shown;
        // Arabic is compared first because it relies on the language that cleanup() leaves behind.
        // The same Inputs are then asked again in English, which shows that the text follows the
        // language at the time of the call.
        QCOMPARE(M::ribbonMenuText(in), arabic);
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        QCOMPARE(M::ribbonMenuText(in), english);
    }

    // The flag alone picks the wording: the fixed row says "today" although it is given the same
    // 2031-02-03 as the other row.
    void dateChip_data() {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("may change") << true << QStringLiteral("تاريخ 2031-02-03")
                                    << QStringLiteral("تغيير تاريخ الفاتورة");
        QTest::newRow("fixed") << false << QStringLiteral("اليوم 2031-02-03")
                               << QStringLiteral("تاريخ اليوم ثابت من الإعدادات");
    }
    void dateChip() {
        QFETCH(bool, editable);
        QFETCH(QString, label);
        QFETCH(QString, tooltip);
        // Arabic words and Western digits in both languages.
        for (auto lang : {AppLocaleState::Language::Arabic, AppLocaleState::Language::English}) {
            AppLocaleState::instance().setLanguage(lang);
            // Month and day are different single digits, so the expected 2031-02-03 would expose
            // both a swapped order and missing zero padding.
            QCOMPARE(M::dateChipLabel(editable, QDate(2031, 2, 3)), label);
            QCOMPARE(M::dateChipTooltip(editable), tooltip);
        }
    }

    void datePickerLimits() {
        QCOMPARE(M::firstPickableDate(), QDate(2020, 1, 1));
        QCOMPARE(M::lastPickableDate(), QDate(2100, 1, 1));
    }

    void warehouseLabelAndChange_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("change");
        QTest::newRow("named") << "w2" << "Branch store" << "w1" << "w1";
        // A name of blanks only counts as no name and gets the generic label. Answering with the
        // warehouse already selected is no change.
        QTest::newRow("blank name") << "w3" << "المخزن" << "w3" << "";
        // An id that matches no row gets the same generic label, and an empty answer is ignored.
        QTest::newRow("unknown id") << "gone" << "المخزن" << "" << "";
        QTest::newRow("dismissed") << "w1" << "Main" << "<none>" << "";
    }
    // The main warehouse keeps its built-in Arabic name in the database; the
    // chip shows its English name in English.
    void builtInWarehouseLabel_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("label");
        QTest::newRow("english") << true << "Main warehouse";
        QTest::newRow("arabic") << false << "المستودع الرئيسي";
    }
    void builtInWarehouseLabel() {
        QFETCH(bool, english);
        QFETCH(QString, label);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English : AppLocaleState::Language::Arabic);
        const std::vector<WarehouseRow> rows{warehouse("w1", "المستودع الرئيسي", true)};
        // The label is taken while the row's language is active, and the language is put back
        // before QCOMPARE, which returns from the function on failure.
        const QString shown = M::selectedWarehouseLabel(rows, "w1");
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QCOMPARE(shown, label);
    }
    void warehouseLabelAndChange() {
        QFETCH(QString, selected);
        QFETCH(QString, label);
        QFETCH(QString, answer);
        QFETCH(QString, change);
        // The blanks around "Main" are deliberate: the dismissed row expects the label without
        // them.
        const std::vector<WarehouseRow> rows{warehouse("w1", " Main ", true), warehouse("w2", "Branch store", false),
                                             warehouse("w3", "  ", false)};
        QCOMPARE(M::selectedWarehouseLabel(rows, selected), label);
        const std::optional<QString> a = answer == "<none>" ? std::nullopt : std::optional<QString>(answer);
        const std::optional<QString> c = M::warehouseChange(a, selected);
        QCOMPARE(c.value_or(QString()), change);
    }

    // "__base__" is the picker's answer for the base price, while an empty selected cell means
    // that no list is selected. An empty choice goes with either no change or a change to the base
    // price; the changes column tells them apart.
    void priceListLabelAndChange_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<QString>("choice");
        QTest::newRow("base, base again") << "" << "السعر الأساسي" << "__base__" << false << "";
        QTest::newRow("base to a list") << "" << "السعر الأساسي" << "vip" << true << "vip";
        QTest::newRow("list to base") << "vip" << "VIP" << "__base__" << true << "";
        QTest::newRow("the same list") << "vip" << "VIP" << "vip" << false << "";
        QTest::newRow("unnamed list") << "x" << "قائمة الأسعار" << "vip" << true << "vip";
        // A selected id that is not among the lists gets the generic label, not the base price
        // label, which is kept for no selection at all.
        QTest::newRow("unknown list") << "gone" << "قائمة الأسعار" << "<none>" << false << "";
    }
    void priceListLabelAndChange() {
        QFETCH(QString, selected);
        QFETCH(QString, label);
        QFETCH(QString, answer);
        QFETCH(bool, changes);
        QFETCH(QString, choice);
        const std::vector<PriceListRow> lists{list("vip", "VIP"), list("x", "")};
        const std::optional<QString> sel = selected.isEmpty() ? std::nullopt : std::optional<QString>(selected);
        QCOMPARE(M::selectedPriceListLabel(lists, sel), label);
        const std::optional<QString> a = answer == "<none>" ? std::nullopt : std::optional<QString>(answer);
        // The result is an optional inside an optional. The outer one says whether anything
        // changes; the inner one holds the new list id, or is empty for the base price. Going from
        // "vip" to "__base__" gives a filled outer and an empty inner optional.
        const auto change = M::priceListChange(a, sel);
        QCOMPARE(change.has_value(), changes);
        if (change) {
            QCOMPARE(change->value_or(QString()), choice);
            // value_or() above cannot tell an empty inner optional from an empty string, so this
            // line insists that the base price arrives as no value.
            QCOMPARE(change->has_value(), !choice.isEmpty());
        }
    }

    // With a single draft the badge counts its lines, and 0 means hidden. With several drafts it
    // shows the position of the active one counted from 1, so index 1 of two drafts gives 2 even
    // with seven lines.
    void compactDraftsBadge_data() {
        QTest::addColumn<int>("drafts");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("badge");
        QTest::newRow("one draft, no lines: hidden") << 1 << 0 << 0 << 0;
        QTest::newRow("one draft, three lines") << 1 << 0 << 3 << 3;
        QTest::newRow("second of two, whatever the lines") << 2 << 1 << 7 << 2;
        QTest::newRow("first of three, empty") << 3 << 0 << 0 << 1;
    }
    void compactDraftsBadge() {
        QFETCH(int, drafts);
        QFETCH(int, active);
        QFETCH(int, lines);
        QFETCH(int, badge);
        QCOMPARE(M::compactDraftsBadge(drafts, active, lines), badge);
    }
};

// Starts the tests with a QCoreApplication only, so no display is needed. Code that needs widgets
// or other GUI classes would call for a different main macro.
QTEST_GUILESS_MAIN(TestInvoiceEditorToolbar)
#include "tst_invoice_editor_toolbar.moc"
