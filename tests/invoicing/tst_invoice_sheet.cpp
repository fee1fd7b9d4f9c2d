// The sheet of one saved invoice on a real database, offscreen: its A4
// document read back with pdftotext, printing and sharing that document,
// the summary and the notice when the document cannot be built (whether the
// build failed or gave nothing), the return action by permission, and
// opening by id.
#include "catalog/catalog_service.h"
#include "ui_kit/bidi_text.h"
#include "domain/accounting_service.h"
#include "invoicing/invoice_create_input.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/ui/invoice_sheet_dialog.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "printing/pdf_print_service.h"
#include "printing/pdf_share_service.h"
#include "settings/store_settings_store.h"
#include "support/catalog_test_scope.h"
#include "support/pdf_probe.h"
#include "ui_kit/snack_bar.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <stdexcept>

using L = AppLocalizations;
using State = InvoiceSheetDialog::DocumentState;

namespace {
class RecordingPrint : public PdfPrintService {
public:
    int jobs = 0;
    QByteArray bytes;
    bool canListPrinters() override { return false; }
    QList<Printer> listPrinters() override { return {}; }
    bool directPrint(const Printer&, const QString&, const PdfPageSpec&, bool, const BytesForFormat&) override {
        return false;
    }
    void printWithDialogThen(const QString&, const PdfPageSpec& format, bool, const BytesForFormat& make,
                             std::function<void(bool)> done) override {
        ++jobs;
        bytes = make(format);
        if (done) {
            done(true);
        }
    }
};

class RecordingShare : public PdfShareService {
public:
    int calls = 0;
    QByteArray bytes;
    QString mediaType, fileName, message;
    bool fail = false;
    QString savedPath; // a share that wrote a file but could not open its folder
    Result share(const QByteArray& b, const QString& type, const QString& name, const QString& text) override {
        if (fail) {
            throw std::runtime_error("the share sheet is gone");
        }
        ++calls;
        bytes = b;
        mediaType = type;
        fileName = name;
        message = text;
        Result r;
        r.savedPath = savedPath;
        return r;
    }
};
} // namespace

class TestInvoiceSheet : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogTestScope> _scope;
    std::shared_ptr<RecordingPrint> _print;
    std::shared_ptr<RecordingShare> _share;
    QString _milk;

    AccountingService& service() { return _scope->service(); }

    QString sale(std::optional<QString> customer, double qty) {
        InvoiceCreateInput in;
        in.partnerId = std::move(customer);
        in.invoiceDate = QDateTime(QDate(2026, 3, 5), QTime(14, 7));
        InvoiceLineInput line;
        line.productId = _milk;
        line.quantity = qty;
        line.unitPrice = 12.5;
        in.lines = {line};
        in.paymentKind = PaymentKind::Cash;
        return service().invoicing().createSale(in).invoiceId;
    }

    InvoiceSheetDialog::Options options() {
        InvoiceSheetDialog::Options o;
        o.money = EditorMoneyFormat(QStringLiteral("USD"), 2);
        o.printer = _print;
        o.share = _share;
        return o;
    }

    QWidget _host;

