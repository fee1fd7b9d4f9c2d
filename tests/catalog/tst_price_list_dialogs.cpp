// The price-lists dialog, the price-list items editor and the units dialog,
// driven like a user would on a real database signed in as the owner.
#include "l10n/app_locale_state.h"
#include "catalog/ui/edit_price_list_items_dialog.h"
#include "catalog/ui/manage_price_lists_dialog.h"
#include "catalog/ui/manage_product_categories_dialog.h"
#include "catalog/ui/manage_product_units_dialog.h"
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "storage/sql.h"
#include "support/modal_script.h"
#include "support/catalog_test_scope.h"
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/snack_bar.h"
#include "support/queued_events.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Finds the button by object name below root and clicks it. A missing button fails the test with
// its name as the message, but QVERIFY2 returns only from this helper, so the calling test still
// runs on to its next check.
void click(QWidget* root, const QString& name) {
    auto* b = root->findChild<QPushButton*>(name);
    QVERIFY2(b, qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

// The name is captured by value because the returned step runs later, when its window is open and
// the argument may be gone.
ModalScript::Act pressButton(const QString& name) {
    return [=](QWidget* w) { click(w, name); };
}

// Fills the price-list prompt and presses Save.
ModalScript::Act fillPriceList(const QString& name, bool isDefault) {
    // The current text is replaced as a whole, so the same step serves the empty prompt for adding
    // and the prefilled one for editing.
    return [=](QWidget* prompt) {
        auto* n = prompt->findChild<QLineEdit*>("priceListName");
        auto* d = prompt->findChild<QCheckBox*>("priceListDefault");
        n->clear();
        n->insert(name);
        // A click toggles the box, so it is clicked only when its state differs from the wanted
        // one. The click lands 4 pixels from the left edge, where a left-to-right check box has
        // its indicator; the centre of a wide box can lie beyond its label and miss.
        if (d->isChecked() != isDefault)
            QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(4, d->height() / 2));
        click(prompt, "priceListSave");
    };
}

// Reads a notice and closes it.
ModalScript::Act readNotice(QString* message, bool* isError) {
    // The step writes through the two pointers when the notice opens, so the variables they point
    // to must outlive the script's run. Whether the notice is an error is told from its title: it
    // counts as one when the title differs from that of a notice built with false as its second
    // argument.
    return [=](QWidget* w) {
        auto* notice = qobject_cast<AppNoticeDialog*>(w);
        QVERIFY(notice);
        *message = notice->findChild<QLabel*>("noticeMessage")->text();
        *isError = notice->titleText() != AppNoticeDialog(nullptr, false, {}).titleText();
        QTest::mouseClick(notice->closeButton(), Qt::LeftButton);
    };
}

// Gives each row as "title | subtitle". A row without a subtitle label, or with an empty one,
// keeps the separator, so a plain list named Retail reads "Retail | " with a trailing blank.
QStringList rowTexts(const MasterDataDialog& dialog) {
    QStringList out;
    for (QWidget* row : dialog.rowWidgets()) {
        const auto* t = row->findChild<QLabel*>("rowTitle");
        const auto* s = row->findChild<QLabel*>("rowSubtitle");
        out << t->text() + " | " + (s ? s->text() : QString());
    }
    return out;
}

// The entries of a row's actions menu.
QList<QAction*> rowMenu(MasterDataDialog& dialog, int row) {
    // A row past the end, or one without a menu, gives an empty list. Callers index the result
    // directly, so the row must exist; for price lists, index 0 edits the item prices, 1 edits the
    // list and 2 deletes it.
    const auto rows = dialog.rowWidgets();
    if (row >= rows.size())
        return {};
    auto* button = rows[row]->findChild<QToolButton*>("rowActions");
    return button && button->menu() ? button->menu()->actions() : QList<QAction*>{};
}

// Replaces the field's text as typed, one character at a time (key clicks
// cannot carry Arabic-Indic digits: those are inserted, through the
// field's input filter like typing).
QStringList sorted(QStringList list) {
    // The list is a copy, so the caller's order is untouched. Comparisons wrapped in this helper
    // check which entries are there and not their order.
    list.sort();
    return list;
}

// Selecting everything and pressing Backspace empties the field first, so an empty text simply
// clears it. Characters that the field's filter refuses vanish without an error: typing "-1,5"
// into a list-price field leaves "15", so the field's text can differ from the text passed in.
void typeInto(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(field, char(c.unicode()));
        else
            field->insert(QString(c));
    }
}

} // namespace

// Drives the price-lists dialog, the items editor and the units dialog with mouse and key events,
// then checks the window, the last snack bar or notice, and the database rows. A test queues steps
// on a ModalScript for the windows it expects, and drive() starts the action and waits until the
// steps are done. init() and cleanup() give each test its own CatalogTestScope and switch the
// shared interface language, so dialogs must be built inside the test function.
class TstPriceListDialogs : public QObject {
    Q_OBJECT

private:
    // Set in init() and released in cleanup(), so svc() may be used only between the two. Qt Test
    // calls the _data functions before init(), and they must therefore not touch the service or
    // the database.
    std::unique_ptr<CatalogTestScope> _s;
    AccountingService& svc() { return _s->service(); }

    // Row actions run once their click is over: the action has run when
    // every step was taken and only the window that was on top is left.
    void drive(ModalScript& script, const std::function<void()>& action) {
        // Taken before the action, because the action itself may open a window. It is null when no
        // modal window was open, and then none may be left at the end either.
        QWidget* const onTop = QApplication::activeModalWidget();
        action();
        // Polls while events are processed, so steps that start after the click are waited for.
        // The second condition also catches a window that no step was queued for: it stays on top
        // and the wait fails.
        QTRY_VERIFY(script.finished() && QApplication::activeModalWidget() == onTop);
    }
    QString addList(const QString& name, bool isDefault = false) {
        // The id is looked up by name after adding, and the first match is taken, so a test that
        // needs the right id must use distinct names. An empty string means that the list was not
        // found.
        svc().catalog().addPriceList(isDefault, name);
        for (const PriceListRow& row : svc().catalog().listPriceLists()) {
            if (row.name == name)
                return row.id;
        }
        return {};
    }
    void setPrices(const QString& listId, const QString& name, const QList<QPair<QString, double>>& prices) {
        // The update carries the name along with the prices, so callers pass the list's present
        // name. The first argument is a fixed false, and the tests use this helper only on lists
        // that were not made default.
        std::vector<PriceListItemInput> items;
        for (const auto& p : prices)
            items.push_back({p.first, p.second});
        svc().catalog().updatePriceList(false, items, name, listId);
    }
    void setSalePrice(const QString& productId, double price) {
        // Written straight to the table, past the service, so it leaves the dialogs nothing but
        // the new column value to see.
        QSqlDatabase db = _s->db();
        Sql::exec(db, "UPDATE products SET salePrice = ? WHERE id = ?", {price, productId});
    }
    // listId's prices as "productId=price", sorted.
    QStringList storedPrices(const QString& listId) {
        // QString::number keeps six significant digits by default, which is enough for the prices
        // used here: 12.5 gives "12.5" and 7 gives "7". Sorting makes the result independent of
        // the order in which the service lists the items.
        QStringList out;
        for (const PriceListItemRow& item : svc().catalog().listPriceListItems(listId))
            out << item.productId + "=" + QString::number(item.salePrice);
        out.sort();
        return out;
    }
    qint64 priceListUpdates(const QString& listId) {
        // Counts the audit entries and not the stored prices, because a second save of the same
        // values would leave the prices looking just the same.
        return _s->count("SELECT COUNT(*) FROM auditLogs WHERE entityType = 'price_list' AND action = 'update' "
                         "AND entityId = ?",
                         {listId});
    }

