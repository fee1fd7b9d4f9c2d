// A return against one saved invoice from its sheet, on a real database,
// offscreen: the refusals before the dialog opens, the quantities chosen
// and the return it writes, and what is left to return afterwards.
#include "catalog/catalog_service.h"
#include "core/core_messages.h"
#include "domain/accounting_service.h"
#include "invoicing/invoice_create_input.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "returns/returns_service.h"
#include "returns/ui/return_from_invoice_dialog.h"
#include "support/catalog_test_scope.h"
#include "support/test_rows.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/snack_bar.h"
#include "foundation/bundled_fonts.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

using L = AppLocalizations;

class TestReturnFromInvoice : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogTestScope> _scope;
    QString _tea, _sugar, _customer;

    AccountingService& service() { return _scope->service(); }

    QString invoice(bool sale, std::optional<QString> partner) {
        InvoiceCreateInput in;
        in.partnerId = std::move(partner);
        in.invoiceDate = QDateTime::currentDateTime();
        InvoiceLineInput tea;
        tea.productId = _tea;
        tea.quantity = 3;
        tea.unitPrice = 10;
        InvoiceLineInput sugar;
        sugar.productId = _sugar;
        sugar.quantity = 2;
        sugar.unitPrice = 4;
        in.lines = {tea, sugar};
        in.paymentType = QStringLiteral("cash");
        return sale ? service().invoicing().createSale(in) : service().invoicing().createPurchase(in);
    }

    std::unique_ptr<ReturnFromInvoiceDialog> dialogFor(const QString& id, bool sale, std::optional<QString> partner) {
        return std::make_unique<ReturnFromInvoiceDialog>(service(), nullptr, id, sale,
                                                         service().returns().returnableItemsForInvoice(id, sale),
                                                         QStringLiteral("0001"), partner,
                                                         EditorMoneyFormat(QStringLiteral("USD"), 2));
    }

    int lineOf(const ReturnFromInvoiceDialog& d, const QString& product) {
        for (size_t i = 0; i < d.lines().size(); ++i) {
            if (d.lines()[i].productId == product) {
                return int(i);
            }
        }
        return -1;
    }

