/*
 * Exercises the shared controls: size rules, the adaptive table, dialogs, number and calling-code
 * fields, toolbars, fitted texts, picker panels and the identity widgets. Some tests only feed
 * numbers at the edge of a range to static functions; others show real widgets, wait for the
 * window and then read geometry or pixels. init() resets theme and language before each test and
 * each data row, so a test that depends on a language sets it itself. Tests that set the
 * application's layout direction directly put it back themselves. Results that arrive through the
 * event loop are polled with the QTRY macros.
 */
#include "l10n/app_locale_state.h"
#include "ui_kit/module_toolbar_chip.h"
#include "support/test_app_data.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/adaptive_data_table.h"
#include "ui_kit/dual_axis_scroll_view.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/mobile_toolbar_layout.h"
#include "ui_kit/overlay_notice_banner.h"
#include "ui_kit/product_pick_sound.h"
#include "ui_kit/ruzidov_about_links.h"
#include "ui_kit/ruzidov_about_sections.h"
#include "ui_kit/ruzidov_brand_image.h"
#include "ui_kit/ruzidov_brand_lockup.h"
#include "ui_kit/ruzidov_dialog_brand_banner.h"
#include "platform/app_data_paths.h"
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/country_flag.h"
#include "ui_kit/dial_code_bottom_sheet.h"
#include "ui_kit/dial_code_picker_field.h"
#include "ui_kit/select_all_numeric_text_field.h"
#include "identity/ui/session_identity_bar.h"
#include "identity/ui/session_identity_sheet.h"
#include "identity/ui/session_role_chip.h"
#include "identity/ui/user_avatar_widget.h"
#include "ui_kit/elided_label.h"
#include "ui_kit/vibrant_picker_shell.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/fitted_text.h"
#include "ui_kit/fitted_value_label.h"
#include "ui_kit/kit_flow_layout.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {
// The table view an adaptive table shows (inside its scroll frame or not).
QTableView* tableViewOf(AdaptiveDataTable* table) {
    // The long table is the current view itself, so the cast succeeds. The plain one sits inside a
    // DualAxisScrollView, where the cast gives null and the children are searched. An empty table
    // has no current view, so it must not be passed in.
    auto* view = qobject_cast<QTableView*>(table->currentView());
    return view ? view : table->currentView()->findChild<QTableView*>();
}

QList<AdaptiveTableRow> makeRows(int n) {
    QList<AdaptiveTableRow> rows;
    for (int i = 0; i < n; ++i) {
        rows.append(AdaptiveTableRow{{QStringLiteral("name"), QStringLiteral("item %1").arg(i)}, {QStringLiteral("qty"), i}});
    }
    return rows;
}
const QList<AdaptiveTableColumn> kColumns = {{QStringLiteral("name"), QStringLiteral("Name")},
                                              {QStringLiteral("qty"), QStringLiteral("Qty")}};

// The columns of the ink (pixels darker than the background) inside `area`
// of `picture`: the leftmost and rightmost, or -1, -1 when there is none.
std::pair<int, int> inkColumns(const QImage& picture, const QRect& area) {
    const QRect r = area.intersected(picture.rect());
    // The ground colour is taken one row below the top, in the middle of the area, so that spot
    // must be free of text and lines.
    const QColor ground = picture.pixelColor(r.center().x(), r.top() + 1);
    int left = -1;
    int right = -1;
    for (int x = r.left(); x <= r.right(); ++x) {
        // Two pixel rows at the top and two at the bottom are left out, so lines along the cell's
        // edges are not taken for ink.
        for (int y = r.top() + 2; y < r.bottom() - 1; ++y) {
            // On a white ground of lightness 255, a pixel counts from 194 downwards. Text lighter
            // than its ground is not seen, so this helper needs dark text on a light theme.
            if (picture.pixelColor(x, y).lightness() + 60 < ground.lightness()) {
                left = left < 0 ? x : left;
                right = x;
                // One dark pixel is enough to mark the column, so the rest of it need not be read.
                break;
            }
        }
    }
    return {left, right};
}
} // namespace