    // Four products: two milks (one with a barcode), bread and cheese.
    struct Shop {
        // Product ids as returned by addProduct, used to find the price fields in the editor.
        QString milkA, milkB, bread, cheese;
    };
    Shop shop() {
        Shop s;
        s.milkA = _s->addProduct("Milk full", "111");
        s.milkB = _s->addProduct("Goat milk");
        s.bread = _s->addProduct("Bread");
        s.cheese = _s->addProduct("Cheese", "222");
        // Only the milks get a sale price, one with a fraction and one whole, so copying the base
        // prices shows both forms, "12.5" and "12". Both names contain "milk", in different letter
        // case and position, which makes them the pair that a search finds.
        setSalePrice(s.milkA, 12.5);
        setSalePrice(s.milkB, 12.0);
        return s;
    }

private slots:
    void init() {
        // The scope comes first, since the tests reach the service through it. The language is a
        // process-wide setting and must be English before a dialog is built, because the expected
        // texts are compared word for word.
        _s = std::make_unique<CatalogTestScope>();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
    }
    void cleanup() {
        // Also undoes a language switch made inside a test. The scope is released last; the
        // dialogs belong to the test functions and are destroyed by then, so none of them is left
        // holding a reference to its service.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        _s.reset();
    }

    // ---- Price lists dialog ----

    void addRenameDelete() {
        const QString p1 = _s->addProduct("Tea");
        const QString p2 = _s->addProduct("Sugar");
        QWidget opener;
        ManagePriceListsDialog dialog(svc(), &opener);
        dialog.show();
        // Checked directly after show(), without processing events: the first reading is already
        // over and the empty text is in place.
        QVERIFY(!dialog.loadingBar()->isVisible());
        QVERIFY(dialog.emptyLabel()->isVisible());
        QCOMPARE(dialog.emptyLabel()->text(), QString("No price lists."));
        QCOMPARE(dialog.addButton()->text(), QString("Add list"));

        ModalScript script;
        QString promptTitle, initialName;
        // Starts as true, the opposite of what is expected, so the later check can pass only if
        // the step really ran and read the box.
        bool initialDefault = true;
        // The prefilled values must be read before fillPriceList overwrites them, so the step
        // records them first and then calls the returned step on the same prompt.
        script.then("priceListPrompt", [&](QWidget* p) {
            promptTitle = p->windowTitle();
            initialName = p->findChild<QLineEdit*>("priceListName")->text();
            initialDefault = p->findChild<QCheckBox*>("priceListDefault")->isChecked();
            fillPriceList("  Retail ", false)(p);
        });
        drive(script, [&] { click(&dialog, "masterDataAdd"); });
        QCOMPARE(promptTitle, QString("Add price list"));
        QCOMPARE(initialName, QString());
        QVERIFY(!initialDefault);
        QCOMPARE(SnackBar::lastMessage(), QString("Price list saved."));
        // The name was entered as "  Retail " and is stored without its blanks; the blank at the
        // end of the expected text comes from the separator in rowTexts.
        QCOMPARE(rowTexts(dialog), QStringList{"Retail | "});
        QVERIFY(!dialog.emptyLabel()->isVisible());

        // The row menu: tooltip and entries in order.
        const QString id = dialog.rows().front().id;
        auto* menuButton = dialog.rowWidgets().front()->findChild<QToolButton*>("rowActions");
        QVERIFY(menuButton);
        QCOMPARE(menuButton->toolTip(), QString("Actions"));
        QStringList entries;
        for (QAction* a : rowMenu(dialog, 0))
            entries << a->text();
        QCOMPARE(entries, (QStringList{"Edit item prices", "Edit price list", "Delete"}));
        // Opened, the menu is wide enough for each entry's whole text.
        QMenu* menu = menuButton->menu();
        // popup() returns at once, unlike exec(), so the open menu can be measured here. Geometry
        // is only meaningful once the window is exposed, hence the wait that follows.
        menu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        for (QAction* a : menu->actions()) {
            // The width of the bare text is the lower bound, with 8 pixels to spare. The entry and
            // the menu are both checked, since an entry that is wide enough could still be cut off
            // by a narrower menu.
            const int needed = menu->fontMetrics().horizontalAdvance(a->text());
            QVERIFY2(menu->actionGeometry(a).width() > needed + 8, qPrintable(a->text()));
            QVERIFY2(menu->width() > needed + 8, qPrintable(a->text()));
        }
        menu->hide();

        // Renaming and flagging as default keeps the list's prices.
        setPrices(id, "Retail", {{p1, 5.5}, {p2, 7}});
        const QStringList before = storedPrices(id);
        // Without this check the later comparison of the prices before and after the rename could
        // pass with two empty lists.
        QCOMPARE(before.size(), 2);
        // The prompt must open with the stored name and an unticked box, although the dialog was
        // loaded before the prices were set behind it. The step then changes both the name and the
        // flag in one save.
        script.then("priceListPrompt", [&](QWidget* p) {
            promptTitle = p->windowTitle();
            initialName = p->findChild<QLineEdit*>("priceListName")->text();
            initialDefault = p->findChild<QCheckBox*>("priceListDefault")->isChecked();
            fillPriceList("Wholesale", true)(p);
        });
        drive(script, [&] { rowMenu(dialog, 0).at(1)->trigger(); });
        QCOMPARE(promptTitle, QString("Edit price list"));
        QCOMPARE(initialName, QString("Retail"));
        QVERIFY(!initialDefault);
        QCOMPARE(SnackBar::lastMessage(), QString("Price list updated."));
        QCOMPARE(rowTexts(dialog), QStringList{"Wholesale | Default list"});
        // The prompt only handles the name and the flag, so the save has to carry over the two
        // prices. They were stored after the dialog had loaded, and losing them is the failure
        // looked for here.
        QCOMPARE(storedPrices(id), before);
        QCOMPARE(_s->count("SELECT COUNT(*) FROM price_lists WHERE id = ? AND name = 'Wholesale' AND isDefault = 1",
                           {id}),
                 qint64(1));

        // Deleting asks first; Cancel keeps the list.
        QString question;
        // The script goes on only when this step has run, so the unchanged row count below really
        // follows a refused confirmation and not a question that never appeared.
        script.then("deleteConfirmDialog", [&](QWidget* box) {
            question = box->findChild<QLabel*>("deleteConfirmText")->text();
            click(box, "deleteConfirmCancel");
        });
        drive(script, [&] { rowMenu(dialog, 0).at(2)->trigger(); });
        QCOMPARE(question, QString("Delete this price list?"));
        QCOMPARE(dialog.rows().size(), size_t(1));

        // A default list is deleted like any other, with its prices.
        script.then("deleteConfirmDialog", pressButton("deleteConfirmYes"));
        drive(script, [&] { rowMenu(dialog, 0).at(2)->trigger(); });
        QCOMPARE(SnackBar::lastMessage(), QString("Price list deleted."));
        QVERIFY(dialog.rows().empty());
        QVERIFY(dialog.emptyLabel()->isVisible());
        // The prices are counted by the deleted list's id, since a leftover item would not show in
        // the dialog.
        QCOMPARE(_s->count("SELECT COUNT(*) FROM price_list_items WHERE priceListId = ?", {id}), qint64(0));
    }

