// Payment-type, settlement and refund codes, applied taxes and their stored
// JSON text.
#include "foundation/invoice_applied_taxes_codec.h"
#include "foundation/payment_kind.h"
#include "foundation/refund_kind.h"
#include "foundation/settlement_method.h"
#include "foundation/zorv_payment_types.h"

#include <QtTest>

namespace {
// Builds one catalogue row in the shape that selectedFromCatalog() and defaultSelectedIds() are
// given here. The default flag is an int, 0 or 1, and stays 0 unless a test asks for it, so a
// plain row counts as unflagged.
QVariantMap taxRow(const QString& id, const QString& name, double percent, int isDefault = 0) {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("percent"), percent},
            {QStringLiteral("isDefault"), isDefault}};
}
} // namespace

// Qt Test runs each private slot and, where a slot with the same name plus _data exists, runs it
// once for each row of that table. The slots share no fields, so they can run in any order. The
// tables hold the odd spellings and broken texts, and the slots push each through reading, writing
// and reading again.
class TestInvoicePaymentCodecs : public QObject {
    Q_OBJECT
private slots:
    // The kind column is what the code reads as, and normalized is the code that this kind is
    // written back as. A code that is not recognised falls back to cash and is not an error.
    void paymentTypeRules_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("normalized");
        QTest::addColumn<bool>("postsToCashBox");
        QTest::addColumn<PaymentKind>("kind");
        // This is a null QString, while the next row is an empty but non-null one; both must end
        // as cash.
        QTest::newRow("none") << QString() << "cash" << true << PaymentKind::Cash;
        QTest::newRow("empty") << ""
                               << "cash" << true << PaymentKind::Cash;
        QTest::newRow("spaced upper") << "  CASH "
                                      << "cash" << true << PaymentKind::Cash;
        QTest::newRow("bank") << "bank"
                              << "bank" << true << PaymentKind::Bank;
        QTest::newRow("transfer") << "Transfer"
                                  << "bank" << true << PaymentKind::Bank;
        QTest::newRow("wire") << "wire"
                              << "bank" << true << PaymentKind::Bank;
        QTest::newRow("wallet") << "wallet"
                                << "wallet" << true << PaymentKind::Wallet;
        QTest::newRow("card") << "card"
                              << "wallet" << true << PaymentKind::Wallet;
        QTest::newRow("unknown") << "bitcoin"
                                 << "cash" << true << PaymentKind::Cash;
        // As an invoice's payment type "credit" gets the fallback of any unknown code, so it reads
        // as cash and posts to the cash box; "deferred" is the code that does not.
        QTest::newRow("credit is not a stored code") << "credit"
                                                     << "cash" << true << PaymentKind::Cash;
        QTest::newRow("only blanks") << " \t "
                                     << "cash" << true << PaymentKind::Cash;
        QTest::newRow("check") << "check"
                               << "check" << true << PaymentKind::Check;
        // Deferred and split are the two kinds that do not post to the cash box.
        QTest::newRow("deferred") << " Deferred"
                                  << "deferred" << false << PaymentKind::Deferred;
        QTest::newRow("split") << "SPLIT"
                               << "split" << false << PaymentKind::Split;
    }
    void paymentTypeRules() {
        QFETCH(QString, code);
        QFETCH(QString, normalized);
        QFETCH(bool, postsToCashBox);
        QFETCH(PaymentKind, kind);
        // The same code goes through the enum functions and through the text helpers, and both
        // must agree. "Transfer" reads as Bank, Bank is written "bank", and normalize() must give
        // "bank" as well.
        QCOMPARE(PaymentKinds::fromStored(code), kind);
        QCOMPARE(PaymentKinds::toStored(kind), normalized);
        QCOMPARE(PaymentKinds::postsToCashBox(kind), postsToCashBox);
        QCOMPARE(ZorvPaymentTypes::normalize(code), normalized);
        QCOMPARE(ZorvPaymentTypes::postsToCashBox(code), postsToCashBox);
        // The expected flags come from the normalized column: " Deferred" normalizes to
        // "deferred", so isDeferred() must be true for the raw, padded text, while "bitcoin"
        // normalizes to "cash" and both flags must be false.
        QCOMPARE(ZorvPaymentTypes::isDeferred(code), normalized == QLatin1String("deferred"));
        QCOMPARE(ZorvPaymentTypes::isSplit(code), normalized == QLatin1String("split"));
    }

    // Each kind is written as its own code and read back as itself, so a
    // row saved by the program never changes its kind on the next read.
    void everyKindRoundTripsThroughItsStoredCode() {
        // The list is written by hand, so a new kind is covered here only once it is added to it.
        const QList<PaymentKind> kinds{PaymentKind::Cash,  PaymentKind::Bank,     PaymentKind::Wallet,
                                       PaymentKind::Check, PaymentKind::Deferred, PaymentKind::Split};
        QSet<QString> codes;
        for (const PaymentKind kind : kinds) {
            const QString code = PaymentKinds::toStored(kind);
            QCOMPARE(PaymentKinds::fromStored(code), kind);
            // A stored code must already be in trimmed lower case, the form that normalize() gives
            // back.
            QCOMPARE(code, code.trimmed().toLower());
            codes.insert(code);
        }
        // A set keeps one copy of equal codes, so two kinds sharing a code would leave five
        // entries against six kinds.
        QCOMPARE(codes.size(), kinds.size());
    }

    // A receipt's or payment's method and a return's refund as stored: a
    // card keeps its own code there (it is no wallet), and only a "cash"
    // code refunds through the box. Each value is written back as the code
    // it was read from, in its canonical spelling.
    void settlementAndRefundCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<SettlementMethod>("method");
        QTest::addColumn<QString>("settlementWritten");
        QTest::addColumn<RefundKind>("refund");
        // The two fallbacks differ: without a code a settlement reads as Cash, but a refund reads
        // as Credit.
        QTest::newRow("none") << QString() << SettlementMethod::Cash << "cash" << RefundKind::Credit;
        QTest::newRow("blank") << " " << SettlementMethod::Cash << "cash" << RefundKind::Credit;
        QTest::newRow("padded cash") << " Cash " << SettlementMethod::Cash << "cash" << RefundKind::Cash;
        QTest::newRow("padded bank") << " Bank " << SettlementMethod::Bank << "bank" << RefundKind::Credit;
        QTest::newRow("transfer") << "transfer" << SettlementMethod::Bank << "bank" << RefundKind::Credit;
        QTest::newRow("wire") << "WIRE" << SettlementMethod::Bank << "bank" << RefundKind::Credit;
        QTest::newRow("card") << "Card" << SettlementMethod::Card << "card" << RefundKind::Credit;
        QTest::newRow("wallet") << "wallet" << SettlementMethod::Wallet << "wallet" << RefundKind::Credit;
        QTest::newRow("cheque in capitals")
            << "CHECK" << SettlementMethod::Check << "check" << RefundKind::Credit;
        // "credit" and "deferred" are not settlement methods, so both take the Cash fallback,
        // although "deferred" is a kind of its own among the invoice payment types.
        QTest::newRow("credit") << "credit" << SettlementMethod::Cash << "cash" << RefundKind::Credit;
        QTest::newRow("an invoice's deferred")
            << "deferred" << SettlementMethod::Cash << "cash" << RefundKind::Credit;
    }
    void settlementAndRefundCodes() {
        QFETCH(QString, code);
        QFETCH(SettlementMethod, method);
        QFETCH(QString, settlementWritten);
        QFETCH(RefundKind, refund);
        QCOMPARE(SettlementMethods::fromStored(code), method);
        QCOMPARE(SettlementMethods::toStored(method), settlementWritten);
        // The written code must lead back to the same method: "WIRE" reads as Bank, is written
        // "bank", and "bank" reads as Bank.
        QCOMPARE(SettlementMethods::fromStored(settlementWritten), method);
        QCOMPARE(RefundKinds::fromStored(code), refund);
        // No column holds the refund's written code, so this pins the round trip and not the
        // spelling.
        QCOMPARE(RefundKinds::fromStored(RefundKinds::toStored(refund)), refund);
    }

    // Text that cannot be used gives an empty list, not an error. The ids and percents are
    // parallel lists in the order of the decoded taxes.
    void decodeIsLenient_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QList<double>>("percents");
        QTest::newRow("blank") << "  " << QStringList{} << QList<double>{};
        QTest::newRow("empty array") << "[]" << QStringList{} << QList<double>{};
        // A lone object is not taken as a list of one; the top level must be an array.
        QTest::newRow("object") << R"({"id":"a","name":"VAT","percent":15})" << QStringList{} << QList<double>{};
        QTest::newRow("not json") << "VAT 15" << QStringList{} << QList<double>{};
        QTest::newRow("percent as text") << R"([{"id":"a","name":"VAT","percent":"15"}])" << QStringList{"a"}
                                         << QList<double>{15};
        // An entry without a name is dropped whole, even with a good id and percent, while the
        // blanks around the other entry's id are trimmed away.
        QTest::newRow("no name dropped") << R"([{"id":"a","percent":5},{"id":" b ","name":" B ","percent":2.5}])"
                                         << QStringList{"b"} << QList<double>{2.5};
        // An unreadable or absent percent does not drop the tax as a lacking name does; the tax
        // stays with 0.
        QTest::newRow("bad percent is 0") << R"([{"id":"a","name":"A","percent":"x"},{"id":"c","name":"C"}])"
                                          << QStringList{"a", "c"} << QList<double>{0, 0};
        QTest::newRow("non-object elements") << R"([1,"x",null,{"id":"a","name":"A","percent":1}])"
                                             << QStringList{"a"} << QList<double>{1};
    }
    void decodeIsLenient() {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        QFETCH(QList<double>, percents);
        const auto taxes = InvoiceAppliedTaxesCodec::decode(text);
        QStringList gotIds;
        QList<double> gotPercents;
        for (const auto& t : taxes) {
            gotIds << t.id();
            gotPercents << t.percent();
        }
        // Comparing whole lists checks the count and the order as well as the values.
        QCOMPARE(gotIds, ids);
        QCOMPARE(gotPercents, percents);
    }

    void encodeWritesTheStoredFormAndRoundTrips() {
        const QList<InvoiceAppliedTax> taxes{InvoiceAppliedTax("t1", "ضريبة", 15), InvoiceAppliedTax("t2", "B", 2.5)};
        const QString text = InvoiceAppliedTaxesCodec::encode(taxes);
        // The text is compared exactly, so the order of the keys, the unescaped Arabic and the
        // ".0" of a whole percent are all part of the stored form.
        QCOMPARE(text, QString::fromUtf8(R"([{"id":"t1","name":"ضريبة","percent":15.0},{"id":"t2","name":"B","percent":2.5}])"));
        QCOMPARE(InvoiceAppliedTaxesCodec::decode(text), taxes);
        // The percents are simply added: 15 + 2.5 = 17.5, and an empty list sums to 0.
        QCOMPARE(InvoiceAppliedTaxesCodec::sumPercent(taxes), 17.5);
        QCOMPARE(InvoiceAppliedTaxesCodec::sumPercent({}), 0.0);
        // No taxes are written as an empty array and not as empty text; decode() reads both as no
        // taxes.
        QCOMPARE(InvoiceAppliedTaxesCodec::encode({}), QStringLiteral("[]"));
    }

    void tryParseFromVariant() {
        // A variant that holds no map gives no tax.
        QVERIFY(!InvoiceAppliedTax::tryParse(QVariant(QStringLiteral("x"))));
        const auto tax = InvoiceAppliedTax::tryParse(QVariant(
            QVariantMap{{"id", " a "}, {"name", "VAT"}, {"percent", QStringLiteral("7.5")}}));
        // QVERIFY leaves the slot on failure, so the result is not dereferenced when it is empty.
        QVERIFY(tax);
        QCOMPARE(tax->id(), QStringLiteral("a"));
        QCOMPARE(tax->percent(), 7.5);
        // A name made of blanks counts as no name, the rule that also drops entries in decode().
        QVERIFY(!InvoiceAppliedTax::tryParse(QVariant(QVariantMap{{"id", "a"}, {"name", "  "}})));
    }

    void selectedFromCatalogKeepsCatalogueOrder() {
        const QList<QVariantMap> catalogue{taxRow("a", "A", 5), taxRow("b", " ", 1), taxRow("c", " C ", 15)};
        // The ids are asked for as c, b, a, zz, but the result is a, then c: the catalogue sets
        // the order. Row b falls out for its blank name and zz because no row has that id.
        const auto picked = InvoiceAppliedTaxesCodec::selectedFromCatalog(catalogue, {"c", "b", "a", "zz"});
        QCOMPARE(picked.size(), 2);
        QCOMPARE(picked[0], InvoiceAppliedTax("a", "A", 5));
        QCOMPARE(picked[1], InvoiceAppliedTax("c", "C", 15));
    }

    void defaultSelectedIds_data() {
        QTest::addColumn<QList<QVariantMap>>("catalogue");
        QTest::addColumn<double>("storeRate");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty") << QList<QVariantMap>{} << 15.0 << QStringList{};
        // With no row flagged, the row whose percent equals the store's rate is chosen: 15 matches
        // B.
        QTest::newRow("rate 15 ticks B") << QList<QVariantMap>{taxRow("A", "A", 5), taxRow("B", "B", 15)} << 15.0
                                         << QStringList{"B"};
        // No row has 7 percent, so the choice falls back to the first row.
        QTest::newRow("rate 7 ticks first") << QList<QVariantMap>{taxRow("A", "A", 5), taxRow("B", "B", 15)} << 7.0
                                            << QStringList{"A"};
        // The rate 5 would match A, but B carries the flag, and a flag comes before the rate.
        QTest::newRow("flag wins") << QList<QVariantMap>{taxRow("A", "A", 5), taxRow("B", "B", 15, 1)} << 5.0
                                   << QStringList{"B"};
        // Every flagged row is selected, not just the first.
        QTest::newRow("both flagged") << QList<QVariantMap>{taxRow("A", "A", 5, 1), taxRow("B", "B", 15, 1)} << 0.0
                                      << QStringList{"A", "B"};
        // The rate 3 matches nothing, so the first row is the fallback; it has no id, and the
        // choice stays empty instead of moving on to B.
        QTest::newRow("first without id") << QList<QVariantMap>{taxRow("", "A", 5), taxRow("B", "B", 15)} << 3.0
                                          << QStringList{};
    }
    void defaultSelectedIds() {
        QFETCH(QList<QVariantMap>, catalogue);
        QFETCH(double, storeRate);
        QFETCH(QStringList, expected);
        const QSet<QString> got = InvoiceAppliedTaxesCodec::defaultSelectedIds(catalogue, storeRate);
        // The result is a set, so the order of the ids is not checked.
        QCOMPARE(got, QSet<QString>(expected.begin(), expected.end()));
    }
};

// This main starts a QCoreApplication without a GUI, which is enough for codecs; a test that needs
// widgets or fonts could not run in it.
QTEST_GUILESS_MAIN(TestInvoicePaymentCodecs)
#include "tst_invoice_payment_codecs.moc"
