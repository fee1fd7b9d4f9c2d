/*
 * Gathers pending matters into one scrollable dialog and reports which action the user picked,
 * without carrying it out. The constructor turns the input into sections with the help of local
 * lambdas and the free functions for text lines and icon rows. Buttons and clickable rows all end
 * in choose(), which records the action and accepts the dialog. The callback installed by open()
 * then reads the recorded action and cheque id and passes them to the caller. Closing by the Close
 * button records nothing, so the caller hears nothing.
 */
#include "home/ui/notifications_hub_dialog.h"
#include "ui_kit/window_modal.h"

#include "home/ui/home_icons.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/shell_fonts.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

namespace {
using H = AppLocalizationsHome;
using L = AppLocalizations;

// Makes one wrapping label. An invalid colour, which is the default argument, means no style sheet
// is set and the label keeps its inherited colour.
QLabel* line(const QString& text, QWidget* parent, bool semiBold = false, const QColor& colour = QColor()) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    if (semiBold) {
        ShellFonts::apply(l, 1.0, true);
    }
    if (colour.isValid()) {
        l->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    }
    return l;
}

// Lays out an icon beside a title and an optional muted subtitle. An empty subtitle adds no label,
// so such a row is only as high as its title. The returned widget belongs to the given parent, and
// the caller still has to add it to a layout.
QWidget* row(const QString& icon, const QColor& iconColour, const QString& title, const QString& subtitle,
             QWidget* parent, bool boldTitle) {
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(4, 2, 4, 2);
    auto* i = new QLabel(w);
    i->setPixmap(HomeIcons::pixmap(icon, iconColour, 20));
    // Aligned to the top so the icon stays next to the start of the title when the texts wrap over
    // several lines.
    l->addWidget(i, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(line(title, w, boldTitle));
    if (!subtitle.isEmpty()) {
        texts->addWidget(line(subtitle, w, false, AppTheme::instance().colors().textMuted));
    }
    l->addLayout(texts, 1);
    return w;
}
} // namespace

namespace {
// Runs the action when the watched row is clicked.
class RowClick : public QObject {
public:
    // The filter is a child of the row it watches, so it is destroyed with the row. That is why
    // callers create it with new and keep no pointer.
    RowClick(QWidget* row, std::function<void()> action) : QObject(row), _action(std::move(action)) {
        row->setCursor(Qt::PointingHandCursor);
        row->installEventFilter(this);
    }
    // Reacts on release rather than press. Labels inside the row leave mouse events they do not
    // use to their parent, so a click on the icon or the text arrives here too. Returning true
    // ends the handling of that release; other events go on to the row as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && _action) {
            _action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> _action;
};
} // namespace

// Subtracts the supplier's alert days from the days overdue, with a missing alert value counted as
// 0. For example, 12 days overdue with 5 alert days gives 7, while 3 days overdue with 5 alert
// days gives 0 instead of -2.
qint64 NotificationsHubDialog::supplierDaysLate(const PartnerBalanceRow& r) {
    const qint64 alert = r.overdueAlertDays.value_or(0);
    return r.overdueDays > alert ? r.overdueDays - alert : 0;
}

// Only the status "overdue" gets the text with a day count; any other status reads as due today,
// so the caller should pass only suppliers that are due. An empty name is shown as a dash.
QString NotificationsHubDialog::supplierReminderText(const PartnerBalanceRow& r) {
    const QString name = r.name.isEmpty() ? QStringLiteral("-") : r.name;
    if (r.payStatus == QLatin1String("overdue")) {
        return H::notificationsSupplierOverdue(name, supplierDaysLate(r));
    }
    return H::notificationsSupplierDueToday(name);
}

// Picks the wording by alert kind, and any kind other than "overdue" and "due_today" is worded as
// due in some days. An empty cheque number is shown as a dash.
QString NotificationsHubDialog::chequeAlertText(const ChequeAlertRow& r) {
    const QString number = r.cheque.chequeNumber.isEmpty() ? QStringLiteral("-") : r.cheque.chequeNumber;
    if (r.alertKind == QLatin1String("overdue")) {
        // Days until due run below zero once the date has passed, so the sign is dropped for the
        // text: -3 is worded with 3.
        return H::notificationsChequeOverdue(number, std::abs(r.daysUntilDue));
    }
    if (r.alertKind == QLatin1String("due_today")) {
        return H::notificationsChequeDueToday(number);
    }
    return H::notificationsChequeDueIn(number, r.daysUntilDue);
}