    void blankNameDoesNothing_data() {
        QTest::addColumn<bool>("editing");
        QTest::newRow("add") << false;
        QTest::newRow("edit") << true;
    }
    void blankNameDoesNothing() {
        QFETCH(bool, editing);
        // The list is added before the dialog is built, so the edit row finds it at row 0. The add
        // row starts with no list at all, which is why the last count expects 1 or 0.
        const QString id = editing ? addList("Retail") : QString();
        QWidget opener;
        ManagePriceListsDialog dialog(svc(), &opener);
        dialog.show();
        // A marker message: if saving showed any snack bar, success or error, the last message
        // would no longer be "before".
        SnackBar::show(&opener, "before");
        // Counted after addList, so the entry for creating the list is not mistaken for a change
        // made by the prompt.
        const qint64 audits = _s->count("SELECT COUNT(*) FROM auditLogs");
        ModalScript script;
        script.then("priceListPrompt", fillPriceList("   ", true));
        drive(script, [&] {
            if (editing)
                rowMenu(dialog, 0).at(1)->trigger();
            else
                click(&dialog, "masterDataAdd");
        });
        QCOMPARE(SnackBar::lastMessage(), QString("before"));
        QCOMPARE(_s->count("SELECT COUNT(*) FROM auditLogs"), audits);
        // The prompt was saved with Default ticked, so a single default list here would mean that
        // the flag was stored although the name was refused.
        QCOMPARE(_s->count("SELECT COUNT(*) FROM price_lists WHERE isDefault = 1"), qint64(0));
        QCOMPARE(_s->count("SELECT COUNT(*) FROM price_lists"), qint64(editing ? 1 : 0));
    }

    // Ticking Default on a second list leaves the first one default.
    void twoDefaultListsBothShowDefault() {
        QWidget opener;
        ManagePriceListsDialog dialog(svc(), &opener);
        dialog.show();
        ModalScript script;
        script.then("priceListPrompt", fillPriceList("Alpha", true));
        drive(script, [&] { click(&dialog, "masterDataAdd"); });
        script.then("priceListPrompt", fillPriceList("Beta", true));
        drive(script, [&] { click(&dialog, "masterDataAdd"); });
        QCOMPARE(rowTexts(dialog), (QStringList{"Alpha | Default list", "Beta | Default list"}));
        QCOMPARE(_s->count("SELECT COUNT(*) FROM price_lists WHERE isDefault = 1"), qint64(2));

        // The texts follow the language in force when a dialog is built, so a second dialog is
        // created after the switch. It is never shown: its rows and its layout direction are
        // already set by the constructor. cleanup() sets the language for the tests that follow.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        ManagePriceListsDialog arabic(svc(), &opener);
        QCOMPARE(rowTexts(arabic),
                 (QStringList{QString::fromUtf8("Alpha | قائمة افتراضية"), QString::fromUtf8("Beta | قائمة افتراضية")}));
        QCOMPARE(arabic.layoutDirection(), Qt::RightToLeft);
    }

