// The invoice browser's cards on a real database: a page's cards made a
// few each turn after the turn that read it, each painted in its place and
// only in view, the next page asked for once they are all made, and a new
// list (a search, another width) dropping the cards still to come of the
// old one.
#include "l10n/app_locale_state.h"
#include "reports/reports_service.h"
#include "reports/ui/query_invoice_card.h"
#include "reports/ui/query_sales_invoices_screen.h"
#include "support/language_and_size_rows.h"
#include "support/queued_events.h"
#include "support/report_test_shop.h"

#include <QChildEvent>
#include <QImage>
#include <QScopeGuard>
#include <QMap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);

QString day(int d, int minute = 0) {
    return QStringLiteral("2026-03-%1T10:%2:00.000").arg(d, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

QStringList idsOf(const QList<InvoiceListRow>& rows) {
    QStringList out;
    for (const InvoiceListRow& r : rows) {
        out << r.id;
    }
    return out;
}

// Where each card of a page stood when it was first painted, and whether
// it was in the list's view then.
class FirstPaints : public QObject {
public:
    struct Paint {
        QRect geometry;
        bool inView = false;
    };
    QMap<int, Paint> painted;

    // The cards made so far and every card made after (they come a few
    // each turn).
    void watch(const QuerySalesInvoicesScreen& screen) {
        _screen = &screen;
        _host = screen.listArea()->widget();
        _host->installEventFilter(this);
        for (QueryInvoiceCard* card : screen.cards()) {
            card->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _host && event->type() == QEvent::ChildAdded) {
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        } else if (watched != _host && event->type() == QEvent::Paint) {
            auto* card = static_cast<QueryInvoiceCard*>(watched);
            const int index = int(_screen->cards().indexOf(card));
            if (index >= 0 && !painted.contains(index)) {
                const QWidget* host = card->parentWidget();
                const QRect view(-host->pos(), _screen->listArea()->viewport()->size());
                painted.insert(index, {card->geometry(), view.intersects(card->geometry())});
            }
        }
        return false;
    }

private:
    const QuerySalesInvoicesScreen* _screen = nullptr;
    QObject* _host = nullptr;
};

// Once armed, runs its action right after the step that made the next
// card of the list (on the turn's queue, not inside the step).
class AfterFirstCard : public QObject {
public:
    AfterFirstCard(const QuerySalesInvoicesScreen& screen, std::function<void()> action)
        : _action(std::move(action)) {
        screen.listArea()->widget()->installEventFilter(this);
    }
    void arm() { _armed = true; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (_armed && event->type() == QEvent::ChildAdded) {
            _armed = false;
            QMetaObject::invokeMethod(this, _action, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> _action;
    bool _armed = false;
};

} // namespace

class TestInvoiceBrowserCards : public QObject {
    Q_OBJECT
private slots:
    // Each frame that shows cards of a page paints them in their rows and
    // only those in view: a page laid out over later turns of the event
    // loop painted all 80 cards piled up at the top first. A next page
    // keeps the cards already made.
    void firstFramePaintsTheCardsInPlace_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1600x1000") << QSize(1600, 1000);
        QTest::newRow("1024x700") << QSize(1024, 700);
    }
    void firstFramePaintsTheCardsInPlace() {
        QFETCH(QSize, size);
        ReportTestShop shop;
        for (int i = 0; i < 100; ++i) {
            shop.sale(day(1 + i % 28, i % 60), 100 + i, QStringLiteral("cash"));
        }
        QuerySalesInvoicesScreen::Inputs in;
        in.from = kFrom;
        in.to = kTo;
        in.onOpenInvoice = [](const QString&) {};
        QuerySalesInvoicesScreen screen(shop.service(), in);
        screen.resize(size);
        FirstPaints paints;
        paints.watch(screen);
        QSignalSpy loaded(&screen, &QuerySalesInvoicesScreen::pageLoaded);
        screen.show();
        QVERIFY(loaded.wait(5000));
        // The first frames have been painted and the page's cards made.
        QTRY_VERIFY(!paints.painted.isEmpty());
        QTRY_VERIFY(screen.cardsMade());
        QVERIFY(queuedEventsRun());
        const QList<QueryInvoiceCard*> firstPage = screen.cards();
        QCOMPARE(firstPage.size(), 80);
        QVERIFY(!paints.painted.isEmpty());
        QVERIFY2(paints.painted.size() < 40, qPrintable(QString::number(paints.painted.size())));
        for (auto at = paints.painted.cbegin(); at != paints.painted.cend(); ++at) {
            QVERIFY2(at.value().inView, qPrintable(QStringLiteral("card %1 painted out of view").arg(at.key())));
            QCOMPARE(at.value().geometry, firstPage.at(at.key())->geometry());
        }

        QSignalSpy next(&screen, &QuerySalesInvoicesScreen::pageLoaded);
        screen.loadNextPage();
        QVERIFY(next.wait(5000));
        QTRY_VERIFY(screen.cardsMade());
        QCOMPARE(screen.cards().size(), 100);
        QCOMPARE(screen.cards().mid(0, 80), firstPage);
    }

    // A page's cards come a few each turn after the turn that read it. A
    // scroll to the end while they are still being made asks for the next
    // page once they are: page after page follows the period's order, no
    // invoice twice or left out, each card beside its row.
    void cardsComeInStepsAndPagesFollowThem() {
        ReportTestShop shop;
        for (int i = 0; i < 170; ++i) {
            shop.sale(day(1 + i % 28, i % 60), 10 + i);
        }
        QuerySalesInvoicesScreen::Inputs in;
        in.from = kFrom;
        in.to = kTo;
        QuerySalesInvoicesScreen screen(shop.service(), in);
        screen.resize(1024, 700);
        QScrollBar* bar = screen.listArea()->verticalScrollBar();
        QList<qsizetype> cardsAtPageEnd;
        AfterFirstCard scrollToEnd(screen, [&] { bar->setValue(bar->maximum()); });
        connect(&screen, &QuerySalesInvoicesScreen::pageLoaded, this, [&] {
            cardsAtPageEnd << screen.cards().size();
            scrollToEnd.arm();
        });
        screen.show();
        QTRY_COMPARE_WITH_TIMEOUT(screen.nextOffset(), 170, 20000);
        QTRY_VERIFY(!screen.isLoading() && screen.cardsMade());
        QVERIFY(!screen.hasMorePages());
        // Each page asked for once its cards were all made, none made in
        // the turn that read it.
        QCOMPARE(cardsAtPageEnd, (QList<qsizetype>{0, 80, 160}));
        const QStringList ids = idsOf(screen.loadedRows());
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 170);
        QCOMPARE(ids, idsOf(shop.service().reports().salesInvoicesBetween(kFrom, kTo, QString(), 1000, 0)));
        QStringList cardIds;
        for (const QueryInvoiceCard* card : screen.cards()) {
            cardIds << card->invoiceId();
        }
        QCOMPARE(cardIds, ids);
    }

    // Asked for anew while a page's cards are still to come (a search, a
    // cleared search, a width with fewer columns), the list drops the cards
    // of the old one: it ends with one card per kept invoice, in order.
    void aNewListDropsTheCardsStillToCome_data() {
        QTest::addColumn<QStringList>("searches");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("cards");
        QTest::newRow("search") << QStringList{QStringLiteral("Ali")} << 1024 << 27;
        QTest::newRow("search then cleared") << QStringList{QStringLiteral("Ali"), QString()} << 1024 << 80;
        QTest::newRow("one search then another") << QStringList{QString(), QStringLiteral("Ali")} << 1024 << 27;
        QTest::newRow("fewer columns") << QStringList{} << 600 << 80;
    }
    void aNewListDropsTheCardsStillToCome() {
        QFETCH(QStringList, searches);
        QFETCH(int, width);
        QFETCH(int, cards);
        ReportTestShop shop;
        const QString ali = shop.customer(QStringLiteral("Ali"));
        for (int i = 0; i < 80; ++i) {
            shop.sale(day(1 + i % 28, i % 60), 10 + i, QStringLiteral("cash"), {}, i % 3 ? QVariant() : QVariant(ali));
        }
        QuerySalesInvoicesScreen::Inputs in;
        in.from = kFrom;
        in.to = kTo;
        QuerySalesInvoicesScreen screen(shop.service(), in);
        screen.resize(1024, 700);
        connect(&screen, &QuerySalesInvoicesScreen::pageLoaded, this, [&] {
            QVERIFY(!screen.cardsMade());
            for (const QString& text : searches) {
                screen.setSearchText(text);
            }
            screen.resize(width, 700);
        });
        QSignalSpy loaded(&screen, &QuerySalesInvoicesScreen::pageLoaded);
        screen.show();
        QVERIFY(loaded.wait(5000));
        QTRY_VERIFY(screen.cardsMade());
        QVERIFY(queuedEventsRun());
        QCOMPARE(screen.gridColumns(), width < 720 ? 1 : 2);
        QStringList cardIds;
        for (const QueryInvoiceCard* card : screen.cards()) {
            cardIds << card->invoiceId();
        }
        QCOMPARE(cardIds.size(), cards);
        QCOMPARE(cardIds, idsOf(screen.filteredRows()));
    }

    // Widths where the scroll bar leaves room for one column fewer than
    // without it (the bar is some 14 pixels wide): the cards of a short
    // page and of a whole one are made once, in columns that no longer
    // change. Columns that followed the bar made it go and come back
    // (the height kept for the cards to come follows the columns) until
    // the screen ran out of stack.
    void columnsDoNotFollowTheScrollBar_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("invoices");
        QTest::addColumn<int>("columns");
        for (int width : {744, 750, 757}) {
            QTest::addRow("%d, 10 invoices", width) << width << 10 << 1;
            QTest::addRow("%d, 80 invoices", width) << width << 80 << 1;
        }
        for (int width : {1224, 1231, 1237}) {
            QTest::addRow("%d, 10 invoices", width) << width << 10 << 2;
            QTest::addRow("%d, 80 invoices", width) << width << 80 << 2;
        }
        QTest::addRow("1240, 80 invoices") << 1240 << 80 << 3;
    }
    void columnsDoNotFollowTheScrollBar() {
        QFETCH(int, width);
        QFETCH(int, invoices);
        QFETCH(int, columns);
        ReportTestShop shop;
        for (int i = 0; i < invoices; ++i) {
            shop.sale(day(1 + i % 28, i % 60), 10 + i);
        }
        QuerySalesInvoicesScreen::Inputs in;
        in.from = kFrom;
        in.to = kTo;
        QuerySalesInvoicesScreen screen(shop.service(), in);
        screen.resize(width, 700);
        QSignalSpy loaded(&screen, &QuerySalesInvoicesScreen::pageLoaded);
        screen.show();
        QVERIFY(loaded.wait(5000));
        QTRY_VERIFY(screen.cardsMade());
        QVERIFY(queuedEventsRun());
        const QList<QueryInvoiceCard*> made = screen.cards();
        QCOMPARE(made.size(), invoices);
        QCOMPARE(screen.gridColumns(), columns);
        // Nothing made anew after.
        QVERIFY(queuedEventsRun());
        QCOMPARE(screen.cards(), made);
        QStringList cardIds;
        for (const QueryInvoiceCard* card : made) {
            cardIds << card->invoiceId();
        }
        QCOMPARE(cardIds, idsOf(screen.loadedRows()));
    }

    // The language switched once some cards of a page are made: every card,
    // those made before as those still to come, is in the language chosen,
    // one per invoice in order. Closed while its cards are still to come,
    // the screen makes none after.
    void aLanguageSwitchMakesTheCardsAnew() {
        const auto arabic = qScopeGuard([] { AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic); });
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        ReportTestShop shop;
        for (int i = 0; i < 80; ++i) {
            shop.sale(day(1 + i % 28, i % 60), 10 + i);
        }
        QuerySalesInvoicesScreen::Inputs in;
        in.from = kFrom;
        in.to = kTo;
        auto screen = std::make_unique<QuerySalesInvoicesScreen>(shop.service(), in);
        screen->resize(1024, 700);
        qsizetype madeBefore = 0;
        AfterFirstCard switchLanguage(*screen, [&] {
            madeBefore = screen->cards().size();
            AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        });
        connect(screen.get(), &QuerySalesInvoicesScreen::pageLoaded, this, [&] { switchLanguage.arm(); });
        screen->show();
        QTRY_VERIFY(madeBefore > 0);
        QVERIFY(madeBefore < 80);
        QTRY_VERIFY(screen->cardsMade());
        QVERIFY(queuedEventsRun());
        QStringList cardIds;
        for (const QueryInvoiceCard* card : screen->cards()) {
            QVERIFY2(card->headText().startsWith(QStringLiteral("Invoice ")), qPrintable(card->headText()));
            cardIds << card->invoiceId();
        }
        QCOMPARE(cardIds, idsOf(screen->loadedRows()));

        // Closed with a new list's cards to come: nothing runs after.
        screen->setSearchText(QStringLiteral("1"));
        QVERIFY(!screen->cardsMade());
        screen.reset();
        QVERIFY(queuedEventsRun());
    }

    // A page whose cards came a few each turn looks, pixel for pixel, as
    // the same page laid out anew (its cards made again at another width,
    // then at this one): no height kept for cards to come is left, no card
    // out of its place, in both languages and at both sizes.
    void aPageMadeInStepsLooksAsLaidOutAnew_data() { addLanguageAndSizeRows(); }
    void aPageMadeInStepsLooksAsLaidOutAnew() {
        QFETCH(bool, english);
        QFETCH(QSize, size);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        const auto arabic = qScopeGuard([] { AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic); });
        ReportTestShop shop;
        const QString ali = shop.customer(QStringLiteral("Ali"));
        const QStringList types{"cash", "deferred", "wallet", "bank", "check", "split"};
        for (int i = 0; i < 80; ++i) {
            shop.sale(day(1 + i % 28, i % 60), 100 + i * 37.5, types.at(i % 6), {}, i % 3 ? QVariant(ali) : QVariant());
        }
        QuerySalesInvoicesScreen::Inputs in;
        in.from = kFrom;
        in.to = kTo;
        in.onOpenInvoice = [](const QString&) {};
        QuerySalesInvoicesScreen screen(shop.service(), in);
        screen.resize(size);
        screen.show();
        QTRY_VERIFY(!screen.isLoading() && screen.cardsMade() && screen.nextOffset() == 80);
        QVERIFY(queuedEventsRun());
        const int columns = screen.gridColumns();
        // The list scrolls as far as its cards go, no further.
        QScrollArea* area = screen.listArea();
        QCOMPARE(area->verticalScrollBar()->maximum(),
                 qMax(0, area->widget()->layout()->sizeHint().height() - area->viewport()->height()));
        const QImage made = screen.grab().toImage();
        screen.resize(600, size.height());
        QTRY_VERIFY(screen.gridColumns() == 1 && screen.cardsMade());
        screen.resize(size);
        QTRY_VERIFY(screen.gridColumns() == columns && screen.cardsMade());
        QVERIFY(queuedEventsRun());
        const QImage anew = screen.grab().toImage();
        QCOMPARE(made.size(), anew.size());
        QVERIFY(made == anew);
    }
};

QTEST_MAIN(TestInvoiceBrowserCards)
#include "tst_invoice_browser_cards.moc"
