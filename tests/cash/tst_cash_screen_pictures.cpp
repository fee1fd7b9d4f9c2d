// The cash screen and the movement dialog at 1600×1000 and 1024×700 in both
// languages: every button's text fits its button, nothing runs past the
// window's right or left edge, the screen reads right to left in both
// languages and the dialog in the language's direction. With
// RUZIDOV_SCREENSHOT_DIR set, each layout is also saved as a picture.
#include "cash/ui/cash_movement_dialog.h"
#include "cash/ui/cash_screen.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "l10n/app_locale_state.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/pdf_probe.h"
#include "printing/cash_movement_report_pdf.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {
void cashPictureRow(CatalogTestScope& scope, const QString& type, double amount, const QString& reference,
                    const QString& description, const QDateTime& when) {
    QSqlDatabase db = scope.db();
    Sql::exec(db,
              "INSERT INTO cashTransactions (id, organizationId, branchId, transactionType, amount, description, "
              "referenceType, referenceId, transactionDate, createdBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {UuidText::v4(), CatalogTestScope::kOrg, CatalogTestScope::kBranch, type, amount, description,
               reference, UuidText::v4(), LocalTimestamp::format(when), "user-1"});
}

// Names the buttons whose text is wider than the button, the labels cut
// short in height, and the widgets that reach past the window's sides.
QStringList cashPictureFaults(QWidget* window) {
    QStringList faults;
    const QRect inside = window->rect();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->width() <= 0) {
            continue;
        }
        // Inside a scroll area only the horizontal sides count.
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (r.left() < inside.left() - 1 || r.right() > inside.right() + 1) {
            faults << QStringLiteral("%1 '%2' outside the window: %3..%4")
                          .arg(w->metaObject()->className(), w->objectName())
                          .arg(r.left())
                          .arg(r.right());
        }
        // A widget reaching out of its parent is cut off (or drawn over its
        // neighbours); only a scrolled body may be larger than its viewport.
        QWidget* parent = w->parentWidget();
        if (parent && parent != window && !qobject_cast<QScrollArea*>(parent->parentWidget()) &&
            !parent->rect().adjusted(-1, -1, 1, 1).contains(w->geometry())) {
            faults << QStringLiteral("%1 '%2' outside its parent: %3,%4 %5x%6 in %7x%8")
                          .arg(w->metaObject()->className(), w->objectName())
                          .arg(w->x())
                          .arg(w->y())
                          .arg(w->width())
                          .arg(w->height())
                          .arg(parent->width())
                          .arg(parent->height());
        }
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) {
            const int need = l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
            if (need > l->height() + 2) {
                faults << QStringLiteral("label '%1' needs %2 px high, has %3").arg(l->text().left(30)).arg(need).arg(l->height());
            }
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            for (const QString& line : b->text().split(QLatin1Char('\n'))) {
                const int need = b->fontMetrics().horizontalAdvance(line);
                if (need > b->contentsRect().width() - 4) {
                    faults << QStringLiteral("button '%1' needs %2 px, has %3").arg(line).arg(need).arg(b->width());
                }
            }
        }
    }
    return faults;
}

void cashPictureSave(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}
} // namespace

