/*
 * Lets the user drag the dashboard tiles into a new order and hands that order back when it is
 * applied. The list widget is the only working copy: fill writes the keys into it, dragging
 * rearranges its rows, and currentOrder reads them back from top to bottom. Restoring the default
 * order just refills the list, so nothing reaches the caller until the dialog is accepted.
 */
#include "home/ui/dashboard_tiles_reorder_dialog.h"
#include "ui_kit/window_modal.h"

#include "l10n/app_localizations.h"
#include "settings/store_settings_bundle.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/ui_style_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// Item data role that holds the tile key. The visible text carries a handle sign, a translated
// title and sometimes a second line, so the key cannot be recovered from it.
constexpr int kKeyRole = Qt::UserRole + 1;
}

DashboardTilesReorderDialog::DashboardTilesReorderDialog(const QStringList& order, Inputs inputs, QWidget* parent)
    : QDialog(parent), _inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("dashboardTilesReorderDialog"));
    setWindowTitle(L::reorderTilesTitle());
    // The fallback must be in place before fill runs at the end of the constructor, because fill
    // calls titleOf for each key and an empty std::function would throw.
    if (!_inputs.titleOf) {
        _inputs.titleOf = [](const QString& key) { return L::dashboardTileTitle(key); };
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    auto* title = new QLabel(L::reorderTilesTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: 800;"));
    title->setWordWrap(true);
    layout->addWidget(title);
    auto* hint = new QLabel(L::reorderTilesHint(), this);
    hint->setObjectName(QStringLiteral("reorderTilesHint"));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    hint->setStyleSheet(QStringLiteral("font-size: 13pt; color: %1;")
                            .arg(AppDesign::css(AppTheme::instance().colors().textSecondary)));
    layout->addWidget(hint);
    _list = new QListWidget(this);
    _list->setObjectName(QStringLiteral("reorderTilesList"));
    _list->setFixedSize(420, 420);
    // Rows move only within this list, and the move action makes a drop relocate the row instead
    // of copying it, so no key is doubled.
    _list->setDragDropMode(QAbstractItemView::InternalMove);
    _list->setDefaultDropAction(Qt::MoveAction);
    _list->setSelectionMode(QAbstractItemView::SingleSelection);
    _list->setSpacing(3);
    layout->addWidget(_list, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    auto* restore = new QPushButton(L::restoreDefaultOrder(), this);
    restore->setObjectName(QStringLiteral("restoreDefaultOrderButton"));
    connect(restore, &QPushButton::clicked, this, &DashboardTilesReorderDialog::restoreDefault);
    buttons->addWidget(restore);
    buttons->addStretch();
    auto* cancel = new QPushButton(L::cancel(), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    auto* apply = new QPushButton(L::applyOrder(), this);
    apply->setObjectName(QStringLiteral("applyOrderButton"));
    apply->setProperty("variant", "filled");
    apply->setDefault(true);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(apply);
    layout->addLayout(buttons);
    fill(order);
    UiStyleTokens::rtlArabicShell(this);
}

// Here to is a gap in the list as it stood before the removal. Moving a from 0 to 3 in a, b, c, d
// lowers to to 2, since taking a out shifts the later keys down, and gives b, c, a, d. An invalid
// from returns the order unchanged.
QStringList DashboardTilesReorderDialog::moveKey(QStringList order, int from, int to) {
    if (from < 0 || from >= order.size()) {
        return order;
    }
    if (from < to) {
        --to;
    }
    const QString key = order.takeAt(from);
    // The size is taken after the removal, so a target past the end appends the key and a negative
    // one puts it first.
    order.insert(std::clamp(to, 0, int(order.size())), key);
    return order;
}

QStringList DashboardTilesReorderDialog::currentOrder() const {
    QStringList order;
    for (int i = 0; i < _list->count(); ++i) {
        order << _list->item(i)->data(kKeyRole).toString();
    }
    return order;
}

void DashboardTilesReorderDialog::restoreDefault() { fill(StoreSettingsBundle::dashboardTileKeys()); }

void DashboardTilesReorderDialog::fill(const QStringList& order) {
    _list->clear();
    for (const QString& key : order) {
        QString text = _inputs.titleOf(key);
        auto* item = new QListWidgetItem;
        // A hidden queries tile stays in the list with a note under its title, so its place in the
        // order is kept.
        if (key == QLatin1String("queries") && _inputs.queriesHidden) {
            text += QLatin1Char('\n') + L::queriesHiddenSubtitle();
        }
        item->setText(QStringLiteral("☰  ") + text);
        item->setData(kKeyRole, key);
        // Without the drop flag an item cannot be a drop target itself, so a dragged row lands
        // between rows and does not overwrite another.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        _list->addItem(item);
    }
}

void DashboardTilesReorderDialog::run(const QStringList& order, Inputs inputs, QWidget* parent,
                                      std::function<void(const QStringList& order)> applied) {
    auto* dialog = new DashboardTilesReorderDialog(order, std::move(inputs), parent);
    // The order is read when the callback runs, not when the dialog opens, so it includes the
    // user's moves; the dialog must still exist at that point.
    WindowModal::ask(dialog, [dialog, applied = std::move(applied)] {
        if (applied) {
            applied(dialog->currentOrder());
        }
    });
}
