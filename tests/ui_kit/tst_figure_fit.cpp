// The figure rule of the kit: a figure label shows the widest figure whole
// in both languages (its type steps down, its box grows, or its currency
// word moves under it), and a table's columns of figures, dates and ids are
// as wide as their widest value while its names wrap.
#include "support/program_fonts.h"
#include "ui_kit/adaptive_data_table.h"
#include "ui_kit/figure_columns.h"
#include "ui_kit/fitted_value_label.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// The table view an adaptive table shows (inside its scroll frame or not).
QTableView* tableViewOf(AdaptiveDataTable* table) {
    auto* view = qobject_cast<QTableView*>(table->currentView());
    return view ? view : table->currentView()->findChild<QTableView*>();
}
} // namespace

class TestFigureFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY(useProgramFonts());
    }

    // The widest figure a card shows, in both languages, in a card of a
    // wide window and of a small one: drawn whole every time. A fixed
    // figure asks its layout for the width at its least size; a breakable
    // one puts the currency word under its number and grows in height.
    void figureCardsShowTheWholeFigure_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("room");
        QTest::addColumn<bool>("breakable");
        const QString ar = QString::fromUtf8("\u200e-9,999,999.99\u200e دولار");
        const QString en = QStringLiteral("\u200e-9,999,999.99\u200e dollars");
        const QString card = QStringLiteral("Month\n") + en;
        for (const auto& [name, text] : {std::pair{"ar", ar}, std::pair{"en", en}, std::pair{"card en", card}}) {
            for (const int room : {260, 150, 110}) {
                for (const bool breakable : {false, true}) {
                    QTest::addRow("%s %d%s", name, room, breakable ? " breakable" : "") << text << room << breakable;
                }
            }
        }
    }
    void figureCardsShowTheWholeFigure() {
        QFETCH(QString, text);
        QFETCH(int, room);
        QFETCH(bool, breakable);
        // A card in a row of the window: as wide as the row gives it, as
        // tall as it asks.
        QWidget row;
        row.setFixedWidth(room);
        row.resize(room, 300);
        auto* rowLayout = new QVBoxLayout(&row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* card = new QWidget(&row);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(10, 8, 10, 8);
        auto* figure = new FittedValueLabel(QString(), 18, 12, QFont::Bold, card);
        figure->setBreakable(breakable);
        figure->setText(text);
        column->addWidget(figure);
        rowLayout->addWidget(card);
        rowLayout->addStretch(1);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        if (!breakable && figure->minimumSizeHint().width() > room - 20) {
            // The row cannot shrink it: the card asks for more.
            QVERIFY(card->minimumSizeHint().width() > room);
            row.setFixedWidth(row.minimumSizeHint().width());
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY2(figure->showsWhole(), qPrintable(QStringLiteral("%1 px at %2 in %3x%4")
                                                          .arg(figure->shownPixelSize())
                                                          .arg(text)
                                                          .arg(figure->width())
                                                          .arg(figure->height())));
        QVERIFY(figure->shownPixelSize() >= 12);
        QCOMPARE(figure->text(), text);
        // Its words are never shortened or split inside a number.
        QCOMPARE(figure->wordWrap(),
                 breakable && FittedValueLabel::widthOf(QFontMetrics(figure->font()), text) > figure->contentsRect().width());
    }

    // A figure whose text changes at the same width is fitted and measured
    // anew: a longer figure steps its type down (or breaks) and asks for
    // its height at that width, a shorter one goes back to its full size;
    // a text set while it is hidden is fitted once it is shown.
    void changedFigureIsFittedAgain_data() {
        QTest::addColumn<bool>("breakable");
        QTest::addColumn<bool>("hiddenWhileSet");
        QTest::addColumn<QString>("longText");
        QTest::addColumn<int>("cardWidth");
        const QString wide = QStringLiteral("\u200e-9,999,999.99\u200e dollars");
        const QString narrow = QStringLiteral("\u200e-99,999.99\u200e dollars");
        QTest::newRow("fixed") << false << false << narrow << 160;
        QTest::newRow("fixed, set while hidden") << false << true << narrow << 160;
        QTest::newRow("breakable") << true << false << wide << 110;
        QTest::newRow("breakable, set while hidden") << true << true << wide << 110;
    }
    void changedFigureIsFittedAgain() {
        QFETCH(bool, breakable);
        QFETCH(bool, hiddenWhileSet);
        QFETCH(QString, longText);
        QFETCH(int, cardWidth);
        const QString shortText = QStringLiteral("5.00");
        QWidget card;
        card.setFixedSize(cardWidth, 200);
        auto* column = new QVBoxLayout(&card);
        column->setContentsMargins(10, 8, 10, 8);
        auto* figure = new FittedValueLabel(shortText, 18, 12, QFont::Bold, &card);
        figure->setBreakable(breakable);
        column->addWidget(figure);
        column->addStretch(1);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QTRY_COMPARE(figure->shownPixelSize(), 18);
        const int width = figure->width();
        const int shortHeight = figure->heightForWidth(width);
        if (hiddenWhileSet) {
            card.hide();
        }
        figure->setText(longText);
        if (hiddenWhileSet) {
            card.show();
            QVERIFY(QTest::qWaitForWindowExposed(&card));
        }
        QCOMPARE(figure->width(), width);
        QTRY_VERIFY2(figure->showsWhole(), qPrintable(QString::number(figure->shownPixelSize())));
        QVERIFY(figure->shownPixelSize() < 18);
        // Too wide at its least size: a breakable figure moves its currency
        // word under the number and asks for the lines' height.
        QCOMPARE(figure->wordWrap(), breakable);
        if (breakable) {
            QVERIFY(figure->heightForWidth(width) > shortHeight);
        }
        figure->setText(shortText);
        QTRY_COMPARE(figure->shownPixelSize(), 18);
        QVERIFY(!figure->wordWrap());
        QCOMPARE(figure->heightForWidth(width), shortHeight);
    }

    // A report's dates with their times, ids and signed amounts are never
    // shortened: their column is as wide as the widest of them, in the
    // plain table and the long one; a column of names wraps instead.
    void tableFiguresDatesAndIdsGetTheirWidth_data() {
        QTest::addColumn<int>("rows");
        QTest::newRow("plain") << 12;
        QTest::newRow("long") << 400;
    }
    void tableFiguresDatesAndIdsGetTheirWidth() {
        QFETCH(int, rows);
        const QList<AdaptiveTableColumn> columns = {{QStringLiteral("name"), QStringLiteral("Name")},
                                                    {QStringLiteral("at"), QStringLiteral("Date")},
                                                    {QStringLiteral("id"), QStringLiteral("Id")},
                                                    {QStringLiteral("amount"), QStringLiteral("Amount")}};
        QList<AdaptiveTableRow> data;
        for (int i = 0; i < rows; ++i) {
            AdaptiveTableRow row;
            row.insert(QStringLiteral("at"), QStringLiteral("2026-12-17T21:45:09.123"));
            row.insert(QStringLiteral("id"), QStringLiteral("3f2b8c1e-44d1-4c7a-9b5a-9e89%1").arg(i, 8, 10, QLatin1Char('0')));
            row.insert(QStringLiteral("amount"), i == rows - 1 ? QStringLiteral("-9,999,999.99 dollars") : QStringLiteral("5.00 dollars"));
            row.insert(QStringLiteral("name"), QStringLiteral("A customer with a rather long name from the far north of the country"));
            data.append(row);
        }
        QWidget window;
        window.resize(1500, 700);
        auto* table = new AdaptiveDataTable(columns, data, &window);
        table->resize(1500, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView* view = tableViewOf(table);
        QVERIFY(view);
        const QFontMetrics fm(view->font());
        for (int c = 1; c < 4; ++c) {
            int widest = 0;
            for (int r = 0; r < rows; ++r) {
                widest = std::max(widest, fm.horizontalAdvance(view->model()->index(r, c).data().toString()));
            }
            QVERIFY2(view->columnWidth(c) >= widest + 14, qPrintable(columns[c].key));
        }
        QVERIFY(view->columnWidth(0) <= FigureColumns::kNameWidth);
        QVERIFY(view->wordWrap());
        QVERIFY(view->rowHeight(0) >= 2 * fm.lineSpacing());
    }

    // A table kept fitted follows its rows: a wider amount or id that
    // arrives widens its column at once, and the names share the rest of
    // the view, wrapped within rows tall enough for them.
    void keptTableFollowsItsRows() {
        QStandardItemModel model(0, 3);
        model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Id")});
        const auto add = [&](const QString& name, const QString& amount, const QString& id) {
            model.appendRow({new QStandardItem(name), new QStandardItem(amount), new QStandardItem(id)});
        };
        add(QStringLiteral("Tea"), QStringLiteral("5.00 dollars"), QStringLiteral("A1"));
        QTableView view;
        view.resize(900, 400);
        view.setModel(&model);
        FigureColumns::keepFitted(&view);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QFontMetrics fm(view.font());
        const int before = view.columnWidth(1);
        add(QStringLiteral("A customer with a long name from the far north of the country, who buys for the "
                           "whole family and asks for the invoice each time"),
            QStringLiteral("-9,999,999.99 dollars"), QStringLiteral("3f2b8c1e-44d1-4c7a-9b5a-9e8900000001"));
        QVERIFY(view.columnWidth(1) > before);
        QVERIFY(view.columnWidth(1) > fm.horizontalAdvance(QStringLiteral("-9,999,999.99 dollars")));
        QVERIFY(view.columnWidth(2) > fm.horizontalAdvance(QStringLiteral("3f2b8c1e-44d1-4c7a-9b5a-9e8900000001")));
        QVERIFY(view.wordWrap());
        QVERIFY(view.rowHeight(1) >= 2 * fm.lineSpacing());
        int across = 0;
        for (int c = 0; c < 3; ++c) {
            across += view.columnWidth(c);
        }
        QVERIFY(across <= view.viewport()->width() + 1);
    }

    // A table kept with rows of one height measures its columns once per
    // list of rows, or not at all when it is offered the measure of those
    // rows made where they were read; a resize only shares the width again,
    // a stale offer is measured anew, and new rows are measured again.
    void uniformTableMeasuresOncePerRows_data() {
        QTest::addColumn<QString>("offer");
        QTest::addColumn<int>("measuredOnShow");
        QTest::newRow("nothing offered") << QStringLiteral("none") << 1;
        QTest::newRow("measured where read") << QStringLiteral("standing") << 0;
        QTest::newRow("measured for other rows") << QStringLiteral("stale") << 1;
    }
    void uniformTableMeasuresOncePerRows() {
        QFETCH(QString, offer);
        QFETCH(int, measuredOnShow);
        QStandardItemModel model(0, 2);
        model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Amount")});
        const auto add = [&](const QString& name, const QString& amount) {
            model.appendRow({new QStandardItem(name), new QStandardItem(amount)});
        };
        for (int i = 0; i < 30; ++i) {
            add(QStringLiteral("Green tea %1").arg(i), QStringLiteral("5.00 dollars"));
        }
        QTableView view;
        view.resize(900, 400);
        view.verticalHeader()->setDefaultSectionSize(44);
        view.setModel(&model);
        FigureColumns::keepFitted(&view, 24, FigureColumns::Rows::Uniform);
        if (offer == QLatin1String("standing")) {
            FigureColumns::offerMeasured(&view, FigureColumns::measure(model, view.font()));
        } else if (offer == QLatin1String("stale")) {
            FigureColumns::Measured stale = FigureColumns::measure(model, view.font());
            stale.rows -= 1;
            stale.columns[1].width = 1; // would squeeze the amounts
            FigureColumns::offerMeasured(&view, stale);
        }
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(FigureColumns::measuringsOf(&view), measuredOnShow);
        const QFontMetrics fm(view.font());
        QVERIFY(view.columnWidth(1) > fm.horizontalAdvance(QStringLiteral("5.00 dollars")));
        const int nameBefore = view.columnWidth(0);
        for (const int width : {1200, 700, 1000}) {
            view.resize(width, 400);
            QTRY_VERIFY(view.viewport()->width() <= width && view.viewport()->width() > width - 80);
        }
        QCOMPARE(FigureColumns::measuringsOf(&view), measuredOnShow);
        QVERIFY(view.columnWidth(0) > nameBefore); // the names took the wider room
        for (int r = 0; r < model.rowCount(); ++r) {
            QCOMPARE(view.rowHeight(r), 44);
        }
        add(QStringLiteral("A customer with a long name from the far north of the country"),
            QStringLiteral("-9,999,999.99 dollars"));
        QCOMPARE(FigureColumns::measuringsOf(&view), measuredOnShow + 1);
        QVERIFY(view.columnWidth(1) > fm.horizontalAdvance(QStringLiteral("-9,999,999.99 dollars")));
        QCOMPARE(view.rowHeight(model.rowCount() - 1), 44);
        QVERIFY(view.wordWrap());
    }
};

QTEST_MAIN(TestFigureFit)
#include "tst_figure_fit.moc"
