// The list of invoices open in one editor: adding, switching, closing with
// the neighbour that takes over, renaming, what counts as work, titles and
// subtitles, and the clean-up after a save.
#include "invoicing/open_invoice_drafts.h"
#include "l10n/app_localizations.h"

#include <QTest>

using L = AppLocalizations;

namespace {
// Checks a list of open invoice drafts that always keeps one of them active. The tests change the
// list and then read back the active index, the remaining ids and the reported EditorEffect, which
// says whether the editor has to load a draft, reset itself or stay as it is. Content reaches a
// draft by copying active(), changing the copy and handing it to storeActive(). Slots ending in
// _data fill a table, and Qt Test runs the slot of the same name once per row, each time with a
// new Fixture.
InvoiceLineDraft line(const QString& product) {
    InvoiceLineDraft l;
    l.productId = product;
    l.productName = product;
    l.quantity = 1;
    l.unitPrice = 10;
    return l;
}

// Drafts whose ids count up ("d1", "d2", ...), so a test can tell a fresh
// draft from a kept one.
struct Fixture {
    // Declared before drafts because members are initialised in that order, so the counter is
    // already 0 when the list asks for its first draft.
    int made = 0;
    // The lambda holds this, so a Fixture has to stay where it was built: the factory of a copy
    // would still count in the original.
    OpenInvoiceDrafts drafts{[this] {
        OpenDraftState d;
        d.id = QStringLiteral("d%1").arg(++made);
        return d;
    }};

    // Appends a draft holding one line of the product, made active.
    void addWithLine(const QString& product) {
        // addFresh makes the new draft active, which is why active() and storeActive() below reach
        // it and not the draft that was active before.
        drafts.addFresh();
        OpenDraftState s = drafts.active();
        s.lines.push_back(line(product));
        drafts.storeActive(s);
    }
    QStringList ids() const {
        QStringList out;
        for (const OpenDraftState& d : drafts.all()) {
            out << d.id;
        }
        return out;
    }
};
} // namespace

// Ids serve as identity in these tests: a kept draft shows its old number, a replaced one the next
// number from the factory.
class TestOpenInvoiceDrafts : public QObject {
    Q_OBJECT

private slots:
    void startsWithOneFreshDraftAndAddsActiveOnes() {
        Fixture f;
        QCOMPARE(f.drafts.count(), 1);
        QCOMPARE(f.drafts.activeIndex(), 0);
        QCOMPARE(f.drafts.active().id, QStringLiteral("d1"));
        // The return value is the index of the new draft, which becomes the active one at once.
        QCOMPARE(f.drafts.addFresh(), 1);
        QCOMPARE(f.drafts.addFresh(), 2);
        QCOMPARE(f.drafts.activeIndex(), 2);
        QCOMPARE(f.ids(), (QStringList{"d1", "d2", "d3"}));
        // A given state keeps its id; one without gets a new one.
        OpenDraftState loaded;
        loaded.editingInvoiceId = QStringLiteral("inv-9");
        // The loaded state carries no id, so it takes the factory's fourth one, while its link to
        // the saved invoice survives.
        QCOMPARE(f.drafts.addState(loaded), 3);
        QCOMPARE(f.drafts.active().id, QStringLiteral("d4"));
        QCOMPARE(f.drafts.active().editingInvoiceId, std::optional<QString>(QStringLiteral("inv-9")));
    }

    void storingKeepsTheIdAndTheName() {
        Fixture f;
        f.drafts.rename(0, QStringLiteral("Ahmed"));
        OpenDraftState editor;
        // The editor's id differs on purpose and its label is unset. Neither may overwrite what
        // the list holds, or saving editor content would lose the draft's identity and its name.
        editor.id = QStringLiteral("other");
        editor.lines = {line(QStringLiteral("tea"))};
        editor.taxIds = {QStringLiteral("vat")};
        editor.warehouseId = QStringLiteral("w2");
        f.drafts.storeActive(editor);
        QCOMPARE(f.drafts.active().id, QStringLiteral("d1"));
        QCOMPARE(f.drafts.active().customLabel, std::optional<QString>(QStringLiteral("Ahmed")));
        QCOMPARE(f.drafts.active().lines.size(), size_t(1));
        QCOMPARE(f.drafts.active().taxIds, QSet<QString>{QStringLiteral("vat")});
        QCOMPARE(f.drafts.active().warehouseId, std::optional<QString>(QStringLiteral("w2")));
    }

