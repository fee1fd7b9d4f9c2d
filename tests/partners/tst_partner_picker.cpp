// The invoice editor's partner choice without a screen: the ranking (6 for
// a recent partner, 2 for the chosen one, then by name; name, phone or
// number; at most 24; archived partners never offered), when the drop-down
// shows, the deselect rule, the walk-in choice and its payment rule, the
// recent list and finding the partner a form just added.
#include "partners/partner_picker_state.h"

#include <QTest>

namespace {
// Phone and number default to null strings and archivedAt is left unset, so a row is an active
// partner with only an id and a name unless the test gives more.
PartnerRow partner(const QString& id, const QString& name, const QString& phone = {}, const QString& number = {}) {
    PartnerRow p;
    p.id = id;
    p.name = name;
    p.phone = phone;
    p.partnerNumber = number;
    return p;
}

// Keeps the order of the rows, so comparing its result checks the ranking as well as which
// partners were found.
QStringList idsOf(const std::vector<PartnerRow>& rows) {
    QStringList ids;
    for (const PartnerRow& p : rows) {
        ids << p.id;
    }
    return ids;
}

// The walk-in choice is made last, once its label and the list are in place. Each test therefore
// starts with no named partner chosen and the label in the field.
PartnerPickerState stateWith(std::vector<PartnerRow> rows) {
    PartnerPickerState s(PartnerKind::Customer);
    s.setWalkInLabel(QStringLiteral("عميل نقدي"));
    s.setPartners(std::move(rows));
    s.selectWalkIn();
    return s;
}
}  // namespace