private Q_SLOTS:
    void init() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        _scope = std::make_unique<CatalogTestScope>();
        _tea = _scope->addProduct(QStringLiteral("Tea"), QStringLiteral("1111"), 20);
        _sugar = _scope->addProduct(QStringLiteral("Sugar"), {}, 20);
        _customer = QStringLiteral("cust-1");
        QSqlDatabase db = _scope->db();
        TestRows::insert(db, QStringLiteral("customers"),
                         {{"id", _customer}, {"organizationId", CatalogTestScope::kOrg},
                          {"branchId", CatalogTestScope::kBranch}, {"name", "Huda"},
                          {"createdAt", "2026-01-01T00:00:00.000"}});
    }
    void cleanup() { _scope.reset(); }

    // Nothing opens for a user without the right, nor for an invoice with
    // nothing left to return; each says so.
    void refusalsBeforeTheDialog() {
        const QString id = invoice(true, std::nullopt);
        QWidget host;
        _scope->signInAs(QStringLiteral("viewer"));
        QVERIFY(!ReturnFromInvoiceDialog::openForInvoice(service(), &host, id, true));
        QCOMPARE(SnackBar::lastMessage(), CoreMessages::noRightCreateReturns());
        _scope->signInAs(QStringLiteral("owner"));
        auto all = dialogFor(id, true, std::nullopt);
        all->returnAll();
        QVERIFY(all->saveReturn());
        QVERIFY(!ReturnFromInvoiceDialog::openForInvoice(service(), &host, id, true));
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("لا توجد كميات قابلة للإرجاع على هذه الفاتورة."));
        QVERIFY(!ReturnFromInvoiceDialog::openForInvoice(service(), &host, QStringLiteral("no-such"), true));
    }

    // The chosen quantities become one return of the invoice; the stock
    // comes back and what is left to return shrinks by them.
    void aPartialReturnOfEachKind_data() {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<bool>("withPartner");
        QTest::newRow("walk-in sale") << true << false;
        QTest::newRow("customer sale on account") << true << true;
        QTest::newRow("purchase") << false << false;
    }
    void aPartialReturnOfEachKind() {
        QFETCH(bool, sale);
        QFETCH(bool, withPartner);
        const std::optional<QString> partner = withPartner ? std::optional<QString>(_customer) : std::nullopt;
        const QString id = invoice(sale, partner);
        const double teaBefore = _scope->stockQty(_tea);
        auto dialog = dialogFor(id, sale, partner);
        QCOMPARE(int(dialog->lines().size()), 2);
        // Credit is offered only with a partner to credit.
        QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("returnRefund"))->count(), withPartner ? 2 : 1);
        QVERIFY(!dialog->saveReturn());
        QCOMPARE(dialog->lastMessage(), L::rtnNothingChosen());
        const int tea = lineOf(*dialog, _tea);
        dialog->setReturnQuantity(tea, 5); // kept within what is left
        QCOMPARE(dialog->returnQuantity(tea), 3.0);
        dialog->setReturnQuantity(tea, 1);
        QCOMPARE(dialog->linesValue(), 10.0);
        if (withPartner) {
            dialog->setRefundKind(QStringLiteral("credit"));
        }
        dialog->setReason(QStringLiteral("damaged box"));
        QVERIFY2(dialog->saveReturn(), qPrintable(dialog->lastMessage()));
        const QString table = sale ? QStringLiteral("salesReturns") : QStringLiteral("purchaseReturns");
        QCOMPARE(_scope->count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE originalInvoiceId = ?").arg(table), {id}),
                 qint64(1));
        QCOMPARE(_scope->stockQty(_tea), teaBefore + (sale ? 1.0 : -1.0));
        const auto left = service().returns().returnableItemsForInvoice(id, sale);
        for (const ReturnableLine& line : left) {
            QCOMPARE(line.remainingQty, line.productId == _tea ? 2.0 : 2.0);
        }
    }

    // Over a 1024×700 window and a 1600×1000 one, in both languages, every
    // quantity field has the room it asks for and lies whole in the table.
    void quantityFieldsShowWhole_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("english");
        for (const QSize size : {QSize(1024, 700), QSize(1600, 1000)}) {
            for (const bool english : {false, true}) {
                QTest::addRow("%dx%d %s", size.width(), size.height(), english ? "en" : "ar") << size << english;
            }
        }
    }
    void quantityFieldsShowWhole() {
        QFETCH(QSize, window);
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        // The program's fonts and theme, whose fields are taller than the
        // plain style's.
        QVERIFY(BundledFonts::ensureLoaded());
        QFont font(BundledFonts::arabicFamily());
        font.setFamilies({BundledFonts::arabicFamily(), BundledFonts::latinFamily()});
        QApplication::setFont(font);
        AppTheme::applyAndFollow(*qApp);
        QWidget host;
        host.resize(window);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QString id = invoice(true, _customer);
        ReturnFromInvoiceDialog dialog(service(), &host, id, true, service().returns().returnableItemsForInvoice(id, true),
                                       QStringLiteral("0001"), _customer, EditorMoneyFormat(QStringLiteral("USD"), 2));
        dialog.setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCoreApplication::processEvents();
        QVERIFY(dialog.width() <= window.width() && dialog.height() <= window.height());
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("returnLines"));
        QVERIFY(table);
        const QList<QDoubleSpinBox*> fields = table->findChildren<QDoubleSpinBox*>(QStringLiteral("returnQty"));
        QCOMPARE(fields.size(), 2);
        for (QDoubleSpinBox* field : fields) {
            QVERIFY2(field->width() >= field->sizeHint().width(),
                     qPrintable(QStringLiteral("%1 < %2").arg(field->width()).arg(field->sizeHint().width())));
            QVERIFY2(field->height() >= field->minimumSizeHint().height(),
                     qPrintable(QStringLiteral("%1 < %2").arg(field->height()).arg(field->minimumSizeHint().height())));
            const QRect inView(field->mapTo(table->viewport(), QPoint(0, 0)), field->size());
            QVERIFY(table->viewport()->rect().contains(inView));
        }
        const QString out = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        if (!out.isEmpty()) {
            dialog.grab().save(out + QStringLiteral("/return_dialog_%1_%2x%3.png")
                                         .arg(english ? QStringLiteral("en") : QStringLiteral("ar"))
                                         .arg(window.width())
                                         .arg(window.height()));
        }
    }
};

QTEST_MAIN(TestReturnFromInvoice)
#include "tst_return_from_invoice.moc"