class TestCashScreenPictures : public QObject {
    Q_OBJECT
    std::unique_ptr<CatalogTestScope> _scope;

private slots:
    void init() {
        _scope = std::make_unique<CatalogTestScope>();
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 3, 18), QTime(12, 0)); });
        const QDateTime now(QDate(2026, 3, 18), QTime(11, 0));
        cashPictureRow(*_scope, "in", 125000.75, "sale", "تحصيل فاتورة بيع", now);
        cashPictureRow(*_scope, "out", 3400, "manual", "سحب للمصاريف اليومية", now.addDays(-1));
        cashPictureRow(*_scope, "out", 18250.5, "expense", "إيجار المحل لشهر مارس", now.addDays(-2));
        cashPictureRow(*_scope, "in", 999999.99, "manual", "إيداع رأس مال إضافي", now.addDays(-3));
        cashPictureRow(*_scope, "in", 12, "customer_payment", "Sales invoice payment", now.addDays(-12));
    }
    void cleanup() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        LocalTimestamp::resetClock();
        _scope.reset();
    }

    void layouts_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ar 1600") << false << QSize(1600, 1000);
        QTest::newRow("ar 1024") << false << QSize(1024, 700);
        QTest::newRow("en 1600") << true << QSize(1600, 1000);
        QTest::newRow("en 1024") << true << QSize(1024, 700);
    }
    void layouts() {
        QFETCH(bool, english);
        QFETCH(QSize, size);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        const QString tag = QStringLiteral("%1_%2").arg(english ? "en" : "ar").arg(size.width());
        QWidget window;
        window.resize(size);
        window.show();
        CashScreen screen(_scope->service(), std::nullopt, &window);
        screen.resize(size);
        screen.show();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.isLoading(), 20000);
        QApplication::processEvents();
        cashPictureSave(&screen, "cash_screen_" + tag);
        QCOMPARE(screen.layoutDirection(), Qt::RightToLeft);
        QStringList faults = cashPictureFaults(&screen);
        QVERIFY2(faults.isEmpty(), qPrintable(tag + ": " + faults.join("; ")));
        // The body scrolls up and down only.
        for (QScrollArea* s : screen.findChildren<QScrollArea*>()) {
            QVERIFY2(!s->horizontalScrollBar()->isVisible(), qPrintable(tag));
        }

        CashMovementDialog dialog(_scope->service(), FinanceMoneyFormat("USD", 2), &window, "Corner Shop");
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isLoading(), 20000);
        QApplication::processEvents();
        cashPictureSave(&dialog, "cash_dialog_" + tag);
        QCOMPARE(dialog.layoutDirection(), english ? Qt::LeftToRight : Qt::RightToLeft);
        QVERIFY(dialog.width() <= size.width() && dialog.height() <= size.height());
        faults = cashPictureFaults(&dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(tag + " dialog: " + faults.join("; ")));

        // The report of the shown list, one A4 page, as a picture too.
        const QByteArray pdf = CashMovementReportPdf::build(dialog.pdfInput());
        PdfProbe probe(pdf);
        QVERIFY(probe.pageCount() >= 1);
        QVERIFY(probe.allFontsEmbedded());
        const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        if (!dir.isEmpty() && size.width() == 1600) {
            for (const QString& png : probe.renderPng(dir + "/cash_report_" + tag, 110)) {
                QVERIFY(QFileInfo::exists(png));
            }
        }
    }

    // The capital page opened inside the screen, then the language switched
    // while it is open: it reads in the new language and direction and still
    // fits the window.
    void capitalAfterALanguageSwitch_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ar to en 1600") << true << QSize(1600, 1000);
        QTest::newRow("ar to en 1024") << true << QSize(1024, 700);
        QTest::newRow("en to ar 1600") << false << QSize(1600, 1000);
        QTest::newRow("en to ar 1024") << false << QSize(1024, 700);
    }
    void capitalAfterALanguageSwitch() {
        QFETCH(bool, english);
        QFETCH(QSize, size);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::Arabic
                                                       : AppLocaleState::Language::English);
        const QString tag = QStringLiteral("%1_%2").arg(english ? "en" : "ar").arg(size.width());
        QWidget window;
        window.resize(size);
        window.show();
        CashScreen screen(_scope->service(), std::nullopt, &window);
        screen.resize(size);
        screen.show();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.isLoading(), 20000);
        screen.findChild<QAbstractButton*>("cashCapitalChip")->click();
        QTRY_VERIFY(screen.findChild<QWidget*>("cashInlineCapital"));
        auto* page = screen.findChild<QWidget*>("cashInlineCapital");
        QTRY_VERIFY_WITH_TIMEOUT(!page->findChild<QWidget*>("capitalLoading")->isVisible(), 20000);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        QCOMPARE(page->layoutDirection(), english ? Qt::LeftToRight : Qt::RightToLeft);
        // The page lays its figures out again in the new language once the
        // events of the switch have run; a slow machine gets there later.
        QTRY_VERIFY_WITH_TIMEOUT(!page->findChild<QWidget*>("capitalLoading")->isVisible(), 20000);
        QStringList faults;
        QTRY_VERIFY2_WITH_TIMEOUT((faults = cashPictureFaults(&screen)).isEmpty(),
                                  qPrintable(tag + ": " + faults.join("; ")), 10000);
        cashPictureSave(&screen, "cash_capital_switched_" + tag);
    }
};

QTEST_MAIN(TestCashScreenPictures)
#include "tst_cash_screen_pictures.moc"
