// The catalogue's small master-data dialogs, driven like a user would: the
// strict rate parser of the taxes dialog, and adding, editing and deleting
// taxes through it on a real database signed in as the owner.
#include "l10n/app_locale_state.h"
#include "catalog/ui/manage_product_categories_dialog.h"
#include "catalog/ui/manage_taxes_dialog.h"
#include "storage/sql.h"
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "support/catalog_test_scope.h"
#include "support/modal_script.h"
#include "ui_kit/snack_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// A button that is not found is recorded as a failure under its name, but the macro returns from
// this helper alone: the calling test or script step goes on with its next line.
void click(QWidget* root, const QString& name) {
    auto* b = root->findChild<QPushButton*>(name);
    QVERIFY2(b, qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Fills the tax prompt and presses Save.
ModalScript::Act fillTax(const QString& name, const QString& percent, bool isDefault) {
    // The step copies its three arguments, because it runs later, when the script meets the
    // prompt, and by then the call to fillTax is long over.
    return [=](QWidget* prompt) {
        auto* n = prompt->findChild<QLineEdit*>("taxName");
        auto* p = prompt->findChild<QLineEdit*>("taxPercent");
        auto* d = prompt->findChild<QCheckBox*>("taxDefault");
        // Inserted like typed text (key clicks cannot carry Arabic-Indic digits).
        n->clear();
        n->insert(name);
        // The rate box does not open empty: a new tax starts at 0.00 and an edited one at its
        // stored rate. Without the clear, "7,5" would be mixed into that text.
        p->clear();
        p->insert(percent);
        // A click toggles the box, so it is sent just when the state differs from the wanted one.
        // This gives the right result for a new tax and for an edited one that opens ticked. The
        // click lands 4 pixels from the left edge instead of the middle, which on a wide check box
        // may lie beyond the part that reacts.
        if (d->isChecked() != isDefault)
            QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(4, d->height() / 2));
        // Save comes last, since the prompt reads its fields on the press and may be gone
        // afterwards.
        click(prompt, "taxSave");
    };
}

// The step for prompts that are answered without typing, such as Cancel or the Yes of a delete
// question.
ModalScript::Act pressButton(const QString& name) {
    return [=](QWidget* w) { click(w, name); };
}

// Gives one "title | subtitle" text per row in display order, so a single comparison covers the
// number of rows, their sorting and both texts. The title label must exist; a row without a
// subtitle label ends after the bar, as in "bakery | ".
QStringList rowTexts(const MasterDataDialog& dialog) {
    QStringList out;
    for (QWidget* row : dialog.rowWidgets()) {
        const auto* t = row->findChild<QLabel*>("rowTitle");
        const auto* s = row->findChild<QLabel*>("rowSubtitle");
        out << t->text() + " | " + (s ? s->text() : QString());
    }
    return out;
}

} // namespace

// Every test works on its own fresh scope, which is why whole-table counts can be compared with
// plain numbers. The usual pattern is to queue the answer in a ModalScript first and then call
// drive() with the press that opens the prompt; the results are compared after drive() returns.
class TstCatalogDialogs : public QObject {
    Q_OBJECT

private:
    // Owns the database and the service behind svc(). It is replaced for each test, so no
    // reference taken from svc() may outlive the test that took it.
    std::unique_ptr<CatalogTestScope> _s;
    AccountingService& svc() { return _s->service(); }

