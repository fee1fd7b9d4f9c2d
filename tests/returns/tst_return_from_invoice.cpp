// A return against one saved invoice, on a real database, offscreen: the
// refusals before the returns desk opens, the desk opened on the invoice
// with its refund preset from the invoice's payment, the quantities capped
// at what is left and the one return it writes; and the invoice sheet's
// return action, which takes the same road.
#include "core/core_messages.h"
#include "domain/accounting_service.h"
#include "foundation/bundled_fonts.h"
#include "foundation/local_timestamp.h"
#include "invoicing/invoice_create_input.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/ui/invoice_editor_screen.h"
#include "invoicing/ui/invoice_sheet_dialog.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "returns/returns_service.h"
#include "returns/ui/returns_desk_dialog.h"
#include "returns/ui/returns_desk_opener.h"
#include "support/catalog_test_scope.h"
#include "support/invoice_editor_test_window.h"
#include "support/screen_test_setup.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/snack_bar.h"

#include "support/side_of.h"
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <QtTest>
#include <functional>
#include <memory>

using L = AppLocalizations;

class TestReturnFromInvoice : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogTestScope> _scope;
    std::unique_ptr<QWidget> _host;
    QString _tea, _sugar, _customer;

    AccountingService& service() { return _scope->service(); }

    QString invoice(bool sale, std::optional<QString> partner, const QString& payment = QStringLiteral("cash")) {
        InvoiceCreateInput in;
        in.partnerId = std::move(partner);
        in.invoiceDate = LocalTimestamp::currentDateTime().addDays(-1);
        InvoiceLineInput tea;
        tea.productId = _tea;
        tea.quantity = 3;
        tea.unitPrice = 10;
        InvoiceLineInput sugar;
        sugar.productId = _sugar;
        sugar.quantity = 2;
        sugar.unitPrice = 4;
        in.lines = {tea, sugar};
        in.paymentKind = PaymentKinds::fromStored(payment);
        if (payment == QLatin1String("deferred")) {
            in.paidAmount = 0.0;
        }
        return sale ? service().invoicing().createSale(in).invoiceId
                    : service().invoicing().createPurchase(in).invoiceId;
    }

    InvoiceListRow rowOf(const QString& id, bool sale) {
        const std::optional<InvoiceListRow> row = service().invoicing().invoiceListRowById(id, sideOf(sale));
        [&] { QVERIFY(row.has_value()); }();
        return row.value_or(InvoiceListRow{});
    }

    const ReturnableLine* lineOf(const ReturnsDeskDialog& d, const QString& product) {
        for (const ReturnableLine& line : d.model().returnableLines()) {
            if (line.productId == product) {
                return &line;
            }
        }
        return nullptr;
    }

    // Opens the desk on the invoice through the one-invoice road and runs
    // `script` on it once it is up; whether it opened. The desk runs in the
    // program's own loop: this returns once it has gone.
    bool throughTheDesk(const InvoiceListRow& row, bool sale, std::function<void(ReturnsDeskDialog&)> script) {
        bool opened = false;
        auto desk = std::make_shared<QPointer<ReturnsDeskDialog>>();
        ReturnsDeskOpener::Options options;
        options.prepare = [&opened, desk, script](ReturnsDeskDialog& d) {
            opened = true;
            *desk = &d;
            // Once the invoice's lines are in.
            auto* poll = new QTimer(&d);
            QObject::connect(poll, &QTimer::timeout, &d, [&d, poll, script] {
                if (d.model().hasContext() && !d.model().isLoading()) {
                    poll->stop();
                    script(d);
                    d.reject();
                }
            });
            poll->start(20);
        };
        ReturnsDeskOpener::openForInvoice(service(), _host.get(), row, sideOf(sale), options);
        if (opened && !QTest::qWaitFor([&desk] { return desk->isNull(); }, 20000)) {
            qWarning("the returns desk did not close");
            return false;
        }
        return opened;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(ScreenTestSetup::applyProgramLook());
    }
    void init() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        _scope = std::make_unique<CatalogTestScope>();
        _tea = _scope->addProduct(QStringLiteral("Tea"), QStringLiteral("1111"), 20);
        _sugar = _scope->addProduct(QStringLiteral("Sugar"), {}, 20);
        _customer = _scope->addPartner("customers", QStringLiteral("Huda"));
        _host = ScreenTestSetup::shownHost();
        QVERIFY(_host);
    }
    void cleanup() {
        _host.reset();
        _scope.reset();
    }

    // Nothing opens for a user without the right, for an invoice with
    // nothing left to return or for an unknown invoice; each says so.
    void refusalsBeforeTheDesk() {
        const QString id = invoice(true, std::nullopt);
        const InvoiceListRow row = rowOf(id, true);
        const auto nothing = [](ReturnsDeskDialog&) {};
        _scope->signInAs(QStringLiteral("viewer"));
        QVERIFY(!throughTheDesk(row, true, nothing));
        QCOMPARE(SnackBar::lastMessage(), CoreMessages::noRightCreateReturns());
        _scope->signInAs(QStringLiteral("owner"));
        QVERIFY(throughTheDesk(row, true, [](ReturnsDeskDialog& d) {
            d.fillAllRemaining();
            d.submit();
        }));
        QCOMPARE(_scope->count(QStringLiteral("SELECT COUNT(*) FROM salesReturns WHERE originalInvoiceId = ?"), {id}),
                 qint64(1));
        QVERIFY(!throughTheDesk(row, true, nothing));
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("لا توجد كميات قابلة للإرجاع على هذه الفاتورة."));
        InvoiceListRow unknown = row;
        unknown.id = QStringLiteral("no-such");
        SnackBar::show(_host.get(), QStringLiteral("-"));
        QVERIFY(!throughTheDesk(unknown, true, nothing));
        QCOMPARE(SnackBar::lastMessage(), L::rtnNothingReturnable());
    }

    // The desk opens on the invoice alone, its refund preset from the
    // invoice's payment (on account for a deferred one); the chosen
    // quantity, kept within what is left, becomes one return of that
    // invoice: the stock moves back and what is left shrinks by it.
    void aPartialReturnOfEachKind_data() {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<bool>("withPartner");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("refund");
        QTest::newRow("walk-in sale") << true << false << "cash" << "cash";
        QTest::newRow("customer sale on account") << true << true << "deferred" << "credit";
        QTest::newRow("purchase") << false << false << "cash" << "cash";
    }
    void aPartialReturnOfEachKind() {
        QFETCH(bool, sale);
        QFETCH(bool, withPartner);
        QFETCH(QString, payment);
        QFETCH(QString, refund);
        const std::optional<QString> partner = withPartner ? std::optional<QString>(_customer) : std::nullopt;
        const QString id = invoice(sale, partner, payment);
        const double teaBefore = _scope->stockQty(_tea);
        QString openedOn;
        RefundKind refundKind = RefundKind::Cash;
        int lines = 0;
        double capped = 0;
        const bool opened = throughTheDesk(rowOf(id, sale), sale, [&](ReturnsDeskDialog& d) {
            openedOn = d.model().invoiceId();
            refundKind = d.model().refundKind();
            lines = int(d.model().returnableLines().size());
            const ReturnableLine* tea = lineOf(d, _tea);
            if (!tea) {
                return;
            }
            d.model().setQuantity(*tea, 5);
            capped = d.model().cart().lines().front().quantity;
            d.model().setQuantity(*tea, 1);
            d.setReason(QStringLiteral("منتج تالف / عيب"));
            d.submit();
        });
        QVERIFY(opened);
        QCOMPARE(openedOn, id);
        QCOMPARE(RefundKinds::toStored(refundKind), refund);
        QCOMPARE(lines, 2);
        QCOMPARE(capped, 3.0);
        const QString table = sale ? QStringLiteral("salesReturns") : QStringLiteral("purchaseReturns");
        QCOMPARE(_scope->count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE originalInvoiceId = ?").arg(table), {id}),
                 qint64(1));
        QCOMPARE(_scope->text(QStringLiteral("SELECT refundPaymentType FROM %1").arg(table)), refund);
        QCOMPARE(_scope->stockQty(_tea), teaBefore + (sale ? 1.0 : -1.0));
        const auto left = service().returns().returnableItemsForInvoice(id, sideOf(sale));
        QCOMPARE(int(left.size()), 2);
        for (const ReturnableLine& line : left) {
            QCOMPARE(line.remainingQty, 2.0);
        }
    }

    // The invoice sheet's return hides the sheet, opens the desk on that
    // invoice and tells whether a return was saved.
    // With RUZIDOV_SCREENSHOT_DIR set the desk is also saved as a picture.
    void theSheetsReturnOpensTheDesk_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QSize>("window");
        QTest::newRow("saved, ar 1600x1000") << true << false << QSize(1600, 1000);
        QTest::newRow("closed unsaved, en 1600x1000") << false << true << QSize(1600, 1000);
        QTest::newRow("closed unsaved, ar 1024x700") << false << false << QSize(1024, 700);
        QTest::newRow("saved, en 1024x700") << true << true << QSize(1024, 700);
    }
    void theSheetsReturnOpensTheDesk() {
        QFETCH(bool, save);
        QFETCH(bool, english);
        QFETCH(QSize, window);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        _host->resize(window);
        const QString id = invoice(true, _customer);
        InvoiceSheetDialog::Options options;
        options.noDocument = true;
        QPointer<InvoiceSheetDialog> sheet =
            InvoiceSheetDialog::open(service(), _host.get(), id, DocumentSide::Sale, options);
        QVERIFY(sheet);
        QVERIFY(sheet->returnActionShown());
        QSignalSpy finished(sheet.data(), &InvoiceSheetDialog::returnFinished);
        QString openedOn;
        bool sheetHidden = false;
        int settled = 0;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* desk = qobject_cast<ReturnsDeskDialog*>(QApplication::activeModalWidget());
            if (!desk || !openedOn.isEmpty() || !desk->model().hasContext() || desk->model().isLoading()) {
                return;
            }
            // A few ticks more, so the header has laid out what the load set.
            if (++settled < 5) {
                return;
            }
            openedOn = desk->model().invoiceId();
            sheetHidden = !sheet || !sheet->isVisible();
            const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
            if (!dir.isEmpty()) {
                desk->grab().save(QStringLiteral("%1/return_from_sheet_%2_%3x%4.png")
                                      .arg(dir, english ? QStringLiteral("en") : QStringLiteral("ar"))
                                      .arg(window.width())
                                      .arg(window.height()));
            }
            if (save) {
                desk->fillAllRemaining();
                desk->submit();
            }
            desk->reject();
        });
        poll.start(20);
        sheet->startReturn();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(openedOn, id);
        QVERIFY(sheetHidden);
        QCOMPARE(finished.first().first().toBool(), save);
        QCOMPARE(_scope->count(QStringLiteral("SELECT COUNT(*) FROM salesReturns WHERE originalInvoiceId = ?"), {id}),
                 qint64(save ? 1 : 0));
    }

    // From the editor's strip of recent invoices: the sheet's return saved
    // through the desk tells the editor's owner that the books changed
    // (the home then reloads its figures); a desk closed unsaved does not.
    void theStripsReturnTellsTheHome_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved") << true;
        QTest::newRow("closed unsaved") << false;
    }
    void theStripsReturnTellsTheHome() {
        QFETCH(bool, save);
        const QString id = invoice(true, _customer);
        int changes = 0;
        InvoiceEditorConfig config = editorTestConfig(InvoiceEditorMode::sale);
        config.onAfterMutation = [&changes] { ++changes; };
        auto editor = openEditorForTest(service(), config);
        QVERIFY(editor);
        bool deskSeen = false;
        bool returnPressed = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* sheet = editor->findChild<InvoiceSheetDialog*>();
            if (sheet && sheet->isVisible() && !returnPressed) {
                returnPressed = true;
                // Pressed once this tick is over: the desk it opens is
                // scripted by the next ones.
                QTimer::singleShot(0, sheet, [sheet] { sheet->startReturn(); });
                return;
            }
            auto* desk = qobject_cast<ReturnsDeskDialog*>(modal);
            if (!desk || deskSeen || !desk->model().hasContext() || desk->model().isLoading()) {
                return;
            }
            deskSeen = true;
            if (save) {
                desk->fillAllRemaining();
                desk->submit();
            }
            desk->reject();
        });
        poll.start(20);
        editor->showRibbonInvoiceSheet(rowOf(id, true), DocumentSide::Sale);
        QTRY_VERIFY(deskSeen);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(changes, save ? 1 : 0);
    }
};

QTEST_MAIN(TestReturnFromInvoice)
#include "tst_return_from_invoice.moc"
