// Every screen and dialog the home's tiles, their shortcut chips and the
// admin menu open lies inside the screen the program runs on and shows its
// texts whole: on a 1024×700 screen and on a 1600×1000 one, in Arabic and in
// English. The program's window fills its screen, as it does at the counter.
#include "cash/cash_service.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "foundation/uuid_text.h"
#include "foundation/bundled_fonts.h"
#include "home/dashboard_tile_shortcuts.h"
#include "identity/ui/first_password_dialog.h"
#include "home/ui/home_admin_menu.h"
#include "home/ui/home_dashboard.h"
#include "home/ui/home_desk_tools_footer.h"
#include "home/ui/home_tile_card.h"
#include "home/ui/home_tile_grid.h"
#include "inventory/browse/inventory_module_menus.h"
#include "inventory/ui/inventory_screen.h"
#include "invoicing/invoice_create_input.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_locale_state.h"
#include "shell/remote_update_config.h"
#include "support/booted_home_screen.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/elided_label.h"
#include "ui_kit/shell_fonts.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

namespace {
QString nameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

QString plain(QString text) { return text.remove(QLatin1Char('&')); }

// What a shown window gets wrong: lying beyond its screen or the program's
// window, or a text cut or shortened where it is drawn.
class FitProblems {
public:
    FitProblems(QRect screen, QSize room) : _screen(screen), _room(room) {}

    QStringList of(QWidget* window) const {
        // A text just changed (the footer's clock ticks every second) is laid
        // out at the next pass: measured once the pending layouts are done.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QStringList found;
        const QString where = nameOf(window);
        const QRect frame = window->frameGeometry();
        if (!_screen.contains(frame)) {
            found << QStringLiteral("%1 lies outside the screen: %2,%3 %4x%5")
                         .arg(where)
                         .arg(frame.x())
                         .arg(frame.y())
                         .arg(frame.width())
                         .arg(frame.height());
        }
        if (window->width() > _room.width() || window->height() > _room.height()) {
            found << QStringLiteral("%1 is %2x%3, larger than the window").arg(where).arg(window->width()).arg(window->height());
        }
        for (QLabel* label : window->findChildren<QLabel*>()) {
            const QString cut = labelCut(label);
            if (!cut.isEmpty()) {
                found << where + QStringLiteral(": label ") + nameOf(label) + QStringLiteral(" ") + cut;
            }
        }
        for (QComboBox* combo : window->findChildren<QComboBox*>()) {
            if (shown(combo) && comboCut(combo)) {
                found << where + QStringLiteral(": list ") + nameOf(combo) + QStringLiteral(" \"") + combo->currentText() +
                             QStringLiteral("\" cut at ") + QString::number(combo->width());
            }
        }
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (shown(button) && buttonCut(button)) {
                found << where + QStringLiteral(": button ") + nameOf(button) + QStringLiteral(" \"") +
                             plain(button->text()) + QStringLiteral("\" cut at ") + QString::number(button->width());
            }
        }
        // On a large screen a table shows all its columns without sideways
        // scrolling.
        if (_room.width() >= 1500) {
            for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
                QScrollBar* bar = area->horizontalScrollBar();
                if (shown(area) && bar->isVisible() && bar->maximum() > 0) {
                    found << where + QStringLiteral(": ") + nameOf(area) + QStringLiteral(" scrolls sideways by ") +
                                 QString::number(bar->maximum());
                }
            }
        }
        // A list with rows shows at least two of them whole: the filters
        // around it leave it its room.
        for (QAbstractItemView* list : window->findChildren<QAbstractItemView*>()) {
            const int rows = list->model() ? list->model()->rowCount(list->rootIndex()) : 0;
            if (shown(list) && rows >= 2 && wholeRows(list) < 2) {
                found << where + QStringLiteral(": list ") + nameOf(list) + QStringLiteral(" shows ") +
                             QString::number(wholeRows(list)) + QStringLiteral(" of its ") + QString::number(rows) +
                             QStringLiteral(" rows whole in ") + QString::number(list->viewport()->height());
            }
        }
        for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
            if (shown(field) && hintCut(field)) {
                found << where + QStringLiteral(": field ") + nameOf(field) + QStringLiteral(" hint \"") +
                             field->placeholderText() + QStringLiteral("\" cut at ") + QString::number(field->width());
            }
        }
        return found;
    }