    // A list removed elsewhere: renaming reports the service's refusal and
    // the dialog keeps its rows.
    void refusalIsReported() {
        const QString id = addList("Gone");
        QWidget opener;
        ManagePriceListsDialog dialog(svc(), &opener);
        dialog.show();
        // Deleted through the service behind the open dialog, which is not told. Its row 0 is now
        // stale but still has a menu, so both actions can be tried on a list that no longer
        // exists.
        svc().catalog().deletePriceList(id);
        ModalScript script;
        script.then("priceListPrompt", fillPriceList("Gone again", false));
        drive(script, [&] { rowMenu(dialog, 0).at(1)->trigger(); });
        // The test runs in English: the refusal reads in the interface language.
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("Exception: Price list not found."));
        QCOMPARE(SnackBar::lastKind(), SnackBar::Kind::Error);
        // The refused action neither removes the stale row nor leaves the dialog busy, so the
        // delete below can be started from the same row.
        QCOMPARE(dialog.rows().size(), size_t(1));
        QVERIFY(dialog.addButton()->isEnabled());
        script.then("deleteConfirmDialog", pressButton("deleteConfirmYes"));
        drive(script, [&] { rowMenu(dialog, 0).at(2)->trigger(); });
        // The test runs in English: the refusal reads in the interface language.
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("Exception: Price list not found."));
    }

    void widthLimitFollowsWindow_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("priceLists");
        QTest::addColumn<int>("categories");
        // The price-lists dialog has two limits and changes between them at 720: a window of 720
        // allows 640, one of 719 only 560. The categories dialog stays at 560 in both. In the
        // narrow row both limits are 468, which is 32 less than the window's 500.
        QTest::newRow("wide") << 1200 << 640 << 560;
        QTest::newRow("at 720") << 720 << 640 << 560;
        QTest::newRow("below 720") << 719 << 560 << 560;
        QTest::newRow("narrow window") << 500 << 468 << 468;
    }
    void widthLimitFollowsWindow() {
        QFETCH(int, windowWidth);
        QFETCH(int, priceLists);
        QFETCH(int, categories);
        // The limits come from the parent window's size, so it is resized and shown before either
        // dialog is built.
        QWidget window;
        window.resize(windowWidth, 800);
        window.show();
        ManagePriceListsDialog lists(svc(), &window);
        lists.show();
        QCOMPARE(lists.maximumWidth(), priceLists);
        QVERIFY(lists.width() <= priceLists);
        QCOMPARE(lists.maximumHeight(), 688);
        ManageProductCategoriesDialog cats(svc(), &window);
        cats.show();
        QCOMPARE(cats.maximumWidth(), categories);
    }

    // Without the manage-products permission the openers refuse.
    void cashierIsRefused_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("price lists") << 0;
        QTest::newRow("units") << 1;
    }
    void cashierIsRefused() {
        QFETCH(int, which);
        _s->signInAs("cashier");
        QVERIFY(!svc().context().permissions().canManageProductsBasic());
        // The poll sorts whatever modal window appears by its object name: the permission notice
        // sets refused, any other window sets opened. Two flags are needed because a dialog that
        // opens along with the notice would otherwise go unseen.
        bool refused = false, opened = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            (w->objectName() == "noPermissionDialog" ? refused : opened) = true;
            w->close();
        });
        // The timer fires only while events are processed. The checks right after the opener
        // therefore still find the notice open, and QTRY_VERIFY then lets the poll record and
        // close it.
        poll.start(5);
        QWidget opener;
        if (which == 0)
            showManagePriceListsDialog(svc(), &opener);
        else
            showManageProductUnitsDialog(svc(), &opener);
        // The refusal is open once the opener has returned.
        QVERIFY(QApplication::activeModalWidget());
        QCOMPARE(QApplication::activeModalWidget()->objectName(), QStringLiteral("noPermissionDialog"));
        QTRY_VERIFY(refused);
        QVERIFY(!opened);
    }

    // ---- Items editor ----

    void formatPrice_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << "12";
        QTest::newRow("half") << 12.5 << "12.5";
        QTest::newRow("zero") << 0.0 << "0";
        // No snapping to whole numbers here: a value 1e-10 below 12 keeps all its digits, so the
        // text can be read back as the same price.
        QTest::newRow("near whole") << 11.9999999999 << "11.9999999999";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("tiny") << 0.0000001 << "0.0000001";
        QTest::newRow("large") << 1234567.0 << "1234567";
    }
    void formatPrice() {
        QFETCH(double, value);
        QFETCH(QString, text);
        // The text is also parsed again below, and optional values are compared with ==, which for
        // doubles is exact. A format that rounded even the last digit would fail there.
        QCOMPARE(EditPriceListItemsDialog::formatPrice(value), text);
        // What is shown reads back as a price.
        QCOMPARE(EditPriceListItemsDialog::parseListPrice(text), std::optional<double>(value));
    }

    void parseListPrice_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("zero") << "0" << true << 0.0;
        QTest::newRow("decimal") << "7.25" << true << 7.25;
        // The parser takes a comma as the decimal point and ignores blanks around the number,
        // although a comma typed into the editor's field is dropped by its filter before any
        // parsing.
        QTest::newRow("comma") << " 7,5 " << true << 7.5;
        QTest::newRow("trailing point") << "5." << true << 5.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("lone point") << "." << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blank") << "  " << false << 0.0;
        QTest::newRow("negative") << "-1" << false << 0.0;
        QTest::newRow("exponent") << "1e3" << false << 0.0;
        QTest::newRow("arabic-indic") << QString::fromUtf8("١٢") << false << 0.0;
    }
    void parseListPrice() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const auto parsed = EditPriceListItemsDialog::parseListPrice(text);
        // Blank or malformed text gives an empty optional and not 0, because 0 is a valid price;
        // the value is read only when there is one.
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, value);
    }

    // The prices editor opens inside a small window, never larger than it.
    void itemsEditorFitsASmallWindow() {
        const QString list = addList("Retail");
        QWidget opener;
        opener.resize(760, 520);
        opener.show();
        QVERIFY(QTest::qWaitForWindowExposed(&opener));
        EditPriceListItemsDialog editor(svc(), &opener, false, list, "Retail");
        // Measured both before and after show(), since laying out the contents on showing could
        // still enlarge the window.
        QVERIFY(editor.width() <= 760);
        QVERIFY(editor.height() <= 520);
        editor.show();
        QVERIFY(editor.width() <= 760);
        QVERIFY(editor.height() <= 520);
    }

    // Stored prices are loaded also for products outside the search; Copy
    // base fills only the visible rows; a save keeps the hidden prices and
    // drops those of products that are gone.
    void storedPricesSearchCopyAndSave() {
        const Shop p = shop();
        const QString list = addList("Retail");
        const QString gone = _s->addProduct("Gone");
        setPrices(list, "Retail", {{p.bread, 3}, {p.cheese, 4.5}, {gone, 9}});
        {
            // The product row is removed by SQL after its price was stored, so the editor opens on
            // a list that names a missing product. The database handle is confined to its own
            // block and released right after use.
            QSqlDatabase db = _s->db();
            Sql::exec(db, "DELETE FROM products WHERE id = ?", {gone});
        }
        QWidget opener;
        EditPriceListItemsDialog editor(svc(), &opener, false, list, "Retail");
        editor.show();
        QCOMPARE(editor.windowTitle(), QString("Prices: Retail"));
        QVERIFY(!editor.isLoading());
        // The four products of the shop, with or without a price. The removed one gets neither a
        // row nor a field.
        QCOMPARE(editor.rows().size(), size_t(4));
        QVERIFY(!editor.listPriceField(gone));
        QCOMPARE(editor.listPriceField(p.bread)->text(), QString("3"));
        QCOMPARE(editor.listPriceField(p.cheese)->text(), QString("4.5"));
        QCOMPARE(editor.listPriceField(p.milkA)->text(), QString());
        QCOMPARE(editor.findChildren<QWidget*>("priceListItemRow").size(), 4);

        // Typed and not saved: kept through the reload a search brings.
        typeInto(editor.listPriceField(p.bread), "99");
        auto* search = editor.findChild<QLineEdit*>("priceListItemsSearch");
        QVERIFY(search);
        // Taken before the first key. Typing four letters must raise the number by exactly one,
        // which shows that the keys are gathered into a single load.
        const quint64 loads = editor.loadSequence();
        QTest::keyClicks(search, "MILK");
        QCOMPARE(editor.loadSequence(), loads); // waits for a pause in typing
        QTRY_COMPARE(editor.loadSequence(), loads + 1);
        QVERIFY(!editor.isLoading());
        QCOMPARE(sorted(editor.visibleProductIds()), sorted({p.milkB, p.milkA}));
        QCOMPARE(editor.rows().size(), size_t(4)); // the milks, then bread and cheese for their prices
        // The two matches come first, so rows 2 and 3 are the ones added for their stored prices.
        // Their order among themselves is not fixed by the test, hence the set.
        const QSet<QString> appended{editor.rows()[2].id, editor.rows()[3].id};
        QCOMPARE(appended, (QSet<QString>{p.bread, p.cheese}));
        QCOMPARE(editor.listPriceField(p.bread)->text(), QString("99"));
        // The field outside the search exists and keeps its text but is hidden. Saving reads such
        // fields too, so they may not be dropped when the rows are filtered.
        QVERIFY(!editor.listPriceField(p.bread)->isVisible());
        QVERIFY(editor.listPriceField(p.milkA)->isVisible());

        // Copy base: only the two milks, each from its own sale price.
        auto* copy = editor.findChild<QPushButton*>("priceListCopyBase");
        QVERIFY(copy->isEnabled());
        QCOMPARE(copy->text(), QString("Copy base"));
        // The click works on the rows the search shows. Bread keeps the typed 99 and cheese its
        // stored 4.5, although both still have a field in the editor.
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(editor.listPriceField(p.milkA)->text(), QString("12.5"));
        QCOMPARE(editor.listPriceField(p.milkB)->text(), QString("12"));
        QCOMPARE(editor.listPriceField(p.bread)->text(), QString("99"));
        QCOMPARE(editor.listPriceField(p.cheese)->text(), QString("4.5"));

        // The base column shows the formatted sale prices.
        QStringList bases;
        for (QWidget* row : editor.findChildren<QWidget*>("priceListItemRow")) {
            // Only visible rows are collected: the milks' base prices 12 and 12.5 are expected,
            // and those of bread and cheese must not slip in.
            if (row->isVisible())
                bases << row->findChild<QLabel*>("priceListItemBase")->text();
        }
        QCOMPARE(sorted(bases), (QStringList{"12", "12.5"}));

        click(&editor, "priceListItemsSave");
        QCOMPARE(editor.outcome(), std::optional<bool>(true));
        QVERIFY(!editor.isVisible());
        QCOMPARE(SnackBar::lastMessage(), QString("List prices saved."));
        // The search is still active during the save, so the result mixes all sources: the typed
        // 99 of a hidden row, the untouched 4.5, and the two copied base prices. The removed
        // product's 9 is no longer stored.
        QStringList expected{p.bread + "=99", p.cheese + "=4.5", p.milkA + "=12.5", p.milkB + "=12"};
        expected.sort();
        QCOMPARE(storedPrices(list), expected);
    }

    // Prices typed (or cleared) for products the next search leaves out,
    // with no price stored yet, stay through any number of searches and
    // are saved; a product deleted meanwhile is dropped.
    void typedPricesOutlastSearches_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stored");
        QTest::newRow("a new price") << "7" << true;
        QTest::newRow("a price of 0") << "0" << true;
        // The field was empty when the editor opened and is empty again in the end, but it has
        // been edited in between; it must stay empty through the searches and store nothing.
        QTest::newRow("typed then cleared") << "" << false;
    }
    void typedPricesOutlastSearches() {
        QFETCH(QString, typed);
        QFETCH(bool, stored);
        const Shop p = shop();
        const QString list = addList("Retail");
        const QString dropped = _s->addProduct("Dropped");
        QWidget opener;
        EditPriceListItemsDialog editor(svc(), &opener, false, list, "Retail");
        editor.show();
        QVERIFY(!editor.isLoading());
        typeInto(editor.listPriceField(p.cheese), "5");
        // Typing replaces the 5 entered just before, so every row of the table starts from a field
        // that has already been changed by hand.
        typeInto(editor.listPriceField(p.cheese), typed);
        typeInto(editor.listPriceField(dropped), "8");
        {
            QSqlDatabase db = _s->db();
            // Removed after its price was typed but before the next load, so it is the reload that
            // has to notice that the product is gone and drop its field with the typed 8.
            Sql::exec(db, "DELETE FROM products WHERE id = ?", {dropped});
        }
        auto* search = editor.findChild<QLineEdit*>("priceListItemsSearch");
        // Neither word matches cheese, so it is left out of two loads in a row. One search alone
        // would not show whether a typed price survives being hidden already when the next load
        // starts.
        for (const char* text : {"MILK", "bread"}) {
            const quint64 loads = editor.loadSequence();
            // Clearing the field is an edit as well, but no events are awaited between it and the
            // typing, so both fall into one pause and cause one load, as the count below requires.
            search->clear();
            QTest::keyClicks(search, text);
            QTRY_COMPARE(editor.loadSequence(), loads + 1);
            QVERIFY(!editor.isLoading());
            QVERIFY(editor.listPriceField(p.cheese));
            QVERIFY(!editor.listPriceField(p.cheese)->isVisible());
            QCOMPARE(editor.listPriceField(p.cheese)->text(), typed);
            QVERIFY(!editor.listPriceField(dropped));
        }
        click(&editor, "priceListItemsSave");
        QCOMPARE(editor.outcome(), std::optional<bool>(true));
        // A typed 0 is stored as the price 0, while an empty field stores no item at all.
        QCOMPARE(storedPrices(list), stored ? QStringList{p.cheese + "=" + typed} : QStringList{});
    }

    // A search matching nothing: the box stays, empty, without the "No
    // products." text, and Copy base is disabled; with no product at all the
    // text shows.
    void emptyStates() {
        const QString list = addList("Retail");
        {
            QWidget opener;
            // This editor is opened before shop() adds anything, so the database has no product to
            // show. Its block ends before the products are added.
            EditPriceListItemsDialog editor(svc(), &opener, false, list, "Retail");
            editor.show();
            QVERIFY(editor.findChild<QLabel*>("priceListItemsEmpty")->isVisible());
            QCOMPARE(editor.findChild<QLabel*>("priceListItemsEmpty")->text(), QString("No products."));
            QVERIFY(!editor.findChild<QPushButton*>("priceListCopyBase")->isEnabled());
        }
        const Shop p = shop();
        setPrices(list, "Retail", {{p.bread, 3}});
        QWidget opener;
        EditPriceListItemsDialog editor(svc(), &opener, false, list, "Retail");
        editor.show();
        QTest::keyClicks(editor.findChild<QLineEdit*>("priceListItemsSearch"), "zzz");
        // Runs the load at once instead of waiting for the pause after typing. It reads the search
        // text as it stands, here "zzz".
        editor.reloadNow();
        QCOMPARE(editor.rows().size(), size_t(1)); // bread, for its price
        QVERIFY(editor.visibleProductIds().isEmpty());
        QVERIFY(!editor.findChild<QLabel*>("priceListItemsEmpty")->isVisible());
        QVERIFY(editor.findChild<QWidget*>("priceListItemsBox")->isVisible());
        QVERIFY(!editor.findChild<QPushButton*>("priceListCopyBase")->isEnabled());
    }

    // What a list-price field lets in, and what a save makes of it.
    void typedPriceIsSaved_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored"); // empty: no price in the list
        QTest::newRow("zero") << "0" << "0" << "0";
        QTest::newRow("decimal") << "7.25" << "7.25" << "7.25";
        QTest::newRow("empty removes") << "" << "" << "";
        // The filter checks characters and not the whole number, so "1.2.3" and "." can stand in
        // the field. Neither is a price, so the save treats them like an empty field and the
        // stored 5 is removed.
        QTest::newRow("two points") << "1.2.3" << "1.2.3" << "";
        QTest::newRow("lone point") << "." << "." << "";
        // The minus and the comma are dropped key by key, so "-1,5" becomes 15 and not 1.5 or
        // -1.5.
        QTest::newRow("sign and comma dropped") << "-1,5" << "15" << "15";
        QTest::newRow("letters dropped") << "a8b" << "8" << "8";
        QTest::newRow("arabic-indic dropped") << QString::fromUtf8("١٢3") << "3" << "3";
    }
    void typedPriceIsSaved() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        const QString product = _s->addProduct("Tea");
        const QString other = _s->addProduct("Sugar");
        const QString list = addList("Retail");
        // The tested product starts with a price, so an empty or malformed entry has something to
        // remove. The second product's price must come through every row of the table unchanged.
        setPrices(list, "Retail", {{product, 5}, {other, 2}});
        QWidget opener;
        EditPriceListItemsDialog editor(svc(), &opener, false, list, "Retail");
        editor.show();
        QLineEdit* field = editor.listPriceField(product);
        QCOMPARE(field->text(), QString("5"));
        typeInto(field, typed);
        QCOMPARE(field->text(), shown);
        click(&editor, "priceListItemsSave");
        QCOMPARE(editor.outcome(), std::optional<bool>(true));
        QStringList expected{other + "=2"};
        // An empty expected value means that no item is left for the product, which differs from
        // an item with the price 0.
        if (!stored.isEmpty())
            expected << product + "=" + stored;
        expected.sort();
        QCOMPARE(storedPrices(list), expected);
    }

    // A failed save leaves the editor open with its values and Save enabled.
    void failedSaveKeepsEditorOpen() {
        const QString product = _s->addProduct("Tea");
        const QString list = addList("Retail");
        QWidget opener;
        EditPriceListItemsDialog editor(svc(), &opener, false, list, "Retail");
        editor.show();
        typeInto(editor.listPriceField(product), "4");
        // The list disappears while the editor is open, which makes the service refuse the save
        // after the price has been typed.
        svc().catalog().deletePriceList(list);
        click(&editor, "priceListItemsSave");
        // The test runs in English: the refusal reads in the interface language.
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("Exception: Price list not found."));
        QCOMPARE(SnackBar::lastKind(), SnackBar::Kind::Error);
        QVERIFY(editor.isVisible());
        // An unset outcome means that the editor has not been answered yet; a failed save must not
        // count as true or as false.
        QVERIFY(!editor.outcome());
        QVERIFY(!editor.isSaving());
        QCOMPARE(editor.listPriceField(product)->text(), QString("4"));
        auto* save = editor.findChild<QPushButton*>("priceListItemsSave");
        // The button has to come back enabled with its normal caption, and Cancel with it, or the
        // user could neither try again nor leave with the typed price still on screen.
        QVERIFY(save->isEnabled());
        QCOMPARE(save->text(), QString("Save"));
        QVERIFY(editor.findChild<QPushButton*>("priceListItemsCancel")->isEnabled());
    }

    void doubleClickSavesOnce_data() {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("double click") << true;
        QTest::newRow("two clicks") << false;
    }
    void doubleClickSavesOnce() {
        QFETCH(bool, doubleClick);
        const QString product = _s->addProduct("Tea");
        const QString list = addList("Retail");
        QWidget opener;
        EditPriceListItemsDialog editor(svc(), &opener, false, list, "Retail");
        editor.show();
        typeInto(editor.listPriceField(product), "4");
        auto* save = editor.findChild<QPushButton*>("priceListItemsSave");
        if (doubleClick) {
            // What the window system delivers: press, release, double
            // click (a second press) and release.
            QTest::mouseClick(save, Qt::LeftButton);
            const QPointF at = QRectF(save->rect()).center();
            // Built by hand because the plain mouseClick above sends only a press and a release.
            // sendEvent delivers it directly, while the button is already in the state that the
            // first click left it in.
            QMouseEvent dbl(QEvent::MouseButtonDblClick, at, save->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
            QApplication::sendEvent(save, &dbl);
            QTest::mouseRelease(save, Qt::LeftButton);
        } else {
            QTest::mouseClick(save, Qt::LeftButton);
            QTest::mouseClick(save, Qt::LeftButton);
        }
        // One audit entry proves one save. The stored price alone would be 4 after either one save
        // or two.
        QCOMPARE(priceListUpdates(list), qint64(1));
        QCOMPARE(editor.outcome(), std::optional<bool>(true));
        QVERIFY(!save->isEnabled());
        QCOMPARE(storedPrices(list), QStringList{product + "=4"});
    }

    // Overlapping loads: a search load starting while an older load is
    // still running wins; the older result is dropped and never disposes
    // the fields the rows on screen use.
    void newestLoadWins() {
        const Shop p = shop();
        const QString list = addList("Retail");
        QWidget opener;
        EditPriceListItemsDialog editor(svc(), &opener, false, list, "Retail");
        editor.show();
        auto* search = editor.findChild<QLineEdit*>("priceListItemsSearch");
        QList<quint64> hooked;
        QPointer<QLineEdit> milkField;
        // The hook runs between reading and applying a load. On the first call it starts a second
        // load, which calls the hook again; the size check makes that inner call return at once
        // and so ends the recursion. The inner load is applied in full before the outer one goes
        // on with its older result.
        editor.setLoadReadHook([&](quint64 sequence) {
            hooked << sequence;
            if (hooked.size() != 1)
                return;
            // While the first load is between reading and applying, the
            // user searches and that load runs to its end.
            search->setText("milk");
            editor.reloadNow();
            milkField = editor.listPriceField(p.milkA);
        });
        // The number that the next load will carry. The outer load gets first and the nested one
        // first + 1, so the hook must see them in that order.
        const quint64 first = editor.loadSequence() + 1;
        editor.reloadNow(); // reads all four products
        QCOMPARE(hooked, (QList<quint64>{first, first + 1}));
        QVERIFY(!editor.isLoading());
        // The list has no stored prices, so only the two milks of the newer load remain. Four rows
        // would mean that the outer load had applied its older result over them.
        QCOMPARE(editor.rows().size(), size_t(2));
        QCOMPARE(sorted(editor.visibleProductIds()), sorted({p.milkB, p.milkA}));
        QVERIFY(milkField);
        // The very same field object as after the nested load, not a new one with equal text. The
        // QPointer would be null if the outer load had deleted it.
        QCOMPARE(editor.listPriceField(p.milkA), milkField.data());
        QVERIFY(!editor.listPriceField(p.bread));
        for (const QString& id : editor.visibleProductIds()) {
            QLineEdit* field = editor.listPriceField(id);
            QVERIFY(field);
            QVERIFY(field->isVisible());
            QCOMPARE(field->parentWidget()->objectName(), QString("priceListItemRow"));
        }
        // Counts every field below the editor, including ones that belong to no row, so a field
        // left over from the dropped load would show up here.
        QCOMPARE(editor.findChildren<QLineEdit*>("listPriceField").size(), 2);
        QCOMPARE(editor.loadSequence(), first + 1);
    }

    // A load that ends after the editor closed touches nothing, and a
    // pending search does not load after the close.
    void loadAfterCloseTouchesNothing() {
        const Shop p = shop();
        const QString list = addList("Retail");
        QWidget opener;
        EditPriceListItemsDialog editor(svc(), &opener, false, list, "Retail");
        editor.show();
        // The QPointer becomes null if the field is deleted, so the checks below can tell a
        // surviving field from a rebuilt one.
        QPointer<QLineEdit> bread = editor.listPriceField(p.bread);
        typeInto(bread, "42");
        // The editor is closed from within its own load, after the reading and before the result
        // is applied.
        editor.setLoadReadHook([&](quint64) { editor.reject(); });
        // Added after the editor had loaded its four rows. The load that is cut short reads five
        // products, so a count of four at the end shows that its result was not applied.
        _s->addProduct("Butter");
        editor.reloadNow();
        QVERIFY(!editor.isVisible());
        QVERIFY(!editor.outcome());
        QCOMPARE(editor.rows().size(), size_t(4));
        QVERIFY(bread);
        QCOMPARE(editor.listPriceField(p.bread), bread.data());
        QCOMPARE(bread->text(), QString("42"));

        editor.setLoadReadHook({});
        EditPriceListItemsDialog second(svc(), &opener, false, list, "Retail");
        second.show();
        // The number is noted before typing. Cancel follows at once, while the search is still
        // waiting for its pause.
        const quint64 loads = second.loadSequence();
        QTest::keyClicks(second.findChild<QLineEdit*>("priceListItemsSearch"), "milk");
        click(&second, "priceListItemsCancel");
        QCOMPARE(second.outcome(), std::optional<bool>(false));
        // Past the search's debounce (a time of 250 ms): no load follows.
        QVERIFY(timersDueWithin(400));
        QCOMPARE(second.loadSequence(), loads);
        // Four products of the shop and Butter, as loaded on opening; a late search for "milk"
        // would have changed the rows.
        QCOMPARE(second.rows().size(), size_t(5));
    }

    // The opener answers true after a save, false after Cancel and nothing
    // when dismissed; the price-lists dialog opens it from its row menu.
    void openerOutcome() {
        const QString product = _s->addProduct("Tea");
        const QString list = addList("Retail", true);
        QWidget opener;
        ModalScript script;
        QList<std::optional<bool>> outcomes;
        // The opener returns while the editor is still open and calls this when it closes, so each
        // outcome is awaited with QTRY_COMPARE and not read directly after the call.
        const auto record = [&outcomes](std::optional<bool> saved) { outcomes << saved; };
        script.then("editPriceListItemsDialog", pressButton("priceListItemsCancel"));
        // The true repeats the flag the list was added with. The editor writes back the name and
        // flag it is given, so a wrong value here would change the list on save.
        openEditPriceListItemsDialog(svc(), &opener, true, list, "Retail", record);
        QTRY_COMPARE(outcomes.size(), 1);
        QCOMPARE(outcomes.at(0), std::optional<bool>(false));
        // Escape dismisses the editor without an answer, which is reported as an empty optional;
        // Cancel above reports false.
        script.then("editPriceListItemsDialog", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        openEditPriceListItemsDialog(svc(), &opener, true, list, "Retail", record);
        QTRY_COMPARE(outcomes.size(), 2);
        QVERIFY(!outcomes.at(1).has_value());

        ManagePriceListsDialog dialog(svc(), &opener);
        dialog.show();
        // The step types into the editor that the row menu opened, so the save goes the same way
        // as for a user coming from the price-lists dialog.
        script.then("editPriceListItemsDialog", [&](QWidget* w) {
            auto* editor = qobject_cast<EditPriceListItemsDialog*>(w);
            typeInto(editor->listPriceField(product), "3.5");
            click(w, "priceListItemsSave");
        });
        drive(script, [&] { rowMenu(dialog, 0).at(0)->trigger(); });
        QTRY_COMPARE(storedPrices(list), QStringList{product + "=3.5"});
        // The editor saves with the name and flag it was opened with.
        QCOMPARE(_s->count("SELECT COUNT(*) FROM price_lists WHERE id = ? AND name = 'Retail' AND isDefault = 1",
                           {list}),
                 qint64(1));
        QTRY_COMPARE(rowTexts(dialog), QStringList{"Retail | Default list"});

        // The row menu returns with the editor open; closing the price-lists
        // dialog under it reports nothing.
        {
            // Created with new because it has to be deleted while its editor is still open. No
            // script step is queued here, so nothing else closes the editor.
            auto* lists = new ManagePriceListsDialog(svc(), &opener);
            lists->show();
            rowMenu(*lists, 0).at(0)->trigger();
            QPointer<QWidget> editor;
            // The assignment inside the check is repeated on every try until the editor exists;
            // the extra parentheses mark it as intended. The QPointer then follows the editor,
            // which is a child of the dialog and must vanish with it.
            QTRY_VERIFY((editor = lists->findChild<EditPriceListItemsDialog*>("editPriceListItemsDialog")));
            QVERIFY(editor->isVisible());
            delete lists;
            QVERIFY(!editor);
        }
    }

    // ---- Units dialog ----

    void unitsAddRenameDelete() {
        QWidget opener;
        ManageProductUnitsDialog dialog(svc(), &opener);
        dialog.show();
        // A branch without units gets the starter names.
        QCOMPARE(dialog.rows().size(), size_t(11));
        QVERIFY(!dialog.emptyLabel()->isVisible());
        QCOMPARE(dialog.addButton()->text(), QString("Add"));
        QLineEdit* field = dialog.nameField();
        QCOMPARE(field->placeholderText(), QString("e.g. sack, dozen…"));

        // Enter in the field adds, and only that: the dialog stays open.
        ModalScript script;
        QString message;
        // Starts as true so that the later check proves that the notice step ran and found a
        // success title.
        bool isError = true;
        bool busyDuringNotice = false;
        bool noticeOverDialog = false;
        script.then("appNoticeDialog", [&](QWidget* w) {
            // The notice is held over the units dialog; the save is over
            // by then, so the dialog is no longer busy behind it.
            noticeOverDialog = w->parentWidget() == &dialog && w->windowModality() == Qt::WindowModal;
            // Looks at the dialog from inside the step, while the notice is still open. After it
            // closes, a busy state that had lasted too long could no longer be seen.
            busyDuringNotice = !dialog.addButton()->isEnabled() || !field->isEnabled() ||
                               dialog.loadingBar()->isVisible();
            readNotice(&message, &isError)(w);
        });
        field->setFocus();
        QTest::keyClicks(field, "  Sack ");
        // Return is the usual key of a dialog's default button, so the test also makes sure below
        // that the dialog is still visible and that exactly one unit was added.
        drive(script, [&] { QTest::keyClick(field, Qt::Key_Return); });
        QCOMPARE(message, QString("Unit saved."));
        QVERIFY(!isError);
        QVERIFY(noticeOverDialog);
        QVERIFY(!busyDuringNotice);
        QVERIFY(dialog.isVisible());
        QVERIFY(field->isEnabled());
        QVERIFY(dialog.addButton()->isEnabled());
        QCOMPARE(field->text(), QString());
        QCOMPARE(_s->count("SELECT COUNT(*) FROM product_units WHERE name = 'Sack'"), qint64(1));
        QCOMPARE(dialog.rows().size(), size_t(12));

        // An empty or blank field does nothing.
        const qint64 audits = _s->count("SELECT COUNT(*) FROM auditLogs");
        // The field was emptied by the successful save, so this first Return tries the empty text;
        // the blanks typed next are tried with the Add button.
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, "   ");
        QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
        QCOMPARE(_s->count("SELECT COUNT(*) FROM auditLogs"), audits);
        QVERIFY(dialog.isVisible());

        // A duplicate: the error notice shows the refusal; the name stays.
        const QString duplicate = CatalogTestScope::refusal([&] { svc().catalog().addProductUnit("sack"); });
        QVERIFY(duplicate != "<no refusal>");
        typeInto(field, "sack");
        script.then("appNoticeDialog", readNotice(&message, &isError));
        drive(script, [&] { QTest::mouseClick(dialog.addButton(), Qt::LeftButton); });
        QCOMPARE(message, "Exception: " + duplicate);
        QVERIFY(isError);
        QCOMPARE(field->text(), QString("sack"));
        QVERIFY(field->isEnabled());

        // Rows are looked up by name each time, because every save reloads them and can change
        // their positions. The result is -1 when no row has exactly that name, with letter case
        // counted.
        auto rowOf = [&](const QString& name) {
            for (size_t i = 0; i < dialog.rows().size(); ++i) {
                if (dialog.rows()[i].name == name)
                    return int(i);
            }
            return -1;
        };
        auto rowButton = [&](const QString& name, const QString& button) {
            const int i = rowOf(name);
            // Returns null for a missing row, so callers must name a unit that is listed at that
            // moment.
            return i < 0 ? nullptr : dialog.rowWidgets()[i]->findChild<QPushButton*>(button);
        };
        QCOMPARE(rowButton("Sack", "rowEdit")->toolTip(), QString("Rename"));

        // Renaming to the same name does nothing.
        const qint64 before = _s->count("SELECT COUNT(*) FROM auditLogs");
        QString prefilled;
        script.then("unitRenamePrompt", [&](QWidget* p) {
            prefilled = p->findChild<QLineEdit*>("unitRenameName")->text();
            click(p, "unitRenameSave");
        });
        // No notice step is queued: if the unchanged name were saved, its notice would stay on top
        // and drive() would fail.
        drive(script, [&] { QTest::mouseClick(rowButton("Sack", "rowEdit"), Qt::LeftButton); });
        QCOMPARE(prefilled, QString("Sack"));
        QCOMPARE(_s->count("SELECT COUNT(*) FROM auditLogs"), before);

        // A change of letter case is a change; products keep their name
        // text then, a real rename rewrites it.
        const QString product = _s->addProduct("Rice");
        {
            QSqlDatabase db = _s->db();
            // The name is stored with a leading blank, straight in the table. It makes visible
            // whether a rename touches the product's text: " Sack" must stay as it is after the
            // change of case and become "Bag" after the real rename, so the match has to ignore
            // blanks and case.
            Sql::exec(db, "UPDATE products SET unitName = ' Sack' WHERE id = ?", {product});
        }
        auto rename = [&](const QString& from, const QString& to) {
            // Both steps are queued before the click: the prompt first, then the notice that
            // follows the save. The new name is copied into the step because it runs later, inside
            // drive().
            script.then("unitRenamePrompt", [=](QWidget* p) {
                auto* f = p->findChild<QLineEdit*>("unitRenameName");
                f->clear();
                f->insert(to);
                click(p, "unitRenameSave");
            });
            script.then("appNoticeDialog", readNotice(&message, &isError));
            drive(script, [&] { QTest::mouseClick(rowButton(from, "rowEdit"), Qt::LeftButton); });
        };
        rename("Sack", "sack");
        QCOMPARE(message, QString("Unit updated."));
        QVERIFY(!isError);
        QVERIFY(rowOf("sack") >= 0);
        QCOMPARE(_s->count("SELECT COUNT(*) FROM products WHERE id = ? AND unitName = ' Sack'", {product}), qint64(1));
        rename("sack", "  Bag ");
        QVERIFY(rowOf("Bag") >= 0);
        QCOMPARE(_s->count("SELECT COUNT(*) FROM products WHERE id = ? AND unitName = 'Bag'", {product}), qint64(1));

        // Deleting asks first; the product loses the unit name.
        QString question;
        // The question and the notice appear one after the other, so the steps are queued in that
        // order; the notice opens only after the deletion has been confirmed.
        script.then("deleteConfirmDialog", [&](QWidget* box) {
            question = box->findChild<QLabel*>("deleteConfirmText")->text();
            click(box, "deleteConfirmYes");
        });
        script.then("appNoticeDialog", [&](QWidget* w) {
            busyDuringNotice = !dialog.addButton()->isEnabled();
            readNotice(&message, &isError)(w);
        });
        drive(script, [&] { QTest::mouseClick(rowButton("Bag", "rowDelete"), Qt::LeftButton); });
        QCOMPARE(question, QString("Delete this unit? It will be cleared from products that use it."));
        QCOMPARE(message, QString("Unit deleted."));
        QVERIFY(!busyDuringNotice);
        QCOMPARE(rowOf("Bag"), -1);
        // The product's unit becomes NULL and not an empty text; a comparison with '' would not
        // find it.
        QCOMPARE(_s->count("SELECT COUNT(*) FROM products WHERE id = ? AND unitName IS NULL", {product}), qint64(1));
    }

    // Deleting every unit: the next reading seeds the starter names again.
    void deletingTheLastUnitSeedsAgain() {
        // Called for its side effect: reading the units of an empty branch stores the starter
        // names. The SQL below then leaves just one of them.
        svc().catalog().listProductUnits();
        QSqlDatabase db = _s->db();
        Sql::exec(db, "DELETE FROM product_units WHERE name <> ?", {QString::fromUtf8("قطعة")});
        QWidget opener;
        ManageProductUnitsDialog dialog(svc(), &opener);
        dialog.show();
        // One remaining unit is enough to prevent seeding, so opening the dialog shows that single
        // row and not eleven.
        QCOMPARE(dialog.rows().size(), size_t(1));
        ModalScript script;
        QString message;
        bool isError = true;
        script.then("deleteConfirmDialog", pressButton("deleteConfirmYes"));
        script.then("appNoticeDialog", readNotice(&message, &isError));
        drive(script, [&] {
            QTest::mouseClick(dialog.rowWidgets().front()->findChild<QPushButton*>("rowDelete"), Qt::LeftButton);
        });
        QCOMPARE(message, QString("Unit deleted."));
        // The reload after the deletion is itself a reading of an empty branch, so the dialog
        // shows the starter names again at once.
        QCOMPARE(dialog.rows().size(), size_t(11));
    }
};

// Widgets need a QApplication, which this main creates; a main without GUI support could not run
// these tests.
QTEST_MAIN(TstPriceListDialogs)
#include "tst_price_list_dialogs.moc"
