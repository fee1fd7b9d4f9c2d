// The cash screen on a real database file: the balance beside the net
// cashbox and the period cards, edit and cancel only on manual rows, the
// movement form's refusals, the cash-box rules written over the stored
// file, superseded and failed loads, and weeks counted in calendar days.
#include "cash/cash_book.h"
#include "cash/cash_service.h"
#include "banking/ui/finance_movement_detail_dialog.h"
#include "cash/ui/capital_snapshot_page.h"
#include "cash/ui/cash_movement_form.h"
#include "cash/ui/cash_movement_pdf_preview.h"
#include "cash/ui/cash_recent_row.h"
#include "cash/ui/cash_row_title.h"
#include "cash/ui/cash_screen.h"
#include "ui_kit/bidi_text.h"
#include "cash/ui/cash_ui_label.h"
#include "support/pdf_probe.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "reports/dashboard_figures_service.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "settings/store_settings_store.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/snack_bar.h"
#include "support/queued_events.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <time.h>

using L = AppLocalizations;

namespace {
const QDateTime kNow(QDate(2026, 3, 18), QTime(12, 0));

void cashScreenRow(CatalogTestScope& scope, const QString& type, double amount, const QString& reference,
                   const QDateTime& when, const QString& description = {}) {
    QSqlDatabase db = scope.db();
    Sql::exec(db,
              "INSERT INTO cashTransactions (id, organizationId, branchId, transactionType, amount, description, "
              "referenceType, referenceId, transactionDate, createdBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {UuidText::v4(), CatalogTestScope::kOrg, CatalogTestScope::kBranch, type, amount,
               description.isNull() ? reference : description, reference, UuidText::v4(),
               LocalTimestamp::format(when), "user-1"});
}
// Waits for the screen's newest load itself (never a fixed number of event
// rounds), so a busy machine only makes it slower.
#define CASH_SCREEN_SETTLED(screen) QTRY_VERIFY_WITH_TIMEOUT(!(screen).isLoading(), 20000)
} // namespace

class TestCashScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<CatalogTestScope> _scope;

