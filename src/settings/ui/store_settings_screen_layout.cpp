/*
 * Builds the widgets of the settings dialog once, then keeps them in step with the dialog's width
 * and the chosen section. buildLayout places the finished section panels in scrollers and wires
 * the rail, chips, search field and save buttons. A choice in the rail or the chips ends in
 * setSection, which stores the index and brings the rail, chips, content page and header into line
 * with it. Each resize runs applyLayout, which shows, hides and sizes widgets that already exist,
 * so what the user has typed survives a change of width. The panels must therefore be built and
 * sorted into sections before buildLayout runs.
 */
#include "settings/ui/store_settings_screen.h"
#include "settings/ui/settings_rail_delegate.h"
#include "settings/ui/store_settings_styles.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// The frame around the panels: the navigation rail (wide) or the section
// chips (narrow), the two headers, the search box, one scroller per section
// with the search results page, the notice and the compact save bar; and
// how they change with the width and the chosen section.

using L = AppLocalizations;
using StoreSettingsStyles::colors;
using StoreSettingsStyles::css;
using StoreSettingsStyles::Pair;
using StoreSettingsStyles::rgba;
using StoreSettingsStyles::sectionPair;

namespace {

// Both limits are inclusive and compared with the dialog's own width. At 959 the chips and the
// narrow header show; from 960 the rail appears, 84 wide; from 1320 it grows to 236 and shows its
// title.
constexpr int kSettingsWideBreakpoint = 960;
constexpr int kSettingsRailExtendedBreakpoint = 1320;
// Smaller than the 28 pixel tile that settingsSectionIcon draws, so the rail scales the tile down
// instead of stretching it.
constexpr int kSettingsRailIconSize = 24;

// The rail and chip icon of a section: a rounded tile in its palette pair.
QIcon settingsSectionIcon(int index, bool selected) {
    const Pair pair = sectionPair(index);
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = pair.accent;
    painter.setPen(QPen(accent, 1.5));
    painter.setBrush(selected ? accent : pair.background);
    // The inset of 1 leaves room for the border: a pen 1.5 wide is centred on the edge and reaches
    // 0.75 outwards, so its outer side lies at 0.25, still inside the pixmap.
    painter.drawRoundedRect(QRectF(1, 1, 26, 26), 8, 8);
    // The section's own symbol in the tile.
    static const char* const kSymbols[] = {"settings", "badge",     "wallet",    "notifications",
                                           "point_of_sale", "warehouse", "bar_chart", "drive"};
    // Only the position links a symbol to its section, so the table must follow the order of the
    // sections. The clamp keeps the lookup in bounds: 9 gets the last symbol and -1 the first.
    const QString symbol = QString::fromLatin1(kSymbols[std::clamp(index, 0, 7)]);
    const QPixmap glyph = KitIcons::pixmap(symbol, selected ? colors().onAccent : accent, 16, 2.0);
    // The box is centred, as 6 + 16 + 6 = 28. With the glyph's whole rect as the source it is
    // scaled into the box whatever its pixel size.
    painter.drawPixmap(QRectF(6, 6, 16, 16), glyph, QRectF(glyph.rect()));
    // Painting has to be finished before the pixmap is passed on to the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

// Run this once, after the panels are sorted into sections and before the first resize event,
// because applyLayout uses the widgets made here without checking them. Most widgets are created
// without a parent; the layouts put them into the dialog's tree, which then owns and deletes them.
void StoreSettingsScreen::buildLayout() {
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Navigation rail (wide layout).
    _rail = new QWidget;
    _rail->setObjectName(QStringLiteral("settingsRail"));
    _rail->setStyleSheet(QStringLiteral("QWidget#settingsRail { background: %1; }").arg(css(colors().surfaceSubtle)));
    auto* railLayout = new QVBoxLayout(_rail);
    auto* railTop = new QHBoxLayout;
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("railBackButton"));
    // The back arrow points to where reading starts: right in Arabic.
    DialogTitleBand::makeBack(back, AppTheme::instance().colors().textStrong);
    back->setStyleSheet(QStringLiteral("QToolButton { font-size: 18px; font-weight: bold; }"));
    back->setFixedSize(40, 40);
    back->setToolTip(L::close());
    // Going back rejects the dialog; this connection does not call save.
    connect(back, &QToolButton::clicked, this, &QDialog::reject);
    railTop->addWidget(back);
    _railTitle = new QLabel(L::settingsScreenTitle());
    _railTitle->setWordWrap(true);
    _railTitle->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    railTop->addWidget(_railTitle, 1);
    railLayout->addLayout(railTop);
    _railList = new QListWidget;
    _railList->setObjectName(QStringLiteral("settingsRailList"));
    _railList->setFrameShape(QFrame::NoFrame);
    _railList->setIconSize(QSize(kSettingsRailIconSize, kSettingsRailIconSize));
    _railList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _railList->setMouseTracking(true);
    _railDelegate = new SettingsRailDelegate(_railList);
    // The 0.14 matches the background of a selected row in applyRailListStyle, so change the two
    // together.
    _railDelegate->setHighlight(AppDesign::withOpacity(colors().settingsRailSelected, 0.14),
                                AppDesign::withOpacity(colors().settingsRailSelected, 0.06));
    _railDelegate->setLabelColours(colors().settingsRailSelected, colors().textSecondary);
    _railList->setItemDelegate(_railDelegate);
    applyRailListStyle(10, 10);
    // The row number doubles as the section index, here and in setSection, so no other rows may be
    // put in this list.
    for (int i = 0; i < sectionCount(); ++i) {
        auto* item = new QListWidgetItem(settingsSectionIcon(i, false), sectionName(i));
        item->setToolTip(sectionName(i));
        _railList->addItem(item);
    }
    // A row of -1 means that no row is current. setSection would clamp it to 0 and jump to the
    // first section, so it is dropped here.
    connect(_railList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) {
            setSection(row);
        }
    });
    railLayout->addWidget(_railList, 1);
    root->addWidget(_rail);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Wide header.
    _wideHeader = new QWidget;
    _wideHeader->setObjectName(QStringLiteral("wideHeader"));
    auto* wh = new QVBoxLayout(_wideHeader);
    auto* stripe = new QFrame;
    // refreshHeader finds the stripe by this name to give it the colour of the current section;
    // renaming it here alone would leave it uncoloured.
    stripe->setObjectName(QStringLiteral("headerStripe"));
    stripe->setFixedHeight(4);
    wh->addWidget(stripe);
    auto* whRow = new QHBoxLayout;
    auto* whTexts = new QVBoxLayout;
    auto* titleLine = new QHBoxLayout;
    auto* title = new QLabel(L::settingsScreenTitle());
    title->setStyleSheet(QStringLiteral("font-weight: 900; font-size: 20px;"));
    titleLine->addWidget(title);
    _wideBadge = new QLabel;
    _wideBadge->setObjectName(QStringLiteral("sectionBadge"));
    titleLine->addWidget(_wideBadge);
    _wideStoreName = new QLabel;
    _wideStoreName->setObjectName(QStringLiteral("headerStoreName"));
    _wideStoreName->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors().textSecondary)));
    titleLine->addWidget(_wideStoreName);
    titleLine->addStretch();
    whTexts->addLayout(titleLine);
    auto* subtitle = new QLabel(L::settingsHeaderSubtitle());
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors().textMuted)));
    whTexts->addWidget(subtitle);
    whRow->addLayout(whTexts, 1);
    auto* save = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), L::settingsSaveButton());
    save->setObjectName(QStringLiteral("saveSettingsButton"));
    save->setMinimumHeight(42);
    save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 12px;"
                                       " padding: 10px 18px; font-weight: bold; }")
                            .arg(css(colors().settingsAccent), css(colors().onAccent)));
    // The local button named save hides the method of the same name, so the call needs the
    // explicit this. The cast drops the method's result on purpose.
    connect(save, &QPushButton::clicked, this, [this] { (void)this->save(); });
    whRow->addWidget(save);
    wh->addLayout(whRow);
    column->addWidget(_wideHeader);

    // Narrow header.
    _narrowHeader = new QWidget;
    _narrowHeader->setObjectName(QStringLiteral("narrowHeader"));
    auto* nh = new QVBoxLayout(_narrowHeader);
    auto* nStripe = new QFrame;
    nStripe->setFixedHeight(4);
    // Unlike the stripe of the wide header, this one keeps the general accent colour in every
    // section.
    nStripe->setStyleSheet(QStringLiteral("background: %1;").arg(css(colors().settingsAccent)));
    nh->addWidget(nStripe);
    auto* nRow = new QHBoxLayout;
    auto* nBack = new QToolButton;
    nBack->setObjectName(QStringLiteral("narrowBackButton"));
    DialogTitleBand::makeBack(nBack, AppTheme::instance().colors().textStrong);
    nBack->setStyleSheet(back->styleSheet());
    connect(nBack, &QToolButton::clicked, this, &QDialog::reject);
    nRow->addWidget(nBack);
    auto* nTexts = new QVBoxLayout;
    auto* nTitle = new QLabel(L::settingsScreenTitle());
    nTitle->setStyleSheet(QStringLiteral("font-weight: 900; font-size: 18px;"));
    nTexts->addWidget(nTitle);
    _narrowStoreLine = new QLabel;
    _narrowStoreLine->setObjectName(QStringLiteral("narrowStoreLine"));
    nTexts->addWidget(_narrowStoreLine);
    nRow->addLayout(nTexts, 1);
    nh->addLayout(nRow);
    column->addWidget(_narrowHeader);

    // Search box.
    _settingsSearch = new QLineEdit;
    _settingsSearch->setObjectName(QStringLiteral("settingsSearchField"));
    _settingsSearch->setPlaceholderText(L::settingsSearchHint());
    _settingsSearch->setClearButtonEnabled(true);
    _settingsSearch->addAction(KitIcons::icon(QStringLiteral("search"), palette().color(QPalette::PlaceholderText), 18),
                               QLineEdit::LeadingPosition);
    // The space around the field comes from the layout: a style-sheet margin
    // would leave the field's own icon outside its frame.
    _settingsSearch->setStyleSheet(QStringLiteral("QLineEdit { padding: 8px; border-radius: 12px;"
                                                  " border: 1px solid %1; }")
                                       .arg(css(colors().lineSearch)));
    connect(_settingsSearch, &QLineEdit::textChanged, this, &StoreSettingsScreen::onSettingsSearchChanged);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 8, 16, 8);
    searchRow->addWidget(_settingsSearch);
    column->addLayout(searchRow);

    // Section chips (narrow layout).
    _chips = new QWidget;
    _chips->setObjectName(QStringLiteral("sectionChips"));
    auto* chipGrid = new QGridLayout(_chips);
    chipGrid->setContentsMargins(16, 0, 16, 4);
    for (int i = 0; i < sectionCount(); ++i) {
        auto* chip = new QToolButton;
        chip->setObjectName(QStringLiteral("sectionChip_%1").arg(i));
        chip->setText(sectionName(i));
        chip->setIcon(settingsSectionIcon(i, false));
        chip->setIconSize(QSize(18, 18));
        chip->setCheckable(true);
        chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The clicked signal comes from the user's click and not from setChecked, so setSection
        // can update the chips without calling itself again.
        connect(chip, &QToolButton::clicked, this, [this, i] { setSection(i); });
        // Four chips to a row: chip 5 lands in row 1, column 1, counted from zero.
        chipGrid->addWidget(chip, i / 4, i % 4);
        _chipButtons << chip;
    }
    column->addWidget(_chips);

    // Content: one scroller per section, then the search results.
    _content = new QStackedWidget;
    _content->setObjectName(QStringLiteral("settingsContent"));
    for (int i = 0; i < sectionCount(); ++i) {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("sectionScroll_%1").arg(i));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // A scroll bar that is always there keeps the usable width the same for short and long
        // sections, so the panels don't shift sideways between them.
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto* host = new QWidget;
        auto* hostRow = new QHBoxLayout(host);
        hostRow->setContentsMargins(16, 8, 16, 32);
        auto* col = new QWidget;
        col->setMaximumWidth(760);
        auto* colLayout = new QVBoxLayout(col);
        colLayout->setContentsMargins(0, 0, 0, 0);
        colLayout->setSpacing(22);
        // Adding a panel to the column also makes it a child of that column. The lookup is
        // unchecked, so the list of sections needs an entry for each index below sectionCount().
        for (QFrame* f : _sectionPanels[size_t(i)]) {
            colLayout->addWidget(f);
        }
        // Takes up the spare height, so a short section keeps its panels at the top instead of
        // spreading them out.
        colLayout->addStretch();
        hostRow->addStretch();
        // The column has the only real stretch factor and takes the width first, up to its maximum
        // of 760. What is left goes to the two side spacers and centres it: in a host 1192 wide,
        // 1160 remain inside the margins, which leaves about 200 on each side.
        hostRow->addWidget(col, 100);
        hostRow->addStretch();
        scroll->setWidget(host);
        _content->addWidget(scroll);
        _sectionScrolls << scroll;
    }
    // This page must come after the section pages. setSection uses the section index directly as
    // the page index, and a page inserted earlier would shift them all.
    _resultsPage = new QWidget;
    _resultsPage->setObjectName(QStringLiteral("searchResultsPage"));
    auto* rp = new QVBoxLayout(_resultsPage);
    _resultsEmpty = new QLabel(L::settingsSearchEmpty());
    _resultsEmpty->setObjectName(QStringLiteral("searchEmptyNotice"));
    _resultsEmpty->setAlignment(Qt::AlignCenter);
    rp->addWidget(_resultsEmpty);
    _resultsList = new QListWidget;
    _resultsList->setObjectName(QStringLiteral("searchResultsList"));
    _resultsList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _resultsList->setSpacing(4);
    // Activation covers the keyboard, such as Enter on a result, and the click connection below
    // covers the mouse. Both pass on the row, so the order of the rows is what identifies a
    // result.
    connect(_resultsList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { chooseSearchResult(_resultsList->row(item)); });
    connect(_resultsList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseSearchResult(_resultsList->row(item)); });
    rp->addWidget(_resultsList);
    _content->addWidget(_resultsPage);
    column->addWidget(_content, 1);

    // The narrow layout's counterpart of the save button in the wide header; applyLayout shows one
    // or the other.
    _saveBar = new QWidget;
    _saveBar->setObjectName(QStringLiteral("compactSaveBar"));
    auto* sb = new QHBoxLayout(_saveBar);
    auto* save2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), L::settingsSaveButton());
    save2->setObjectName(QStringLiteral("compactSaveButton"));
    save2->setMinimumHeight(50);
    save2->setStyleSheet(save->styleSheet());
    connect(save2, &QPushButton::clicked, this, [this] { (void)this->save(); });
    sb->addWidget(save2);
    column->addWidget(_saveBar);

    root->addLayout(column, 1);
    // Comes last because it touches the rail, the chips, the pages and the header. No rail row is
    // current yet, so this call also marks the first one.
    setSection(0);
    refreshHeader();
}

