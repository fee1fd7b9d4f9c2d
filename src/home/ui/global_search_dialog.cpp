/*
 * Searches for the typed text after a short pause and lets the user pick one hit. A keystroke
 * stores the text and restarts the timer, the timer calls runSearch, and its callback replaces the
 * hits and redraws the list. A numbered gate lets only the latest search deliver, and a shared
 * flag tells a late callback that the dialog is gone. Picking a row stores the hit in _chosen
 * before the dialog is accepted, so the answer is ready once it has finished.
 */
#include "home/ui/global_search_dialog.h"

#include "home/ui/home_icons.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/shell_fonts.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

GlobalSearchDialog::GlobalSearchDialog(Searcher searcher, QWidget* parent)
    : QDialog(parent), _searcher(std::move(searcher)), _alive(std::make_shared<bool>(true)) {
    setObjectName(QStringLiteral("globalSearchDialog"));
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    setWindowTitle(AppLocalizations::globalSearchTitle());
    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(AppLocalizations::globalSearchTitle(), this);
    ShellFonts::apply(title, 1.25, true);
    outer->addWidget(title);
    auto* box = new QWidget(this);
    box->setFixedSize(500, 440);
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(0, 0, 0, 0);
    _field = new QLineEdit(box);
    _field->setObjectName(QStringLiteral("globalSearchField"));
    _field->setPlaceholderText(AppLocalizations::globalSearchHint());
    _field->addAction(HomeIcons::icon(QStringLiteral("search"), AppTheme::instance().colors().textMuted, 18),
                      QLineEdit::LeadingPosition);
    _field->setClearButtonEnabled(true);
    bl->addWidget(_field);
    _busyBar = new QProgressBar(box);
    // A range from 0 to 0 makes the bar move without an end, since a search reports no progress.
    _busyBar->setRange(0, 0);
    _busyBar->setTextVisible(false);
    _busyBar->setFixedHeight(2);
    _busyBar->setVisible(false);
    bl->addWidget(_busyBar);
    auto* holder = new QWidget(box);
    auto* stack = new QStackedLayout(holder);
    _empty = new QLabel(holder);
    _empty->setObjectName(QStringLiteral("globalSearchEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setWordWrap(true);
    _list = new QListWidget(holder);
    _list->setObjectName(QStringLiteral("globalSearchHits"));
    _list->setIconSize(QSize(22, 22));
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setWordWrap(true);
    _list->setTextElideMode(Qt::ElideRight);
    _list->setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px solid %1; padding: 6px; }")
                             .arg(AppDesign::css(AppTheme::instance().colors().lineSoft)));
    stack->addWidget(_empty);
    stack->addWidget(_list);
    bl->addWidget(holder, 1);
    outer->addWidget(box);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(AppLocalizations::close(), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);

    _debounce = new QTimer(this);
    // Starting a running timer begins the wait again: keystrokes at 0, 100 and 200 ms give one
    // search, at about 480 ms.
    _debounce->setSingleShot(true);
    _debounce->setInterval(kDebounceMs);
    connect(_debounce, &QTimer::timeout, this, [this]() { runSearch(_pending); });
    connect(_field, &QLineEdit::textChanged, this, &GlobalSearchDialog::schedule);
    // The filter sees the field's key presses before the field does, which eventFilter needs to
    // catch Down.
    _field->installEventFilter(this);
    connect(_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int i = _list->row(item);
        // The row doubles as the index into _hits, because showHits adds one row for each hit in
        // the same order.
        if (i >= 0 && i < int(_hits.size())) {
            _chosen = _hits[size_t(i)];
            accept();
        }
    });
    // Forwards a click as an activation, so a single click is enough to pick a hit.
    connect(_list, &QListWidget::itemClicked, _list, &QListWidget::itemActivated);
    // A keystroke just before closing may have left the timer running; stopping it keeps a search
    // from starting after the dialog has finished.
    connect(this, &QDialog::finished, this, [this]() { _debounce->stop(); });
    showHits();
    _field->setFocus();
    DialogFit::fit(this, QSize(540, 540));
}

// Callbacks hold their own share of the flag, so it outlives the dialog and they can read it
// without touching a member.
GlobalSearchDialog::~GlobalSearchDialog() { *_alive = false; }

bool GlobalSearchDialog::eventFilter(QObject* watched, QEvent* event) {
    // Down from the field walks into the hits.
    if (watched == _field && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && _list->count() > 0) {
        // Returning true keeps the key from the field. With no rows in the list, Down goes to the
        // field as usual.
        _list->setFocus();
        _list->setCurrentRow(0);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString GlobalSearchDialog::emptyText() const { return _list->count() == 0 ? _empty->text() : QString(); }

// The hits are still those of the last search here; redrawing at once lets the empty text follow
// the field, from the "start typing" hint to "no results" and back.
void GlobalSearchDialog::schedule(const QString& text) {
    _pending = text;
    _debounce->start();
    showHits();
}

// The searcher may call done before it returns or much later, so the busy state is set before the
// call.
void GlobalSearchDialog::runSearch(const QString& text) {
    const qint64 number = _searches.begin();
    _busy = true;
    _busyBar->setVisible(true);
    auto alive = _alive;
    auto done = [this, alive, number](Hits hits) {
        // The flag comes first, because || stops there and a destroyed dialog's gate is never
        // read. If a second search starts while the first still runs, the first one's answer ends
        // here and the busy bar stays on for the second.
        if (!*alive || !_searches.isLatest(number)) {
            return; // closed, or a newer search has started since
        }
        _hits = std::move(hits);
        _busy = false;
        _busyBar->setVisible(false);
        showHits();
    };
    try {
        _searcher(text, done);
    } catch (const std::exception& e) {
        // A throw leaves the earlier hits in place and ends the busy state only if no newer search
        // has taken it over.
        if (_searches.isLatest(number)) {
            _busy = false;
            _busyBar->setVisible(false);
        }
        qWarning().noquote() << "quick search failed:" << e.what();
    }
}

void GlobalSearchDialog::showHits() {
    _list->clear();
    const QColor muted = AppTheme::instance().colors().textMuted;
    for (const QuickSearchHit& hit : _hits) {
        // Giving the list as parent appends the item, which keeps the rows in the order of _hits
        // that the activation handler counts on.
        auto* item = new QListWidgetItem(HomeIcons::icon(HomeIcons::forHit(hit.hitType), AppTheme::instance().seedColor(), 22),
                                         hit.title + QLatin1Char('\n') + hit.subtitle, _list);
        item->setData(Qt::UserRole, hit.id);
        item->setToolTip(hit.subtitle);
        Q_UNUSED(muted);
    }
    // Blanks alone count as nothing typed, so they bring up the hint and not "no results".
    _empty->setText(_field->text().trimmed().isEmpty() ? AppLocalizations::searchStartTyping()
                                                       : AppLocalizations::searchNoResults());
    // The cast holds only while the list sits directly in the holder widget whose layout the
    // constructor made a QStackedLayout.
    auto* stack = static_cast<QStackedLayout*>(_list->parentWidget()->layout());
    stack->setCurrentWidget(_hits.empty() ? static_cast<QWidget*>(_empty) : _list);
}
