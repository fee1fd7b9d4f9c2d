/*
 * Builds a dialog that offers a calling code in two ways, and both end in chooseCode. Typing in
 * the search box runs refill, which rebuilds the rows, and a click on a row hands over the code
 * stored in it. A typed code goes through applyCustom, which normalises and checks it first. The
 * close button only rejects the dialog, so onChosen is not called then.
 */
#include "ui_kit/dial_code_bottom_sheet.h"

#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/ui_assets.h"
#include "l10n/app_localizations.h"
#include "l10n/international_dial.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/dialog_fit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

using L = AppLocalizations;

DialCodeBottomSheet::DialCodeBottomSheet(const QString& currentCode, bool englishNames,
                                         std::function<void(const QString&)> onChosen, QWidget* parent)
    : QDialog(parent), _english(englishNames), _onChosen(std::move(onChosen)) {
    const AppThemeData theme = AppTheme::instance().themeData();
    setObjectName(QStringLiteral("dialCodeSheet"));
    // The direction follows the language of the names, not that of the parent; refill reads it
    // again for the row icons.
    setLayoutDirection(englishNames ? Qt::LeftToRight : Qt::RightToLeft);
    const QSizeF window = LayoutBreakpoints::windowSizeOf(parent);
    if (window.height() > 0) {
        // A 400 by 800 window gives a sheet of 384 by 576; from a window width of 536 on, the
        // sheet stays 520 wide.
        resize(int(std::min(520.0, window.width() - 16)), int(0.72 * window.height()));
    } else {
        // Without a usable window size, the sheet asks for 460 by 560 within the room that
        // DialogFit finds.
        DialogFit::fit(this, QSize(460, 560));
    }
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 10, 16, 14);
    col->setSpacing(8);
    auto* handle = new QFrame(this);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                              .arg(AppDesign::css(AppTheme::instance().colors().sheetHandle)));
    col->addWidget(handle, 0, Qt::AlignHCenter);
    auto* header = new QHBoxLayout();
    auto* title = new QLabel(L::dialPickerSheetTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size: 13pt; font-weight: 800;"));
    header->addWidget(title, 1);
    auto* close = new QPushButton(KitIcons::icon(QStringLiteral("close"), theme.scheme.onSurfaceVariant, 22), QString(), this);
    close->setProperty("variant", "text");
    close->setToolTip(L::close());
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    col->addLayout(header);

    _search = new QLineEdit(this);
    _search->setPlaceholderText(L::dialPickerSearchHint());
    _search->addAction(KitIcons::icon(QStringLiteral("search"), theme.scheme.onSurfaceVariant, 20), QLineEdit::LeadingPosition);
    col->addWidget(_search);
    // refill uses _list and _empty, which are created further down, so nothing may change the
    // search text before they exist.
    connect(_search, &QLineEdit::textChanged, this, &DialCodeBottomSheet::refill);

    _list = new QListWidget(this);
    _list->setUniformItemSizes(true);
    col->addWidget(_list, 1);
    _empty = new QLabel(L::dialPickerNoResults(), this);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setWordWrap(true);
    _empty->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::rgba(theme.mutedText())));
    col->addWidget(_empty, 1);
    connect(_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseCode(item->data(Qt::UserRole).toString()); });

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("customPanel"));
    panel->setStyleSheet(QStringLiteral("QFrame#customPanel { background: %1; border-radius: 12px; }")
                             .arg(AppDesign::rgba(theme.scheme.surfaceContainer)));
    auto* pc = new QVBoxLayout(panel);
    pc->setContentsMargins(12, 10, 12, 12);
    pc->addWidget(new QLabel(L::dialPickerCustomSectionTitle(), panel));
    _custom = new QLineEdit(panel);
    _custom->setPlaceholderText(L::dialPickerCustomHint());
    _custom->setToolTip(L::dialPickerCustomLabel());
    _custom->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // The pattern also matches an empty text, so the box can be cleared. Spaces and hyphens may be
    // typed because applyCustom normalises the text before it is checked.
    _custom->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+\\s-]*")), _custom));
    // A code with its plus sign reads left to right, even when the sheet runs right to left.
    _custom->setLayoutDirection(Qt::LeftToRight);
    auto* customLabel = new QLabel(L::dialPickerCustomLabel(), panel);
    customLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 9pt;").arg(AppDesign::rgba(theme.mutedText())));
    pc->addWidget(customLabel);
    pc->addWidget(_custom);
    auto* apply = new QPushButton(KitIcons::icon(QStringLiteral("check"), theme.scheme.onPrimary, 20),
                                  L::dialPickerApply(), panel);
    apply->setProperty("variant", "filled");
    connect(apply, &QPushButton::clicked, this, &DialCodeBottomSheet::applyCustom);
    // With a validator set, QLineEdit emits this only when the text matches the pattern; the apply
    // button has no such condition.
    connect(_custom, &QLineEdit::returnPressed, this, &DialCodeBottomSheet::applyCustom);
    pc->addWidget(apply);
    _message = new QLabel(panel);
    _message->setWordWrap(true);
    _message->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(AppDesign::rgba(theme.scheme.error)));
    _message->hide();
    pc->addWidget(_message);
    col->addWidget(panel);

    // A current code that is not in the table has no row to stand for it, so it is put in the
    // custom box to be seen and edited.
    if (!InternationalDial::optionForCode(currentCode)) {
        _custom->setText(currentCode);
    }
    // The first fill runs with an empty search text and also settles whether the list or the "no
    // results" label shows.
    refill();
}

// Counts the rows that match the search, including those scrolled out of view.
int DialCodeBottomSheet::visibleRows() const { return _list->count(); }

// Rebuilds the rows from scratch on each change of the search text. The list owns its items, so
// clear() deletes the old ones, and no pointer to an item may be kept across a call.
void DialCodeBottomSheet::refill() {
    const AppThemeData theme = AppTheme::instance().themeData();
    _list->clear();
    for (const AuthDialCodeOption& o : InternationalDial::search(_search->text())) {
        // Passing _list as the parent appends the item, so there is no separate call to add it.
        auto* item = new QListWidgetItem(QStringLiteral("%1    %2").arg(UiAssets::leftToRight(o.code), _english ? o.nameEn : o.nameAr), _list);
        // The bare code is kept beside the label, so a click need not take it out of the displayed
        // text.
        item->setData(Qt::UserRole, o.code);
        item->setTextAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        item->setIcon(KitIcons::icon(QStringLiteral("chevron_forward"), theme.mutedText(), 16, layoutDirection()));
        item->setSizeHint(QSize(0, 40));
    }
    const bool none = _list->count() == 0;
    // Exactly one of the list and the label is visible; both have stretch 1, so the label takes
    // over the list's place.
    _list->setVisible(!none);
    _empty->setVisible(none);
}

// Checks the normalised code, and it is this form, not the typed text, that reaches onChosen.
void DialCodeBottomSheet::applyCustom() {
    const QString code = normalizeInternationalDial(_custom->text());
    if (isLikelyInternationalDial(code)) {
        chooseCode(code);
        return;
    }
    _message->setText(L::dialPickerInvalidCode());
    _message->show();
    // The label is the timer's context object, so closing and deleting the sheet within the four
    // seconds drops the pending call.
    QTimer::singleShot(4000, _message, &QLabel::hide);
}

// Runs the callback before accept(), so the owner has the new code by the time the dialog reports
// that it finished. Calling an empty std::function would throw, hence the check.
void DialCodeBottomSheet::chooseCode(const QString& code) {
    if (_onChosen) {
        _onChosen(code);
    }
    accept();
}