// Qt also sends a pending resize event when a widget is first shown, so this sets up the first
// arrangement as well as the later ones.
void StoreSettingsScreen::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    applyLayout();
}

// A style sheet knows only left and right, so leading and trailing are turned into sides here. The
// padding reads top, right, bottom, left: with a leading padding of 12 and a trailing one of 4,
// right-to-left gives 12 on the right, left-to-right gives 12 on the left. The callers in this
// file pass equal values, which look the same either way.
void StoreSettingsScreen::applyRailListStyle(int leadingPadding, int trailingPadding) {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QString style = QStringLiteral("QListWidget { background: transparent; outline: 0; show-decoration-selected: 1; }"
                                         "QListWidget::item { padding: 10px %3px 10px %4px; border-radius: 12px; }"
                                         "QListWidget::item:selected { background: %1; color: %2; }")
                              .arg(rgba(colors().settingsRailSelected, 0.14), css(colors().settingsRailSelected))
                              .arg(rtl ? leadingPadding : trailingPadding)
                              .arg(rtl ? trailingPadding : leadingPadding);
    // This runs on every resize, and setting a style sheet makes Qt style the list anew even when
    // the text is the same.
    if (_railList->styleSheet() != style) {
        _railList->setStyleSheet(style);
    }
}

// Derives the three layout flags from the current size and applies them to the existing widgets.
// At a width of 1000 the wide header and the 84 wide rail show; at 800 the narrow header, the
// chips and the save bar replace them. It can be repeated freely, since it sets each state
// outright and toggles nothing.
void StoreSettingsScreen::applyLayout() {
    _wide = width() >= kSettingsWideBreakpoint;
    _railExtended = _wide && width() >= kSettingsRailExtendedBreakpoint;
    // A separate test on the size of the whole window, not the opposite of _wide. It decides only
    // about the widgets listed in _compactOnly and _wideOnly.
    _compact = LayoutBreakpoints::isCompactLayout(QSizeF(window()->size()));
    _rail->setVisible(_wide);
    _rail->setFixedWidth(_railExtended ? 236 : 84);
    _railTitle->setVisible(_railExtended);
    // The narrow rail's delegate stacks each section's icon over its name,
    // the chosen row's highlight evenly around the icon.
    _railDelegate->setNarrow(!_railExtended);
    applyRailListStyle(10, 10);
    // The view remembers the positions of its items, and the delegate has just switched between
    // stacked and side-by-side rows, so the rows must be laid out again before the repaint.
    _railList->doItemsLayout();
    _railList->viewport()->update();
    _wideHeader->setVisible(_wide);
    _narrowHeader->setVisible(!_wide);
    _saveBar->setVisible(!_wide);
    // A search hides the chips as well. Spaces alone don't count as a search, because the text is
    // trimmed first.
    _chips->setVisible(!_wide && _settingsSearch->text().trimmed().isEmpty());
    for (QWidget* w : _compactOnly) {
        w->setVisible(_compact);
    }
    for (QWidget* w : _wideOnly) {
        w->setVisible(!_compact);
    }
}

