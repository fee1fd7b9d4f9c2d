/*
 * Shows a modal list whose rows come from the setup's callback and hands back the key of the row
 * that was clicked. The constructor lays out the widgets and fills the list once; after that a
 * change of the search text runs refill, which asks the callback again and rebuilds the list from
 * _rows. List item i stands for _rows[i], and chooseRow relies on that to turn a click into a key.
 * The static pick ties the closing of the dialog to the caller's function.
 */
#include "returns/ui/returns_desk_pick_dialog.h"

#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

ReturnsDeskPickDialog::ReturnsDeskPickDialog(Setup setup, QWidget* parent) : QDialog(parent), _setup(std::move(setup)) {
    setObjectName(QStringLiteral("returnsDeskPickDialog"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    setWindowTitle(_setup.title);
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(18, 14, 18, 12);
    v->setSpacing(8);
    auto* title = new QLabel(_setup.title, this);
    title->setObjectName(QStringLiteral("returnsPickTitle"));
    title->setStyleSheet(QStringLiteral("font-size:16px;font-weight:800;"));
    v->addWidget(title);
    // An empty hint leaves _search null, so the focus step at the end of the constructor has to
    // test it.
    if (!_setup.searchHint.isEmpty()) {
        _search = new QLineEdit(this);
        _search->setObjectName(QStringLiteral("returnsPickSearch"));
        _search->setPlaceholderText(_setup.searchHint);
        _search->setClearButtonEnabled(true);
        // Qt's own clear button, shown while there is text, named "مسح".
        if (auto* clear = _search->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"))) {
            clear->setToolTip(L::rdClearSearch());
        }
        _search->addAction(KitIcons::icon(QStringLiteral("search"), colors.textMuted, 18), QLineEdit::LeadingPosition);
        _search->setMinimumHeight(38);
        connect(_search, &QLineEdit::textChanged, this, &ReturnsDeskPickDialog::refill);
        v->addWidget(_search);
    }
    // Without a count callback _count stays null, and refill tests the label rather than the
    // callback.
    if (_setup.countText) {
        _count = new QLabel(this);
        _count->setObjectName(QStringLiteral("returnsPickCount"));
        _count->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(colors.textMuted)));
        v->addWidget(_count);
    }
    _list = new QListWidget(this);
    _list->setObjectName(QStringLiteral("returnsPickList"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setStyleSheet(QStringLiteral("QListWidget::item{border-bottom:1px solid %1;}")
                             .arg(AppDesign::css(colors.lineSoft)));
    connect(_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { chooseRow(_list->row(item)); });
    _empty = new QLabel(_setup.emptyText, this);
    _empty->setObjectName(QStringLiteral("returnsPickEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setWordWrap(true);
    _empty->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(colors.textMuted)));
    // The list and the empty text have the same stretch because refill shows one of them at a
    // time, and the hidden one takes no room.
    v->addWidget(_list, 1);
    v->addWidget(_empty, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(L::rdCancel(), this);
    cancel->setObjectName(QStringLiteral("returnsPickCancel"));
    // In a dialog, Enter presses an auto-default button, so without this Enter in the search field
    // would cancel the choice.
    cancel->setAutoDefault(false);
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    // This first fill writes to the list, the empty text and the count label, so it must come
    // after all three are built.
    refill(QString());
    // The extra 36 is the left and right margins, 18 each. The default content size of 420 by 360
    // asks for 456 by 470.
    DialogFit::fit(this, _setup.contentSize + QSize(36, 110));
    if (_search) {
        _search->setFocus();
    }
}

void ReturnsDeskPickDialog::refill(const QString& text) {
    if (!_setup.rowsFor) {
        return;
    }
    // _rows is assigned only once the callback has returned, so a throw leaves it as it was and
    // the list below is rebuilt from the old rows. If the first fill fails there are none, and the
    // empty text shows under the error.
    try {
        _rows = _setup.rowsFor(text);
    } catch (const std::exception& e) {
        SnackBar::show(this, UserErrorText::printable(e), SnackBar::Kind::Error);
    }
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QIcon person = KitIcons::icon(QStringLiteral("person"), AppTheme::instance().seedColor(), 22);
    _list->clear();
    for (const Row& r : _rows) {
        // The name (or phone) and the amount beside it are each one unit of
        // the line, so an English amount after an Arabic name keeps its order.
        QString shown = r.title;
        if (!r.subtitle.isEmpty()) {
            shown += QLatin1Char('\n') + BidiText::name(r.subtitle);
        }
        // The trailing text joins the last line: title "A", subtitle "B" and trailing "10" read
        // "A", then "B   10" below it.
        if (!r.trailing.isEmpty()) {
            shown += QStringLiteral("   ") + BidiText::amountUnit(r.trailing);
        }
        auto* item = new QListWidgetItem(shown, _list);
        // As tall as its lines in the list's font: a title with its
        // subtitle under it is never cut short.
        const int lines = r.subtitle.isEmpty() ? 1 : 2;
        // The fixed heights are a floor. With a line spacing of 20, two lines need 54 and beat the
        // floor of 52, while one line needs 34 and gets 40.
        item->setSizeHint(QSize(0, std::max(r.subtitle.isEmpty() ? 40 : 52, _list->fontMetrics().lineSpacing() * lines + 14)));
        item->setTextAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        if (_setup.personMark) {
            item->setIcon(person);
        }
        item->setForeground(colors.textStrong);
    }
    const int n = static_cast<int>(_rows.size());
    _list->setVisible(n > 0);
    _empty->setVisible(n == 0);
    if (_count) {
        _count->setText(_setup.countText(n));
    }
}

void ReturnsDeskPickDialog::chooseRow(int index) {
    // An index outside the current rows is ignored and the dialog stays open.
    if (index < 0 || index >= static_cast<int>(_rows.size())) {
        return;
    }
    // The key is stored before accept, since closing the dialog is what leads to reading it.
    _chosen = _rows[static_cast<size_t>(index)].key;
    accept();
}

ReturnsDeskPickDialog* ReturnsDeskPickDialog::pick(QWidget* parent, Setup setup,
                                                   std::function<void(const QString& key)> chosen) {
    auto* dialog = new ReturnsDeskPickDialog(std::move(setup), parent);
    // The dialog still stands while its answer is delivered.
    WindowModal::ask(dialog, [dialog, chosen = std::move(chosen)] {
        // After a cancel chosen() holds nothing, so the caller's function is not run; an empty
        // function is skipped too.
        if (const std::optional<QString> key = dialog->chosen(); key && chosen) {
            chosen(*key);
        }
    });
    return dialog;
}