// Qt Test runs a test once for each row of its _data function, and each run builds a new state, so
// no choice carries over from one row to the next.
class TestPartnerPicker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matchesNamePhoneOrNumber_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // The query is trimmed and compared without regard to case: "  SAM " has to find "Sami".
        QTest::newRow("name, any case") << QStringLiteral("  SAM ") << QStringList{"c1"};
        QTest::newRow("phone only") << QStringLiteral("0555") << QStringList{"c2"};
        QTest::newRow("partner number only") << QStringLiteral("C-7") << QStringList{"c3"};
        QTest::newRow("arabic name") << QStringLiteral("أحمد") << QStringList{"c4"};
        // With nothing typed and nobody recent, only the name decides: Ali, Omar, Sami, then the
        // Arabic name, whose letters come after the Latin ones.
        QTest::newRow("empty lists all by name") << QString() << QStringList{"c3", "c2", "c1", "c4"};
        QTest::newRow("nothing") << QStringLiteral("zzz") << QStringList{};
        // An archived partner keeps its name for a loaded invoice but is
        // never offered.
        QTest::newRow("archived") << QStringLiteral("old") << QStringList{};
    }
    void matchesNamePhoneOrNumber() {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        // Its name does contain the query "old", so only archivedAt can keep it out of the result.
        PartnerRow archived = partner("old", "Old partner");
        archived.archivedAt = QStringLiteral("2026-01-01T00:00:00.000");
        PartnerPickerState s = stateWith({partner("c1", "Sami", "111"), partner("c2", "Omar", "0555 123"),
                                          partner("c3", "Ali", "", "C-7"), partner("c4", QStringLiteral("أحمد")),
                                          archived});
        QCOMPARE(idsOf(s.rankedForQuery(query)), expected);
    }

    void recentAndSelectedRankFirstAndTheListIsCut() {
        std::vector<PartnerRow> rows;
        for (int i = 0; i < 30; ++i) {
            // Padding to two digits makes name order equal number order. Without it "Partner 10"
            // would sort ahead of "Partner 2" and the expected ids would be wrong.
            rows.push_back(partner(QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("Partner %1").arg(i, 2, 10, QLatin1Char('0'))));
        }
        // Lower-case "a" sorts after "P" by code units: cut off.
        rows.push_back(partner("low", "aardvark partner"));
        PartnerPickerState s = stateWith(rows);
        // Each call makes its partner the chosen one and also adds it to the recent list. The next
        // call takes over the choice but leaves the earlier partner recent, so p20 and p25 end at
        // 6 and p05 at 6 + 2 = 8.
        s.applySelected(rows[20]);
        s.applySelected(rows[25]);
        // p05 is recent and chosen (8), p20 and p25 only recent (6).
        s.applySelected(rows[5]);
        QCOMPARE(s.score(QStringLiteral("p05")), 8);
        QCOMPARE(s.score(QStringLiteral("p25")), 6);
        QCOMPARE(s.score(QStringLiteral("p00")), 0);
        const QStringList ids = idsOf(s.rankedForQuery(QStringLiteral("partner")));
        // All 31 names contain "partner", so the size shows the cut and not a shortage of matches.
        QCOMPARE(ids.size(), PartnerPickerState::kOverlayLimit);
        // p20 and p25 have the same score and fall back to name order, although p25 was chosen
        // later. The unscored partners follow from p00 on.
        QCOMPARE(ids.mid(0, 5), (QStringList{"p05", "p20", "p25", "p00", "p01"}));
        QVERIFY(!ids.contains(QStringLiteral("low")));
    }

    // Fourteen choices against room for twelve push out the two oldest, 0 and 1, leaving 13 down
    // to 2.
    void theRecentListKeepsTwelve() {
        std::vector<PartnerRow> rows;
        for (int i = 0; i < 14; ++i) {
            rows.push_back(partner(QString::number(i), QStringLiteral("N%1").arg(i)));
        }
        PartnerPickerState s = stateWith(rows);
        for (const PartnerRow& p : rows) {
            s.applySelected(p);
        }
        // 5 is still in the list, so choosing it again must move it to the front: the size stays
        // 12 and 5 appears once.
        s.applySelected(rows[5]);
        QCOMPARE(s.recentIds().size(), 12);
        QCOMPARE(s.recentIds().first(), QStringLiteral("5"));
        QVERIFY(!s.recentIds().contains(QStringLiteral("0")));
        QVERIFY(!s.recentIds().contains(QStringLiteral("1")));
        QCOMPARE(s.recentIds().count(QStringLiteral("5")), 1);
    }

    void editingTheTextDropsTheChoice_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("one more letter") << QStringLiteral("Samir") << true;
        // Spaces at the ends are no edit: the trimmed text still equals the chosen name, so the
        // partner stays chosen.
        QTest::newRow("spaces at both ends") << QStringLiteral("  Sami  ") << false;
        QTest::newRow("the same name") << QStringLiteral("Sami") << false;
        QTest::newRow("emptied") << QString() << true;
    }
    void editingTheTextDropsTheChoice() {
        QFETCH(QString, typed);
        QFETCH(bool, dropped);
        // "Samira" is there for the typed "Samir": once Sami is dropped, a match is left for the
        // drop-down to open on.
        PartnerPickerState s = stateWith({partner("c1", "Sami"), partner("c2", "Samira")});
        s.applySelected(s.partners()[0]);
        QCOMPARE(s.fieldText(), QStringLiteral("Sami"));
        QVERIFY(s.isNamedPartnerSelected());
        // The return value tells the caller whether this edit dropped the choice, and the next
        // check makes sure the state agrees with it.
        QCOMPARE(s.onFieldTextEdited(typed), dropped);
        QCOMPARE(s.isNamedPartnerSelected(), !dropped);
        // Dropped, the drop-down opens on the new text while it matches.
        QCOMPARE(s.shouldShowOverlay(true), dropped && !typed.trimmed().isEmpty());
    }

    // The id is chosen but has no row, so there is no name to show or to compare the typed text
    // with. Typing must then leave the id alone, or the choice would be lost just because its
    // partner is not in the list.
    void aChoiceTheListDoesNotHoldIsKept() {
        PartnerPickerState s = stateWith({partner("c1", "Sami")});
        s.setSelectedId(QStringLiteral("gone"));
        QCOMPARE(s.fieldText(), QString());
        QVERIFY(!s.onFieldTextEdited(QStringLiteral("x")));
        QCOMPARE(s.selectedId(), std::optional<QString>(QStringLiteral("gone")));
    }

    void dropDownVisibility_data() {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        // The one row that opens the drop-down. The others each break one condition: focus, no
        // named choice, non-blank text, text other than the label, or a match.
        QTest::newRow("typing a match") << true << false << QStringLiteral("sa") << true;
        QTest::newRow("field not focused") << false << false << QStringLiteral("sa") << false;
        QTest::newRow("a partner is chosen") << true << true << QStringLiteral("Sami") << false;
        QTest::newRow("blank text") << true << false << QStringLiteral("   ") << false;
        QTest::newRow("the walk-in label") << true << false << QStringLiteral(" عميل نقدي ") << false;
        QTest::newRow("nothing matches") << true << false << QStringLiteral("zz") << false;
    }
    void dropDownVisibility() {
        QFETCH(bool, focused);
        QFETCH(bool, named);
        QFETCH(QString, text);
        QFETCH(bool, shown);
        // "Naqdi" holds the walk-in words: even with a match the label
        // itself opens nothing.
        PartnerPickerState s = stateWith({partner("c1", "Sami"), partner("c2", QStringLiteral("عميل نقدي الحي"))});
        // A named choice fills the field by itself, so the text column is not typed in that case.
        if (named) {
            s.applySelected(s.partners()[0]);
        } else {
            s.onFieldTextEdited(text);
        }
        QCOMPARE(s.shouldShowOverlay(focused), shown);
    }

    void walkInClearsTheChoiceAndDeferredBecomesCash_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("deferred") << QStringLiteral("deferred") << QStringLiteral("cash");
        QTest::newRow("deferred, spaced and upper case") << QStringLiteral(" Deferred ") << QStringLiteral("cash");
        QTest::newRow("card stays") << QStringLiteral("wallet") << QStringLiteral("wallet");
        QTest::newRow("split stays") << QStringLiteral("split") << QStringLiteral("split");
    }
    void walkInClearsTheChoiceAndDeferredBecomesCash() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        PartnerPickerState s = stateWith({partner("c1", "Sami")});
        // A named partner is chosen first so that the walk-in choice has something to clear.
        s.applySelected(s.partners()[0]);
        s.selectWalkIn();
        QVERIFY(!s.isNamedPartnerSelected());
        QCOMPARE(s.fieldText(), QStringLiteral("عميل نقدي"));
        // Just after the walk-in choice its label opens no drop-down.
        QVERIFY(!s.shouldShowOverlay(true));
        // The payment rule is static: it takes the current type and returns the one to use, so the
        // caller has to apply the result.
        QCOMPARE(PartnerPickerState::paymentTypeAfterWalkIn(before), after);
    }

    void theNewestAddedPartnerIsFound() {
        PartnerPickerState s = stateWith({partner("a", "Ali"), partner("c", "Carl")});
        // A copy of the ids, so it still holds only a and c after setPartners replaces the list.
        const QSet<QString> before = s.partnerIds();
        QVERIFY(!s.newestAddedSince(before));
        s.setPartners({partner("a", "Ali"), partner("b", "Bob"), partner("c", "Carl"), partner("d", "Dan")});
        // Both b and d are missing from the earlier ids. Only one can be returned, and it is d,
        // the later of the two in the list.
        QCOMPARE(s.newestAddedSince(before), std::optional<QString>(QStringLiteral("d")));
    }
};

QTEST_GUILESS_MAIN(TestPartnerPicker)
#include "tst_partner_picker.moc"