// The single place where the section changes. It can be called with any index and for the section
// already shown; the latter simply sets everything again and scrolls back to the top.
void StoreSettingsScreen::setSection(int index) {
    // With 8 sections, 12 becomes 7 and -1 becomes 0. The inner max keeps the upper bound from
    // dropping to -1 when there are no sections, since std::clamp needs its bounds in order.
    const int clamped = std::clamp(index, 0, std::max(0, sectionCount() - 1));
    _sectionIndex = clamped;
    if (_railList) {
        for (int i = 0; i < _railList->count(); ++i) {
            _railList->item(i)->setIcon(settingsSectionIcon(i, i == clamped));
        }
    }
    if (_railList && _railList->currentRow() != clamped) {
        // Without the blocker, the new row would emit currentRowChanged, whose handler calls this
        // method again.
        QSignalBlocker block(_railList);
        _railList->setCurrentRow(clamped);
    }
    for (int i = 0; i < _chipButtons.size(); ++i) {
        const Pair pair = sectionPair(i);
        const bool on = i == clamped;
        // Clicking a checkable chip toggles it, so a click on the current chip has just unchecked
        // it. Setting the state here checks it again and unchecks the others.
        _chipButtons[i]->setChecked(on);
        _chipButtons[i]->setIcon(settingsSectionIcon(i, on));
        _chipButtons[i]->setStyleSheet(
            on ? QStringLiteral("QToolButton { background: %1; color: %2; border-radius: 14px; padding: 6px 10px; }")
                     .arg(css(pair.accent), css(colors().onAccent))
               : QStringLiteral("QToolButton { background: %1; color: %2; border: 1px solid %3; border-radius: 14px;"
                                " padding: 6px 10px; }")
                     .arg(css(pair.background), css(pair.accent), rgba(pair.accent, 0.35)));
    }
    // While the results are showing, only the index and the markings change; the results page
    // stays in front.
    if (_content && !showsSearchResults()) {
        _content->setCurrentIndex(clamped);
    }
    if (clamped < _sectionScrolls.size()) {
        _sectionScrolls[clamped]->verticalScrollBar()->setValue(0); // each section opens at its top
    }
    refreshHeader();
}