private:
    // Shown on the window and not scrolled out of its viewport.
    static bool shown(const QWidget* w) { return w->isVisible() && !w->visibleRegion().isEmpty(); }

    static QString labelCut(QLabel* label) {
        if (!shown(label) || label->text().trimmed().isEmpty() || !label->pixmap().isNull()) {
            return {};
        }
        // A label that shortens its text by design offers the whole text as a
        // tool tip (its own or its tile's); one that does not is cut.
        if (auto* elided = qobject_cast<ElidedLabel*>(label); elided && elided->isElided() && !offersWhole(elided)) {
            return QStringLiteral("\"%1\" shortened to \"%2\"").arg(elided->text(), elided->shownText());
        }
        const QSize has = label->size();
        const QFontMetrics fm = label->fontMetrics();
        // The font keeps room above and below its letters for marks; what
        // is cut is the ink of the text itself.
        const int spare = plainText(label) ? fm.height() - fm.tightBoundingRect(label->text()).height() : 0;
        if (label->wordWrap()) {
            const int needs = label->heightForWidth(has.width()) - spare;
            if (needs > has.height() + 1) {
                return QStringLiteral("\"%1\" needs %2 high, has %3").arg(label->text()).arg(needs).arg(has.height());
            }
            return {};
        }
        // Text drawn past the label's contents (into its padding) still shows;
        // past the label's own edges it is cut.
        const QSize needs = plainText(label) ? plainTextSize(label) : label->QLabel::minimumSizeHint();
        const QSize room = label->size();
        if (needs.width() > room.width() + 1 || needs.height() > room.height() + 1) {
            return QStringLiteral("\"%1\" needs %2x%3, has %4x%5")
                .arg(label->text())
                .arg(needs.width())
                .arg(needs.height())
                .arg(room.width())
                .arg(room.height());
        }
        return {};
    }

    static bool offersWhole(const ElidedLabel* label) {
        for (const QWidget* w = label; w && !w->isWindow(); w = w->parentWidget()) {
            if (w->toolTip() == label->text()) {
                return true;
            }
        }
        return false;
    }

    static bool plainText(const QLabel* label) {
        return label->textFormat() == Qt::PlainText ||
               (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
    }
    // The advance of its longest line, and the height the label asks for: a
    // plain label's glyphs may overhang their advance a little without
    // being cut.
    static QSize plainTextSize(QLabel* label) {
        const QFontMetrics fm = label->fontMetrics();
        int width = 0;
        for (const QString& line : label->text().split(QLatin1Char('\n'))) {
            width = std::max(width, fm.horizontalAdvance(line));
        }
        const int spare = fm.height() - fm.tightBoundingRect(label->text()).height();
        return {width + std::max(0, label->indent()), label->QLabel::minimumSizeHint().height() - spare};
    }

    static int wholeRows(QAbstractItemView* list) {
        const QRect room = list->viewport()->rect();
        int whole = 0;
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
            const QRect r = list->visualRect(list->model()->index(row, 0, list->rootIndex()));
            if (r.isValid() && r.top() >= room.top() && r.bottom() <= room.bottom()) {
                ++whole;
            }
        }
        return whole;
    }

    static bool comboCut(QComboBox* combo) {
        if (combo->isEditable() || combo->currentText().isEmpty()) {
            return false;
        }
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.currentText = combo->currentText();
        option.currentIcon = combo->itemIcon(combo->currentIndex());
        option.iconSize = combo->iconSize();
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        const int icon = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
        return combo->fontMetrics().horizontalAdvance(combo->currentText()) + icon > field.width() + 1;
    }

    static bool buttonCut(QAbstractButton* button) {
        const QString text = plain(button->text());
        if (text.trimmed().isEmpty()) {
            return false;
        }
        if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) {
            return false;
        }
        if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button)) {
            return false;
        }
        const bool besideIcon = !button->icon().isNull() &&
                                !(qobject_cast<QToolButton*>(button) &&
                                  static_cast<QToolButton*>(button)->toolButtonStyle() == Qt::ToolButtonTextUnderIcon);
        const int icon = besideIcon ? button->iconSize().width() + 4 : 0;
        const QSize needs = button->fontMetrics().size(0, text);
        return needs.width() + icon > button->contentsRect().width() + 1 ||
               needs.height() > button->contentsRect().height() + 1;
    }

    static bool hintCut(QLineEdit* field) {
        if (!field->text().isEmpty() || field->placeholderText().isEmpty()) {
            return false;
        }
        int room = field->contentsRect().width() - field->textMargins().left() - field->textMargins().right() - 8;
        for (QAction* a : field->actions()) {
            if (a->isVisible() && !a->icon().isNull()) {
                room -= 22;
            }
        }
        return field->fontMetrics().horizontalAdvance(field->placeholderText()) > room + 1;
    }

    QRect _screen;
    QSize _room;
};