    // Runs one dialog action while the script answers its modal prompts.
    // Row actions run once their click is over: the action has run when
    // every step was taken and only the window that was on top is left.
    void drive(ModalScript& script, const std::function<void()>& action) {
        // Must be read before the action, which may open a prompt of its own. It is null when no
        // modal window is up, and the wait below then ends once none is left.
        QWidget* const onTop = QApplication::activeModalWidget();
        action();
        // The wait runs the event loop, which lets delayed row actions and the script proceed.
        // Both conditions are needed: a script can have taken its last step while the prompt it
        // answered is still open. A timeout fails the test but leaves only this helper.
        QTRY_VERIFY(script.finished() && QApplication::activeModalWidget() == onTop);
    }
    // Counts rows from zero in display order and gives null for a row past the end or a button
    // that is not there. Tests ask again after a change instead of keeping the pointer, since the
    // list may have built new row widgets.
    QWidget* rowButton(MasterDataDialog& dialog, int row, const QString& name) {
        const auto rows = dialog.rowWidgets();
        if (row >= rows.size())
            return nullptr;
        return rows[row]->findChild<QPushButton*>(name);
    }

private slots:
    void init() {
        _s = std::make_unique<CatalogTestScope>();
        // The expected texts in these tests are the English ones, so the language has to be set
        // before a dialog is built.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
    }
    // Runs after a failed test too. The language lives in one instance shared by the whole
    // program, so it is put back here and not at the end of single tests.
    void cleanup() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        _s.reset();
    }

    // For refused texts the value column is a filler that is not compared. The rows mark the
    // limits of the parser: 0 and 100 are both allowed, one decimal sign may be a comma or a
    // point, and blanks are ignored around the number but not inside it.
    void parsePercent_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "7,5" << true << 7.5;
        QTest::newRow("point") << "7.5" << true << 7.5;
        QTest::newRow("spaces") << "  15  " << true << 15.0;
        QTest::newRow("zero") << "0" << true << 0.0;
        QTest::newRow("hundred") << "100" << true << 100.0;
        QTest::newRow("two decimals") << "15.00" << true << 15.0;
        // The range applies to the number and not to its spelling: "1e2" is 100 and passes, while
        // "1e3" further down is 1000 and is refused.
        QTest::newRow("exponent") << "1e2" << true << 100.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("trailing point") << "5." << true << 5.0;
        QTest::newRow("plus") << "+3" << true << 3.0;
        // A minus sign alone is no ground for refusal. Negative zero equals zero, so it lies
        // within the range, whereas "-1" does not.
        QTest::newRow("minus zero") << "-0" << true << 0.0;
        QTest::newRow("over") << "100.01" << false << 0.0;
        QTest::newRow("negative") << "-1" << false << 0.0;
        QTest::newRow("big exponent") << "1e3" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blank") << "   " << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("trailing letters") << "15%" << false << 0.0;
        // NaN compares false with everything, so a check written as "below 0 or above 100" would
        // let it through. It needs a refusal of its own.
        QTest::newRow("nan") << "NaN" << false << 0.0;
        QTest::newRow("inf") << "Infinity" << false << 0.0;
        QTest::newRow("inf short") << "inf" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        // Reading the comma as a point turns this into "1.2.3", which has two decimal signs and is
        // no number.
        QTest::newRow("comma and point") << "1,2.3" << false << 0.0;
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("١٥") << false << 0.0;
        QTest::newRow("hex") << "0x10" << false << 0.0;
        QTest::newRow("inner space") << "1 5" << false << 0.0;
        QTest::newRow("sign only") << "-" << false << 0.0;
        QTest::newRow("point only") << "." << false << 0.0;
    }
    void parsePercent() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const auto parsed = ManageTaxesDialog::parsePercent(text);
        // Compared first, because a failed comparison ends the test here and the value below is
        // then not read from an empty optional.
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, value);
    }

    // The rate is shown with one decimal even when it is whole, so 15 becomes "15.0%", and the
    // default mark is added after a bullet. The mark follows the language that is set at the
    // moment of the call.
    void percentSummaryLine() {
        QCOMPARE(ManageTaxesDialog::percentSummary(15, true), QString("15.0% • Default"));
        QCOMPARE(ManageTaxesDialog::percentSummary(7.5, false), QString("7.5%"));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QCOMPARE(ManageTaxesDialog::percentSummary(0, true), QString::fromUtf8("0.0% • افتراضية"));
    }

    // One story in which each part starts from the rows the previous one left: VAT is added, then
    // Stamp, Stamp is edited twice, deleting VAT is first cancelled and then confirmed. Changing a
    // part shifts the row numbers and counts used after it.
    void addEditDeleteThroughTheDialog() {
        QWidget opener;
        ManageTaxesDialog dialog(svc(), &opener);
        dialog.show();
        // There is no wait after show(), so this also demands that the first load is finished by
        // then.
        QVERIFY(!dialog.loadingBar()->isVisible());
        QVERIFY(dialog.emptyLabel()->isVisible());
        QCOMPARE(dialog.emptyLabel()->text(), QString("No taxes."));

        // A new tax: the rate starts as 0.00; "7,5" is read as 7.5.
        ModalScript script;
        // Values seen inside a prompt are stored and compared after drive(). A failing comparison
        // inside the step would return from the lambda alone, leaving the prompt open and
        // unanswered.
        QString initialRate;
        script.then("taxPrompt", [&](QWidget* p) {
            initialRate = p->findChild<QLineEdit*>("taxPercent")->text();
            // The blanks around the name must be gone in the database, as the query below looks
            // for exactly 'VAT'.
            fillTax("  VAT ", "7,5", true)(p);
        });
        drive(script, [&] { click(&dialog, "masterDataAdd"); });
        QCOMPARE(initialRate, QString("0.00"));
        QCOMPARE(SnackBar::lastMessage(), QString("Tax saved."));
        QCOMPARE(_s->count("SELECT COUNT(*) FROM taxes WHERE name = 'VAT' AND percent = 7.5 AND isDefault = 1"),
                 qint64(1));
        QCOMPARE(rowTexts(dialog), QStringList{"VAT | 7.5% • Default"});
        QVERIFY(!dialog.emptyLabel()->isVisible());

        // A second default tax leaves the first one marked.
        script.then("taxPrompt", fillTax("Stamp", "15", true));
        drive(script, [&] { click(&dialog, "masterDataAdd"); });
        QCOMPARE(_s->count("SELECT COUNT(*) FROM taxes WHERE isDefault = 1"), qint64(2));
        // Stamp was added last and yet stands first: the rows are sorted by name here, not by the
        // time they were added. Row 0 is therefore Stamp in the steps below.
        QCOMPARE(rowTexts(dialog), (QStringList{"Stamp | 15.0% • Default", "VAT | 7.5% • Default"}));

        // Editing 15 %: the prompt shows 15.00 and saving unchanged stores 15.
        QString editName, editRate;
        bool editDefault = false;
        script.then("taxPrompt", [&](QWidget* p) {
            editName = p->findChild<QLineEdit*>("taxName")->text();
            editRate = p->findChild<QLineEdit*>("taxPercent")->text();
            editDefault = p->findChild<QCheckBox*>("taxDefault")->isChecked();
            click(p, "taxSave");
        });
        QWidget* edit = rowButton(dialog, 0, "rowEdit");
        QVERIFY(edit);
        QCOMPARE(edit->toolTip(), QString("Edit tax"));
        drive(script, [&] { QTest::mouseClick(edit, Qt::LeftButton); });
        QCOMPARE(editName, QString("Stamp"));
        QCOMPARE(editRate, QString("15.00"));
        QVERIFY(editDefault);
        QCOMPARE(SnackBar::lastMessage(), QString("Tax updated."));
        QCOMPARE(_s->count("SELECT COUNT(*) FROM taxes WHERE name = 'Stamp' AND percent = 15 AND isDefault = 1"),
                 qint64(1));

        // Renaming and clearing the default flag.
        script.then("taxPrompt", fillTax("Stamp duty", "1e1", false));
        // The button is looked up anew after the previous save. "1e1" is stored as 10, and "Stamp
        // duty" still sorts before "VAT", so VAT stays in row 1 for the two delete steps.
        drive(script, [&] { QTest::mouseClick(rowButton(dialog, 0, "rowEdit"), Qt::LeftButton); });
        QCOMPARE(rowTexts(dialog), (QStringList{"Stamp duty | 10.0%", "VAT | 7.5% • Default"}));

        // Deleting asks first: Cancel keeps the tax.
        QString question;
        script.then("deleteConfirmDialog", [&](QWidget* box) {
            // The question is read before the press, because the box may be gone after it.
            question = box->findChild<QLabel*>("deleteConfirmText")->text();
            click(box, "deleteConfirmCancel");
        });
        drive(script, [&] { QTest::mouseClick(rowButton(dialog, 1, "rowDelete"), Qt::LeftButton); });
        QCOMPARE(question, QString("Delete this tax?"));
        QCOMPARE(_s->count("SELECT COUNT(*) FROM taxes"), qint64(2));

        // A default tax is deleted like any other.
        script.then("deleteConfirmDialog", pressButton("deleteConfirmYes"));
        drive(script, [&] { QTest::mouseClick(rowButton(dialog, 1, "rowDelete"), Qt::LeftButton); });
        QCOMPARE(SnackBar::lastMessage(), QString("Tax deleted."));
        QCOMPARE(_s->count("SELECT COUNT(*) FROM taxes WHERE name = 'VAT'"), qint64(0));
        QCOMPARE(rowTexts(dialog), QStringList{"Stamp duty | 10.0%"});
    }

    void promptRefusalsSaveNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rate");
        // A blank name with a valid rate gets the same sentence about the rate as the bad rates
        // do, so the test can expect one message for all rows.
        QTest::newRow("blank name") << "   " << "10";
        QTest::newRow("letters") << "VAT" << "ten";
        QTest::newRow("nan") << "VAT" << "nan";
        QTest::newRow("over 100") << "VAT" << "100.01";
        QTest::newRow("negative") << "VAT" << "-1";
        QTest::newRow("arabic-indic") << "VAT" << QString::fromUtf8("١٠");
    }
    void promptRefusalsSaveNothing() {
        QFETCH(QString, name);
        QFETCH(QString, rate);
        QWidget opener;
        ManageTaxesDialog dialog(svc(), &opener);
        dialog.show();
        // All rows expect the same error text, so a message left by the row before could pass for
        // a new one. The marker rules that out.
        SnackBar::show(&opener, "before");
        ModalScript script;
        script.then("taxPrompt", fillTax(name, rate, false));
        drive(script, [&] { click(&dialog, "masterDataAdd"); });
        QCOMPARE(SnackBar::lastMessage(), QString("Tax rate must be 0–100."));
        QCOMPARE(SnackBar::lastKind(), SnackBar::Kind::Error);
        QCOMPARE(_s->count("SELECT COUNT(*) FROM taxes"), qint64(0));
    }

    void cancelSaysNothing() {
        QWidget opener;
        ManageTaxesDialog dialog(svc(), &opener);
        dialog.show();
        SnackBar::show(&opener, "before");
        ModalScript script;
        script.then("taxPrompt", pressButton("taxCancel"));
        drive(script, [&] { click(&dialog, "masterDataAdd"); });
        // The marker text still being the last message shows that Cancel raised neither a success
        // nor an error notice.
        QCOMPARE(SnackBar::lastMessage(), QString("before"));
        QCOMPARE(_s->count("SELECT COUNT(*) FROM taxes"), qint64(0));
    }

    // A tax removed elsewhere while the dialog is open: the service's refusal
    // is reported in its text form and the dialog stays usable.
    void serviceRefusalIsReported() {
        svc().catalog().addTax(false, "Old", 5);
        QWidget opener;
        ManageTaxesDialog dialog(svc(), &opener);
        dialog.show();
        QCOMPARE(dialog.rowWidgets().size(), 1);
        // The id is taken from the open dialog before the tax is deleted behind its back. The
        // dialog is not told, so its row stays and can still be pressed.
        const QString id = dialog.rows().front().id;
        svc().catalog().deleteTax(id);
        // The same update is sent to the service directly to learn the wording of its refusal. The
        // dialog's message is then compared with that and not with a sentence written down here.
        const QString refusal = CatalogTestScope::refusal([&] { svc().catalog().updateTax(false, "Old", id, 5); });
        QVERIFY(refusal != "<no refusal>");
        ModalScript script;
        script.then("taxPrompt", fillTax("Old", "6", false));
        drive(script, [&] { QTest::mouseClick(rowButton(dialog, 0, "rowEdit"), Qt::LeftButton); });
        QCOMPARE(SnackBar::lastMessage(), "Exception: " + refusal);
        QCOMPARE(SnackBar::lastKind(), SnackBar::Kind::Error);
        // A failed save must also end the busy state; otherwise the list could not be used any
        // more.
        QVERIFY(dialog.addButton()->isEnabled());
    }

    // Without the manage-products permission the opener refuses and the
    // service refuses too.
    void cashierIsRefused() {
        _s->signInAs("cashier");
        QVERIFY(!svc().context().permissions().canManageProductsBasic());
        const QString refusal = CatalogTestScope::refusal([&] { svc().catalog().addTax(false, "X", 1); });
        QVERIFY(refusal != "<no refusal>");
        bool refusedWithNotice = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            // The timer also fires inside a modal loop, so it can close a window that holds up the
            // call below. The add button tells the two cases apart: a window without it is the
            // refusal notice, and one with it is the list itself, which is closed so that the test
            // ends and fails instead of hanging.
            if (w && w->isVisible() && !w->findChild<QPushButton*>("masterDataAdd")) {
                refusedWithNotice = true;
                w->close();
            } else if (w && w->findChild<QPushButton*>("masterDataAdd")) {
                w->close();
            }
        });
        poll.start(5);
        QWidget opener;
        bool closedRan = false;
        openManageTaxesDialog(svc(), &opener, [&closedRan] { closedRan = true; });
        QTRY_VERIFY(refusedWithNotice);
        // The callback belongs to the closing of the list. As the list was refused, it must not
        // run, even though the notice was closed.
        QVERIFY(!closedRan);
    }

    // Categories: trimmed names inside the saved report, renaming to the same
    // name still goes to the service, a blank name does nothing, deleting a
    // used category leaves its products without one.
    void categoriesThroughTheDialog() {
        QWidget opener;
        ManageProductCategoriesDialog dialog(svc(), &opener);
        dialog.show();
        QCOMPARE(dialog.emptyLabel()->text(), QString("No categories yet."));
        QVERIFY(dialog.emptyLabel()->isVisible());
        ModalScript script;
        auto typeName = [](const QString& name) {
            return [name](QWidget* p) {
                auto* f = p->findChild<QLineEdit*>("categoryName");
                f->clear();
                f->insert(name);
                click(p, "categorySave");
            };
        };
        script.then("categoryPrompt", typeName("  Drinks  "));
        drive(script, [&] { click(&dialog, "masterDataAdd"); });
        QCOMPARE(SnackBar::lastMessage(), QString("Category saved (Drinks)."));
        script.then("categoryPrompt", typeName("bakery"));
        drive(script, [&] { click(&dialog, "masterDataAdd"); });
        // The order ignores case: by character code "Drinks" would come first, as D is 68 and b is
        // 98. Row 1 is Drinks from here on.
        QCOMPARE(rowTexts(dialog), (QStringList{"bakery | ", "Drinks | "}));
        QVERIFY(dialog.addButton()->isEnabled());
        QVERIFY(rowButton(dialog, 0, "rowEdit")->isEnabled());

        // Unlike the tax prompt, which answers a blank name with an error, this one stays silent,
        // and the marker shows it.
        SnackBar::show(&opener, "before");
        script.then("categoryPrompt", typeName("   "));
        drive(script, [&] { click(&dialog, "masterDataAdd"); });
        QCOMPARE(SnackBar::lastMessage(), QString("before"));
        QCOMPARE(_s->count("SELECT COUNT(*) FROM product_categories"), qint64(2));

        // Same name: still an update.
        QString shown;
        script.then("categoryPrompt", [&](QWidget* p) {
            shown = p->findChild<QLineEdit*>("categoryName")->text();
            click(p, "categorySave");
        });
        drive(script, [&] { QTest::mouseClick(rowButton(dialog, 1, "rowEdit"), Qt::LeftButton); });
        QCOMPARE(shown, QString("Drinks"));
        QCOMPARE(SnackBar::lastMessage(), QString("Category updated."));

        // A duplicate name is refused by the service and reported as is.
        const QString duplicate = CatalogTestScope::refusal([&] { svc().catalog().addProductCategory("Drinks"); });
        QVERIFY(duplicate != "<no refusal>");
        script.then("categoryPrompt", typeName("Drinks"));
        drive(script, [&] { click(&dialog, "masterDataAdd"); });
        QCOMPARE(SnackBar::lastMessage(), "Exception: " + duplicate);
        QVERIFY(dialog.addButton()->isEnabled());

        // Deleting a category in use: the product stays, without category.
        const QString drinksId = dialog.rows()[1].id;
        const QString product = _s->addProduct("Juice");
        QSqlDatabase db = _s->db();
        // The link is written straight into the table, as the test needs a product in use and not
        // the product form's own checks.
        Sql::exec(db, "UPDATE products SET categoryId = ? WHERE id = ?", {drinksId, product});
        QString question;
        script.then("deleteConfirmDialog", [&](QWidget* box) {
            question = box->findChild<QLabel*>("deleteConfirmText")->text();
            click(box, "deleteConfirmYes");
        });
        drive(script, [&] { QTest::mouseClick(rowButton(dialog, 1, "rowDelete"), Qt::LeftButton); });
        QCOMPARE(question, QString("Delete this category? Linked products will have no category."));
        QCOMPARE(SnackBar::lastMessage(), QString("Category deleted."));
        QCOMPARE(rowTexts(dialog), QStringList{"bakery | "});
        // The product is counted by its id with an empty category, so a product that was deleted
        // along with the category would fail here as well.
        QCOMPARE(_s->count("SELECT COUNT(*) FROM products WHERE id = ? AND categoryId IS NULL", {product}), qint64(1));
    }

    // The prompts and questions of the lists open over them without a loop
    // of their own: the press returns with the prompt shown. Closing the
    // list then takes the prompt along and saves or deletes nothing.
    void promptsOpenWithoutALoopOfTheirOwn_data() {
        // The first flag picks the list and the second picks what is pressed: the row's delete
        // button or the add button. Both lists use the same name for their delete question.
        QTest::addColumn<bool>("taxes");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("tax prompt") << true << false << "taxPrompt";
        QTest::newRow("tax delete question") << true << true << "deleteConfirmDialog";
        QTest::newRow("category prompt") << false << false << "categoryPrompt";
        QTest::newRow("category delete question") << false << true << "deleteConfirmDialog";
    }
    void promptsOpenWithoutALoopOfTheirOwn() {
        QFETCH(bool, taxes);
        QFETCH(bool, remove);
        QFETCH(QString, prompt);
        if (taxes) {
            // This row gives the delete case something to press, and it is the one row that must
            // still be there at the end.
            svc().catalog().addTax(false, QStringLiteral("Kept"), 5);
        } else {
            svc().catalog().addProductCategory(QStringLiteral("Kept"));
        }
        QWidget opener;
        opener.show();
        // Turns null by itself when the dialog is destroyed. The dialog is made with new because
        // the test deletes it midway; if a check fails earlier, the opener deletes it as its
        // parent.
        QPointer<MasterDataDialog> dialog;
        if (taxes) {
            dialog = new ManageTaxesDialog(svc(), &opener);
        } else {
            dialog = new ManageProductCategoriesDialog(svc(), &opener);
        }
        dialog->show();
        QTRY_COMPARE(dialog->rowWidgets().size(), 1);
        if (remove) {
            QTest::mouseClick(rowButton(*dialog, 0, "rowDelete"), Qt::LeftButton);
        } else {
            click(dialog, "masterDataAdd");
        }
        // A row's button acts once its click is over.
        QTRY_VERIFY(QApplication::activeModalWidget() && QApplication::activeModalWidget()->objectName() == prompt);
        QPointer<QWidget> shown = QApplication::activeModalWidget();
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), prompt);
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->windowModality(), Qt::WindowModal);
        // The prompt has to be a child of the list, since this is what makes deleting the list
        // below delete the prompt too.
        QCOMPARE(shown->parentWidget(), static_cast<QWidget*>(dialog.data()));
        delete dialog;
        QVERIFY(!shown);
        // One row is right for both cases: two would mean the add prompt saved something, none
        // that the question deleted something.
        QCOMPARE(_s->count(taxes ? "SELECT COUNT(*) FROM taxes" : "SELECT COUNT(*) FROM product_categories"), qint64(1));
    }
};

QTEST_MAIN(TstCatalogDialogs)
#include "tst_catalog_dialogs.moc"