    void switchRefusesOutsideAndActive_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("moves");
        QTest::newRow("below 0") << -1 << false;
        QTest::newRow("past the end") << 3 << false;
        // Both added drafts became active in turn, so index 2 is active before the call and
        // switching to it counts as no move.
        QTest::newRow("the active one") << 2 << false;
        QTest::newRow("the first") << 0 << true;
    }
    void switchRefusesOutsideAndActive() {
        QFETCH(int, target);
        QFETCH(bool, moves);
        Fixture f;
        f.drafts.addFresh();
        f.drafts.addFresh();
        QCOMPARE(f.drafts.switchTo(target), moves);
        // A refused switch must leave the old active index in place, not clamp the target into the
        // range.
        QCOMPARE(f.drafts.activeIndex(), moves ? target : 2);
        QCOMPARE(f.drafts.count(), 3);
    }

    // Three drafts d1 d2 d3, one of them active; one is closed.
    void closeHandsOverToTheNeighbour_data() {
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("closed");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("activeAfter");
        // The effect travels as an int, a type the test table can hold without registering the
        // enum.
        QTest::addColumn<int>("effect");
        using E = OpenInvoiceDrafts::EditorEffect;
        // With d2 closed at index 1, d3 slides into index 1 and becomes active. The index is
        // unchanged but the draft is another one, so the editor has to load it.
        QTest::newRow("active middle: the next moves in")
            << 1 << 1 << QStringList{"d1", "d3"} << 1 << int(E::loadActive);
        QTest::newRow("active last: the new last") << 2 << 2 << QStringList{"d1", "d2"} << 1 << int(E::loadActive);
        QTest::newRow("active first") << 0 << 0 << QStringList{"d2", "d3"} << 0 << int(E::loadActive);
        // Closing d1 shifts d3 from index 2 to 1. It is still the same draft, and reloading it
        // would overwrite what the editor holds with the stored copy.
        QTest::newRow("before the active: it moves down, editor untouched")
            << 2 << 0 << QStringList{"d2", "d3"} << 1 << int(E::none);
        QTest::newRow("after the active: nothing moves") << 0 << 2 << QStringList{"d1", "d2"} << 0 << int(E::none);
        QTest::newRow("outside the list") << 1 << 5 << QStringList{"d1", "d2", "d3"} << 1 << int(E::none);
    }
    void closeHandsOverToTheNeighbour() {
        QFETCH(int, active);
        QFETCH(int, closed);
        QFETCH(QStringList, left);
        QFETCH(int, activeAfter);
        QFETCH(int, effect);
        Fixture f;
        f.drafts.addFresh();
        f.drafts.addFresh();
        // For the rows with active 2 this call is refused because that draft is active already, so
        // its result is not checked.
        f.drafts.switchTo(active);
        QCOMPARE(int(f.drafts.close(closed)), effect);
        QCOMPARE(f.ids(), left);
        QCOMPARE(f.drafts.activeIndex(), activeAfter);
    }

    void closingOrSavingTheOnlyDraftLeavesAFreshOne_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("close") << false;
        QTest::newRow("save") << true;
    }
    void closingOrSavingTheOnlyDraftLeavesAFreshOne() {
        QFETCH(bool, save);
        Fixture f;
        OpenDraftState s = f.drafts.active();
        // Line, partner and name are filled in so that the checks at the end can show none of them
        // carries over.
        s.lines = {line(QStringLiteral("tea"))};
        s.partnerId = QStringLiteral("c1");
        f.drafts.storeActive(s);
        f.drafts.rename(0, QStringLiteral("Layla"));
        // Both ways of losing the last draft must end alike: the list never becomes empty, and the
        // editor is told to reset instead of load.
        const auto effect = save ? f.drafts.removeSavedActive() : f.drafts.close(0);
        QCOMPARE(effect, OpenInvoiceDrafts::EditorEffect::resetActive);
        // The id d2 proves the draft was replaced by one from the factory, not emptied and kept as
        // d1.
        QCOMPARE(f.ids(), QStringList{"d2"});
        QCOMPARE(f.drafts.activeIndex(), 0);
        QVERIFY(f.drafts.active().lines.empty());
        QVERIFY(!f.drafts.active().customLabel);
        QVERIFY(!f.drafts.active().partnerId);
    }

    void savingTheSecondOfThreeLoadsTheFormerThird() {
        Fixture f;
        f.addWithLine(QStringLiteral("b"));
        f.addWithLine(QStringLiteral("c"));
        // The list is d1 (empty), d2 (line b), d3 (line c). Making d2 active and saving it moves
        // d3 to index 1.
        f.drafts.switchTo(1);
        QCOMPARE(f.drafts.removeSavedActive(), OpenInvoiceDrafts::EditorEffect::loadActive);
        QCOMPARE(f.ids(), (QStringList{"d1", "d3"}));
        QCOMPARE(f.drafts.activeIndex(), 1);
        QCOMPARE(f.drafts.active().lines.front().productId, QStringLiteral("c"));
    }

    void renameTrimsAndEmptyGivesTheAutomaticTitleBack_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        QTest::newRow("a name, trimmed") << QStringLiteral("  Ahmed ") << QStringLiteral("Ahmed");
        QTest::newRow("blank: the partner again") << QStringLiteral("   ") << QStringLiteral("Samir");
        QTest::newRow("empty") << QString() << QStringLiteral("Samir");
    }
    void renameTrimsAndEmptyGivesTheAutomaticTitleBack() {
        QFETCH(QString, typed);
        QFETCH(QString, title);
        Fixture f;
        OpenDraftState s = f.drafts.active();
        s.partnerId = QStringLiteral("c1");
        f.drafts.storeActive(s);
        // A name is set first, so the blank and empty rows have to clear a real label and do not
        // pass merely because none was there.
        QVERIFY(f.drafts.rename(0, QStringLiteral("Old")));
        QVERIFY(f.drafts.rename(0, typed));
        // The list holds one draft, so index 1 is outside and the rename reports false.
        QVERIFY(!f.drafts.rename(1, typed));
        // The partner name comes back with blanks around it, so the expected "Samir" also shows
        // that the title trims it.
        const auto names = [](const QString& id) { return id == QStringLiteral("c1") ? QStringLiteral(" Samir ") : QString(); };
        QCOMPARE(OpenInvoiceDrafts::displayTitle(f.drafts.active(), 0, names), title);
    }

    void titlesFallBackToThePosition_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("title");
        // Positions count from 0 in the list and from 1 in the title: index 1 gives the title for
        // 2.
        const QString second = L::txOpenDraftTitle(2);
        QTest::newRow("custom name first") << QStringLiteral("Stall") << QStringLiteral("c1") << QStringLiteral("Stall");
        QTest::newRow("partner name") << QString() << QStringLiteral("c1") << QStringLiteral("Samir");
        // The lookup answers an empty string for this id, and the title then falls through to the
        // position instead of staying blank.
        QTest::newRow("partner unknown") << QString() << QStringLiteral("gone") << second;
        QTest::newRow("nothing") << QString() << QString() << second;
    }
    void titlesFallBackToThePosition() {
        QFETCH(QString, label);
        QFETCH(QString, partner);
        QFETCH(QString, title);
        OpenDraftState d;
        // An empty cell means the field stays unset, which is a different state from holding an
        // empty string.
        if (!label.isEmpty()) {
            d.customLabel = label;
        }
        if (!partner.isEmpty()) {
            d.partnerId = partner;
        }
        const auto names = [](const QString& id) { return id == QStringLiteral("c1") ? QStringLiteral("Samir") : QString(); };
        QCOMPARE(OpenInvoiceDrafts::displayTitle(d, 1, names), title);
        // The rows compare against the same text function, so the wording itself is pinned once
        // here.
        QCOMPARE(L::txOpenDraftTitle(2), QStringLiteral("فاتورة 2"));
    }

    // What holds work, and the subtitle that follows from it.
    void contentAndSubtitle_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<bool>("extras");
        QTest::addColumn<bool>("content");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("empty") << 0 << false << QString() << false << false << QStringLiteral("فارغة");
        // A label, notes, a discount or a payment kind alone do not count as work; a line, a
        // partner or a link to a saved invoice does.
        QTest::newRow("name, notes, discount, payment only")
            << 0 << false << QString() << true << false << QStringLiteral("فارغة");
        QTest::newRow("blank partner id") << 0 << false << QStringLiteral("  ") << false << false << QStringLiteral("فارغة");
        QTest::newRow("partner only") << 0 << false << QStringLiteral("c1") << false << true
                                      << QStringLiteral("بدون أصناف");
        // Without lines the link to the saved invoice still counts, so the subtitle says there are
        // no items instead of calling the draft empty.
        QTest::newRow("edits a saved invoice, lines removed")
            << 0 << true << QString() << false << true << QStringLiteral("بدون أصناف");
        QTest::newRow("one line") << 1 << false << QString() << false << true << QStringLiteral("صنف واحد");
        QTest::newRow("three lines") << 3 << false << QString() << false << true << QStringLiteral("3 أصناف");
    }
    void contentAndSubtitle() {
        QFETCH(int, lines);
        QFETCH(bool, editing);
        QFETCH(QString, partner);
        QFETCH(bool, extras);
        QFETCH(bool, content);
        QFETCH(QString, subtitle);
        OpenDraftState d;
        for (int i = 0; i < lines; ++i) {
            d.lines.push_back(line(QStringLiteral("p%1").arg(i)));
        }
        if (editing) {
            d.editingInvoiceId = QStringLiteral("inv");
        }
        if (!partner.isEmpty()) {
            d.partnerId = partner;
        }
        if (extras) {
            d.customLabel = QStringLiteral("Named");
            d.payment.notesText = QStringLiteral("call back");
            d.payment.discountText = QStringLiteral("5");
            d.payment.paymentKind = PaymentKind::Wallet;
        }
        QCOMPARE(OpenInvoiceDrafts::hasContent(d), content);
        QCOMPARE(OpenInvoiceDrafts::subtitle(d), subtitle);
    }

    void theActiveDraftIsJudgedByTheEditor() {
        Fixture f;
        f.addWithLine(QStringLiteral("a"));
        f.drafts.addFresh();
        // The stored copy of the active draft is empty; the editor says what it holds.
        QVERIFY(!f.drafts.hasContentAt(2, false));
        QVERIFY(f.drafts.hasContentAt(2, true));
        // Index 1 is not active, so its stored line decides and the editor's false is ignored.
        QVERIFY(f.drafts.hasContentAt(1, false));
        QVERIFY(f.drafts.anyHasContent(false));
        // This removes the one draft with a stored line. What remains is empty d1 and the empty
        // active draft, so the answer now hangs on the editor's flag.
        f.drafts.close(1);
        QVERIFY(!f.drafts.anyHasContent(false));
        QVERIFY(f.drafts.anyHasContent(true));
        // An index outside the list has no content, even when the editor reports some.
        QVERIFY(!f.drafts.hasContentAt(7, true));
    }

    void renameStartsFromTheNameThenThePartner() {
        const auto names = [](const QString& id) { return id == QStringLiteral("c1") ? QStringLiteral(" Samir") : QString(); };
        OpenDraftState d;
        // With neither name nor partner the field starts empty; the positional title is not
        // offered as text to edit.
        QCOMPARE(OpenInvoiceDrafts::renameStartText(d, names), QString());
        d.partnerId = QStringLiteral("c1");
        QCOMPARE(OpenInvoiceDrafts::renameStartText(d, names), QStringLiteral("Samir"));
        d.customLabel = QStringLiteral("Stall 4");
        QCOMPARE(OpenInvoiceDrafts::renameStartText(d, names), QStringLiteral("Stall 4"));
    }

    void clearAllLeavesOneFreshDraft() {
        Fixture f;
        f.addWithLine(QStringLiteral("a"));
        f.addWithLine(QStringLiteral("b"));
        f.drafts.clearAll();
        // Three ids were used up before the clearing, so the replacement is d4 and no old draft
        // was reused.
        QCOMPARE(f.ids(), QStringList{"d4"});
        QCOMPARE(f.drafts.activeIndex(), 0);
    }
};

// These tests need no windows or fonts, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestOpenInvoiceDrafts)
#include "tst_open_invoice_drafts.moc"