// With SCREENS_FIT_PICTURES naming a folder, every window looked at is
// kept there as a picture, to see what a failure means.
void keepPicture(QWidget* w) {
    const QString folder = qEnvironmentVariable("SCREENS_FIT_PICTURES");
    if (folder.isEmpty()) {
        return;
    }
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    static int shot = 0;
    w->grab().save(QDir(folder).filePath(QStringLiteral("%1_%2_%3.png").arg(++shot, 3, 10, QLatin1Char('0')).arg(nameOf(w), tag)));
}

// Looks at every window that opens while an action runs, once it has had
// time to load, and closes it; what opens next (a question on closing, the
// next step of a flow) is looked at and closed the same way.
class WindowVisitor : public QObject {
public:
    static constexpr int kSettleMs = 150;
    static constexpr int kLimit = 12;

    using Deeper = QHash<QString, std::function<void(QWidget*)>>;

    WindowVisitor(QWidget* home, std::function<QStringList(QWidget*)> check, Deeper deeper = {})
        : _check(std::move(check)), _deeper(std::move(deeper)) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            _known.append(w);
        }
        _known.append(home);
        connect(&_timer, &QTimer::timeout, this, [this] { tick(); });
        _timer.start(20);
    }
    QStringList seen() const { return _seen; }
    QStringList problems() const { return _problems; }
    // Visits what is still open once the action has returned (a window
    // shown without waiting for it).
    void finish() {
        // A window shown from a queued call is there after a round.
        if (queuedEventsRun(1)) {
            (void)QTest::qWaitFor([this] { return !current() && !_pending; }, 3 * kSettleMs);
        }
        _timer.stop();
    }

private:
    QWidget* current() const {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && isNew(modal)) {
            return modal;
        }
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (isNew(w)) {
                return w;
            }
        }
        return nullptr;
    }
    bool isNew(QWidget* w) const {
        if (!w->isVisible() || qobject_cast<QMenu*>(w) || w->windowType() == Qt::ToolTip ||
            w->windowType() == Qt::Popup) {
            return false;
        }
        for (const QPointer<QWidget>& k : _known) {
            if (k == w) {
                return false;
            }
        }
        return true;
    }
    void tick() {
        QWidget* w = current();
        if (!w) {
            _pending = nullptr;
            return;
        }
        if (_pending != w) {
            _pending = w;
            _since.start();
            return;
        }
        if (_since.elapsed() < kSettleMs) {
            return;
        }
        _pending = nullptr;
        _known.append(w);
        _seen << nameOf(w);
        if (_seen.size() <= kLimit) {
            _problems << _check(w);
            keepPicture(w);
        }
        QPointer<QWidget> target(w);
        const std::function<void(QWidget*)> deeper = _deeper.value(nameOf(w));
        QTimer::singleShot(0, this, [target, deeper] {
            // A dialog this window opens is looked at before it closes.
            if (target && deeper) {
                deeper(target);
            }
            if (!target) {
                return;
            }
            if (auto* dialog = qobject_cast<QDialog*>(target.data())) {
                dialog->reject();
            } else {
                target->close();
            }
        });
    }

    std::function<QStringList(QWidget*)> _check;
    Deeper _deeper;
    QList<QPointer<QWidget>> _known;
    QPointer<QWidget> _pending;
    QElapsedTimer _since;
    QStringList _seen;
    QStringList _problems;
    QTimer _timer;
};

// Clicks the shown button of that name inside a window.
std::function<void(QWidget*)> clickButton(const QString& name) {
    return [name](QWidget* window) {
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>(name)) {
            if (b->isVisible() && b->isEnabled()) {
                b->click();
                return;
            }
        }
        qWarning("no button %s in %s", qPrintable(name), qPrintable(nameOf(window)));
    };
}