private slots:
    void initTestCase() {
        // A zone with a clock change in the week checked below.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    void init() {
        _scope = std::make_unique<CatalogTestScope>();
        QDateTime t = kNow;
        LocalTimestamp::setClockForTesting([t]() mutable {
            t = t.addMSecs(1);
            return t;
        });
    }
    void cleanup() {
        LocalTimestamp::resetClock();
        _scope.reset();
    }

    // A row's title: what was typed stays; what the program stored reads in
    // the interface language, the older English texts too.
    void rowTitles_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("title");
        QTest::newRow("sale payment, arabic") << "Sales invoice payment" << "sale" << false << "تحصيل فاتورة بيع";
        QTest::newRow("sale payment, english") << "Sales invoice payment" << "sale" << true << "Sales invoice payment";
        QTest::newRow("other stored english") << "Supplier payment" << "supplier_payment" << false
                                             << "سند صرف";
        QTest::newRow("typed latin manual text") << "Petty cash" << "manual" << false << "Petty cash";
        QTest::newRow("typed arabic") << "إيجار المحل" << "expense" << true << "إيجار المحل";
        QTest::newRow("empty") << "  " << "manual" << false << "حركة صندوق";
    }
    void rowTitles() {
        QFETCH(QString, description);
        QFETCH(QString, reference);
        QFETCH(bool, english);
        QFETCH(QString, title);
        QCOMPARE(CashRowTitle::of(description, reference, english), title);
    }

    // The list of the screen shows the stored English payment text in
    // Arabic; the stored row keeps its text.
    void storedEnglishPaymentReadsInArabic() {
        cashScreenRow(*_scope, "in", 12.25, "sale", kNow.addSecs(-60), QStringLiteral("Sales invoice payment"));
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        CASH_SCREEN_SETTLED(screen);
        QStringList texts;
        for (QLabel* l : screen.findChildren<QLabel*>()) {
            texts << l->text();
        }
        QVERIFY2(texts.contains(QStringLiteral("تحصيل فاتورة بيع")), qPrintable(texts.join(" | ")));
        QVERIFY(!texts.contains(QStringLiteral("Sales invoice payment")));
        QSqlDatabase db = _scope->db();
        QCOMPARE(Sql::scalar(db, "SELECT description FROM cashTransactions")->toString(),
                 QStringLiteral("Sales invoice payment"));
    }

    // The balance is the whole book, a movement dated after today included;
    // the cards, the count and the recent list stop at today's end.
    void figuresAndRowButtons() {
        cashScreenRow(*_scope, "in", 100, "sale", kNow.addSecs(-3600));
        cashScreenRow(*_scope, "out", 30, "manual", kNow.addDays(-3));
        cashScreenRow(*_scope, "in", 50, "manual", kNow.addDays(2));
        cashScreenRow(*_scope, "in", 5, "expense", QDateTime(QDate(2026, 2, 27), QTime(9, 0)));
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        CASH_SCREEN_SETTLED(screen);
        QCOMPARE(screen.shownBalance(), 125.0);
        DashboardFiguresService home(_scope->service().context(), _scope->service().reports(), _scope->service().inventory());
        QCOMPARE(screen.shownBalance(), home.kpiSummary().cashBalance);
        QCOMPARE(screen.shownNetCashbox(), home.kpiSummary().net());
        QCOMPARE(screen.periodNet(CashScreen::Period::Today), 100.0);
        QCOMPARE(screen.periodNet(CashScreen::Period::Week), 70.0);
        QCOMPARE(screen.periodNet(CashScreen::Period::Month), 70.0);
        QCOMPARE(screen.recentRows().size(), size_t(3));
        // Only the manual row carries edit and cancel.
        QCOMPARE(screen.findChildren<QPushButton*>("cashEditRow").size(), 1);
        QCOMPARE(screen.findChildren<QPushButton*>("cashCancelRow").size(), 1);
    }

    // A recent row's badge and amount read in the tone of its direction,
    // the badge framed in it, whichever row comes first.
    void recentRowTones() {
        cashScreenRow(*_scope, "in", 100, "sale", kNow.addSecs(-3600));
        cashScreenRow(*_scope, "out", 30, "manual", kNow.addDays(-3));
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        CASH_SCREEN_SETTLED(screen);
        const AppStyleColors& c = AppTheme::instance().colors();
        int rows = 0;
        for (QWidget* card : screen.findChildren<QWidget*>()) {
            if (!card->property("cashRowIndex").isValid()) {
                continue;
            }
            ++rows;
            const size_t i = size_t(card->property("cashRowIndex").toInt());
            const bool in = screen.recentRows()[i].value("transactionType").toString() == "in";
            const QColor tone = in ? c.success : c.reportToneRed;
            auto* badge = card->findChild<QLabel*>("cashRowBadge");
            QVERIFY(badge);
            QCOMPARE(badge->text(), in ? AppLocalizations::cashBoxBadgeIn() : AppLocalizations::cashBoxBadgeOut());
            int toned = 0;
            for (QLabel* label : card->findChildren<QLabel*>()) {
                label->ensurePolished();
                if (label->palette().color(QPalette::WindowText) == tone) {
                    ++toned;
                }
            }
            QCOMPARE(toned, 2); // the badge and the amount
            QCOMPARE(badge->palette().color(QPalette::WindowText), tone);
            QVERIFY(badge->contentsMargins().left() > 0); // framed and padded
        }
        QCOMPARE(rows, 2);
    }

    // The chosen period card and its figure read in the chosen tone and the
    // others in the plain one, after every tap; the net reads in the tone of
    // its sign once an expense turns it negative.
    void chosenCardAndNetTones() {
        cashScreenRow(*_scope, "in", 100, "sale", kNow.addSecs(-3600));
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        screen.show();
        CASH_SCREEN_SETTLED(screen);
        QApplication::processEvents();
        const AppThemeData t = AppTheme::instance().themeData();
        const AppStyleColors& c = AppTheme::instance().colors();
        const auto figureTone = [&](int i) {
            auto* figure = screen.findChild<QLabel*>(QStringLiteral("cashPeriodFigure%1").arg(i));
            figure->ensurePolished();
            return figure->palette().color(QPalette::WindowText).name();
        };
        for (const CashScreen::Period chosen :
             {CashScreen::Period::Week, CashScreen::Period::Today, CashScreen::Period::All}) {
            screen.tapPeriodCard(chosen);
            CASH_SCREEN_SETTLED(screen);
            for (int i = 1; i < 5; ++i) {
                const bool on = CashScreen::Period(i) == chosen;
                QCOMPARE(figureTone(i), (on ? t.scheme.onPrimary : t.scheme.primary).name());
            }
        }
        auto* net = screen.findChild<QLabel*>(QStringLiteral("cashNetValue"));
        QVERIFY(net);
        QCOMPARE(net->palette().color(QPalette::WindowText).name(), c.success.name());
        ExpenseInput rent;
        rent.title = QStringLiteral("إيجار المحل");
        rent.amount = 250;
        rent.recordCash = true;
        _scope->service().cash().addExpense(rent);
        screen.reload();
        CASH_SCREEN_SETTLED(screen);
        QVERIFY(screen.shownNetCashbox() < 0);
        QCOMPARE(net->palette().color(QPalette::WindowText).name(), c.reportToneRed.name());
    }

    // The screen's wrapped labels keep their height for each width asked:
    // after a change of text, font, margins or style the height for a width
    // is that of a label made with them from the start.
    void wrappedLabelHeightsFollowTheirLook_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("longer text") << "text";
        QTest::newRow("larger font") << "font";
        QTest::newRow("margins") << "margins";
        QTest::newRow("style padding") << "style";
    }
    void wrappedLabelHeightsFollowTheirLook() {
        QFETCH(QString, change);
        const QString shortText = QStringLiteral("رصيد الصندوق");
        const QString longText = AppLocalizations::cashBoxVsBody();
        const auto apply = [&](QLabel* label) {
            if (change == "text") {
                label->setText(longText);
            } else if (change == "font") {
                QFont f = label->font();
                f.setPointSizeF(f.pointSizeF() * 2);
                label->setFont(f);
            } else if (change == "margins") {
                label->setContentsMargins(30, 10, 30, 10);
            } else {
                label->setStyleSheet(QStringLiteral("QLabel { padding: 12px 40px; }"));
            }
        };
        QWidget host;
        QLabel* kept = CashUiLabel::make(change == "text" ? shortText : longText, &host);
        const QList<int> widths{120, 200, 340, 119};
        for (const int w : widths) {
            QVERIFY(kept->heightForWidth(w) > 0);
        }
        apply(kept);
        kept->ensurePolished();
        QLabel* fresh = CashUiLabel::make(change == "text" ? shortText : longText, &host);
        apply(fresh);
        fresh->ensurePolished();
        for (const int w : widths) {
            QCOMPARE(kept->heightForWidth(w), fresh->heightForWidth(w));
        }
        QVERIFY(kept->heightForWidth(120) != CashUiLabel::make(change == "text" ? shortText : longText, &host)->heightForWidth(120));
    }

    // A reload that finds the same rows keeps the row widgets and rule tiles
    // on screen; a new row, a changed amount and a switched rule are shown.
    void reloadBuildsOnlyWhatChanged() {
        cashScreenRow(*_scope, "in", 100, "sale", kNow.addSecs(-3600));
        cashScreenRow(*_scope, "out", 30, "manual", kNow.addDays(-3));
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        CASH_SCREEN_SETTLED(screen);
        const auto rowWidgets = [&] {
            QList<QWidget*> out;
            for (QWidget* w : screen.findChildren<QWidget*>()) {
                if (w->property("cashRowIndex").isValid()) {
                    out << w;
                }
            }
            return out;
        };
        const auto tile = [&] { return screen.findChild<QPushButton*>(QStringLiteral("cashRule_wallet")); };
        QList<QPointer<QWidget>> rows;
        for (QWidget* w : rowWidgets()) {
            rows << w;
        }
        const QPointer<QPushButton> walletTile = tile();
        QCOMPARE(rows.size(), 2);
        QVERIFY(walletTile);
        const auto onScreen = [&](const QPointer<QWidget>& w) { return w && screen.isAncestorOf(w); };
        screen.reload();
        CASH_SCREEN_SETTLED(screen);
        QVERIFY(std::all_of(rows.begin(), rows.end(), onScreen));
        QVERIFY(walletTile && screen.isAncestorOf(walletTile));
        QCOMPARE(rowWidgets().size(), 2);

        cashScreenRow(*_scope, "in", 7, "manual", kNow.addSecs(-60), QStringLiteral("till top-up"));
        QSqlDatabase db = _scope->db();
        Sql::exec(db, "UPDATE cashTransactions SET amount = 35 WHERE amount = 30");
        screen.reload();
        CASH_SCREEN_SETTLED(screen);
        QCOMPARE(rowWidgets().size(), 3);
        QVERIFY2(std::none_of(rows.begin(), rows.end(), onScreen), "the rows were not built again");
        QStringList shown;
        for (QLabel* l : screen.findChildren<QLabel*>()) {
            shown << l->text();
        }
        QVERIFY(shown.join(' ').contains(QStringLiteral("till top-up")));
        const QString before = tile()->text();
        screen.toggleRule("wallet");
        CASH_SCREEN_SETTLED(screen);
        QVERIFY(tile()->text() != before);
    }

    // The form takes any run of digits; what the books cannot hold (308
    // nines, a barcode scanned into the field, a fraction of a cent) is
    // refused with the program's sentence in the interface language.
    void movementFormRefusals_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("message");
        const QString invalid = QStringLiteral("أدخل مبلغًا صحيحًا أكبر من صفر.");
        const QString bound = QStringLiteral("المبلغ يجب أن يكون أكبر من صفر، بالقروش الكاملة، ولا يتجاوز 1000000000000.");
        const QString boundEn = "The amount must be above zero, in whole cents, and at most 1000000000000.";
        QTest::newRow("zero") << "0" << false << false << invalid;
        QTest::newRow("empty") << "" << false << false << invalid;
        QTest::newRow("two points") << "1.2.3" << false << false << invalid;
        QTest::newRow("valid") << "12.5" << true << false << QString();
        QTest::newRow("308 nines") << QString(308, QLatin1Char('9')) << false << false << bound;
        QTest::newRow("308 nines, en") << QString(308, QLatin1Char('9')) << false << true << boundEn;
        QTest::newRow("a barcode") << "6291041500213" << false << false << bound;
        QTest::newRow("half a cent, en") << "0.005" << false << true << boundEn;
        // Another copy holding the write lock: the program's sentence, never
        // the engine's "database is locked".
        QTest::newRow("locked book") << "5" << false << false << QStringLiteral("LOCKED");
        QTest::newRow("locked book, en") << "5" << false << true << QStringLiteral("LOCKED");
    }
    void movementFormRefusals() {
        QFETCH(QString, amount);
        QFETCH(bool, saved);
        QFETCH(bool, english);
        QFETCH(QString, message);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        QSqlDatabase db = _scope->db();
        if (message == "LOCKED") {
            Sql::exec(db, "CREATE TRIGGER lock_cash BEFORE INSERT ON cashTransactions BEGIN "
                          "SELECT RAISE(ABORT, 'database is locked Unable to fetch row'); END");
            message = AppLocalizations::dbErrorLocked();
        }
        CashScreen screen(_scope->service(), CashScreen::Direction::Withdrawal, nullptr);
        bool stayedOpen = false;
        bool filled = false;
        // The form opens in its own loop: act once it is there, however long
        // the screen took to get to it.
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, &screen, [&] {
            CashMovementForm* form = screen.movementForm();
            if (!form || !form->isVisible() || filled) {
                return;
            }
            filled = true;
            form->amountField()->setText(amount);
            form->saveButton()->click();
            stayedOpen = form->isVisible();
            // With RUZIDOV_SCREENSHOT_DIR set, the refused form is saved as a picture.
            if (const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR"); stayedOpen && !dir.isEmpty()) {
                QApplication::processEvents();
                form->window()->grab().save(dir + "/cash_form_" + QString(QTest::currentDataTag()).replace(' ', '_')
                                                  .replace(',', QString()) + ".png");
            }
            if (stayedOpen) {
                form->reject();
            }
        });
        poll.start();
        QTRY_VERIFY_WITH_TIMEOUT(filled, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!screen.movementForm(), 20000);
        poll.stop();
        CASH_SCREEN_SETTLED(screen);
        QCOMPARE(stayedOpen, !saved);
        QCOMPARE(_scope->count("SELECT COUNT(*) FROM cashTransactions"), saved ? 1 : 0);
        if (saved) {
            QCOMPARE(_scope->count("SELECT COUNT(*) FROM cashTransactions WHERE transactionType = 'out' AND "
                                   "description = 'حركة صندوق' AND amount = 12.5"),
                     1);
        } else {
            QCOMPARE(SnackBar::lastMessage(), message);
        }
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }


    // The form's close button, named "إغلاق", leaves it as Cancel does: in
    // both modes, nothing is handed on to be saved.
    void formCloseButtonSavesNothing_data() {
        QTest::addColumn<QString>("editLine");
        QTest::newRow("new movement") << QString();
        QTest::newRow("edit") << QStringLiteral("إضافة للصندوق · USD 5.00 · 2026-03-01");
    }
    void formCloseButtonSavesNothing() {
        QFETCH(QString, editLine);
        bool handed = false;
        CashMovementForm::Values values;
        values.description = QStringLiteral("Till top-up");
        values.amountText = QStringLiteral("5");
        CashMovementForm form(values, editLine, [&handed](const CashMovementForm::Values&) {
            handed = true;
            return true;
        }, nullptr);
        form.show();
        auto* close = form.findChild<QToolButton*>(QStringLiteral("cashFormClose"));
        QVERIFY(close);
        QCOMPARE(close->toolTip(), QStringLiteral("إغلاق"));
        close->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(!handed);
    }

    // A deposit saved with no description carries the default text of the
    // interface language.
    void defaultDescriptionFollowsTheLanguage() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        CashScreen screen(_scope->service(), CashScreen::Direction::Deposit, nullptr);
        bool saved = false;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, &screen, [&] {
            CashMovementForm* form = screen.movementForm();
            if (!form || !form->isVisible() || saved) {
                return;
            }
            saved = true;
            form->amountField()->setText("8");
            form->saveButton()->click();
        });
        poll.start();
        QTRY_VERIFY_WITH_TIMEOUT(saved, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!screen.movementForm(), 20000);
        poll.stop();
        CASH_SCREEN_SETTLED(screen);
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QCOMPARE(_scope->count("SELECT COUNT(*) FROM cashTransactions WHERE transactionType = 'in' AND "
                               "description = 'Cash movement' AND amount = 8 AND referenceType = 'manual'"),
                 1);
        QCOMPARE(screen.shownBalance(), 8.0);
    }

    // Switched to English while open, every text of the screen that has an
    // English wording reads it (the window, the toolbar, the headings, the
    // balance block), none keeps its Arabic; switched back, Arabic again.
    void followsALanguageChange() {
        cashScreenRow(*_scope, "in", 100, "sale", kNow.addSecs(-3600));
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        screen.setInlineReportBuilder([](QWidget*, const InlineQueryReportHost::Ask&, const InlineQueryReportHost::Done&) {});
        CASH_SCREEN_SETTLED(screen);
        const auto shown = [&screen] {
            QStringList texts{screen.windowTitle()};
            for (QLabel* l : screen.findChildren<QLabel*>()) {
                texts << l->text();
            }
            for (QAbstractButton* b : screen.findChildren<QAbstractButton*>()) {
                texts << b->text() << b->toolTip() << b->accessibleName();
            }
            return texts;
        };
        const auto expected = [] {
            return QStringList{L::cashBoxScreenTitle(), L::cashBoxNewMovement(),  L::cashBoxFlowChip(),
                               L::cashBoxCapitalChip(), L::cashBoxZakatChip(),    L::cashBoxRulesHeading(),
                               L::cashFormBalanceTitle(), L::cashBoxNetCashbox(), L::cashBoxVsTitle(),
                               L::cashBoxVsBody(),      L::cashChipPdfMovement(), L::close()};
        };
        // A period card's amount line: the amount is one unit read in the
        // language's own direction (left to right in English, where the
        // card itself reads right to left, so "42.00 dollars" does not draw
        // as "dollars 42.00").
        const auto monthAmountLine = [&screen] {
            for (QLabel* l : screen.findChildren<QLabel*>()) {
                const QStringList lines = l->text().split(QLatin1Char('\n'));
                if (lines.size() >= 2 && BidiText::plain(lines[0]) == L::cashBoxPeriodMonth()) {
                    return lines[1];
                }
            }
            return QString();
        };
        QVERIFY(monthAmountLine().contains(QChar(0x2067)));
        const QStringList arabic = expected();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        const QStringList english = shown();
        const QStringList englishTexts = expected();
        const QString englishAmount = monthAmountLine();
        QVERIFY2(englishAmount.contains(QChar(0x2066)) && !englishAmount.contains(QChar(0x2067)),
                 qPrintable(englishAmount));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        for (qsizetype i = 0; i < englishTexts.size(); ++i) {
            QVERIFY2(englishTexts[i] != arabic[i], qPrintable(arabic[i]));
            QVERIFY2(english.contains(englishTexts[i]), qPrintable(englishTexts[i] + " in " + english.join(" | ")));
            QVERIFY2(!english.contains(arabic[i]), qPrintable(arabic[i] + " in " + english.join(" | ")));
        }
        const QStringList back = shown();
        for (const QString& text : arabic) {
            QVERIFY2(back.contains(text), qPrintable(text + " in " + back.join(" | ")));
        }
    }

    // Editing and cancelling a recent row: only a manual row, only with the
    // cash right (also when the right goes while the form is open), an
    // empty description refused, a row deleted meanwhile reported as not
    // found; each message in the screen's snack bar, the book as expected.
    void editAndCancelOutcomes_data() {
        QTest::addColumn<QString>("action");      // "edit" or "cancel"
        QTest::addColumn<QString>("reference");   // the row's reference type
        QTest::addColumn<QString>("storedText");  // the row's description
        QTest::addColumn<QString>("role");        // signed in before acting; empty: the owner
        QTest::addColumn<QString>("typed");       // the edit's description
        QTest::addColumn<bool>("loseRight");      // the right goes before Save
        QTest::addColumn<bool>("confirm");        // the cancel's answer
        QTest::addColumn<bool>("goneMeanwhile");  // another screen deleted the row
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("asked");       // the cancel's question, or empty: not asked
        QTest::addColumn<QString>("remaining");   // the row's description afterwards; empty: row gone
        const QString till = QStringLiteral("Till top-up");
        const QString body = QStringLiteral("سيتم حذف «Till top-up» من سجل الصندوق.");
        QTest::newRow("edit saved, trimmed") << "edit" << "manual" << till << "" << "  Float  " << false << false << false
                                             << QStringLiteral("تم حفظ البيان.") << "" << "Float";
        QTest::newRow("edit, empty text") << "edit" << "manual" << till << "" << "   " << false << false << false
                                          << QStringLiteral("البيان") << "" << till;
        QTest::newRow("edit, right gone at save") << "edit" << "manual" << till << "" << "Float" << true << false << false
                                                  << QStringLiteral("لا يمكن تعديل الحركة في هذه الجلسة.") << "" << till;
        QTest::newRow("edit, row gone") << "edit" << "manual" << till << "" << "Float" << false << false << true
                                        << QStringLiteral("تعذر تعديل البيان.") << "" << "";
        QTest::newRow("edit, no right") << "edit" << "manual" << till << "distributor" << "Float" << false << false << false
                                        << QStringLiteral("لا يمكن تعديل الحركة في هذه الجلسة.") << "" << till;
        QTest::newRow("edit, a sale's row") << "edit" << "sale" << "sale" << "" << "Float" << false << false << false
                                            << QStringLiteral("يمكن تعديل بيان الحركات اليدوية فقط.") << "" << "sale";
        QTest::newRow("cancel confirmed") << "cancel" << "manual" << till << "" << "" << false << true << false
                                          << QStringLiteral("تم إلغاء الحركة.") << body << "";
        QTest::newRow("cancel kept") << "cancel" << "manual" << till << "" << "" << false << false << false
                                     << QString() << body << till;
        QTest::newRow("cancel, unnamed row") << "cancel" << "manual" << "" << "" << "" << false << true << false
                                             << QStringLiteral("تم إلغاء الحركة.") << QStringLiteral("سيتم حذف «حركة» من سجل الصندوق.") << "";
        QTest::newRow("cancel, row gone") << "cancel" << "manual" << till << "" << "" << false << true << true
                                          << QStringLiteral("لم يُعثر على السجل أو لا يمكن إلغاؤه.") << body << "";
        QTest::newRow("cancel, no right") << "cancel" << "manual" << till << "distributor" << "" << false << true << false
                                          << QStringLiteral("لا يمكن إلغاء الحركة في هذه الجلسة.") << "" << till;
        QTest::newRow("cancel, an expense's row")
            << "cancel" << "expense" << "expense" << "" << "" << false << true << false
            << QStringLiteral("يمكن إلغاء الحركات اليدوية فقط. الحركات المرتبطة بفواتير تُلغى من مصدرها.") << "" << "expense";
    }
    void editAndCancelOutcomes() {
        QFETCH(QString, action);
        QFETCH(QString, reference);
        QFETCH(QString, storedText);
        QFETCH(QString, role);
        QFETCH(QString, typed);
        QFETCH(bool, loseRight);
        QFETCH(bool, confirm);
        QFETCH(bool, goneMeanwhile);
        QFETCH(QString, message);
        QFETCH(QString, asked);
        QFETCH(QString, remaining);
        cashScreenRow(*_scope, "in", 40, reference, kNow.addSecs(-600), storedText);
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        CASH_SCREEN_SETTLED(screen);
        QCOMPARE(screen.recentRows().size(), size_t(1));
        const QVariantMap row = screen.recentRows().front();
        const QString id = row.value("id").toString();
        if (goneMeanwhile) {
            QSqlDatabase db = _scope->db();
            Sql::exec(db, "DELETE FROM cashTransactions WHERE id = ?", {id});
        }
        if (!role.isEmpty()) {
            _scope->signInAs(role);
        }
        SnackBar::show(nullptr, QString()); // forget an earlier test's message
        QString question;
        screen.setConfirmForTesting([&](const QString& text, const std::function<void()>& yes) {
            question = text;
            if (confirm) {
                yes();
            }
        });
        bool formShown = false;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, &screen, [&] {
            CashMovementForm* form = screen.movementForm();
            if (!form || !form->isVisible() || formShown) {
                return;
            }
            formShown = true;
            QCOMPARE(form->descriptionField()->text(), storedText);
            QVERIFY(!form->amountField());
            form->descriptionField()->setText(typed);
            if (loseRight) {
                _scope->signInAs("distributor");
            }
            form->saveButton()->click();
            if (form->isVisible()) {
                form->reject();
            }
        });
        poll.start();
        if (action == "edit") {
            screen.openEditMovement(row);
        } else {
            screen.cancelMovement(row);
        }
        // A form that opened is answered above; it is gone once closed.
        QTRY_VERIFY(!screen.movementForm());
        poll.stop();
        CASH_SCREEN_SETTLED(screen);
        QCOMPARE(formShown, action == "edit" && role.isEmpty() && reference == "manual");
        QCOMPARE(question, asked);
        QCOMPARE(SnackBar::lastMessage(), message);
        if (remaining.isEmpty()) {
            QCOMPARE(_scope->count("SELECT COUNT(*) FROM cashTransactions"), 0);
        } else {
            QCOMPARE(_scope->count("SELECT COUNT(*) FROM cashTransactions WHERE description = ?", {remaining}), 1);
        }
    }

    // A switch flips only its own rule in the file as stored now.
    void ruleSwitchKeepsOtherWriters() {
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        CASH_SCREEN_SETTLED(screen);
        QVERIFY(screen.shownPreferences().postWalletPaymentsToCashBox());
        // Another screen turns the cheque rule on meanwhile.
        StoreSettingsStore().patchStoreUiPreferences(
            [](const StoreUiPreferences& p) { return p.copyWith({.postCheckPaymentsToCashBox = true}); });
        screen.toggleRule("wallet");
        const StoreUiPreferences stored = StoreSettingsStore().loadStoreUiPreferences();
        QVERIFY(!stored.postWalletPaymentsToCashBox());
        QVERIFY(stored.postCheckPaymentsToCashBox());
        QVERIFY(!screen.shownPreferences().postWalletPaymentsToCashBox());

        _scope->signInAs("cashier");
        screen.toggleRule("card");
        QVERIFY(StoreSettingsStore().loadStoreUiPreferences().postBankPaymentsToCashBox());
    }

    // A load overtaken while it reads is not shown; a failed load shows an
    // error line whose retry loads again.
    void supersededAndFailedLoads() {
        cashScreenRow(*_scope, "in", 10, "sale", kNow.addSecs(-60));
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        CASH_SCREEN_SETTLED(screen);
        QCOMPARE(screen.appliedLoads(), 1);
        bool once = true;
        screen.setAfterReadHook([&] {
            if (once) {
                once = false;
                cashScreenRow(*_scope, "in", 7, "sale", kNow.addSecs(-30));
                screen.selectPeriod(CashScreen::Period::Today);
            }
        });
        screen.reload();
        CASH_SCREEN_SETTLED(screen);
        QCOMPARE(screen.appliedLoads(), 2);
        QCOMPARE(screen.shownBalance(), 17.0);

        QSqlDatabase db = _scope->db();
        Sql::exec(db, "ALTER TABLE cashTransactions RENAME TO cashTransactionsAside");
        screen.reload();
        CASH_SCREEN_SETTLED(screen);
        QVERIFY(!screen.errorText().isEmpty());
        QWidget* retry = screen.findChild<QPushButton*>("cashRetry");
        QVERIFY(retry && retry->isVisibleTo(&screen));
        QCOMPARE(screen.shownBalance(), 17.0);
        Sql::exec(db, "ALTER TABLE cashTransactionsAside RENAME TO cashTransactions");
        static_cast<QPushButton*>(retry)->click();
        CASH_SCREEN_SETTLED(screen);
        QVERIFY(screen.errorText().isEmpty());
        QVERIFY(!retry->isVisibleTo(&screen));
    }

    // The custom card asks its range only when tapped while chosen: From
    // (2020-01-01 … 2100-01-01 from the current first day), then To (from the
    // chosen day); cancelling either keeps the range and the selection.
    void customCardAsksRange_data() {
        QTest::addColumn<QDate>("pickFrom");
        QTest::addColumn<QDate>("pickTo");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<double>("net");
        QTest::newRow("both picked") << QDate(2026, 3, 10) << QDate(2026, 3, 20) << QDate(2026, 3, 10)
                                     << QDate(2026, 3, 20) << 110.0;
        QTest::newRow("from cancelled") << QDate() << QDate(2026, 3, 20) << QDate(2026, 3, 1) << QDate(2026, 3, 18)
                                        << 70.0;
        QTest::newRow("to cancelled") << QDate(2026, 3, 10) << QDate() << QDate(2026, 3, 1) << QDate(2026, 3, 18)
                                      << 70.0;
    }
    void customCardAsksRange() {
        QFETCH(QDate, pickFrom);
        QFETCH(QDate, pickTo);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(double, net);
        cashScreenRow(*_scope, "in", 100, "sale", kNow.addSecs(-3600));
        cashScreenRow(*_scope, "out", 30, "manual", kNow.addDays(-10));
        cashScreenRow(*_scope, "in", 10, "manual", kNow.addDays(2));
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        CASH_SCREEN_SETTLED(screen);
        QStringList asked;
        QList<QDate> firstDays;
        QList<QDate> startDays;
        screen.setDatePickerForTesting([&](QWidget*, const QString& help, const QDate& first, const QDate& last,
                                           const QDate& current, const CashDatePicker::Picked& answer) {
            asked << help;
            firstDays << first;
            startDays << current;
            if (last != QDate(2100, 1, 1)) {
                answer(std::nullopt);
                return;
            }
            const QDate d = asked.size() == 1 ? pickFrom : pickTo;
            answer(d.isValid() ? std::optional<QDate>(d) : std::nullopt);
        });
        // First tap: chosen with the month so far, nothing asked.
        screen.tapPeriodCard(CashScreen::Period::Custom);
        CASH_SCREEN_SETTLED(screen);
        QVERIFY(asked.isEmpty());
        QCOMPARE(screen.selectedPeriod(), CashScreen::Period::Custom);
        QCOMPARE(screen.periodNet(CashScreen::Period::Custom), 70.0);
        screen.tapPeriodCard(CashScreen::Period::Custom);
        CASH_SCREEN_SETTLED(screen);
        QCOMPARE(asked.first(), QString("من تاريخ"));
        QCOMPARE(firstDays.first(), QDate(2020, 1, 1));
        QCOMPARE(startDays.first(), QDate(2026, 3, 1));
        if (pickFrom.isValid()) {
            QCOMPARE(asked.size(), 2);
            QCOMPARE(asked[1], QString("إلى تاريخ"));
            QCOMPARE(firstDays[1], pickFrom);
            QCOMPARE(startDays[1], QDate(2026, 3, 18));
        } else {
            QCOMPARE(asked.size(), 1);
        }
        QCOMPARE(screen.selectedPeriod(), CashScreen::Period::Custom);
        QCOMPARE(screen.customFrom(), from);
        QCOMPARE(screen.customTo(), to);
        QCOMPARE(screen.periodNet(CashScreen::Period::Custom), net);
    }

    // A tap on the balance block shows every movement with no card chosen.
    void balanceTapSelectsAll() {
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        CASH_SCREEN_SETTLED(screen);
        screen.tapPeriodCard(CashScreen::Period::Week);
        CASH_SCREEN_SETTLED(screen);
        QCOMPARE(screen.selectedPeriod(), CashScreen::Period::Week);
        QLabel* balance = screen.findChild<QLabel*>("cashBalanceValue");
        QVERIFY(balance);
        QTest::mouseClick(balance, Qt::LeftButton);
        CASH_SCREEN_SETTLED(screen);
        QCOMPARE(screen.selectedPeriod(), CashScreen::Period::All);
        for (QPushButton* b : screen.findChildren<QPushButton*>()) {
            QVERIFY(!b->isChecked());
        }
    }

    // A tap on a recent row opens its detail: the type, amount, reason,
    // date and notes of the row, and the row's own id as its reference.
    void recentRowOpensDetail() {
        cashScreenRow(*_scope, "out", 42.5, "expense", kNow.addSecs(-600));
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        screen.show();
        CASH_SCREEN_SETTLED(screen);
        QCOMPARE(screen.recentRows().size(), size_t(1));
        const QVariantMap row = screen.recentRows().front();
        const FinanceMovementRow m = CashScreen::detailRowFor(row);
        QCOMPARE(m.movementType, QString("out"));
        QCOMPARE(m.amount, 42.5);
        QCOMPARE(m.reason, QString("expense"));
        QCOMPARE(m.notes.value_or(QString()), QString("expense"));
        QCOMPARE(m.referenceType.value_or(QString()), QString("expense"));
        QCOMPARE(m.referenceId.value_or(QString()), row.value("id").toString());
        QCOMPARE(m.movementDate, row.value("transactionDate").toString());
        QStringList shown;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, &screen, [&] {
            if (auto* d = qobject_cast<FinanceMovementDetailDialog*>(QApplication::activeModalWidget())) {
                for (const auto& line : d->shownLines()) {
                    shown << line.value;
                }
                d->reject();
            }
        });
        poll.start();
        QWidget* card = nullptr;
        for (QWidget* w : screen.findChildren<QWidget*>()) {
            if (w->property("cashRowIndex").isValid()) {
                card = w;
            }
        }
        QVERIFY(card);
        QTest::mouseClick(card, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 20000);
        QVERIFY(shown.contains("expense"));
    }

    // Every dialog of the screen opens over it without a loop of its own:
    // the press returns at once with the dialog shown, window-modal over the
    // screen. Closing the screen then takes the dialog with it and runs none
    // of what its answer would have done.
    void dialogsOpenWithoutALoopOfTheirOwn_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("new movement") << "new" << "CashMovementForm";
        QTest::newRow("edit movement") << "edit" << "CashMovementForm";
        QTest::newRow("cancel question") << "cancel" << "cashCancelQuestion";
        QTest::newRow("movement dialog") << "flow" << "CashMovementDialog";
        QTest::newRow("custom period") << "period" << "cashDatePicker";
    }
    void dialogsOpenWithoutALoopOfTheirOwn() {
        QFETCH(QString, press);
        QFETCH(QString, dialog);
        cashScreenRow(*_scope, "in", 20, "manual", kNow.addSecs(-60), "Float");
        auto* screen = new CashScreen(_scope->service(), std::nullopt, nullptr);
        screen->resize(1024, 700);
        screen->show();
        CASH_SCREEN_SETTLED(*screen);
        const QVariantMap row = screen->recentRows().front();
        if (press == "period") {
            screen->tapPeriodCard(CashScreen::Period::Custom); // chosen; the next tap asks
            CASH_SCREEN_SETTLED(*screen);
        }
        // A dialog in a loop of its own would hold the press; this closes it
        // so that the test fails instead of hanging.
        QTimer rescue;
        rescue.setSingleShot(true);
        connect(&rescue, &QTimer::timeout, screen, [] {
            if (QWidget* held = QApplication::activeModalWidget()) {
                held->close();
            }
        });
        rescue.start(15000);
        if (press == "new") {
            screen->openNewMovement();
        } else if (press == "edit") {
            screen->openEditMovement(row);
        } else if (press == "cancel") {
            screen->cancelMovement(row);
        } else if (press == "flow") {
            screen->openMovementDialog();
        } else {
            screen->tapPeriodCard(CashScreen::Period::Custom);
        }
        rescue.stop();
        QPointer<QWidget> shown = QApplication::activeModalWidget();
        QVERIFY(shown);
        QCOMPARE(shown->objectName().isEmpty() ? QString(shown->metaObject()->className()) : shown->objectName(),
                 dialog);
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->windowModality(), Qt::WindowModal);
        QCOMPARE(shown->parentWidget()->window(), static_cast<QWidget*>(screen));
        // A second press while it is open opens no second form.
        if (press == "new") {
            screen->openNewMovement();
            QCOMPARE(screen->findChildren<CashMovementForm*>().size(), 1);
        }
        delete screen;
        QTRY_VERIFY(!shown);
        QVERIFY(queuedEventsRun());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(_scope->count("SELECT COUNT(*) FROM cashTransactions WHERE description = 'Float'"), 1);
    }

    // On a narrow row the edit and cancel buttons take a line of their own
    // under the texts; on a wide one they stay on the row's line.
    void rowButtonsMoveUnderOnANarrowRow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("secondLine");
        QTest::newRow("1024 window") << 1024 << true;
        QTest::newRow("1600 window") << 1600 << false;
    }
    void rowButtonsMoveUnderOnANarrowRow() {
        QFETCH(int, width);
        QFETCH(bool, secondLine);
        cashScreenRow(*_scope, "in", 20, "manual", kNow.addSecs(-60), "Float for the morning shift");
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        screen.resize(width, width == 1024 ? 700 : 1000);
        screen.show();
        CASH_SCREEN_SETTLED(screen);
        QVERIFY(queuedEventsRun());
        auto* row = screen.findChild<CashRecentRow*>();
        QVERIFY(row);
        QTRY_COMPARE(row->buttonsOnSecondLine(), secondLine);
        QWidget* buttons = row->buttons();
        auto* title = row->findChild<QLabel*>("cashRowTitle");
        QVERIFY(buttons && title);
        QTRY_VERIFY(buttons->isVisible());
        // Under the texts, or beside them; never over them.
        const QRect b = buttons->geometry();
        const QRect t = title->geometry();
        if (secondLine) {
            QVERIFY2(b.top() >= t.bottom(), qPrintable(QString("%1 vs %2").arg(b.top()).arg(t.bottom())));
        } else {
            QVERIFY(b.top() < t.bottom());
            QVERIFY(!b.intersects(t));
        }
        QVERIFY(row->rect().contains(b));
    }

    // The PDF chip previews this month's report; the capital chip is there.
    void toolbarReports() {
        cashScreenRow(*_scope, "in", 64, "sale", kNow.addSecs(-600));
        cashScreenRow(*_scope, "in", 1000, "sale", QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
        QByteArray pdf;
        CashMovementPdfPreview::output() = [&](QWidget*, const QByteArray& bytes, const QString&, const QString&) {
            pdf = bytes;
        };
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        screen.show();
        CASH_SCREEN_SETTLED(screen);
        QPushButton* capital = screen.findChild<QPushButton*>("cashCapitalChip");
        QVERIFY(capital);
        QCOMPARE(capital->toolTip(), QString("تقرير رأس المال"));
        screen.findChild<QPushButton*>("cashPdfChip")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!pdf.isEmpty(), 20000);
        CashMovementPdfPreview::resetOutput();
        const QString text = PdfProbe(pdf).text();
        QVERIFY2(text.contains("2026-03-01 - 2026-03-18"), qPrintable(text));
        QVERIFY(text.contains(PdfProbe::normalize("رصيد أول المدة")));
        QCOMPARE(PdfProbe(pdf).countOf("1,064.00"), 2); // the closing line and the row's balance
    }

    // The capital chip shows the report in the body, under the same band and
    // toolbar; the band's button then leads back to the dashboard instead of
    // leaving, and a second tap replaces the report rather than stacking it.
    void capitalOpensInTheBody() {
        cashScreenRow(*_scope, "in", 250, "sale", kNow.addSecs(-600));
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        screen.show();
        CASH_SCREEN_SETTLED(screen);
        QPushButton* capital = screen.findChild<QPushButton*>("cashCapitalChip");
        QPushButton* band = screen.findChild<QPushButton*>("cashBandClose");
        QVERIFY(capital && band);
        QCOMPARE(band->text(), QString("إغلاق"));
        capital->click();
        QVERIFY(screen.hasInlinePanel());
        QWidget* first = screen.inlinePanel();
        QTRY_VERIFY(first->isVisible());
        QVERIFY(capital->isVisible());
        QVERIFY(!screen.findChild<QPushButton*>("cashNewMovement")->isHidden());
        QCOMPARE(band->text(), QString("رجوع"));
        if (const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR"); !dir.isEmpty()) {
            for (const QSize size : {QSize(1024, 700), QSize(1600, 1000)}) {
                screen.resize(size);
                CASH_SCREEN_SETTLED(screen);
                QVERIFY(queuedEventsRun());
                screen.grab().save(QStringLiteral("%1/cash_capital_inline_%2x%3.png")
                                       .arg(dir).arg(size.width()).arg(size.height()));
            }
        }
        capital->click();
        QVERIFY(screen.inlinePanel() != first);
        QTRY_COMPARE(screen.findChildren<QWidget*>("cashInlineCapital").size(), 1);
        band->click();
        QVERIFY(!screen.hasInlinePanel());
        QVERIFY(screen.isVisible());
        QCOMPARE(band->text(), QString("إغلاق"));
        QTRY_VERIFY(screen.findChild<QLabel*>("cashBalanceValue")->isVisible());
    }

    // A recent row's day, and the day on the edit form of a manual row:
    // "yyyy-MM-dd" with Western digits, one unit inside the Arabic line, in
    // both languages.
    void shownDays_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("arabic") << false;
        QTest::newRow("english") << true;
    }
    void shownDays() {
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        cashScreenRow(*_scope, "in", 20, "manual", kNow.addSecs(-60), "Float");
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        screen.show();
        CASH_SCREEN_SETTLED(screen);
        const QString day = BidiText::unit(QStringLiteral("2026-03-18"));
        auto* row = screen.findChild<CashRecentRow*>();
        QVERIFY(row);
        const QString rowDay = row->findChild<QLabel*>("cashRowDay")->text();
        row->findChild<QAbstractButton*>("cashEditRow")->click();
        QStringList formTexts;
        QTRY_VERIFY(screen.findChild<CashMovementForm*>());
        for (QLabel* l : screen.findChild<CashMovementForm*>()->findChildren<QLabel*>()) {
            formTexts << l->text();
        }
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QCOMPARE(rowDay, day);
        const QString editLine = (english ? QStringLiteral("Add to cash") : QStringLiteral("إضافة للصندوق"));
        const auto line = std::find_if(formTexts.begin(), formTexts.end(),
                                       [&](const QString& t) { return t.startsWith(editLine); });
        QVERIFY2(line != formTexts.end(), qPrintable(formTexts.join(" | ")));
        QVERIFY2(line->endsWith(QStringLiteral(" · ") + day), qPrintable(*line));
    }

    // The capital page opened inside the screen turns to the new language
    // with the screen: its direction, captions, notes, legend and tool tips,
    // and back again.
    void capitalFollowsALanguageChange() {
        cashScreenRow(*_scope, "in", 250, "sale", kNow.addSecs(-600));
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        screen.show();
        CASH_SCREEN_SETTLED(screen);
        screen.findChild<QPushButton*>("cashCapitalChip")->click();
        QTRY_COMPARE(screen.findChildren<CapitalSnapshotPage*>("cashInlineCapital").size(), 1);
        CapitalSnapshotPage* page = screen.findChild<CapitalSnapshotPage*>("cashInlineCapital");
        QTRY_VERIFY(!page->isLoading());
        const auto shown = [page] {
            QStringList texts;
            for (QLabel* l : page->findChildren<QLabel*>()) {
                texts << BidiText::plain(l->text());
            }
            for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
                texts << b->text() << b->toolTip();
            }
            return texts;
        };
        const auto expected = [] {
            return QStringList{L::capitalHeroTitle(),         L::capitalHeroLine(),        L::capitalRecordedSales(),
                               L::capitalRecordedPurchases(), L::capitalRecordedExpenses(), L::capitalOperatingNet(),
                               L::capitalOperatingNetNote(),  L::capitalZakat(),           L::capitalZakatNote(),
                               L::capitalFootnote(),          L::capitalRefresh(),
                               L::capitalRetry()};
        };
        const auto legendCash = [page] {
            return BidiText::plain(page->findChild<QLabel*>("capitalLegendCash")->text());
        };
        const QStringList arabic = expected();
        QVERIFY(legendCash().startsWith(L::capitalLegendCash()));
        const QString arabicLegend = legendCash();
        QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        const QStringList english = shown();
        const QStringList englishTexts = expected();
        const Qt::LayoutDirection englishDirection = page->layoutDirection();
        const Qt::Alignment englishSales = page->findChild<QLabel*>("capitalSales")->alignment();
        const QString englishLegend = legendCash();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QCOMPARE(englishDirection, Qt::LeftToRight);
        QVERIFY(englishSales.testFlag(Qt::AlignLeft) && englishSales.testFlag(Qt::AlignAbsolute));
        QVERIFY2(englishLegend.startsWith(QStringLiteral("Cash")) && englishLegend != arabicLegend, qPrintable(englishLegend));
        for (qsizetype i = 0; i < englishTexts.size(); ++i) {
            QVERIFY2(englishTexts[i] != arabic[i], qPrintable(arabic[i]));
            QVERIFY2(english.contains(englishTexts[i]), qPrintable(englishTexts[i] + " in " + english.join(" | ")));
            QVERIFY2(!english.contains(arabic[i]), qPrintable(arabic[i] + " in " + english.join(" | ")));
        }
        QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
        QVERIFY(page->findChild<QLabel*>("capitalSales")->alignment().testFlag(Qt::AlignRight));
        const QStringList back = shown();
        for (const QString& text : arabic) {
            QVERIFY2(back.contains(text), qPrintable(text + " in " + back.join(" | ")));
        }
        QCOMPARE(legendCash(), arabicLegend);
    }

    // Without the financial-reports right the chip is refused in a snack bar
    // and the dashboard stays.
    void capitalRefusedWithoutTheRight() {
        _scope->signInAs(QStringLiteral("cashier"));
        CashScreen screen(_scope->service(), std::nullopt, nullptr);
        screen.show();
        CASH_SCREEN_SETTLED(screen);
        SnackBar::show(&screen, QStringLiteral("-"));
        screen.findChild<QPushButton*>("cashCapitalChip")->click();
        QVERIFY(!screen.hasInlinePanel());
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("ليس لديك صلاحية عرض التقارير المالية."));
    }

    void weeksInCalendarDays_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDateTime>("weekStart");
        QTest::newRow("after spring change") << QDate(2026, 3, 31) << QDateTime(QDate(2026, 3, 25), QTime(0, 0));
        QTest::newRow("after autumn change") << QDate(2026, 10, 27) << QDateTime(QDate(2026, 10, 21), QTime(0, 0));
    }
    void weeksInCalendarDays() {
        QFETCH(QDate, today);
        QFETCH(QDateTime, weekStart);
        const auto [from, to] = CashScreen::periodRange(CashScreen::Period::Week, today, {}, {});
        QCOMPARE(from, weekStart);
        QCOMPARE(to, QDateTime(today.addDays(1), QTime(0, 0)));
    }
};

QTEST_MAIN(TestCashScreen)
#include "tst_cash_screen.moc"
