// The invoice document: the amounts and totals rows, the printed line
// units, and real PDFs on A4 and on both rolls in both languages, read back
// with the poppler tools.
#include "invoicing/invoice_pdf_builder.h"
#include "invoicing/invoice_pdf_totals.h"
#include "invoicing/invoice_print_line_units.h"
#include "l10n/app_locale_state.h"
#include "support/invoice_print_lines.h"
#include "support/pdf_probe.h"

#include "support/side_of.h"
#include <QImage>
#include <QTemporaryDir>

#include <QtTest>

namespace {
// Builds a print line with optional unit data. The unit with the largest factor becomes the
// primary one; on a tie the first stays, and a factor of 0 or less is not taken. Leaving out entry
// and factor stands for a line with no recorded entry unit.
InvoicePrintLine line(const QString& name, double qty, double price, std::optional<QString> entry = std::nullopt,
                      std::optional<double> factor = std::nullopt, QList<std::pair<QString, double>> units = {}) {
    InvoicePrintLine l = invoicePrintLine(name, qty, price);
    l.entryUnitName = entry;
    l.toBaseFactor = factor;
    double best = 0;
    for (const auto& [unit, f] : units) {
        ProductSaleUnitRow r;
        r.unitName = unit;
        r.toBaseFactor = f;
        l.saleUnits << r;
        if (f > best) {
            best = f;
            l.primarySaleUnitName = unit;
            l.primarySaleUnitFactor = f;
        }
    }
    return l;
}

// Builds the invoice header as a map of stored columns. totalsFormat is set to 1 here; a test for
// an old invoice has to remove the key again.
QVariantMap header(double subtotal, double discount, double tax, double total, const QString& type,
                   std::optional<double> paid) {
    QVariantMap m;
    m["invoiceNumber"] = 42;
    m["invoiceDate"] = QStringLiteral("2026-03-05T14:07:09.123");
    m["invoiceStatus"] = QStringLiteral("posted");
    m["totalsFormat"] = 1;
    m["lineSubtotal"] = subtotal;
    m["discountAmount"] = discount;
    m["taxPercent"] = tax;
    m["total"] = total;
    m["paymentType"] = type;
    // A missing paid amount is stored as a null value and not as 0, because the two lead to
    // different totals: a cash invoice without one can count as paid in full.
    m["paidAmount"] = paid ? QVariant(*paid) : QVariant();
    return m;
}

// The amounts belong together: 190 - 10 = 180, plus 15 % tax of 27 makes 207, and 250 paid gives
// 43 change. They are fixed in the header and do not follow lineCount; only two lines really add
// up to 190 (2 x 47.5 + 95).
InvoicePdfBuilder::Request sampleSale(int lineCount, InvoicePaperFormat paper) {
    InvoicePdfBuilder::Request r;
    r.paper = paper;
    r.payload.type = QStringLiteral("sale");
    r.payload.partnerName = QStringLiteral("Ahmed Traders");
    r.payload.warehouseName = QStringLiteral("Main");
    // The split holds the 207 that was due, while the header holds the 250 that was handed over.
    // The difference is the change.
    r.payload.paymentSplits = {InvoicePaymentSplitInput(PaymentKind::Cash, 207)};
    r.payload.invoice = header(190, 10, 15, 207, QStringLiteral("cash"), 250);
    r.payload.invoice["notes"] = QStringLiteral("Deliver Sunday");
    r.payload.invoice["appliedTaxesJson"] = QStringLiteral(R"([{"id":"t1","name":"VAT","percent":15.0}])");
    for (int i = 0; i < lineCount; ++i) {
        // Arabic and English names take turns, starting with Arabic. A sale of n lines therefore
        // has n / 2 coffee lines, rounded down, which the table test relies on.
        r.payload.items << (i % 2 == 0 ? line(QStringLiteral("شاي أخضر"), 2, 47.5)
                                       : line(QStringLiteral("Coffee beans"), 1, 95));
    }
    r.store.storeName = QStringLiteral("Amal Store");
    r.store.storeCountry = QStringLiteral("Algeria");
    r.store.storePhone = QStringLiteral("0555 123 456");
    r.store.baseCurrencyCode = QStringLiteral("USD");
    r.store.taxIdNif = QStringLiteral("NIF-778");
    return r;
}

// The language is held in one object for the whole process and stays set after a test ends. A test
// that depends on it has to set it itself or rely on a known earlier setting.
void setLanguage(bool arabic) {
    AppLocaleState::instance().setLanguage(arabic ? AppLocaleState::Language::Arabic
                                                  : AppLocaleState::Language::English);
}

// Flattens the rows to "label=value", with a leading star for emphasised rows. One list comparison
// then checks the order, wording, amounts and emphasis together.
QStringList texts(const QList<ReportTotalsLine>& rows) {
    QStringList out;
    for (const auto& r : rows) {
        out << (r.emphasize ? QStringLiteral("*") : QString()) + r.label + QLatin1Char('=') + r.value;
    }
    return out;
}
// The number format handed to the totals rows. It adds no currency, so the expected texts stay
// short.
QString plain(double v) { return QString::number(v, 'f', 2); }
} // namespace