// Also connected to the text of the store name field, so the header follows each keystroke. That
// field is made with the panels, before the header, which is why a missing badge ends the call
// early.
void StoreSettingsScreen::refreshHeader() {
    if (!_wideBadge) {
        return;
    }
    const Pair pair = sectionPair(_sectionIndex);
    _wideBadge->setText(sectionName(_sectionIndex));
    _wideBadge->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 10px;"
                                             " padding: 2px 10px;")
                                  .arg(css(pair.background), css(pair.accent), rgba(pair.accent, 0.35)));
    if (auto* stripe = _wideHeader->findChild<QFrame*>(QStringLiteral("headerStripe"))) {
        stripe->setStyleSheet(QStringLiteral("background: %1;").arg(css(pair.accent)));
    }
    // The name comes from the field as it is being edited, not from a saved value. A name of
    // spaces only counts as empty: the wide label is hidden, and the narrow line falls back to the
    // subtitle in normal weight.
    const QString name = _storeName ? _storeName->text().trimmed() : QString();
    _wideStoreName->setText(name);
    _wideStoreName->setVisible(!name.isEmpty());
    _narrowStoreLine->setText(name.isEmpty() ? L::settingsHeaderSubtitle() : name);
    _narrowStoreLine->setStyleSheet(name.isEmpty() ? QStringLiteral("font-weight: normal;")
                                                   : QStringLiteral("font-weight: bold;"));
}