NotificationsHubDialog::NotificationsHubDialog(const Input& in, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("notificationsHub"));
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    setWindowTitle(H::notificationsHubTitle());
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QColor primary = AppTheme::instance().seedColor();
    auto* outer = new QVBoxLayout(this);
    auto* title = new QHBoxLayout;
    auto* bell = new QLabel(this);
    bell->setPixmap(HomeIcons::pixmap(QStringLiteral("bell"), primary, 24));
    title->addWidget(bell);
    title->addSpacing(10);
    auto* t = new QLabel(H::notificationsHubTitle(), this);
    ShellFonts::apply(t, 1.3, true);
    title->addWidget(t, 1);
    outer->addLayout(title);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    // A fixed width makes long texts wrap inside the column instead of widening it.
    content->setFixedWidth(480);
    auto* col = new QVBoxLayout(content);
    const QColor muted = colors.textMuted;
    int sectionIndex = 0;
    // Starts a section in the shared column. The counter captured by reference puts a rule between
    // sections: it is 0 for the first call, which gets none, and above 0 for each later one.
    // Sections therefore appear in the order of the calls below.
    const auto section = [&](const QString& heading, const QString& icon) {
        if (sectionIndex++ > 0) {
            auto* rule = new QFrame(content);
            rule->setFrameShape(QFrame::HLine);
            col->addSpacing(10);
            col->addWidget(rule);
            col->addSpacing(10);
        }
        auto* h = new QHBoxLayout;
        auto* i = new QLabel(content);
        i->setPixmap(HomeIcons::pixmap(icon, primary, 20));
        h->addWidget(i);
        h->addSpacing(8);
        auto* label = new QLabel(heading, content);
        label->setObjectName(QStringLiteral("hubSection"));
        ShellFonts::apply(label, 15.0 / 13.0, true);
        h->addWidget(label, 1);
        col->addSpacing(4);
        col->addLayout(h);
        col->addSpacing(8);
    };
    // Adds an action button in one of two looks: filled for the actions that ask something of the
    // user now, backup and update, and flat for those that only lead to another place.
    const auto button = [&](const QString& text, Action action, bool filled, const QString& name) {
        auto* b = new QPushButton(text, content);
        b->setObjectName(name);
        if (filled) {
            b->setDefault(false);
            b->setStyleSheet(
                QStringLiteral(
                    "QPushButton { background: %1; color: %2; border-radius: 8px; padding: 6px 14px; }")
                    .arg(primary.name(), AppDesign::css(colors.onAccent)));
        } else {
            b->setFlat(true);
            b->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: 4px 6px; }").arg(primary.name()));
        }
        // The action is captured by value because the click comes long after this lambda's own
        // parameters are gone.
        connect(b, &QPushButton::clicked, this, [this, action]() { choose(action); });
        col->addWidget(b, 0, Qt::AlignLeading);
    };

    section(H::notificationsSectionLowStock(), QStringLiteral("box"));
    if (in.lowStock.empty()) {
        col->addWidget(line(H::notificationsNoneLowStock(), content, false, muted));
    } else {
        // Caps the rows so that a long list does not push the other sections out of sight. With 8
        // products 5 rows are shown and the line below counts the remaining 3; with 5 or fewer
        // that line is left out.
        const int shown = std::min<int>(kLowStockRowsShown, int(in.lowStock.size()));
        for (int i = 0; i < shown; ++i) {
            const LowStockRow& r = in.lowStock[size_t(i)];
            col->addWidget(row(QStringLiteral("box"), primary, r.name.isEmpty() ? QStringLiteral("-") : r.name,
                               L::qtyAvailableLabel(HomeMoneyFormat::number(r.stockQty, 2)), content, false));
        }
        if (int(in.lowStock.size()) > shown) {
            auto* more = line(L::homeNotificationsMoreRows(int(in.lowStock.size()) - shown), content, true, muted);
            more->setObjectName(QStringLiteral("hubLowStockMore"));
            col->addWidget(more);
        }
        button(H::notificationsViewLowStockDetails(), Action::lowStockDetails, false, QStringLiteral("hubLowStockDetails"));
    }

    section(H::notificationsSectionSupplierPay(), QStringLiteral("receipt"));
    if (in.supplierReminders.empty()) {
        col->addWidget(line(H::notificationsNoneSupplierPay(), content, false, muted));
    } else {
        // Supplier reminders are not capped: each one in the input gets a row with its balance as
        // subtitle. The overdue status decides both icon and colour here and the wording in
        // supplierReminderText(), so the two tests must use the same status string.
        for (const PartnerBalanceRow& r : in.supplierReminders) {
            const bool overdue = r.payStatus == QLatin1String("overdue");
            QWidget* supplierRow = row(overdue ? QStringLiteral("error") : QStringLiteral("event"),
                                       overdue ? colors.errorStrong : colors.reminderSupplier,
                                       supplierReminderText(r), in.money.format(r.balanceDue), content, true);
            supplierRow->setObjectName(QStringLiteral("hubSupplierRow"));
            // A tap on a supplier opens the suppliers, as the section's button does.
            new RowClick(supplierRow, [this] { choose(Action::suppliers); });
            col->addWidget(supplierRow);
        }
        button(H::notificationsOpenSuppliers(), Action::suppliers, false, QStringLiteral("hubOpenSuppliers"));
    }

    section(H::notificationsSectionCheques(), QStringLiteral("bank"));
    if (in.chequeAlerts.empty()) {
        col->addWidget(line(H::notificationsNoneCheques(), content, false, muted));
    } else {
        // The same kind of cap as for low stock, with its own limit: of 10 alerts the first 8 are
        // shown, so the order of the input decides which ones appear.
        const int shown = std::min<int>(kChequeRowsShown, int(in.chequeAlerts.size()));
        for (int i = 0; i < shown; ++i) {
            const ChequeAlertRow& r = in.chequeAlerts[size_t(i)];
            // Collects the names for the subtitle, leaving out blank ones. Drawer A and partner B
            // give "A · B"; with only one of them there is no separator, and with neither the row
            // has no subtitle.
            QStringList who;
            if (!r.cheque.drawerName.trimmed().isEmpty()) {
                who << r.cheque.drawerName;
            }
            if (r.cheque.partnerName && !r.cheque.partnerName->trimmed().isEmpty()) {
                who << *r.cheque.partnerName;
            }
            const bool overdue = r.alertKind == QLatin1String("overdue");
            QWidget* chequeRow = row(overdue ? QStringLiteral("error") : QStringLiteral("event"),
                                     overdue ? colors.errorStrong : colors.reminderCheque, chequeAlertText(r),
                                     who.join(QStringLiteral(" · ")), content, true);
            chequeRow->setObjectName(QStringLiteral("hubChequeRow"));
            // A cheque without an id has no detail to open: its row does not react.
            const QString id = r.cheque.id;
            if (!id.trimmed().isEmpty()) {
                new RowClick(chequeRow, [this, id] { chooseCheque(id); });
            }
            col->addWidget(chequeRow);
        }
        button(H::notificationsOpenBanks(), Action::banks, false, QStringLiteral("hubOpenBanks"));
    }

    section(H::notificationsSectionBackup(), QStringLiteral("backup"));
    // The reminder appears only when the caller has set the flag; the number of days is used for
    // the wording alone and is not compared with anything here.
    if (in.backupDue) {
        col->addWidget(line(H::notificationsBackupDue(in.backupReminderDays), content, true));
        button(H::updateBackupRequiredAction(), Action::backup, true, QStringLiteral("hubBackupNow"));
    } else {
        col->addWidget(line(H::notificationsNoneBackup(), content, false, muted));
    }

    section(H::notificationsSectionSystemUpdate(), QStringLiteral("update"));
    if (in.updateAvailable) {
        col->addWidget(line(H::updateInAppAvailableLine(in.updateVersion), content, true));
        button(H::updateInAppInstallConfirmTitle(), Action::update, true, QStringLiteral("hubInstallUpdate"));
    } else {
        col->addWidget(line(H::notificationsNoneSystemUpdate(), content, false, muted));
    }
    // Takes up the spare height, so short sections stay together at the top instead of spreading
    // over the view.
    col->addStretch(1);
    scroll->setWidget(content);
    // 20 more than the fixed content width of 480, which leaves room beside it for the vertical
    // scroll bar.
    scroll->setMinimumWidth(500);
    outer->addWidget(scroll, 1);
    auto* buttons = new QDialogButtonBox(this);
    auto* close = buttons->addButton(L::close(), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("hubClose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);
    DialogFit::fit(this, QSize(540, 620));
}

// Stores the id before choose(), because choose() closes the dialog and the id is read after that.
// For the other actions the id stays empty.
void NotificationsHubDialog::chooseCheque(const QString& chequeId) {
    _chequeId = chequeId;
    choose(Action::cheque);
}

// The action must be recorded before accept(), since the closing callback reads it. Leaving it
// unset is what marks a hub closed without a choice.
void NotificationsHubDialog::choose(Action action) {
    _chosen = action;
    accept();
}

NotificationsHubDialog* NotificationsHubDialog::open(QWidget* parent, const Input& input, Chosen chosen) {
    auto* dialog = new NotificationsHubDialog(input, parent);
    // The callback ignores the result code and relies on the recorded action instead. It reads the
    // dialog through the captured pointer, so the dialog must still exist when the callback runs.
    // An empty caller function is skipped.
    WindowModal::open(dialog, [dialog, chosen = std::move(chosen)](int) {
        if (const std::optional<Action> action = dialog->chosen(); action && chosen) {
            chosen(*action, dialog->chosenChequeId());
        }
    });
    return dialog;
}