// The first tests check amounts and unit texts without drawing anything; the later ones build
// whole PDFs and look for words in the text read back from them.
class TestInvoicePdf : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all tests. The totals test compares English labels without choosing a
    // language itself, so it depends on this call.
    void initTestCase() { setLanguage(false); }

    // The previous balance column is a plain double, so NaN stands for "no balance given". A 0
    // could not do that, being a possible balance.
    void totalsRows_data() {
        QTest::addColumn<QVariantMap>("invoice");
        QTest::addColumn<int>("splitCount");
        QTest::addColumn<double>("previous");
        QTest::addColumn<QStringList>("expected");
        // 190 - 10 = 180, 15 % of it is 27, and the net is 207. 250 - 207 leaves 43 to hand back.
        QTest::newRow("worked example with change")
            << header(190, 10, 15, 207, "cash", 250) << 1 << qQNaN()
            << QStringList{"Subtotal=190.00", "Discount=10.00", "Tax (15.00%)=27.00", "*Net=207.00",
                           "Paid amount=250.00", "*Change to customer=43.00"};
        // A discount of 120 is cut to the subtotal of 100, so the net ends at 0 and not at -20.
        // Nothing is left to tax, and the tax row is left out in spite of the 10 % in the header.
        QTest::newRow("discount above subtotal is clamped, no tax row")
            << header(100, 120, 10, 0, "cash", std::nullopt) << 1 << qQNaN()
            << QStringList{"Subtotal=100.00", "Discount=100.00", "*Net=0.00", "Paid amount=0.00", "Remaining due=0.00"};
        // The subtotal and tax are 0 and the format key is removed, so the total of 100 is the one
        // amount to go by. With no paid amount, a cash invoice counts as paid in full.
        QVariantMap old = header(0, 0, 0, 100, "cash", std::nullopt);
        old.remove("totalsFormat");
        // An old invoice prints what it was charged: the store's present
        // rate (15 % here) is not added on top.
        QTest::newRow("old invoice prints what was charged")
            << old << 1 << qQNaN()
            << QStringList{"Subtotal=100.00", "*Net=100.00", "Paid amount=100.00", "Remaining due=0.00"};
        // The missing paid amount reads as 0 here, where a cash invoice would read as paid. The
        // whole 100 stays due.
        QTest::newRow("deferred without paid")
            << header(100, 0, 0, 100, "deferred", std::nullopt) << 0 << qQNaN()
            << QStringList{"Subtotal=100.00", "*Net=100.00", "Paid amount=0.00", "*Remaining due=100.00"};
        // A negative balance is money owed to the partner and is printed without its sign. The
        // open 40 less those 20 leaves 20 due from them.
        QTest::newRow("previous balance payable to them")
            << header(100, 0, 0, 100, "cash", 60) << 1 << -20.0
            << QStringList{"Subtotal=100.00", "*Net=100.00", "Paid amount=60.00", "*Remaining=40.00",
                           "Previous balance payable to them=20.00", "*Remaining due from them=20.00"};
        // The open 40 and the balance of -40 cancel out. The closing row is still printed, at 0
        // and with a neutral label that names neither side as owing.
        QTest::newRow("previous balance due, account at zero")
            << header(100, 0, 0, 100, "cash", 60) << 1 << -40.0
            << QStringList{"Subtotal=100.00", "*Net=100.00", "Paid amount=60.00", "*Remaining=40.00",
                           "Previous balance payable to them=40.00", "*Remaining=0.00"};
        // 50 + 30 = 80 paid out of 100. The missing 20 appears twice, once closing the breakdown
        // and once after the paid amount.
        QTest::newRow("two splits with a remainder")
            << header(100, 0, 0, 100, "split", 80) << 2 << qQNaN()
            << QStringList{"Subtotal=100.00", "*Net=100.00", "*Payment breakdown=", "Cash=50.00", "Check=30.00",
                           "*Remaining due=20.00", "Paid amount=80.00", "*Remaining due=20.00"};
    }
    // Runs the header through the same map reading as a stored invoice, then computes the totals
    // and compares the flattened rows.
    void totalsRows() {
        QFETCH(QVariantMap, invoice);
        QFETCH(int, splitCount);
        QFETCH(double, previous);
        QFETCH(QStringList, expected);
        QList<InvoicePaymentSplitInput> splits;
        if (splitCount == 1) {
            // A single split covers the total of the invoice, whatever was paid; the paid amount
            // itself is read from the header.
            splits << InvoicePaymentSplitInput(PaymentKind::Cash, invoice.value("total").toDouble());
        } else if (splitCount == 2) {
            splits << InvoicePaymentSplitInput(PaymentKind::Cash, 50)
                   << InvoicePaymentSplitInput(PaymentKind::Check, 30);
        }
        // The 15 is the store's present tax rate and is passed for all the rows. The old invoice
        // must still print 100 and not 115.
        const auto totals = InvoicePdfTotals::compute(InvoiceHeaderRow::fromMap(invoice, DocumentSide::Sale), splits, 15,
                                                      std::isnan(previous) ? std::nullopt : std::optional(previous));
        QCOMPARE(texts(totals.rows(DocumentSide::Sale, plain)), expected);
    }

    // An empty entry text and a factor of 0 stand for "not recorded"; the test turns both into
    // empty optionals.
    void lineUnits_data() {
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("qtyText");
        QTest::addColumn<QString>("priceText");
        // 24 / 12 gives 2 full cartons, and the price of 1 a piece becomes 12 a carton.
        QTest::newRow("24 base units print as 2 cartons") << 24.0 << "" << 0.0 << "كرتونة" << "2" << "12";
        // 25 fills neither 12 nor 6 evenly, so the line prints in pieces and not as a broken
        // carton count.
        QTest::newRow("25 base units stay in pieces") << 25.0 << "" << 0.0 << "حبة" << "25" << "1";
        // A unit the user entered is kept even when it does not come out even: 7 / 6 prints as
        // 1.1667, at 6 a pack.
        QTest::newRow("entered in a pack of 6") << 7.0 << "علبة" << 6.0 << "علبة" << "1.1667" << "6";
        // The entered word only means a single piece, so it does not block the search for a
        // packing unit, and 24 again prints as 2 cartons. Case does not matter.
        QTest::newRow("ITEM in capitals is base-like") << 24.0 << "ITEM" << 0.0 << "كرتونة" << "2" << "12";
        // This unit is not among the product's sale units, so the factor recorded on the line has
        // to be used: 5 / 2.5 = 2, at 2.5 each.
        QTest::newRow("factor text with a comma") << 5.0 << "لفة" << 2.5 << "لفة" << "2" << "2.5";
    }
    void lineUnits() {
        QFETCH(double, qty);
        QFETCH(QString, entry);
        QFETCH(double, factor);
        QFETCH(QString, unit);
        QFETCH(QString, qtyText);
        QFETCH(QString, priceText);
        // The base price is 1 in all rows, so the printed unit price equals the factor that was
        // applied. The carton has the larger factor and becomes the primary unit.
        InvoicePrintLine l = line("x", qty, 1, entry.isEmpty() ? std::nullopt : std::optional(entry),
                                  factor > 0 ? std::optional(factor) : std::nullopt,
                                  {{QStringLiteral("علبة"), 6}, {QStringLiteral("كرتونة"), 12}});
        QCOMPARE(InvoicePrintLineUnits::resolve(l).unitName, unit);
        QCOMPARE(InvoicePrintLineUnits::quantityText(l), qtyText);
        QCOMPARE(InvoicePrintLineUnits::unitPriceText(l), priceText);
    }
    // Numbers print with at most four decimals and without trailing zeros, and a dash stands for
    // what is no finite number. Factors accept a comma and fall back to 0 when they cannot be
    // used.
    void plainNumbersAndFactors() {
        QCOMPARE(InvoicePrintLineUnits::plainNumber(3.0), QStringLiteral("3"));
        QCOMPARE(InvoicePrintLineUnits::plainNumber(2.5), QStringLiteral("2.5"));
        QCOMPARE(InvoicePrintLineUnits::plainNumber(1.23456), QStringLiteral("1.2346"));
        QCOMPARE(InvoicePrintLineUnits::plainNumber(qInf()), QStringLiteral("-"));
        QCOMPARE(InvoicePrintLineUnits::plainNumber(QStringLiteral("abc")), QStringLiteral("-"));
        QCOMPARE(InvoicePrintLineUnits::readUnitFactor(QStringLiteral(" 2,5 ")), 2.5);
        QCOMPARE(InvoicePrintLineUnits::readUnitFactor(-3), 0.0);
        QCOMPARE(InvoicePrintLineUnits::readUnitFactor(QStringLiteral("box")), 0.0);
        QVERIFY(InvoicePrintLineUnits::unitLooksLikePiece(QStringLiteral(" PCS ")));
        QVERIFY(InvoicePrintLineUnits::unitLooksLikePiece(QStringLiteral("حبة")));
        // The second argument asks for the time. 14:07:09 turns into 2:07:09 with the Arabic
        // afternoon mark, and the milliseconds are dropped.
        QCOMPARE(InvoicePdfBuilder::dateText(QStringLiteral("2026-03-05T14:07:09.123"), true),
                 QStringLiteral("05-03-2026 - 2:07:09 م"));
        QCOMPARE(InvoicePdfBuilder::dateText(QStringLiteral("2026-03-01"), false), QStringLiteral("01-03-2026"));
    }

    // Six rows: each language on each paper. The widths are in points, 72 to the inch, so 80 mm is
    // 80 / 25.4 x 72 = 226.77.
    void document_data() {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<int>("paper");
        QTest::addColumn<double>("width");
        for (bool arabic : {true, false}) {
            const char* lang = arabic ? "ar" : "en";
            QTest::newRow(qPrintable(QStringLiteral("%1 a4").arg(lang)))
                << arabic << int(InvoicePaperFormat::a4) << 595.28;
            QTest::newRow(qPrintable(QStringLiteral("%1 80mm").arg(lang)))
                << arabic << int(InvoicePaperFormat::thermal80) << 226.77;
            QTest::newRow(qPrintable(QStringLiteral("%1 58mm").arg(lang)))
                << arabic << int(InvoicePaperFormat::thermal58) << 164.41;
        }
    }
    void document() {
        QFETCH(bool, arabic);
        QFETCH(int, paper);
        QFETCH(double, width);
        setLanguage(arabic);
        const bool roll = paper != int(InvoicePaperFormat::a4);
        InvoicePdfBuilder::Request request = sampleSale(3, InvoicePaperFormat(paper));
        // The folder and the stamp in it are deleted when this object goes out of scope, so it has
        // to live until the PDF has been built.
        QTemporaryDir dir;
        QImage stamp(60, 30, QImage::Format_RGB32);
        stamp.fill(Qt::red);
        request.store.stampSignaturePath = dir.filePath("stamp.png");
        // The image must be on disk before the build, since the request carries just its path.
        QVERIFY(stamp.save(request.store.stampSignaturePath));
        const QByteArray pdf = InvoicePdfBuilder::build(request);
        // With this variable set, the PDFs are also written to the folder it names, to be looked
        // at by eye. A file that cannot be opened is skipped and does not fail the test.
        if (qEnvironmentVariableIsSet("RUZIDOV_KEEP_TEST_PDF")) {
            QFile keep(qEnvironmentVariable("RUZIDOV_KEEP_TEST_PDF") + QStringLiteral("/invoice-%1-%2.pdf")
                                                                           .arg(paper)
                                                                           .arg(arabic ? "ar" : "en"));
            if (keep.open(QIODevice::WriteOnly)) {
                keep.write(pdf);
            }
        }
        PdfProbe probe(pdf);
        const QList<QSizeF> sizes = probe.pageSizes();
        // A roll is one page; A4 flows on (here the stamp starts page 2).
        QVERIFY2(roll ? sizes.size() == 1 : sizes.size() >= 1, qPrintable(probe.info()));
        for (const QSizeF& size : sizes) {
            // The page size is compared with a small tolerance because the expected widths are
            // themselves rounded to two decimals.
            QVERIFY2(std::fabs(size.width() - width) < 0.01, qPrintable(probe.info()));
            if (!roll) {
                // 297 mm in points. The height is checked on A4 alone, since a roll is as long as
                // its content.
                QVERIFY(std::fabs(size.height() - 841.89) < 0.01);
            }
        }
        // A font that is not embedded would be replaced by whatever the reading machine has, which
        // can spoil the Arabic text.
        QVERIFY2(probe.allFontsEmbedded(), qPrintable(probe.fonts()));
        QVERIFY2(probe.fonts().contains("NotoSansArabic"), qPrintable(probe.fonts()));
        const QString t = probe.text();
        // The expected text is normalised before the search, so that both sides are compared in
        // the form the probe works with.
        auto has = [&t](const QString& s) { return t.contains(PdfProbe::normalize(s)); };
        QVERIFY2(has("Amal Store") && has("NIF-778"), qPrintable(t));
        QVERIFY2(has(arabic ? "فاتورة بيع" : "Sale invoice"), qPrintable(t));
        // The invoice number 42 is printed padded to four digits.
        QVERIFY2(has("0042"), qPrintable(t));
        // Dates read day-month-year in both directions.
        QVERIFY2(has("05-03-2026"), qPrintable(t));
        QVERIFY2(has("شاي أخضر") && has("Coffee beans"), qPrintable(t));
        QVERIFY2(has("Ahmed Traders"), qPrintable(t));
        // Subtotal, discount, tax, net, paid and change, in that order. They must appear on all
        // papers and in both languages.
        for (const char* amount : {"190.00", "10.00", "27.00", "207.00", "250.00", "43.00"}) {
            QVERIFY2(has(amount), qPrintable(QStringLiteral("%1 missing in %2").arg(amount, t)));
        }
        QVERIFY2(has(arabic ? "الصافي" : "Net"), qPrintable(t));
        // (A long label wraps on the narrow roll; its first words suffice.)
        QVERIFY2(has(arabic ? "باقي للعميل" : "Change to"), qPrintable(t));
        const QString words = arabic ? QStringLiteral("مائتان وسبعة USD فقط") : QStringLiteral("two hundred seven USD only");
        const QString wordsLabel = arabic ? QStringLiteral("المبلغ كتابة") : QStringLiteral("Amount in words");
        const QString stampCaption = arabic ? QStringLiteral("التوقيع - الختم") : QStringLiteral("Signature - stamp");
        // The amount in words and the signature caption belong to the A4 page; the rolls leave
        // both out.
        if (roll) {
            QVERIFY(!has(wordsLabel) && !has(stampCaption));
        } else {
            QVERIFY2(has(wordsLabel), qPrintable(t));
            // Word order of mixed runs may move in extraction: every word.
            for (const QString& w : words.split(' ')) {
                QVERIFY2(has(w), qPrintable(w + " / " + t));
            }
            for (const QString& w : stampCaption.split(' ')) {
                QVERIFY2(has(w), qPrintable(w + " / " + t));
            }
        }
        // Western digits only.
        QVERIFY(!t.contains(QRegularExpression(QStringLiteral("[\\x{0660}-\\x{0669}]"))));
    }

    // A long invoice is split into several tables. One table still holds 22 lines while 45 need
    // three, which fits steps of 22: 22 + 22 + 1. An invoice without lines still prints one table
    // with its headings.
    void chunkedTables_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("tables");
        QTest::newRow("45 lines") << 45 << 3;
        QTest::newRow("22 lines") << 22 << 1;
        QTest::newRow("no lines") << 0 << 1;
    }
    void chunkedTables() {
        QFETCH(int, lines);
        QFETCH(int, tables);
        setLanguage(false);
        PdfProbe probe(InvoicePdfBuilder::build(sampleSale(lines, InvoicePaperFormat::a4)));
        // Each table prints its column headings once, so counting one heading counts the tables.
        QCOMPARE(probe.countOf(QStringLiteral("Unit price")), tables);
        // Coffee is on every second line, so 45 lines hold 22 of them. The count shows that no
        // line is lost or printed twice where one table ends and the next begins.
        QCOMPARE(probe.countOf(QStringLiteral("Coffee beans")), lines / 2);
    }

    void quoteAndSplits() {
        setLanguage(false);
        InvoicePdfBuilder::Request quote = sampleSale(1, InvoicePaperFormat::a4);
        quote.payload.invoice["invoiceStatus"] = QStringLiteral("quote");
        // A balance is set on purpose. Without one, its absence from the quote would prove
        // nothing.
        quote.previousBalance = 50;
        const QString q = PdfProbe(InvoicePdfBuilder::build(quote)).text();
        QVERIFY2(q.contains("Price quote - non-binding, no stock movement"), qPrintable(q));
        // A quote moves neither stock nor money, so the warehouse, the payment method and the
        // balance are all left out.
        QVERIFY(!q.contains("Warehouse:") && !q.contains("Payment method") && !q.contains("Previous balance"));

        InvoicePdfBuilder::Request split = sampleSale(1, InvoicePaperFormat::thermal80);
        split.payload.invoice["paymentType"] = QStringLiteral("split");
        // 100 + 107 add up to the total of 207, so the split leaves no remainder.
        split.payload.paymentSplits = {InvoicePaymentSplitInput(PaymentKind::Cash, 100),
                                       InvoicePaymentSplitInput(PaymentKind::Wallet, 107)};
        const QString s = PdfProbe(InvoicePdfBuilder::build(split)).text();
        // The heading is expected twice on a split invoice; the totals rows account for one of the
        // two.
        QCOMPARE(s.count("Payment breakdown"), 2);
        QVERIFY(s.contains("Wallet"));

        InvoicePdfBuilder::Request purchase = sampleSale(1, InvoicePaperFormat::a4);
        purchase.payload.type = QStringLiteral("purchase");
        // With no partner name the document has to fill in the walk-in name for its own side: a
        // supplier here, a customer on a sale.
        purchase.payload.partnerName.reset();
        const QString p = PdfProbe(InvoicePdfBuilder::build(purchase)).text();
        QVERIFY2(p.contains("Purchase invoice") && p.contains("Supplier: Walk-in supplier"), qPrintable(p));
    }

    // The walk-in customer and the main warehouse are stored under their
    // built-in Arabic names; the English invoice prints their English names,
    // the Arabic one the stored names, and a name the user gave stays.
    void builtInNamesByLanguage_data() {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QString walkIn = QStringLiteral("عميل نقدي");
        const QString walkInSupplier = QStringLiteral("مورد نقدي");
        const QString main = QStringLiteral("المستودع الرئيسي");
        // The absent list also holds the first word of the warehouse name alone, so a name that
        // was only partly replaced fails too.
        QTest::newRow("en walk-in sale") << false << "sale" << walkIn << main
                                         << QStringList{"Customer: Walk-in customer", "Warehouse: Main warehouse"}
                                         << QStringList{walkIn, main, "المستودع"};
        QTest::newRow("en walk-in purchase") << false << "purchase" << walkInSupplier << main
                                             << QStringList{"Supplier: Walk-in supplier", "Main warehouse"}
                                             << QStringList{walkInSupplier, "المستودع"};
        // In Arabic the stored names are printed as they are, and the English ones must not show
        // up.
        QTest::newRow("ar walk-in sale") << true << "sale" << walkIn << main << QStringList{walkIn, main}
                                         << QStringList{"Walk-in", "Main warehouse"};
        // Names given by the user are in Arabic as well, but they are not the built-in ones, so
        // the English invoice has to leave them alone.
        QTest::newRow("en own names") << false << "sale" << "مؤسسة الأمل" << "مخزن الفرع"
                                      << QStringList{"مؤسسة الأمل", "مخزن الفرع"} << QStringList{"Walk-in", "Main warehouse"};
    }
    void builtInNamesByLanguage() {
        QFETCH(bool, arabic);
        QFETCH(QString, type);
        QFETCH(QString, partner);
        QFETCH(QString, warehouse);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // Set before the build, because the language in force while the document is made decides
        // which names are printed.
        setLanguage(arabic);
        InvoicePdfBuilder::Request request = sampleSale(1, InvoicePaperFormat::a4);
        request.payload.type = type;
        request.payload.partnerName = partner;
        request.payload.warehouseName = warehouse;
        const QString t = PdfProbe(InvoicePdfBuilder::build(request)).text();
        for (const QString& s : present) {
            // Both lists are searched in normalised form. For the absent names this matters most:
            // a mere difference in form would make the check pass without proving anything.
            QVERIFY2(t.contains(PdfProbe::normalize(s)), qPrintable(s + " missing in " + t));
        }
        for (const QString& s : absent) {
            QVERIFY2(!t.contains(PdfProbe::normalize(s)), qPrintable(s + " shown in " + t));
        }
    }

    // A roll is one page that grows with its lines.
    void rollGrowsWithContent() {
        setLanguage(true);
        // value(0) gives an invalid size when no page was read, so a failed build shows up in the
        // height check below and does not crash the test.
        const QSizeF few = PdfProbe(InvoicePdfBuilder::build(sampleSale(2, InvoicePaperFormat::thermal58))).pageSizes().value(0);
        const QSizeF many = PdfProbe(InvoicePdfBuilder::build(sampleSale(30, InvoicePaperFormat::thermal58))).pageSizes().value(0);
        QVERIFY(few.height() > 100);
        // 28 more lines have to add over 20 points each, 560 in all. A roll cut at a fixed length
        // would fail here.
        QVERIFY2(many.height() > few.height() + 28 * 20, qPrintable(QString::number(many.height())));
    }
};

// Starts the tests with a GUI application object, which the fonts used for the PDF text depend on.
QTEST_MAIN(TestInvoicePdf)
#include "tst_invoice_pdf.moc"