// A shop with a day behind it: a product, a sale paid in cash and expenses
// paid from the cash box, so the lists and the figures have rows and the
// figures are as wide as a shop's get.
void fillShop(AccountingService& service) {
    const AppUserSession session = *service.context().session();
    ProductEntity product;
    product.id = UuidText::v4();
    product.organizationId = session.organizationId;
    product.branchId = session.branchId;
    product.name = QStringLiteral("شاي أخضر ممتاز");
    product.salePrice = 12.25;
    product.costPrice = 7;
    product.stockQty = 97;
    service.catalog().addProduct(product);
    InvoiceCreateInput sale;
    sale.invoiceDate = QDateTime::currentDateTime();
    InvoiceLineInput line;
    line.productId = product.id;
    line.quantity = 1;
    line.unitPrice = product.salePrice;
    sale.lines = {line};
    sale.paymentKind = PaymentKind::Cash;
    service.invoicing().createSale(sale);
    ExpenseInput expense;
    expense.title = QStringLiteral("إيجار المحل");
    expense.amount = 20;
    expense.recordCash = true;
    service.cash().addExpense(expense);
    // The widest figure a shop's screens show: a cash box that stands at
    // -9,999,999.99 (the sale's 12.25 less the rent and this).
    ExpenseInput large;
    large.title = QStringLiteral("بضاعة تالفة");
    large.amount = 9999992.24;
    large.recordCash = true;
    service.cash().addExpense(large);
}

QScreen* screenOfSize(QSize size) {
    for (QScreen* s : QGuiApplication::screens()) {
        if (s->size() == size) {
            return s;
        }
    }
    return nullptr;
}
} // namespace

class TestScreensFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        qunsetenv("UPDATE_MANIFEST_URL");
        RemoteUpdateConfig::resetForTesting();
        AppLocaleState::instance().resetForTesting();
    }
    void cleanup() {
        AppLocaleState::instance().resetForTesting();
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    void everyModuleFits_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("english");
        QTest::newRow("1024x700 ar") << QSize(1024, 700) << false;
        QTest::newRow("1024x700 en") << QSize(1024, 700) << true;
        QTest::newRow("1600x1000 ar") << QSize(1600, 1000) << false;
        QTest::newRow("1600x1000 en") << QSize(1600, 1000) << true;
    }
    void everyModuleFits() {
        QFETCH(QSize, screen);
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        QScreen* display = screenOfSize(screen);
        if (!display) {
            QSKIP("no screen of this size");
        }
        BootedHomeScreen booted;
        booted.home.setScreen(display);
        booted.home.move(display->availableGeometry().topLeft());
        const QRect area = display->availableGeometry();
        QVERIFY(booted.show(area.size()));
        fillShop(booted.service);
        booted.home.dashboard()->reload();
        QCOMPARE(booted.home.screen(), display);
        // The window with its frame fills the screen.
        const QRect frame = booted.home.frameGeometry();
        const QRect inner = booted.home.geometry();
        booted.home.setGeometry(area.marginsRemoved(QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                                                             frame.right() - inner.right(),
                                                             frame.bottom() - inner.bottom())));
        // The stored settings chose Arabic at start-up; the language changes
        // while the program runs, as from its settings.
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        QApplication::setLayoutDirection(AppLocaleState::instance().layoutDirection());
        // The figures of the filled shop are in, and the new language laid out.
        QVERIFY(pooledWorkSettled());
        const FitProblems problems(display->availableGeometry(), booted.home.size());
        const auto check = [&problems](QWidget* w) { return problems.of(w); };

        QStringList found = problems.of(&booted.home);
        keepPicture(&booted.home);
        // Every tile of the home is in view whole, the second row too.
        for (HomeTileCard* card : booted.home.dashboard()->tileGrid()->cards()) {
            QWidget* frame = card->window();
            for (QWidget* w = card->parentWidget(); w; w = w->parentWidget()) {
                if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
                    frame = area->viewport();
                    break;
                }
            }
            const QRect inFrame(card->mapTo(frame, QPoint(0, 0)), card->size());
            if (!card->isVisible() || !frame->rect().contains(inFrame)) {
                found << QStringLiteral("home: tile %1 is not wholly in view").arg(card->config().key);
            }
        }
        QStringList opened;
        // The dialogs inside the module screens that are opened here too.
        const WindowVisitor::Deeper deeper = {
            {QStringLiteral("CashScreen"), clickButton(QStringLiteral("cashFlowChip"))},
            {QStringLiteral("queriesScreen"), clickButton(QStringLiteral("queriesMonthComparison"))},
            {QStringLiteral("inventoryScreenWindow"),
             [](QWidget* window) {
                 if (auto* inventory = window->findChild<InventoryScreen*>()) {
                     inventory->onInventoryReportsAction(InventoryModuleMenus::fullReportValue());
                 }
             }},
        };
        const auto visit = [&](const QString& what, const std::function<void()>& act) {
            WindowVisitor visitor(&booted.home, check, deeper);
            act();
            visitor.finish();
            opened << what + QStringLiteral(" → ") + visitor.seen().join(QStringLiteral(", "));
            for (const QString& p : visitor.problems()) {
                found << what + QStringLiteral(" → ") + p;
            }
        };

        HomeDashboard* dashboard = booted.home.dashboard();
        for (HomeTileCard* card : dashboard->tileGrid()->cards()) {
            const QString tile = card->config().key;
            visit(tile, [&] { dashboard->openTile(tile); });
            QVERIFY2(opened.last().contains(QStringLiteral(" → ")) && !opened.last().endsWith(QStringLiteral(" → ")),
                     qPrintable(tile + QStringLiteral(" opened nothing")));
            // The chips that open something else than the tile itself.
            for (const QString& shortcut : DashboardTileShortcuts::catalogForTile(tile)) {
                if (shortcut.endsWith(QLatin1String("_open")) || shortcut.endsWith(QLatin1String("_invoice"))) {
                    continue;
                }
                visit(tile + QStringLiteral("/") + shortcut, [&] { dashboard->runShortcut(tile, shortcut); });
            }
        }
        auto* menu = booted.home.findChild<HomeAdminMenu*>();
        QVERIFY(menu);
        for (const QString& key : HomeAdminMenu::entryKeys()) {
            visit(QStringLiteral("admin/") + key, [&] { menu->handleAction(key); });
        }
        // The desk tools of the home's footer (the calculator's keys are
        // single signs in a fixed key, drawn within the font's room).
        auto* desk = booted.home.findChild<HomeDeskToolsFooter*>();
        QVERIFY(desk);
        for (const QString& key : {QStringLiteral("calendar"), QStringLiteral("clock"), QStringLiteral("converter"),
                                  QStringLiteral("notes")}) {
            visit(QStringLiteral("desk/") + key, [&] { Q_EMIT desk->toolChosen(key); });
        }
        // The new-password dialog the owner's first sign-in opens.
        visit(QStringLiteral("first password"), [&] {
            FirstPasswordDialog dialog(booted.service, &booted.home);
            dialog.exec();
        });
        qInfo().noquote() << opened.join(QLatin1Char('\n'));
        for (const QString& problem : found) {
            qWarning().noquote() << problem;
        }
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 places do not fit (listed above)").arg(found.size())));
    }
};

// The program's own fonts and theme, as it starts: its Arabic font's tall
// lines are what a cut text shows with.
void dressLikeTheProgram(QApplication& app) {
    BundledFonts::ensureLoaded();
    QFont font(BundledFonts::arabicFamily());
    font.setFamilies({BundledFonts::arabicFamily(), BundledFonts::latinFamily()});
    app.setFont(font);
    ShellFonts::setBasePointSize(app.font().pointSizeF());
    AppTheme::applyAndFollow(app);
}

int main(int argc, char** argv) {
    // Two screens side by side: the small one the program must still fit,
    // and a large one. Started with QT_QPA_PLATFORM=xcb, the test runs on
    // the display it is given instead (the rows of its screen's size).
    if (qgetenv("QT_QPA_PLATFORM") == "xcb") {
        QApplication app(argc, argv);
        dressLikeTheProgram(app);
        TestScreensFit test;
        return QTest::qExec(&test, argc, argv);
    }
    QTemporaryFile config;
    config.setFileTemplate(QDir::tempPath() + QStringLiteral("/screens_XXXXXX.json"));
    if (!config.open()) {
        return 1;
    }
    config.write(R"({"screens": [
        {"name": "small", "x": 0, "y": 0, "width": 1024, "height": 700,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "large", "x": 1024, "y": 0, "width": 1600, "height": 1000,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.fileName()).toUtf8());
    QApplication app(argc, argv);
    dressLikeTheProgram(app);
    TestScreensFit test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_screens_fit.moc"