class TestUiKitWidgets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        AppTheme::instance().resetForTesting();
        AppLocaleState::instance().resetForTesting();
    }

    void breakpoints_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("dense");
        QTest::addColumn<bool>("denseHome");
        QTest::addColumn<bool>("laptop");
        // Sizes are fractional, so the limits are tested as strict ones. The rows fit these rules:
        // compact below a width of 900, dense below 1366 wide or 720 high, dense home below 1280
        // wide or 720 high, laptop below 1440 wide or 800 high.
        QTest::newRow("899.9") << QSizeF(899.9, 900) << true << true << true << true;
        QTest::newRow("900") << QSizeF(900, 900) << false << true << true << true;
        // One pixel short of 1366 is still dense, but the home screen has already left its dense
        // form at 1280.
        QTest::newRow("1365x800") << QSizeF(1365, 800) << false << true << false << true;
        // The width alone would pass both dense limits; the height of 719 decides.
        QTest::newRow("1400x719") << QSizeF(1400, 719) << false << true << true << true;
        QTest::newRow("1366x720") << QSizeF(1366, 720) << false << false << false << true;
        QTest::newRow("1279x900") << QSizeF(1279, 900) << false << true << true << true;
        QTest::newRow("1300x719") << QSizeF(1300, 719) << false << true << true << true;
        QTest::newRow("1280x720") << QSizeF(1280, 720) << false << true << false << true;
        QTest::newRow("1439x900") << QSizeF(1439, 900) << false << false << false << true;
        // Wide enough, but one pixel too low, so it still counts as a laptop.
        QTest::newRow("1600x799") << QSizeF(1600, 799) << false << false << false << true;
        QTest::newRow("1440x800") << QSizeF(1440, 800) << false << false << false << false;
        QTest::newRow("compact tall") << QSizeF(500, 2000) << true << true << true << true;
    }
    void breakpoints() {
        QFETCH(QSizeF, size);
        QFETCH(bool, compact);
        QFETCH(bool, dense);
        QFETCH(bool, denseHome);
        QFETCH(bool, laptop);
        QCOMPARE(LayoutBreakpoints::isCompactWidth(size), compact);
        QCOMPARE(LayoutBreakpoints::isCompactLayout(size), compact);
        QCOMPARE(LayoutBreakpoints::isDenseUiLayout(size), dense);
        QCOMPARE(LayoutBreakpoints::isDenseHomeLayout(size), denseHome);
        QCOMPARE(LayoutBreakpoints::isLaptopViewport(size), laptop);
        QCOMPARE(LayoutBreakpoints::compactAppBarTitleSize(size), compact ? 17.0 : 20.0);
    }

    void sizes_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("side");
        QTest::addColumn<double>("top");
        QTest::newRow("200") << 200.0 << 8.0 << 8.0;
        QTest::newRow("400") << 400.0 << 12.0 << 8.0;
        QTest::newRow("800") << 800.0 << 14.0 << 8.0;
        // The top and bottom padding changes only here, where the layout stops being compact,
        // while the side padding also grows in steps below 900.
        QTest::newRow("900") << 900.0 << 16.0 << 12.0;
    }
    void sizes() {
        QFETCH(double, width);
        QFETCH(double, side);
        QFETCH(double, top);
        const QMarginsF m = LayoutBreakpoints::compactScreenPadding(QSizeF(width, 700));
        QCOMPARE(m.left(), side);
        QCOMPARE(m.right(), side);
        QCOMPARE(m.top(), top);
        QCOMPARE(m.bottom(), top);
    }

    void boxes() {
        BoxConstraints d = LayoutBreakpoints::responsiveDialogConstraints(QSizeF(1000, 600));
        QCOMPARE(d.maxWidth, 480.0);
        // The height limit is a share of the window's: 600 x 0.88 = 528.
        QCOMPARE(d.maxHeight, 528.0);
        QCOMPARE(d.minWidth, 0.0);
        QCOMPARE(LayoutBreakpoints::responsiveDialogConstraints(QSizeF(300, 600)).maxWidth, 280.0);
        QCOMPARE(LayoutBreakpoints::responsiveBottomSheetConstraints(QSizeF(1200, 600), 460).maxWidth, 460.0);
        // 300 - 16 = 284 is less than the 460 asked for, so the window decides. At a width of 290
        // the same sum gives 274, and the expected 280 shows a lower bound.
        QCOMPARE(LayoutBreakpoints::responsiveBottomSheetConstraints(QSizeF(300, 600), 460).maxWidth, 284.0);
        QCOMPARE(LayoutBreakpoints::responsiveBottomSheetConstraints(QSizeF(290, 600), 460).maxWidth, 280.0);
        // Without a fraction the sheet may take 0.92 of the height, 600 x 0.92 = 552; the next
        // line passes 0.9 and gets 540.
        QCOMPARE(LayoutBreakpoints::responsiveBottomSheetConstraints(QSizeF(1200, 600), 460).maxHeight, 552.0);
        QCOMPARE(LayoutBreakpoints::responsiveBottomSheetConstraints(QSizeF(1200, 600), 460, 0.9).maxHeight, 540.0);
        // The bottom margin pushes the banner up: 720 - 592 leaves it 128 px at the top. For a
        // height of 150 that sum would give 22, so 72 is used as the least margin.
        QCOMPARE(OverlayNoticeBanner::nearTopMargin(720), QMargins(16, 0, 16, 592));
        QCOMPARE(OverlayNoticeBanner::nearTopMargin(150), QMargins(16, 0, 16, 72));
    }

    void presentationChoice_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty") << 0 << false << int(AdaptiveDataTable::Presentation::Empty);
        // Having no rows wins over the compact width.
        QTest::newRow("empty compact") << 0 << true << int(AdaptiveDataTable::Presentation::Empty);
        // 80 is the last count shown as a plain table; from 81 on the long one takes over. In a
        // compact window the count does not matter, as the last two rows show.
        QTest::newRow("80") << 80 << false << int(AdaptiveDataTable::Presentation::ScrollableTable);
        QTest::newRow("81") << 81 << false << int(AdaptiveDataTable::Presentation::VirtualTable);
        QTest::newRow("81 compact") << 81 << true << int(AdaptiveDataTable::Presentation::Cards);
        QTest::newRow("1 compact") << 1 << true << int(AdaptiveDataTable::Presentation::Cards);
    }
    void presentationChoice() {
        QFETCH(int, rows);
        QFETCH(bool, compact);
        QFETCH(int, expected);
        QWidget window;
        // 700 and 1400 lie on either side of the compact limit of 900.
        window.resize(compact ? 700 : 1400, 800);
        auto* table = new AdaptiveDataTable(kColumns, makeRows(rows), &window);
        table->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Makes the table choose its form now, so the check below need not wait for the event
        // loop.
        table->relayout();
        QCOMPARE(int(table->presentation()), expected);
        if (rows == 0) {
            // An empty table builds no view and asks for no room, so a surrounding layout closes
            // up around it.
            QCOMPARE(table->currentView(), nullptr);
            QCOMPARE(table->sizeHint(), QSize(0, 0));
        }
    }

    // The plain table scrolls both ways inside its frame and opens at the
    // right edge; a window resize across 900 switches to cards live.
    void scrollsBothWaysAndSwitchesLive() {
        QWidget window;
        window.resize(1000, 400);
        QList<AdaptiveTableColumn> wide;
        for (int c = 0; c < 14; ++c) {
            wide.append({QStringLiteral("c%1").arg(c), QStringLiteral("A rather wide column %1").arg(c)});
        }
        QList<AdaptiveTableRow> rows;
        // 60 rows stay within the 80 of the plain table, yet are too many for a height of 400,
        // just as 14 wide columns are too many for 1000 px. Both scroll bars therefore have a
        // range.
        for (int r = 0; r < 60; ++r) {
            AdaptiveTableRow row;
            for (const auto& c : wide) {
                row.insert(c.key, QStringLiteral("value %1").arg(r));
            }
            rows.append(row);
        }
        auto* table = new AdaptiveDataTable(wide, rows, &window);
        table->resize(1000, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(table->presentation(), AdaptiveDataTable::Presentation::ScrollableTable);
        auto* frame = qobject_cast<DualAxisScrollView*>(table->currentView());
        QVERIFY(frame);
        // The frame is right to left by its own choice; the test sets no direction.
        QVERIFY(frame->reverseHorizontal());
        QCOMPARE(frame->layoutDirection(), Qt::RightToLeft);
        QVERIFY(frame->horizontalScrollBar()->maximum() > 0);
        QVERIFY(frame->verticalScrollBar()->maximum() > 0);
        QCOMPARE(frame->horizontalScrollBar()->value(), 0); // right edge in a right-to-left frame
        frame->verticalScrollBar()->setValue(frame->verticalScrollBar()->maximum());
        frame->horizontalScrollBar()->setValue(frame->horizontalScrollBar()->maximum());
        QCOMPARE(frame->verticalScrollBar()->value(), frame->verticalScrollBar()->maximum());

        // The table is in no layout, so window and table are resized one after the other by hand.
        // The switch is polled because it may come in a later turn of the event loop.
        window.resize(899, 400);
        table->resize(899, 400);
        QTRY_COMPARE(table->presentation(), AdaptiveDataTable::Presentation::Cards);
        // Going back at exactly 900 shows that the plain table is built again after the cards.
        window.resize(900, 400);
        table->resize(900, 400);
        QTRY_COMPARE(table->presentation(), AdaptiveDataTable::Presentation::ScrollableTable);
    }

    void virtualTableHasFixedRows() {
        QWidget window;
        window.resize(1200, 600);
        auto* table = new AdaptiveDataTable(kColumns, makeRows(5000), &window);
        table->resize(1200, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A long table scrolls by itself, without the frame of the plain one, so the current view
        // must be the table view.
        auto* view = qobject_cast<QTableView*>(table->currentView());
        QVERIFY(view);
        // Rows of one height, room for a name on two lines.
        QCOMPARE(view->rowHeight(4999), view->rowHeight(0));
        // The larger of the two wins, so a big font raises the rows above the fixed height.
        QVERIFY(view->rowHeight(0) >= std::max(AdaptiveDataTable::kRowHeight, 2 * view->fontMetrics().lineSpacing()));
        QCOMPARE(view->columnWidth(0), AdaptiveDataTable::kVirtualColumnWidth);
        QVERIFY(view->verticalScrollBar()->maximum() > 0);
        // The columns reach across the whole view.
        int across = 0;
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            across += view->columnWidth(c);
        }
        // The first column keeps its fixed width, so of the two columns the second has to take up
        // whatever the view has left.
        QVERIFY2(across >= view->viewport()->width(), qPrintable(QString::number(across)));
    }

    // The kit's tables read right to left whatever the language: each
    // heading and cell text sits at its cell's right edge, in the plain
    // table and in the long one alike.
    void tableTextsSitAtTheRightOfTheirCells_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("direction");
        // 5 and 200 rows fall on either side of the limit of 80, so both kinds of table are
        // covered.
        QTest::newRow("plain, Arabic") << 5 << int(Qt::RightToLeft);
        QTest::newRow("plain, English") << 5 << int(Qt::LeftToRight);
        QTest::newRow("long, Arabic") << 200 << int(Qt::RightToLeft);
        QTest::newRow("long, English") << 200 << int(Qt::LeftToRight);
    }
    void tableTextsSitAtTheRightOfTheirCells() {
        QFETCH(int, rows);
        QFETCH(int, direction);
        const Qt::LayoutDirection before = QGuiApplication::layoutDirection();
        // Both the application and the window are set before the table is built. A table that
        // inherited its direction from either would put its texts on the left in the English rows.
        QGuiApplication::setLayoutDirection(Qt::LayoutDirection(direction));
        QWidget window;
        window.setLayoutDirection(Qt::LayoutDirection(direction));
        window.resize(1200, 600);
        QList<AdaptiveTableColumn> columns = kColumns;
        // No row holds a value under this key, so its cells show only the placeholder.
        columns.append({QStringLiteral("wide"), QStringLiteral("A column wide enough to show where its text sits")});
        auto* table = new AdaptiveDataTable(columns, makeRows(rows), &window);
        table->resize(1200, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView* view = tableViewOf(table);
        QVERIFY(view);
        // From here on only the finished table is measured, so the application's direction can go
        // back.
        QGuiApplication::setLayoutDirection(before);
        // The name column's heading and its first cell, in a column made
        // wider than both texts.
        view->setColumnWidth(0, 300);
        // Lets the view take in the new column width before it is painted into a picture.
        QApplication::processEvents();
        const QImage body = view->viewport()->grab().toImage();
        const QRect cell = view->visualRect(view->model()->index(0, 0));
        const auto [cellLeft, cellRight] = inkColumns(body, cell);
        QVERIFY2(cellLeft >= 0, "the cell shows no text");
        // Even the leftmost ink has to lie right of the middle. Text that is centred or set at the
        // left fails, which only works because the column is much wider than the text.
        QVERIFY2(cellLeft > cell.center().x(),
                 qPrintable(QStringLiteral("cell text from %1 to %2 in %3..%4")
                                .arg(cellLeft).arg(cellRight).arg(cell.left()).arg(cell.right())));
        QHeaderView* header = view->horizontalHeader();
        const QImage heading = header->grab().toImage();
        // The heading is a picture of its own, so its section is given in the header's coordinates
        // and not in those of the cells.
        const QRect section(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height());
        const auto [headLeft, headRight] = inkColumns(heading, section);
        QVERIFY2(headLeft >= 0, "the heading shows no text");
        QVERIFY2(headLeft > section.center().x(),
                 qPrintable(QStringLiteral("heading from %1 to %2 in %3..%4")
                                .arg(headLeft).arg(headRight).arg(section.left()).arg(section.right())));
    }

    void narrowTableFillsView() {
        auto* child = new QLabel(QStringLiteral("narrow"));
        DualAxisScrollView view(child, false);
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // A child narrower than the frame is stretched instead of staying at its own width. It is
        // compared with the viewport, which is the room left inside the frame and beside the
        // scroll bars.
        QCOMPARE(child->width(), view.viewport()->width());
    }

    void cellTexts_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("expected");
        // A null value, a missing key and a text of blanks all read as a dash, but a zero is a
        // value and must stay visible.
        QTest::newRow("null") << QVariant() << true << "-";
        QTest::newRow("missing") << QVariant() << false << "-";
        QTest::newRow("spaces") << QVariant(QStringLiteral("   ")) << true << "-";
        QTest::newRow("padded") << QVariant(QStringLiteral(" 12 ")) << true << "12";
        QTest::newRow("zero") << QVariant(0) << true << "0";
        QTest::newRow("decimal") << QVariant(12.5) << true << "12.5";
    }
    void cellTexts() {
        QFETCH(QVariant, value);
        QFETCH(bool, present);
        QFETCH(QString, expected);
        AdaptiveTableRow row;
        if (present) {
            row.insert(QStringLiteral("k"), value);
        }
        QCOMPARE(AdaptiveTableModel::cellText(row, QStringLiteral("k"), {}), expected);
        // A formatter's text is shown as it is.
        const auto formatter = [](const QVariant& v) { return v.isNull() ? QString() : QStringLiteral("#") + v.toString(); };
        QCOMPARE(AdaptiveTableModel::cellText(row, QStringLiteral("k"), formatter),
                 value.isNull() ? QString() : QStringLiteral("#") + value.toString());
    }

    void fromRowMaps() {
        // The columns come from the first row. The key extra, found only in the second, adds none,
        // so the count stays at two.
        QList<AdaptiveTableRow> rows = {AdaptiveTableRow{{QStringLiteral("name"), QStringLiteral("a")}, {QStringLiteral("qty"), 1}},
                                        AdaptiveTableRow{{QStringLiteral("name"), QStringLiteral("b")}, {QStringLiteral("extra"), 2}}};
        // The table is made without a parent, so the caller owns it and has to delete it.
        std::unique_ptr<AdaptiveDataTable> table(AdaptiveDataTable::fromRowMaps(rows));
        QCOMPARE(table->model()->columnCount(), 2);
        QCOMPARE(table->model()->columns()[0].key, QStringLiteral("name"));
        QCOMPARE(table->model()->columns()[1].label, QStringLiteral("qty"));
        QCOMPARE(table->cardTitleKey(), QStringLiteral("name"));
        std::unique_ptr<AdaptiveDataTable> empty(AdaptiveDataTable::fromRowMaps({}));
        QCOMPARE(empty->model()->columnCount(), 0);
        QCOMPARE(empty->presentation(), AdaptiveDataTable::Presentation::Empty);
    }

    void noticeDialogs() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        {
            // The second argument picks the kind of dialog: false is headed Message, true is
            // headed Notice.
            AppNoticeDialog info(nullptr, false, QStringLiteral("Saved."));
            QCOMPARE(info.titleText(), QStringLiteral("Message"));
            QCOMPARE(info.actionButton(), nullptr);
            QCOMPARE(info.closeButton()->text(), QStringLiteral("Close"));
            QCOMPARE(info.layoutDirection(), qApp->layoutDirection());
        }
        // A label without a function to run gives no button, so a dialog never offers an action
        // that does nothing.
        AppNoticeDialog labelOnly(nullptr, true, QStringLiteral("x"), QStringLiteral("Retry"), {});
        QCOMPARE(labelOnly.actionButton(), nullptr);
        QCOMPARE(labelOnly.titleText(), QStringLiteral("Notice"));

        // The action runs only after the dialog has closed.
        bool closedFirst = false;
        bool ran = false;
        // Declared before it is set because the action below refers to it; by the time the action
        // runs it points to the dialog.
        AppNoticeDialog* dialog = nullptr;
        dialog = new AppNoticeDialog(nullptr, true, QStringLiteral("x"), QStringLiteral("Retry"), [&]() {
            ran = true;
            closedFirst = !dialog->isVisible();
        });
        dialog->show();
        QVERIFY(dialog->actionButton());
        dialog->actionButton()->click();
        // The click only closes the dialog and leaves the action for a later turn of the event
        // loop. An action that opens a window of its own therefore does not do so on top of this
        // dialog.
        QVERIFY(!ran);
        QTRY_VERIFY(ran);
        QVERIFY(closedFirst);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // Deleted only after the action has run, since the action still reads the dialog.
        delete dialog;

        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        AppNoticeDialog arabic(nullptr, true, QStringLiteral("x"));
        QCOMPARE(arabic.titleText(), QStringLiteral("تنبيه"));
        QCOMPARE(arabic.layoutDirection(), Qt::RightToLeft);
        // The caller owns the returned dialog. Its heading and message are looked for among all
        // its labels, so their order and place may change.
        std::unique_ptr<QDialog> refusal(AppNoticeDialog::createNoPermissionDialog(nullptr));
        QStringList texts;
        for (QLabel* l : refusal->findChildren<QLabel*>()) {
            texts << l->text();
        }
        QVERIFY(texts.contains(QStringLiteral("ليس لديك صلاحية")));
        QVERIFY(texts.contains(QStringLiteral("ليس لديك صلاحية لتنفيذ هذه العملية.")));
    }

    void numericField() {
        SelectAllNumericTextField field;
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        field.setText(QStringLiteral("1250.5"));
        field.setCursorPosition(2);
        // The focus is dropped first so that setFocus() brings a real focus-in event, which is
        // what selects the whole text. The cursor was put in the middle to show that its place
        // does not matter.
        field.clearFocus();
        field.setFocus();
        QTRY_COMPARE(field.selectedText(), QStringLiteral("1250.5"));
        // The whole text is selected, so the first key typed replaces it.
        QTest::keyClicks(&field, QStringLiteral("7"));
        QCOMPARE(field.text(), QStringLiteral("7"));
        QTest::keyClicks(&field, QStringLiteral("-a"));
        // The Arabic-Indic three is sent as a hand-made key event that carries its text. Like the
        // minus and the letter before it, it is refused, while the comma and the 5 after it are
        // taken: 7 becomes 7,5.
        QKeyEvent arabicDigit(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("٣"));
        QApplication::sendEvent(&field, &arabicDigit);
        QTest::keyClicks(&field, QStringLiteral(",5"));
        QCOMPARE(field.text(), QStringLiteral("7,5"));
        QCOMPARE(SelectAllNumericTextField::filterText(QStringLiteral("1,250.50 SAR")), QStringLiteral("1,250.50"));
        // The sign is dropped and the digits stay, so a negative amount turns into a positive one
        // instead of being refused.
        QCOMPARE(SelectAllNumericTextField::filterText(QStringLiteral("-5")), QStringLiteral("5"));
        field.selectAll();
        QApplication::clipboard()->setText(QStringLiteral("-1,250.50 SAR"));
        // Pasted text goes through the same rule as typed text: the minus, the blank and the
        // letters fall away.
        field.paste();
        QCOMPARE(field.text(), QStringLiteral("1,250.50"));
        QLineEdit empty;
        // With nothing to select the helper leaves the field as it was.
        selectAllNumericFieldText(&empty);
        QVERIFY(!empty.hasSelectedText());
    }

    void toolbarAndChip() {
        QCOMPARE(MobileToolbarLayout::gapCount(1), 0);
        QCOMPARE(MobileToolbarLayout::gapCount(3), 2);
        // One gap fewer than there are items, but no items must not give -1.
        QCOMPARE(MobileToolbarLayout::gapCount(0), 0);
        // With gaps of 8 the first two items take 50 + 8 + 50 = 108 of 120 px. The third would
        // need 166, so it starts a second line.
        const QList<QSize> sizes = {QSize(50, 20), QSize(50, 30), QSize(50, 20)};
        const QList<QRect> ltr = MobileToolbarLayout::wrapPositions(sizes, 120, Qt::AlignLeft, Qt::LeftToRight);
        // The line is as high as its tallest item, 30, and the lower one is centred in it: (30 -
        // 20) / 2 = 5.
        QCOMPARE(ltr[0], QRect(0, 5, 50, 20));
        QCOMPARE(ltr[1], QRect(58, 0, 50, 30));
        QCOMPARE(ltr[2].top(), 38); // second line, 8 below
        const QList<QRect> rtl = MobileToolbarLayout::wrapPositions(sizes, 120, Qt::AlignLeading, Qt::RightToLeft);
        // QRect::right() is the last pixel inside, so 119 is the very edge of a width of 120.
        QCOMPARE(rtl[0].right(), 119); // the first item at the right edge
        QVERIFY(rtl[1].left() < rtl[0].left());

        QWidget wide;
        wide.resize(1400, 800);
        // The same toolbar has to change live: one scrolling row at 1400, and wrapped lines once
        // the window is compact.
        auto* row = new MobileToolbarLayout({new QPushButton(QStringLiteral("a")), new QPushButton(QStringLiteral("b"))},
                                            Qt::AlignTrailing, true, &wide);
        wide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wide));
        QVERIFY(row->isScrollingRow());
        wide.resize(800, 800);
        row->resize(800, 100);
        QTRY_VERIFY(!row->isScrollingRow());

        ModuleToolbarChip::Options o;
        o.labelMaxWidth = 120;
        // A tool tip made only of blanks counts as none, so no empty bubble appears over the chip.
        o.tooltip = QStringLiteral("   ");
        ModuleToolbarChip chip(QStringLiteral("search"), Qt::blue,
                               QStringLiteral("A label far too long to fit inside one hundred and twenty pixels"), o);
        // Capped at the label's width plus the insets, the icon, the gap and
        // the border, and never narrower than what it shows.
        QVERIFY(chip.maximumWidth() <= 120 + ModuleToolbarChip::kInsets + 20 + 7 + 2);
        QVERIFY(chip.maximumWidth() >= chip.sizeHint().width());
        // 0x2026 is the ellipsis character. With a single line the label is cut and never broken;
        // the second chip is allowed two lines and must break instead.
        QVERIFY(chip.shownLabel().endsWith(QChar(0x2026)));
        QVERIFY(!chip.shownLabel().contains(QLatin1Char('\n')));
        QVERIFY(chip.toolTip().isEmpty());
        o.maxLabelLines = 2;
        ModuleToolbarChip two(QStringLiteral("search"), Qt::blue, QStringLiteral("Two words label here and more"), o);
        QVERIFY(two.shownLabel().contains(QLatin1Char('\n')));
        QCOMPARE(chip.layoutDirection(), Qt::LeftToRight);
    }

    // A text given the width horizontalAdvance reports for it is drawn
    // whole: chips and labels sized to their text never read "Ca…".
    void fittedTextKeepsATextThatFits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        const QStringList words{QStringLiteral("Card"), QStringLiteral("Check"), QStringLiteral("Credit"),
                                QStringLiteral("Wallet"), QStringLiteral("Split payment"), QStringLiteral("Cash"),
                                QString::fromUtf8("محفظة"), QString::fromUtf8("شيك"), QString::fromUtf8("بطاقة"),
                                QString::fromUtf8("آجل"), QString::fromUtf8("دفع متعدد"), QStringLiteral("1,037.50")};
        // Twelve texts in three sizes and two weights make 72 rows, Latin, Arabic and a number
        // among them.
        for (const QString& w : words) {
            for (const int px : {10, 12, 13}) {
                for (const bool bold : {false, true}) {
                    QTest::addRow("%s %dpx%s", qPrintable(w), px, bold ? " bold" : "") << w << px << bold;
                }
            }
        }
    }
    void fittedTextKeepsATextThatFits() {
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFont f = QApplication::font();
        f.setPixelSize(pixelSize);
        f.setBold(bold);
        const QFontMetrics fm(f);
        const int room = fm.horizontalAdvance(text);
        // The room is exactly the advance measured for the text, with no pixel to spare, so any
        // extra allowance inside fit() would shorten a text that fits.
        QCOMPARE(FittedText::fit(fm, text, room), text);
        // Narrower, the end gives way to an ellipsis.
        const QString shortened = FittedText::fit(fm, text, room / 2);
        QVERIFY(shortened != text);
        // Half the room may be too small even for the ellipsis, in which case an empty text is
        // right.
        QVERIFY(shortened.isEmpty() || shortened.endsWith(QChar(0x2026)));
    }
    // An amount is read whole: in a narrower room its type gets smaller,
    // down to its least size, and it keeps its whole text.
    // A wrapping bar with margins keeps its items between the margins in
    // both directions, breaks a line that would cross them, and asks its
    // parent for the margins' height too.
    void flowKeepsItsItemsInsideItsMargins_data() {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        // Five items of 100 px with gaps of 10 need 540 px on one line.
        QTest::newRow("ltr one line") << int(Qt::LeftToRight) << 564 << 1;
        QTest::newRow("rtl one line") << int(Qt::RightToLeft) << 564 << 1;
        // 563 leaves 539 between the margins: the last item goes down.
        QTest::newRow("ltr wraps inside the margins") << int(Qt::LeftToRight) << 563 << 2;
        QTest::newRow("rtl wraps inside the margins") << int(Qt::RightToLeft) << 563 << 2;
    }
    void flowKeepsItsItemsInsideItsMargins() {
        QFETCH(int, direction);
        QFETCH(int, width);
        QFETCH(int, lines);
        QWidget bar;
        bar.setLayoutDirection(Qt::LayoutDirection(direction));
        auto* flow = new KitFlowLayout(10, Qt::AlignHCenter, &bar);
        flow->setContentsMargins(12, 8, 12, 8);
        QList<QWidget*> items;
        for (int i = 0; i < 5; ++i) {
            auto* item = new QWidget(&bar);
            item->setFixedSize(100, 30);
            flow->addWidget(item);
            items.append(item);
        }
        // One line needs 8 + 30 + 8 = 46 px and two lines need 8 + 30 + 10 + 30 + 8 = 86. The gap
        // counts only between lines, not after the last one.
        const int height = flow->heightForWidth(width);
        QCOMPARE(height, 8 + lines * 30 + (lines - 1) * 10 + 8);
        bar.resize(width, height);
        // The layout is placed directly, so the geometry can be read without showing the bar.
        flow->setGeometry(QRect(0, 0, width, height));
        const QRect inner(12, 8, width - 24, height - 16);
        // Items on one line share their top, so the number of different tops is the number of
        // lines.
        QSet<int> tops;
        for (QWidget* item : items) {
            QVERIFY2(inner.contains(item->geometry()),
                     qPrintable(QStringLiteral("item at %1,%2 outside the margins")
                                    .arg(item->geometry().x())
                                    .arg(item->geometry().y())));
            tops.insert(item->geometry().top());
        }
        QCOMPARE(int(tops.size()), lines);
        // The first item stands at the reading start of the first line.
        const QWidget* first = items.first();
        const QWidget* second = items.at(1);
        // The lines are centred, so there is no fixed x to compare with; the order of the first
        // two items shows the reading direction.
        if (direction == int(Qt::RightToLeft)) {
            QVERIFY(first->geometry().left() > second->geometry().left());
        } else {
            QVERIFY(first->geometry().left() < second->geometry().left());
        }
        // The preferred width is that of all items on one line. The least size is a single item
        // with its margins: 100 + 24 by 30 + 16.
        QCOMPARE(flow->sizeHint().width(), 24 + 540);
        QCOMPARE(flow->minimumSize(), QSize(124, 46));
    }

    void fittedValueLabelShrinksToItsRoom_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("fullSize");
        QTest::addColumn<bool>("fits");
        QTest::newRow("room to spare") << 600 << true << true;
        // Too narrow for 22 px but not for 13, so the label settles at a size between the two.
        QTest::newRow("a tile of a wide window") << 170 << false << true;
        // Even the least size is too wide here. The label stays at 13 and keeps its text instead
        // of shrinking further.
        QTest::newRow("narrower than the least size") << 40 << false << false;
    }
    void fittedValueLabelShrinksToItsRoom() {
        QFETCH(int, width);
        QFETCH(bool, fullSize);
        QFETCH(bool, fits);
        const QString amount = QString::fromUtf8("10,043,592.11 دولار");
        QWidget host;
        FittedValueLabel label(amount, 22, 13, QFont::Black, &host);
        label.resize(width, 40);
        // A widget that is not yet shown gets its resize event when it is shown, so the label is
        // read only after this line.
        host.show();
        QCOMPARE(label.text(), amount);
        QCOMPARE(label.shownPixelSize() == 22, fullSize);
        QVERIFY(label.shownPixelSize() >= 13);
        // Measured with the font the label ended up with, so the claimed size and the real width
        // are checked against each other.
        QCOMPARE(QFontMetrics(label.font()).horizontalAdvance(amount) <= width, fits);
        if (!fits) {
            QCOMPARE(label.shownPixelSize(), 13);
        }
        // The least width must be below the preferred one, or a layout could never squeeze the
        // label enough to make it shrink.
        QVERIFY(label.minimumSizeHint().width() < label.sizeHint().width());
    }
    void brand() {
        RuziDovBrandLockup lockup(148);
        QVERIFY(!lockup.image()->showsFallback());
        QCOMPARE(lockup.image()->height(), 148);
        // The path names no picture, so the lockup has to fall back to the name as text.
        RuziDovBrandLockup missing(80, nullptr, QStringLiteral(":/assets/branding/none.png"));
        QVERIFY(missing.image()->showsFallback());
        QCOMPARE(missing.image()->text(), QStringLiteral("RuziDov"));
        // Sizes are held between 128 and 196, so 120 is raised and 300 is lowered.
        QCOMPARE(RuziDovDialogBrandBanner::clampedSize(120), 128.0);
        QCOMPARE(RuziDovDialogBrandBanner::clampedSize(300), 196.0);
        // The radius is taken from the clamped size: 128 x 0.22 = 28.16, where the given 120 would
        // yield 26.4.
        QVERIFY(qFuzzyCompare(RuziDovDialogBrandBanner::cornerRadius(120), 28.16));
        RuziDovDialogBrandBanner banner(120);
        QCOMPARE(banner.image()->size(), QSize(128, 128));
        // The picture is decoded for real pixels, 148 x 1.5 = 222, but never below 64 or above
        // 4096, as the next two lines show.
        QCOMPARE(RuziDovBrandImage::decodeSize(148, 1.5), 222);
        QCOMPARE(RuziDovBrandImage::decodeSize(20, 1), 64);
        QCOMPARE(RuziDovBrandImage::decodeSize(5000, 1), 4096);
    }

    void aboutLinks() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        int opened = 0;
        // Stands in for the system's link opener. It counts its calls and answers false, as if
        // nothing could open the link.
        const auto opener = [&](const QUrl&) {
            ++opened;
            return false;
        };
        // An address without a scheme is turned down by the function itself.
        QVERIFY(!RuziDovAboutLinks::openDownload(QStringLiteral("ruzidov.com/download"), opener));
        QCOMPARE(opened, 0); // refused before the system is asked
        QVERIFY(!RuziDovAboutLinks::openDownload(QStringLiteral("https://ruzidov.com/x"), opener));
        QCOMPARE(opened, 1);
        // Blanks around the address are cut off first, and the opener's own answer is what comes
        // back.
        QVERIFY(RuziDovAboutLinks::openDownload(QStringLiteral("  https://ruzidov.com/x "), [](const QUrl&) { return true; }));
        RuziDovAboutDownloadsSection section(RuziDovAboutLinks{}, opener);
        QStringList messages;
        connect(&section, &RuziDovAboutDownloadsSection::openFailed, this, [&](const QString& m) { messages << m; });
        section.desktopButton()->click();
        QCOMPARE(messages, QStringList{QStringLiteral("Could not open the download link. Check your connection and default browser.")});
        // An opener that throws has to be treated like one that answers false: the exception is
        // caught and the same signal tells the user.
        RuziDovSocialLinksSection social(RuziDovAboutLinks{}, [](const QUrl&) -> bool { throw std::runtime_error("x"); });
        QString socialMessage;
        connect(&social, &RuziDovSocialLinksSection::openFailed, this, [&](const QString& m) { socialMessage = m; });
        social.open(QStringLiteral("https://example.org"));
        QCOMPARE(socialMessage, QStringLiteral("Could not open link."));
    }

    // Without an audio device the sound stays silent but never fails; with
    // sounds off nothing is loaded or played.
    void pickSound() {
        // The sound keeps its state in static members that outlive a test, so it is reset at both
        // ends.
        ProductPickSound::resetForTesting();
        ProductPickSound::warmUp(false);
        QVERIFY(!ProductPickSound::isWarm());
        ProductPickSound::playIfEnabled(false);
        // Whether a sound starts or a beep takes its place depends on the machine, so only the sum
        // of both counters is checked.
        QCOMPARE(ProductPickSound::playStarts() + ProductPickSound::fallbackBeeps(), 0);
        for (int i = 0; i < 5; ++i) {
            ProductPickSound::playIfEnabled(true);
        }
        // Each call counts once as a start or as a beep, so none of five quick picks is swallowed.
        QCOMPARE(ProductPickSound::playStarts() + ProductPickSound::fallbackBeeps(), 5);
        ProductPickSound::resetForTesting();
        // A source that cannot be loaded must still lead to one start or one beep.
        ProductPickSound::setSourceForTesting(QStringLiteral("qrc:/assets/sounds/missing.wav"));
        ProductPickSound::playIfEnabled(true);
        QCOMPARE(ProductPickSound::playStarts() + ProductPickSound::fallbackBeeps(), 1);
        ProductPickSound::resetForTesting();
    }

    void vibrantPicker() {
        // The panel takes its share of the height, 800 x 0.72 = 576, and the content gets 96 px
        // less, 480. For 600 x 0.55 that gives 330 and 234.
        QCOMPARE(VibrantPickerShell::maxPanelHeight(0.72, 800), 576.0);
        QCOMPARE(VibrantPickerShell::maxContentHeight(0.72, 800), 480.0);
        QCOMPARE(VibrantPickerShell::maxPanelHeight(0.55, 600), 330.0);
        QCOMPARE(VibrantPickerShell::maxContentHeight(0.55, 600), 234.0);
        // The true after the fraction makes it a sheet with a grab bar; the dialog below passes
        // false. A subtitle of blanks is treated as none.
        VibrantPickerShell sheet(QStringLiteral("t"), QStringLiteral("  "), Qt::red, QStringLiteral("warehouse"), new QWidget, 0.72, true, 800);
        QVERIFY(sheet.hasGrabBar());
        QVERIFY(!sheet.hasSubtitle());
        QVERIFY(sheet.maximumHeight() <= 576);
        VibrantPickerShell dialog(QStringLiteral("t"), QStringLiteral("s"), Qt::red, QStringLiteral("warehouse"), new QWidget, 0.72, false, 800);
        QVERIFY(!dialog.hasGrabBar());
        QVERIFY(dialog.hasSubtitle());
        VibrantOptionTile tile({Qt::white, Qt::black, Qt::blue, QStringLiteral("warehouse")}, QStringLiteral("A"), QStringLiteral(" "), false, {});
        QVERIFY(!tile.hasCodeLine());
        bool closed = false;
        connect(&dialog, &VibrantPickerShell::closeRequested, this, [&] { closed = true; });
        // The close button is known only by its tool tip, so this text has to match the one the
        // shell sets. If no button has it, closed stays false and the test fails.
        for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
            if (b->toolTip() == QStringLiteral("إغلاق")) {
                b->click();
            }
        }
        QVERIFY(closed);
    }

    // A card with a long text stays inside its sheet: the text wraps instead
    // of pushing the card's far edge (and its chevron) out of sight.
    void actionCardFitsItsSheet() {
        auto* content = new QWidget;
        auto* cards = new QVBoxLayout(content);
        cards->setContentsMargins(16, 16, 16, 16);
        auto* card = new VibrantActionCard(
            {Qt::blue, Qt::darkBlue}, QStringLiteral("login"), QStringLiteral("Employee sign-in"),
            QStringLiteral("Sign in with a staff account registered on this device, then carry on with the day."),
            {});
        cards->addWidget(card);
        VibrantPickerShell shell(QStringLiteral("Employees"), QStringLiteral("Choose"), Qt::blue,
                                 QStringLiteral("badge"), content, 0.8, false, 900);
        // At 420 px the description cannot stand on one line, so the card has to wrap it or run
        // past the edge.
        shell.resize(420, 400);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        auto* scroll = shell.findChild<QScrollArea*>();
        QVERIFY(scroll);
        // The card is mapped into the viewport's coordinates, so a card that is wider than the
        // visible part fails even though the scroll area could still reach it.
        const QRect shown(card->mapTo(scroll->viewport(), QPoint(0, 0)), card->size());
        QVERIFY2(scroll->viewport()->rect().contains(shown),
                 qPrintable(QStringLiteral("card %1..%2 in a viewport %3 wide")
                                .arg(shown.left())
                                .arg(shown.right())
                                .arg(scroll->viewport()->width())));
        // The chevron stands at the far edge and would be the first thing to be pushed out.
        auto* chevron = card->findChild<QLabel*>(QStringLiteral("vibrantCardChevron"));
        QVERIFY(scroll->viewport()->rect().contains(
            QRect(chevron->mapTo(scroll->viewport(), QPoint(0, 0)), chevron->size())));
    }

    // An action card's chevron points where its own reading goes on: a card
    // built while the application read left to right and then placed in a
    // right-to-left sheet points left.
    void actionCardChevronFollowsItsDirection() {
        const Qt::LayoutDirection before = QApplication::layoutDirection();
        QApplication::setLayoutDirection(Qt::LeftToRight);
        QWidget sheet;
        sheet.setLayoutDirection(Qt::RightToLeft);
        auto* layout = new QVBoxLayout(&sheet);
        // Built without a parent while the application reads left to right; it comes under the
        // right-to-left sheet only when it is added to the layout. A chevron chosen once in the
        // constructor would point the wrong way.
        auto* card = new VibrantActionCard({Qt::blue, Qt::darkBlue}, QStringLiteral("login"), QStringLiteral("t"),
                                           QStringLiteral("s"), {});
        layout->addWidget(card);
        auto chevronOf = [&] {
            return card->findChild<QLabel*>(QStringLiteral("vibrantCardChevron"))->pixmap().toImage();
        };
        // Drawn with the colour, size and line width the card uses, since the pictures are
        // compared pixel by pixel. A change of these in the card has to be made here too.
        auto expected = [](const char* name) {
            return KitIcons::pixmap(QString::fromLatin1(name), AppTheme::instance().colors().onAccentCaption, 18, 2.0)
                .toImage();
        };
        // QImage finds pictures of different formats unequal, so the label's picture is converted
        // first.
        QCOMPARE(chevronOf().convertToFormat(expected("chevron_left").format()), expected("chevron_left"));
        // As drawn on the screen, through the card's shadow: the tip of the
        // chevron (its middle row) lies left of the rest of it.
        sheet.resize(420, 120);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        auto* chevron = card->findChild<QLabel*>(QStringLiteral("vibrantCardChevron"));
        const QRect area(chevron->mapTo(&sheet, QPoint(0, 0)), chevron->size());
        // What the window shows (its backing store), not a fresh drawing:
        // the window paints on the platform's frame timer (16 ms at 60 Hz).
        QVERIFY(timersDueWithin(20));
        const QImage shown =
            sheet.screen()->grabWindow(sheet.winId(), area.x(), area.y(), area.width(), area.height()).toImage();
        QVERIFY(!shown.isNull());
        // Sums of x and counts of pixels, once for the whole chevron and once for its middle rows,
        // from which the two mean positions are taken.
        double allX = 0, all = 0, midX = 0, mid = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                // The chevron is light on a darker card, so anything below 170 is background.
                if (QColor(shown.pixel(x, y)).lightness() < 170) {
                    continue;
                }
                allX += x, all += 1;
                // Takes the middle row and one on each side, where the tip is.
                if (std::abs(y - shown.height() / 2) <= 1) {
                    midX += x, mid += 1;
                }
            }
        }
        QVERIFY(all > 0 && mid > 0);
        // With a tip at x = 6 and arms reaching to x = 12, the middle rows average near 6 and the
        // whole near 9, so the chevron points left. Pointing right, the tip would lie above the
        // average.
        QVERIFY2(midX / mid < allX / all, "the chevron points right in a right-to-left card");
        // Turning the sheet round afterwards has to change the picture of the existing card as
        // well.
        sheet.setLayoutDirection(Qt::LeftToRight);
        QCOMPARE(chevronOf().convertToFormat(expected("chevron_right").format()), expected("chevron_right"));
        QApplication::setLayoutDirection(before);
    }

    // The app bar's identity strip, in the room the home bar leaves it:
    // the role chip is read whole, the name gives way with an ellipsis and
    // offers itself whole in its tool tip.
    void identityBarKeepsTheRoleWhole_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("room");
        // The long and the short name share the same room, so the strip is tried both when the
        // name has to give way and when it need not.
        QTest::newRow("en owner, long name") << true << QStringLiteral("Mohammed Abdelrahman Al-Khatib") << "owner" << 250;
        QTest::newRow("en owner, short name") << true << QStringLiteral("Sam") << "owner" << 250;
        QTest::newRow("ar owner after a cloud sign-in") << false << QStringLiteral("محمد عبد الرحمن الخطيب للتجارة العامة")
                                                        << "owner" << 250;
        QTest::newRow("en manager, narrow") << true << QStringLiteral("Store manager of the north branch") << "manager"
                                            << 200;
    }
    void identityBarKeepsTheRoleWhole() {
        QFETCH(bool, english);
        QFETCH(QString, name);
        QFETCH(QString, role);
        QFETCH(int, room);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        QWidget holder;
        holder.setFixedWidth(room);
        auto* row = new QHBoxLayout(&holder);
        row->setContentsMargins(0, 0, 0, 0);
        auto* bar = new SessionIdentityBar(name, role, true, &holder);
        row->addWidget(bar);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        auto* chip = bar->findChild<SessionRoleChip*>();
        QVERIFY(chip);
        // Polled because the layout may need more than one round to share out the room. The chip
        // must reach its preferred width; only the name may be squeezed.
        QTRY_VERIFY2(chip->width() >= chip->sizeHint().width(),
                     qPrintable(QStringLiteral("%1 px for %2").arg(chip->width()).arg(chip->sizeHint().width())));
        QVERIFY(bar->geometry().right() < room + 1);
        auto* shown = bar->findChild<ElidedLabel*>();
        QVERIFY(shown);
        // The label still answers with the whole name when it draws a shortened one.
        QCOMPARE(shown->text(), name);
        // Whether a name is cut depends on the fonts at hand, so both outcomes are accepted, each
        // with its own rule.
        if (shown->isElided()) {
            QCOMPARE(shown->toolTip(), name);
        } else {
            QCOMPARE(bar->nameText(), name);
        }
    }

    void identity() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        // A name of blanks is shown as a dash, so the strip is never left without a text.
        QCOMPARE(SessionIdentityBar::shownName(QStringLiteral("   ")), QStringLiteral("—"));
        QCOMPARE(SessionRoleChip::labelFor(QStringLiteral(" GUEST ")), QStringLiteral("Guest"));
        // A known role is matched without regard to case or outer blanks; an unknown one is shown
        // as it is.
        QCOMPARE(SessionRoleChip::labelFor(QStringLiteral("auditor")), QStringLiteral("auditor"));
        QCOMPARE(SessionRoleChip::labelFor(QStringLiteral("owner")), QStringLiteral("Admin (Owner)"));
        // A pick holds either a role or an action, never both in the cases tried here. The role
        // comes out trimmed and in lower case, ready to be compared.
        const SessionIdentityPick pick = SessionIdentityPick::forRole(QStringLiteral("  Cashier "));
        QCOMPARE(*pick.role, QStringLiteral("cashier"));
        QVERIFY(!pick.action);
        // From 640 px on the choice opens as a dialog, below that as a sheet.
        QVERIFY(SessionIdentitySheet::presentsAsDialog(640));
        QVERIFY(!SessionIdentitySheet::presentsAsDialog(639));

        SessionIdentitySheetInput guest;
        guest.role = QStringLiteral("guest");
        SessionIdentitySheet g(guest, nullptr);
        QCOMPARE(g.titleText(), QStringLiteral("Who are you?"));
        QCOMPARE(g.hintText(), QStringLiteral("Pick your role card, then enter your password."));
        // A guest without a cloud account has nothing to open or to sign out of. The same input
        // with the account gives two rows, and their order is checked.
        QVERIFY(g.actionRows().isEmpty());
        guest.hasCloudAccount = true;
        SessionIdentitySheet cloud(guest, nullptr);
        QCOMPARE(cloud.actionRows(), (QList<SessionIdentitySheetAction>{SessionIdentitySheetAction::openMyAccount,
                                                                        SessionIdentitySheetAction::signOut}));
        SessionIdentitySheetInput staff;
        staff.isStaffSession = true;
        staff.displayName = QStringLiteral("  ");
        staff.role = QStringLiteral("cashier");
        staff.username = QStringLiteral(" sam ");
        SessionIdentitySheet s(staff, nullptr);
        // A blank display name becomes a dash; the user name does not take its place but has a
        // line of its own, trimmed.
        QCOMPARE(s.titleText(), QStringLiteral("—"));
        QCOMPARE(s.actionRows().size(), 3);
        QLabel* login = s.findChild<QLabel*>(QStringLiteral("identityLogin"));
        QVERIFY(login);
        QCOMPARE(login->text(), QStringLiteral("Login: sam"));
        // Choosing only records the pick for the caller to read; here it carries the action and
        // leaves the role unset.
        s.choose(SessionIdentityPick::menu(SessionIdentitySheetAction::signOut));
        QCOMPARE(*s.pick()->action, SessionIdentitySheetAction::signOut);
        QVERIFY(!s.pick()->role);
    }

    void avatars() {
        TestAppData data;
        // The data folder has to exist before the pictures are written into it below.
        AppDataPaths::initAppDataDirectory();
        QCOMPARE(UserAvatarWidget::avatarLetter(QStringLiteral("  mona")), QStringLiteral("M"));
        // The dash is what a missing name is shown as, so it must not be taken for an initial.
        QCOMPARE(UserAvatarWidget::avatarLetter(QStringLiteral("—")), QStringLiteral("?"));
        QCOMPARE(UserAvatarWidget::avatarLetter(QStringLiteral("   ")), QStringLiteral("?"));
        // The emoji takes two UTF-16 units. Taking just the first QChar would cut it in half, so
        // the letter has to be read as a whole code point.
        QCOMPARE(UserAvatarWidget::avatarLetter(QString::fromUtf8("😀 Sam")), QString::fromUtf8("😀"));
        QCOMPARE(UserAvatarWidget::avatarLetter(QString::fromUtf8("سارة")), QString::fromUtf8("س"));
        QDir().mkpath(AppDataPaths::appDataDirectoryPath() + "/user_avatars");
        QImage img(10, 10, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(AppDataPaths::appDataDirectoryPath() + "/user_avatars/p.png"));
        // A path relative to the data folder, with a backslash as separator, still has to find the
        // file.
        UserAvatarWidget pic(QStringLiteral("user_avatars\\p.png"), QStringLiteral("x"), QStringLiteral("owner"), 20);
        QVERIFY(pic.showsPicture());
        // The last argument is a radius: 20 gives a picture 40 px across.
        QCOMPARE(pic.size(), QSize(40, 40));
        const QImage shot = pic.grab().toImage();
        QCOMPARE(shot.pixelColor(20, 20), QColor(Qt::red));
        // The file exists but holds no image, so finding it is not enough: it has to be decoded
        // before the avatar counts as having a picture.
        TestAppData::writeFile(AppDataPaths::appDataDirectoryPath() + "/user_avatars/bad.png", "x");
        UserAvatarWidget bad(QStringLiteral("user_avatars/bad.png"), QStringLiteral("x"), QStringLiteral("auditor"), 20);
        QVERIFY(!bad.showsPicture());
        // The fallback paints the role's background (the default green).
        const QImage fallback = bad.grab().toImage();
        // This point lies at the left of the circle, away from the letter in the middle, so it
        // shows the background. Only the balance of green and red is tested, not the exact shade.
        QCOMPARE(fallback.pixelColor(8, 20).green() > fallback.pixelColor(8, 20).red(), true);
    }

    void dialPicker() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        QString chosen;
        // +354 is not in the list, so the sheet puts it into the box for other codes. A listed
        // code leaves that box empty, as checked further down.
        DialCodeBottomSheet sheet(QStringLiteral("+354"), true, [&](const QString& c) { chosen = c; });
        QCOMPARE(sheet.customBox()->text(), QStringLiteral("+354"));
        QCOMPARE(sheet.visibleRows(), 76);
        sheet.searchBox()->setText(QStringLiteral("united"));
        // The search ignores case: it finds the same two entries as the capitalized word does.
        QCOMPARE(sheet.visibleRows(), 2);
        sheet.searchBox()->setText(QStringLiteral("zzz"));
        QCOMPARE(sheet.visibleRows(), 0);
        // A bare plus is no valid code: the message appears and the callback is not run, so chosen
        // stays empty.
        sheet.customBox()->setText(QStringLiteral("+"));
        sheet.applyCustom();
        QVERIFY(chosen.isEmpty());
        QCOMPARE(sheet.messageLabel()->text(), QStringLiteral("Invalid code. Use + followed by digits (e.g. +216)."));
        sheet.customBox()->clear();
        // Typed through key events, since setText() would go past the rule for typed characters.
        // The x is refused, while blank and hyphen stay until the code is applied, which turns 00
        // 970-59 into +97059.
        QTest::keyClicks(sheet.customBox(), QStringLiteral("00 970-59x"));
        QCOMPARE(sheet.customBox()->text(), QStringLiteral("00 970-59"));
        sheet.applyCustom();
        QCOMPARE(chosen, QStringLiteral("+97059"));
        DialCodeBottomSheet listed(QStringLiteral("+970"), false, {});
        QVERIFY(listed.customBox()->text().isEmpty());

        // No country belongs to this code, so the field shows its own label in place of a name and
        // keeps the code as given.
        DialCodePickerField unknown(QStringLiteral("+354"), {}, QStringLiteral("Code"), true, true, true);
        QCOMPARE(unknown.shownName(), QStringLiteral("Code"));
        QCOMPARE(unknown.shownCode(), QStringLiteral("+354"));
        // A blank code falls back to +970.
        DialCodePickerField blank(QStringLiteral(" "), {}, QStringLiteral("Code"), true, true, false);
        QCOMPARE(blank.shownCode(), QStringLiteral("+970"));
        // The interface language is English here, yet passing false as the fifth argument gives
        // the Arabic name.
        DialCodePickerField arabic(QStringLiteral("+970"), {}, QStringLiteral("Code"), true, false, true);
        QCOMPARE(arabic.shownName(), QString::fromUtf8("فلسطين"));
        QVERIFY(CountryFlag(QStringLiteral("+354")).showsPlaceholder());
        // The flag finds its country without the plus and with blanks around the code.
        QCOMPARE(CountryFlag(QStringLiteral(" 970 ")).isoCode(), QStringLiteral("ps"));
    }

    // init() only runs before a test, so what the last one left behind is reset here.
    void cleanupTestCase() {
        AppTheme::instance().resetForTesting();
        AppLocaleState::instance().resetForTesting();
    }
};

QTEST_MAIN(TestUiKitWidgets)
#include "tst_ui_kit_widgets.moc"
