/*
 * Lets the user pick one expense account from a searchable list and hands its title to a callback.
 * Each change of the search text runs refresh, which ranks the accounts into _shown and rebuilds
 * the rows, the count line and the state of the first-match button from it. A row click, Enter in
 * the search field or that button stores the title in _chosen and then accepts, in that order,
 * because the callback given to pick reads the choice when the dialog finishes.
 */
#include "cash/ui/expense_account_pick_dialog.h"

#include "cash/ui/cash_ui_label.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_items.h"
#include "ui_kit/window_modal.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>

using L = AppLocalizations;

// The current title is trimmed once here, so refresh and rowWidget compare against the same text.
// The band's subtitle counts all accounts given and stays fixed, while the count line below the
// search field follows the matches.
ExpenseAccountPickDialog::ExpenseAccountPickDialog(std::vector<ExpenseAccountTotal> accounts,
                                                   const FinanceMoneyFormat& money, const QString& current,
                                                   QWidget* parent)
    : QDialog(parent), _accounts(std::move(accounts)), _money(money), _current(current.trimmed()) {
    const bool english = L::isEnglish();
    setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
    setWindowTitle(L::expensePickTitle());
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* band = DialogTitleBand::make(this, QStringLiteral("expensePickBand"));
    auto* bandRow = new QHBoxLayout(band);
    auto* titles = new QVBoxLayout;
    auto* icon = new QLabel(band);
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("wallet"), theme.scheme.onPrimary, 26));
    bandRow->addWidget(icon, 0, Qt::AlignTop);
    titles->addWidget(CashUiLabel::make(L::expensePickTitle(), band, true, 1.2));
    titles->addWidget(CashUiLabel::make(L::expensePickSubtitle(qint64(_accounts.size())), band));
    bandRow->addLayout(titles, 1);
    DialogTitleBand::addCloseButton(bandRow, band, L::close(), this);
    outer->addWidget(band);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 8);
    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("expensePickSearch"));
    _search->setPlaceholderText(L::expensePickSearchHint());
    _search->setAlignment(Qt::AlignLeading);
    _search->setClearButtonEnabled(true);
    // The clear action exists only after setClearButtonEnabled(true), so the lookup has to follow
    // it.
    if (auto* clear = _search->findChild<QAction*>()) {
        clear->setToolTip(L::expensePickClear());
    }
    connect(_search, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(_search, &QLineEdit::returnPressed, this, &ExpenseAccountPickDialog::chooseFirst);
    body->addWidget(_search);
    _count = CashUiLabel::make({}, this);
    body->addWidget(_count);
    auto* scroll = new QScrollArea(this);
    // The list host takes the viewport's width, so the wrapped labels in the rows break to fit it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* listHost = new QWidget(scroll);
    _list = new QVBoxLayout(listHost);
    _list->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(listHost);
    body->addWidget(scroll, 1);
    auto* footer = new QHBoxLayout;
    footer->addStretch();
    auto* cancel = new QPushButton(L::expensePickCancel(), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    _first = new QPushButton(L::expensePickFirst(), this);
    _first->setObjectName(QStringLiteral("expensePickFirst"));
    connect(_first, &QPushButton::clicked, this, &ExpenseAccountPickDialog::chooseFirst);
    footer->addWidget(cancel);
    footer->addWidget(_first);
    body->addLayout(footer);
    outer->addLayout(body, 1);

    const QSize room = DialogFit::room(parent);
    // The height is 78% of the room, held between 420 and 640, and then cut to the room itself. A
    // room 700 high gives 546; one 400 high gives 312, raised to 420 and cut back to 400.
    const int height = std::clamp(int(room.height() * 0.78), 420, 640);
    resize(std::min(460, room.width()), std::min(height, room.height()));
    // Runs only now because it writes to _count, _list and _first, which must all exist.
    refresh();
    // Focus waits for the event loop; with _search as context, the call is dropped if the field is
    // destroyed first.
    QTimer::singleShot(0, _search, [this] { _search->setFocus(); });
}

ExpenseAccountPickDialog* ExpenseAccountPickDialog::pick(QWidget* parent,
                                                         const std::vector<ExpenseAccountTotal>& accounts,
                                                         const FinanceMoneyFormat& money, const QString& current,
                                                         std::function<void(const std::optional<QString>&)> chosen) {
    auto* dialog = new ExpenseAccountPickDialog(accounts, money, current, parent);
    // The result code is ignored: _chosen is assigned only right before accept(), so a cancelled
    // dialog has no new choice to report. An empty callback is allowed.
    WindowModal::open(dialog, [dialog, chosen = std::move(chosen)](int) {
        if (chosen) {
            chosen(dialog->chosen());
        }
    });
    return dialog;
}

// Makes titles and queries comparable regardless of case and spacing: "  Office   RENT " becomes
// "office rent".
QString ExpenseAccountPickDialog::norm(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.toLower().replace(blanks, QStringLiteral(" ")).trimmed();
}

// A lower rank comes first: 0 for the exact title, 1 for a title starting with the query, 2 for
// one containing it, 3 for a match word by word. With a blank query every account stays, at rank
// 10.
std::vector<ExpenseAccountPickDialog::Ranked> ExpenseAccountPickDialog::ranked(
    const std::vector<ExpenseAccountTotal>& accounts, const QString& query, const QString& current,
    const FinanceMoneyFormat& money) {
    const QString q = norm(query);
    const QString cur = current.trimmed();
    const QStringList words = q.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<Ranked> out;
    for (const ExpenseAccountTotal& a : accounts) {
        const QString title = norm(a.expenseTitle);
        int rank = 10;
        if (!q.isEmpty()) {
            if (title == q) {
                rank = 0;
            } else if (title.startsWith(q)) {
                rank = 1;
            } else if (title.contains(q)) {
                rank = 2;
            } else {
                // Each word may match anywhere and in any order, in the title, the entry count or
                // the total, formatted or with one decimal. "rent 12" finds "Office rent" with 12
                // entries, and also with 112, since parts of numbers count.
                const QString hay = title + QLatin1Char(' ') + QString::number(a.entriesCount) + QLatin1Char(' ') +
                                    norm(money.format(a.totalAmount)) + QLatin1Char(' ') +
                                    QString::number(a.totalAmount, 'f', 1);
                const bool all = std::all_of(words.begin(), words.end(), [&](const QString& w) { return hay.contains(w); });
                if (!all) {
                    continue;
                }
                rank = 3;
            }
        }
        // The current account moves up one step: first at 9 against 10 with no query, but only
        // level with an exact match when it merely starts with the query. One that fails the
        // search has already been left out.
        if (!cur.isEmpty() && a.expenseTitle == cur) {
            rank -= 1;
        }
        out.push_back({a, rank});
    }
    // Within a rank the larger total leads; the stable sort keeps the incoming order for equal
    // totals.
    std::stable_sort(out.begin(), out.end(), [](const Ranked& x, const Ranked& y) {
        if (x.rank != y.rank) {
            return x.rank < y.rank;
        }
        return x.account.totalAmount > y.account.totalAmount;
    });
    return out;
}

// The colour depends only on the title's characters, so an account keeps it through every rebuild.
// "ab" sums to 97 + 98 = 195, and 195 % 6 = 3 picks the fourth tint; an empty title gets the
// first.
QColor ExpenseAccountPickDialog::tintFor(const QString& title) {
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor tints[6] = {c.blue700, c.teal700, c.financeAttention, c.kpiOther, c.pink700, c.sky600};
    quint32 sum = 0;
    for (const QChar ch : title) {
        sum = (sum + ch.unicode()) & 0x7fffffff;
    }
    return tints[sum % 6];
}

void ExpenseAccountPickDialog::setSearchText(const QString& text) { _search->setText(text); }

bool ExpenseAccountPickDialog::selectFirstEnabled() const { return _first->isEnabled(); }

QString ExpenseAccountPickDialog::countLine() const { return _count->text(); }

// Enter reaches this even while the button is disabled, so an empty list must be checked here too.
void ExpenseAccountPickDialog::chooseFirst() {
    if (_shown.empty()) {
        return;
    }
    _chosen = _shown.front().account.expenseTitle;
    accept();
}

void ExpenseAccountPickDialog::refresh() {
    _shown = ranked(_accounts, _search->text(), _current, _money);
    // The old rows, hint and stretch go first; otherwise each keystroke would add to them.
    LayoutItems::clear(_list);
    // Sums the matches only, so the count line's amount narrows with the search.
    double sum = 0;
    for (const Ranked& r : _shown) {
        sum += r.account.totalAmount;
    }
    _count->setText(_shown.empty() ? L::expensePickNoMatch()
                                   : L::expensePickShown(qint64(_shown.size()), BidiText::amountUnit(_money.format(sum))));
    _first->setEnabled(!_shown.empty());
    if (_shown.empty()) {
        auto* hint = CashUiLabel::make(L::expensePickEmptyHint(), this);
        hint->setAlignment(Qt::AlignCenter);
        _list->addWidget(hint);
        _list->addStretch();
        return;
    }
    // The badge is given only while the search is blank. The first row can't be assumed to hold
    // the highest total, because the current account leads whatever its amount. The strict
    // comparison keeps the earliest of equal totals, and -1 marks no row.
    int highest = -1;
    if (norm(_search->text()).isEmpty()) {
        for (int i = 0; i < int(_shown.size()); ++i) {
            if (highest < 0 || _shown[i].account.totalAmount > _shown[highest].account.totalAmount) {
                highest = i;
            }
        }
    }
    for (int i = 0; i < int(_shown.size()); ++i) {
        _list->addWidget(rowWidget(_shown[i], i == highest));
    }
    _list->addStretch();
}

// The trimmed title is for display only; the tint, the property and the returned choice use the
// title as stored.
QWidget* ExpenseAccountPickDialog::rowWidget(const Ranked& r, bool highest) {
    const AppThemeData theme = AppTheme::instance().themeData();
    const QString title = r.account.expenseTitle.trimmed();
    const QColor tint = tintFor(r.account.expenseTitle);
    const bool current = !_current.isEmpty() && r.account.expenseTitle == _current;
    auto* row = new QPushButton(this);
    row->setObjectName(QStringLiteral("expensePickRow"));
    row->setProperty("expenseTitle", r.account.expenseTitle);
    row->setMinimumHeight(58);
    // HexArgb carries the alpha of 28 out of 255 into the style sheet; a plain name() would drop
    // it and paint the full tint.
    QColor soft = tint;
    soft.setAlpha(28);
    // The selector names the row itself, so its border and background don't spread to the labels
    // inside.
    row->setStyleSheet(
        current ? QStringLiteral("QPushButton#expensePickRow { background: %1; border: 2px solid %2; border-radius: 12px; }")
                      .arg(soft.name(QColor::HexArgb), tint.name())
                : QStringLiteral("QPushButton#expensePickRow { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(theme.scheme.surfaceContainerLowest.name(), theme.scheme.outlineVariant.name()));
    auto* h = new QHBoxLayout(row);
    auto* avatar = CashUiLabel::make(title.isEmpty() ? QStringLiteral("?") : title.left(1), row, true, 1.2);
    // A radius of 18, half the side of 36, makes the square a circle.
    avatar->setFixedSize(36, 36);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 18px;")
                              .arg(tint.name(), theme.scheme.onPrimary.name()));
    h->addWidget(avatar);
    auto* text = new QVBoxLayout;
    auto* name = CashUiLabel::make(title, row, true);
    // Room for two lines and 4 pixels; a longer title is cut rather than stretching the row.
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 4);
    text->addWidget(name);
    const qint64 n = r.account.entriesCount;
    text->addWidget(CashUiLabel::make(n == 1 ? L::expensePickEntriesOne(n) : L::expensePickEntriesMany(n), row));
    h->addLayout(text, 1);
    auto* end = new QVBoxLayout;
    auto* total = CashUiLabel::make(_money.format(r.account.totalAmount), row, true);
    // CashUiLabel::make turns wrapping on; the amount must stay on one line.
    total->setWordWrap(false);
    total->setStyleSheet(QStringLiteral("color: %1;").arg(tint.name()));
    end->addWidget(total);
    if (highest) {
        auto* badge = CashUiLabel::make(L::expensePickHighest(), row);
        badge->setObjectName(QStringLiteral("expensePickHighest"));
        badge->setWordWrap(false);
        badge->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 8px; padding: 1px 6px;")
                                 .arg(tint.name()));
        end->addWidget(badge);
    }
    h->addLayout(end);
    // A push button's own size hint ignores a layout placed inside it, so the height is taken from
    // the layout by hand, never below 58. Polishing first applies the row's style before
    // measuring.
    row->ensurePolished();
    row->setMinimumHeight(std::max(58, h->totalSizeHint().height()));
    // Lets the mouse pass through the labels, so the whole row acts as one button.
    for (QLabel* l : row->findChildren<QLabel*>()) {
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The click handler keeps its own copy, since r refers into _shown, which the next refresh
    // replaces.
    const QString chosen = r.account.expenseTitle;
    connect(row, &QPushButton::clicked, this, [this, chosen] {
        _chosen = chosen;
        accept();
    });
    return row;
}
