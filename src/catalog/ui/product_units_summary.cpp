/*
 * Shows a product's units as a drop-down that is refilled each time setState brings a tree, a list
 * of names and a loading flag. The widget holds two blocks, the busy bar and the caption with its
 * drop-down and button, and setState shows one or the other. A choice by the user goes out through
 * the callback given to the constructor and leaves the stored tree as it was, so a new tree comes
 * in only when the owner calls setState again.
 */
#include "catalog/ui/product_units_summary.h"

#include "l10n/app_localizations.h"
#include "catalog/ui/product_editor_icons.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/module_screen_chrome.h"
#include "catalog/product_editor_rules.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;
using R = ProductEditorRules;

ProductUnitsSummary::ProductUnitsSummary(ChooseMainUnit onChoose, QWidget* parent)
    : QWidget(parent), _onChoose(std::move(onChoose)) {
    setObjectName(QStringLiteral("productUnitsSummary"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    _loadingBar = new QProgressBar(this);
    _loadingBar->setObjectName(QStringLiteral("unitsLoadingBar"));
    // A range of 0 to 0 makes Qt draw a busy indicator, as no progress figure comes in.
    _loadingBar->setRange(0, 0);
    _loadingBar->setTextVisible(false);
    _loadingBar->setFixedHeight(3);
    outer->addWidget(_loadingBar);

    _content = new QWidget(this);
    auto* v = new QVBoxLayout(_content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    _caption = new QLabel(_content);
    _caption->setObjectName(QStringLiteral("unitsCaption"));
    _caption->setProperty("role", QStringLiteral("fieldCaption"));
    v->addWidget(_caption);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    _combo = new QComboBox(_content);
    _combo->setObjectName(QStringLiteral("unitsCombo"));
    // The width hint follows a minimum of six characters instead of the longest entry, so a long
    // unit name does not stretch the editor.
    _combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _combo->setMinimumContentsLength(6);
    _combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(_combo, 1);
    _manage = new QToolButton(_content);
    _manage->setObjectName(QStringLiteral("manageUnitsButton"));
    const QColor shadeBase = AppTheme::instance().colors().shadeBase;
    _manage->setIcon(ProductEditorIcons::icon(
        QStringLiteral("tune"), ModuleScreenChrome::mix(ModuleScreenChrome::seed(), shadeBase, 0.2), 20));
    _manage->setIconSize(QSize(20, 20));
    _manage->setAutoRaise(true);
    _manage->setCursor(Qt::PointingHandCursor);
    _manage->hide();
    row->addWidget(_manage);
    v->addLayout(row);
    outer->addWidget(_content);

    // QComboBox emits activated only for choices by the user, so setCurrentIndex in
    // _rebuildEntries does not call back into the owner.
    connect(_combo, &QComboBox::activated, this, [this](int index) {
        const QString value = _combo->itemData(index).toString();
        if (_onChoose) {
            _onChoose(R::unitChoiceName(value));
        }
    });
    connect(_manage, &QToolButton::clicked, this, [this] {
        if (_onManage) {
            _onManage();
        }
    });
    _retranslate();
    setState({}, {}, false);
}

void ProductUnitsSummary::setManageAction(std::function<void()> onManage) {
    _onManage = std::move(onManage);
    // The button sits inside _content, so during loading it stays hidden even when an action is
    // set.
    _manage->setVisible(bool(_onManage));
}

void ProductUnitsSummary::setState(const UnitTree& tree, const QStringList& catalogUnitNames, bool loading) {
    _tree = tree;
    _catalogNames = catalogUnitNames;
    _loading = loading;
    // The cast holds because the constructor installs a QVBoxLayout on this widget.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    // 12 px above and below the thin bar while loading.
    outer->setContentsMargins(0, loading ? 12 : 0, 0, loading ? 12 : 0);
    _loadingBar->setVisible(loading);
    _content->setVisible(!loading);
    _retranslate();
    _rebuildEntries();
}

QStringList ProductUnitsSummary::entryValues() const {
    QStringList out;
    for (int i = 0; i < _combo->count(); ++i) {
        out << _combo->itemData(i).toString();
    }
    return out;
}

void ProductUnitsSummary::_rebuildEntries() {
    // Clearing and refilling moves the current index; the blocker keeps those steps from reaching
    // listeners connected through comboBox().
    const QSignalBlocker block(_combo);
    _combo->clear();
    for (const auto& option : R::unitDropdownOptions(_tree, _catalogNames)) {
        _combo->addItem(option.label, option.value);
        _combo->setItemData(_combo->count() - 1, int(Qt::AlignLeading | Qt::AlignVCenter), Qt::TextAlignmentRole);
    }
    // findData gives -1 when the tree's value is not among the options; the first entry is then
    // selected.
    const int selected = _combo->findData(R::unitDropdownValue(_tree));
    _combo->setCurrentIndex(selected < 0 ? 0 : selected);
}

void ProductUnitsSummary::_retranslate() {
    _caption->setText(L::invUnitsSectionTitle());
    _manage->setToolTip(L::productEditorManageUnits());
}