private Q_SLOTS:
    void initTestCase() {
        _host.resize(1400, 900);
        _host.show();
    }
    void init() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        _scope = std::make_unique<CatalogTestScope>();
        _milk = _scope->addProduct(QStringLiteral("Fresh Milk"), QStringLiteral("MILK-1"), 100);
        _print = std::make_shared<RecordingPrint>();
        _share = std::make_shared<RecordingShare>();
    }
    void cleanup() {
        while (QWidget* w = QApplication::activeModalWidget()) {
            w->close();
            QApplication::processEvents();
        }
        _scope.reset();
    }

    // The document is the saved invoice on A4; printing and sharing hand
    // over exactly those bytes, with the file name and message of the
    // invoice.
    void theDocumentPrintedAndShared() {
        const QString id = sale(std::nullopt, 2);
        QPointer<InvoiceSheetDialog> sheet =
            InvoiceSheetDialog::open(service(), &_host, id, DocumentSide::Sale, options());
        QVERIFY(sheet);
        QTRY_COMPARE(sheet->documentState(), State::ready);
        QVERIFY(sheet->previewPageCount() >= 1);
        PdfProbe probe(sheet->document());
        QVERIFY(probe.isValid());
        const QSizeF page = probe.pageSizes().value(0);
        QVERIFY2(qAbs(page.width() - 595.28) < 2 && qAbs(page.height() - 841.89) < 2, qPrintable(probe.info()));
        const QString text = probe.text();
        QVERIFY2(text.contains(QStringLiteral("0001")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Fresh Milk")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("25.00")), qPrintable(text));

        sheet->printButton()->click();
        QCOMPARE(_print->jobs, 1);
        QCOMPARE(_print->bytes, sheet->document());

        sheet->shareButton()->click();
        QCOMPARE(_share->calls, 1);
        QCOMPARE(_share->bytes, sheet->document());
        QCOMPARE(_share->mediaType, QStringLiteral("application/pdf"));
        QCOMPARE(_share->fileName, QStringLiteral("invoice_0001.pdf"));
        QCOMPARE(_share->message, QStringLiteral("Invoice 0001 — total: 25.00 USD"));

        // A share that fails says why and keeps the sheet.
        _share->fail = true;
        sheet->shareButton()->click();
        QVERIFY(!sheet->lastNotice().isEmpty());
        QVERIFY(sheet->isVisible());
    }

    // A recent invoice prints on the store's chosen paper, not on the A4 the
    // sheet shows; a share whose folder cannot be opened says where the file is.
    void printsOnTheStoresPaperAndSaysWhereTheSharedFileIs() {
        StoreSettingsStore().patchStoreUiPreferences(
            [](const StoreUiPreferences& p) { return p.copyWith({.invoicePaperFormat = InvoicePaperFormat::thermal80}); });
        const QString id = sale(std::nullopt, 2);
        QPointer<InvoiceSheetDialog> sheet =
            InvoiceSheetDialog::open(service(), &_host, id, DocumentSide::Sale, options());
        QVERIFY(sheet);
        QTRY_COMPARE(sheet->documentState(), State::ready);
        sheet->printButton()->click();
        QCOMPARE(_print->jobs, 1);
        PdfProbe probe(_print->bytes);
        QVERIFY(probe.isValid());
        const double width = probe.pageSizes().value(0).width();
        QVERIFY2(qAbs(width - 80 / 25.4 * 72) < 3, qPrintable(probe.info()));

        _share->savedPath = QStringLiteral("/exports/invoice_0001.pdf");
        sheet->shareButton()->click();
        QCOMPARE(sheet->lastNotice(), AppLocalizationsHome::reportPreviewSavedFolderNotOpened(BidiText::unbrokenPath(_share->savedPath)));
    }

    // However the document fails, the sheet shows the summary without its
    // kind title with the same sentence under it, and both share and print
    // say that sentence instead of sending nothing.
    void aDocumentThatCannotBeBuilt_data() {
        QTest::addColumn<bool>("throws");
        QTest::newRow("the build throws") << true;
        QTest::newRow("the build gives no bytes") << false;
    }
    void aDocumentThatCannotBeBuilt() {
        QFETCH(bool, throws);
        const QString id = sale(std::nullopt, 1);
        InvoiceSheetDialog::Options o = options();
        o.buildPdf = [throws](const QString&, DocumentSide, InvoicePaperFormat) -> QByteArray {
            if (throws) {
                throw std::runtime_error("font missing");
            }
            return {};
        };
        QPointer<InvoiceSheetDialog> sheet =
            InvoiceSheetDialog::open(service(), &_host, id, DocumentSide::Sale, o);
        QVERIFY(sheet);
        QTRY_COMPARE(sheet->documentState(), State::failed);
        QVERIFY(sheet->summaryCard()->isVisible());
        QVERIFY(!sheet->summaryCard()->findChild<QLabel*>(QStringLiteral("sheetKindTitle")));
        QVERIFY(sheet->failureLabel()->isVisible());
        QCOMPARE(sheet->failureLabel()->text(), QStringLiteral("Could not load invoice preview."));
        sheet->shareButton()->click();
        QCOMPARE(sheet->lastNotice(), QStringLiteral("Could not load invoice preview."));
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("Could not load invoice preview."));
        QCOMPARE(_share->calls, 0);
        sheet->printDocument();
        QCOMPARE(_print->jobs, 0);
    }

    // Without a document at all the summary stands alone with its title:
    // the number, total, walk-in caption and payment of the row.
    void theSummaryWithoutADocument() {
        const QString id = sale(std::nullopt, 4);
        InvoiceSheetDialog::Options o = options();
        o.noDocument = true;
        QPointer<InvoiceSheetDialog> sheet =
            InvoiceSheetDialog::open(service(), &_host, id, DocumentSide::Sale, o);
        QVERIFY(sheet);
        QCOMPARE(sheet->documentState(), State::none);
        QWidget* card = sheet->summaryCard();
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("sheetKindTitle"))->text(), QStringLiteral("Saved invoice"));
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("sheetNumber"))->text(), QStringLiteral("#0001"));
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("sheetTotal"))->text(), QStringLiteral("50.00 USD"));
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("sheetPartner"))->text().remove(QChar(0x200E)),
                 QStringLiteral("Walk-in customer"));
        QVERIFY(!sheet->failureLabel()->isVisible());
        sheet->shareDocument();
        QCOMPARE(sheet->lastNotice(), QStringLiteral("Could not load invoice preview."));
    }

    // The return action follows the create-returns right; using it hands
    // the row to the return flow, reports whether a return was saved and
    // closes the sheet.
    void theReturnAction_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("shown");
        QTest::newRow("owner") << "owner" << true;
        QTest::newRow("cashier") << "cashier" << true;
        QTest::newRow("viewer") << "viewer" << false;
    }
    void theReturnAction() {
        QFETCH(QString, role);
        QFETCH(bool, shown);
        const QString id = sale(std::nullopt, 1);
        _scope->signInAs(role);
        InvoiceSheetDialog::Options o = options();
        QString asked;
        std::function<void(bool)> over;
        o.startReturn = [&asked, &over](QWidget*, const InvoiceListRow& row, DocumentSide side,
                                        std::function<void(bool)> done) {
            asked =
                row.id + (side == DocumentSide::Sale ? QStringLiteral("/sale") : QStringLiteral("/purchase"));
            over = std::move(done);
        };
        QPointer<InvoiceSheetDialog> sheet =
            InvoiceSheetDialog::open(service(), &_host, id, DocumentSide::Sale, o);
        QVERIFY(sheet);
        QTRY_COMPARE(sheet->documentState(), State::ready);
        QCOMPARE(sheet->returnActionShown(), shown);
        QCOMPARE(sheet->returnButton()->isVisible(), shown);
        QSignalSpy finished(sheet.data(), &InvoiceSheetDialog::returnFinished);
        sheet->startReturn();
        if (!shown) {
            QVERIFY(asked.isEmpty());
            QCOMPARE(finished.count(), 0);
            return;
        }
        QCOMPARE(asked, id + QStringLiteral("/sale"));
        // The sheet steps aside while the return runs and tells nothing
        // before it is over.
        QVERIFY(sheet && !sheet->isVisible());
        QCOMPARE(finished.count(), 0);
        QVERIFY(over);
        over(true);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        QTRY_VERIFY(sheet.isNull());
    }

    void openingById() {
        const QString id = sale(std::nullopt, 1);
        QVERIFY(!InvoiceSheetDialog::open(service(), &_host, QStringLiteral("no-such-invoice"),
                                          DocumentSide::Sale, options()));
        QVERIFY(
            !InvoiceSheetDialog::open(service(), &_host, QStringLiteral(" "), DocumentSide::Sale, options()));
        // A sale's id is no purchase.
        QVERIFY(!InvoiceSheetDialog::open(service(), &_host, id, DocumentSide::Purchase, options()));
        QPointer<InvoiceSheetDialog> sheet =
            InvoiceSheetDialog::open(service(), &_host, id, DocumentSide::Sale, options());
        QVERIFY(sheet);
        QCOMPARE(sheet->fileName(), QStringLiteral("invoice_0001.pdf"));
        // It sits over the lower part of the window, at most 560 px wide,
        // or fills the window.
        QCOMPARE(InvoiceSheetDialog::sheetSizeFor(QSize(1400, 1000)), QSize(560, 920));
        QCOMPARE(InvoiceSheetDialog::sheetSizeFor(QSize(500, 700)), QSize(500, 644));
        QCOMPARE(sheet->width(), 560);
        sheet->toggleFullscreen();
        QCOMPARE(sheet->size(), _host.size());
        QCOMPARE(sheet->fullscreenButton()->toolTip(), QStringLiteral("Exit fullscreen"));
        sheet->toggleFullscreen();
        QCOMPARE(sheet->width(), 560);
    }
};

QTEST_MAIN(TestInvoiceSheet)
#include "tst_invoice_sheet.moc"
