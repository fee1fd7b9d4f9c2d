/*
 * Shows the audit log in a dialog, filtered by day range, one entity type and a set of actions.
 * The date buttons, the entity box and the action chips only change the pending filter; nothing is
 * read until apply() runs, from its button or from the retry button. apply() takes a ticket and
 * copies the filter, then runLoad() reads the entries and user labels on a later turn of the event
 * loop and drops the result if a newer ticket exists. A successful load replaces rows and labels
 * together before showRows() rebuilds the list, while a failed one leaves both as they were.
 */
#include "reports/ui/audit_log_screen.h"

#include "banking/ui/cheques_screen.h"
#include "storage/user_error_text.h"
#include "core/audit_log.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "identity/identity_service.h"
#include "l10n/app_localizations.h"
#include "l10n/ui_date_time_format.h"
#include "l10n/app_localizations_home.h"
#include "ui_kit/app_design.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_flow_layout.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;
using LH = AppLocalizationsHome;

namespace {
// A day as the program writes dates, one left-to-right run in an Arabic line.
QString auditDay(const QDate& day) { return BidiText::leftToRight(UiDateTimeFormat::formatCalendarDate(day.startOfDay())); }
} // namespace

// The codes go into the filter unchanged and only their labels are translated. Singular and plural
// forms such as salesInvoice and salesInvoices are separate choices, each selecting its own code.
const QStringList& AuditLogScreen::entityChoices() {
    static const QStringList codes{QStringLiteral("salesInvoice"),  QStringLiteral("purchaseInvoice"),
                                   QStringLiteral("product_price"), QStringLiteral("product"),
                                   QStringLiteral("salesInvoices"), QStringLiteral("purchaseInvoices")};
    return codes;
}

// The order matters beyond display: the chip at position i in _chips stands for the code at
// position i here, and setActionSelected() relies on that.
const QStringList& AuditLogScreen::actionChoices() {
    static const QStringList codes{QStringLiteral("void"), QStringLiteral("delete"), QStringLiteral("update"),
                                   QStringLiteral("backup")};
    return codes;
}

// A stamp that cannot be parsed is shown exactly as stored, so an odd or empty value still leaves
// the entry readable.
QString AuditLogScreen::dateTimeText(const QString& stored) {
    const QDateTime when = LocalTimestamp::parse(stored);
    return when.isValid() ? UiDateTimeFormat::formatCalendarDate(when, QStringLiteral("yyyy/MM/dd HH:mm")) : stored;
}

// Builds a line such as "2024/05/03 14:20 — action (entity)". The isolate characters close the
// date off from the text around it, so its digits and slashes keep their order within a
// right-to-left line.
QString AuditLogScreen::entryHeadline(const QVariantMap& row) {
    return BidiText::kLeftToRightIsolate + dateTimeText(row.value(QStringLiteral("createdAt")).toString()) +
           BidiText::kPopDirectionalIsolate +
           QStringLiteral(" — ") +
           LH::auditActionLabel(row.value(QStringLiteral("action")).toString()) + QStringLiteral(" (") +
           LH::auditEntityLabel(row.value(QStringLiteral("entityType")).toString()) + QStringLiteral(")");
}

AuditLogScreen::AuditLogScreen(AccountingService& service, QWidget* parent) : QDialog(parent), _service(service) {
    setObjectName(QStringLiteral("auditLogScreen"));
    setWindowTitle(LH::auditLogTitle());
    const QDateTime now = LocalTimestamp::currentDateTime();
    // 2592000 seconds are 30 days of 86400 seconds, counted back from today's midnight: with no
    // clock change between, 31 January opens the range at 1 January.
    _filter.from = now.date().startOfDay().addSecs(-2592000).date();
    _filter.to = now.date();
    // The service is captured by reference, so it must outlive the screen. The read runs on the
    // thread that calls the loader, and kLimit is passed along to cap the rows.
    _loader = [&service](const Filter& f) {
        Loaded out;
        out.userLabels = service.identity().userIdToDisplayLabel();
        out.rows = service.context().audit().auditLogsBetween(f.actions, f.entityType, f.from, f.to, kLimit);
        return out;
    };
    _pickDay = [](QWidget* parent, const QDate& current, std::function<void(const QDate&)> picked) {
        ChequesScreen::pickDate(parent, current, std::move(picked));
    };

    auto* col = new QVBoxLayout(this);
    auto* heading = new QLabel(L::auditFilterTitle(), this);
    heading->setStyleSheet(QStringLiteral("font-size:16px;font-weight:800;"));
    col->addWidget(heading);

    auto* filters = new QWidget(this);
    auto* flow = new KitFlowLayout(8, Qt::AlignLeading, filters);
    flow->addWidget(new QLabel(L::auditFromDate(), filters));
    _fromButton = new QPushButton(filters);
    _fromButton->setObjectName(QStringLiteral("auditFrom"));
    connect(_fromButton, &QPushButton::clicked, this, &AuditLogScreen::pickFrom);
    flow->addWidget(_fromButton);
    flow->addWidget(new QLabel(L::auditToDate(), filters));
    _toButton = new QPushButton(filters);
    _toButton->setObjectName(QStringLiteral("auditTo"));
    connect(_toButton, &QPushButton::clicked, this, &AuditLogScreen::pickTo);
    flow->addWidget(_toButton);
    _entity = new QComboBox(filters);
    _entity->setObjectName(QStringLiteral("auditEntity"));
    _entity->setToolTip(L::auditEntityHint());
    // The "all" choice must stay at index 0 with an empty code: the handler below turns that code
    // into no entity filter, and setEntityType() falls back to index 0.
    _entity->addItem(L::auditFilterEntityAll(), QString());
    for (const QString& code : entityChoices()) {
        _entity->addItem(LH::auditEntityLabel(code), code);
    }
    // Connected after the items are added, so the jump from no selection to the first item while
    // filling the box does not reach the handler.
    connect(_entity, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QString code = _entity->itemData(index).toString();
        _filter.entityType = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    });
    flow->addWidget(_entity);
    col->addWidget(filters);

    auto* chipRow = new QWidget(this);
    auto* chipFlow = new KitFlowLayout(6, Qt::AlignLeading, chipRow);
    chipFlow->addWidget(new QLabel(L::auditActionHeading(), chipRow));
    const AppThemeData theme = AppTheme::instance().themeData();
    for (const QString& code : actionChoices()) {
        auto* chip = new QToolButton(chipRow);
        chip->setObjectName(QStringLiteral("auditAction_") + code);
        chip->setText(LH::auditActionLabel(code));
        chip->setCheckable(true);
        chip->setStyleSheet(QStringLiteral("QToolButton{border:1px solid %1;border-radius:14px;padding:4px 12px;}"
                                           "QToolButton:checked{background:%2;color:%3;}")
                                .arg(AppDesign::css(theme.scheme.outline), AppDesign::css(theme.scheme.primaryContainer),
                                     AppDesign::css(theme.scheme.onPrimaryContainer)));
        connect(chip, &QToolButton::toggled, this, [this, code](bool on) { setActionSelected(code, on); });
        chipFlow->addWidget(chip);
        // Appended in the order of actionChoices(), which keeps the two lists in step by index.
        _chips.append(chip);
    }
    col->addWidget(chipRow);

    auto* applyRow = new QHBoxLayout;
    _apply = new QPushButton(L::auditApplyFilter(), this);
    _apply->setObjectName(QStringLiteral("auditApply"));
    connect(_apply, &QPushButton::clicked, this, &AuditLogScreen::apply);
    applyRow->addWidget(_apply);
    _loadingLabel = new QLabel(QStringLiteral("…"), this);
    _loadingLabel->hide();
    applyRow->addWidget(_loadingLabel);
    applyRow->addStretch(1);
    col->addLayout(applyRow);

    auto* errorRow = new QHBoxLayout;
    _error = new QLabel(this);
    _error->setObjectName(QStringLiteral("auditError"));
    _error->setWordWrap(true);
    _error->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(theme.scheme.error)));
    _error->hide();
    errorRow->addWidget(_error, 1);
    _retry = new QPushButton(L::auditRetry(), this);
    _retry->setObjectName(QStringLiteral("auditRetry"));
    _retry->hide();
    // Retry goes through apply() too, so it loads with the filter as it stands now, including
    // changes made since the failure.
    connect(_retry, &QPushButton::clicked, this, &AuditLogScreen::apply);
    errorRow->addWidget(_retry);
    col->addLayout(errorRow);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    col->addWidget(rule);
    _list = new QListWidget(this);
    _list->setObjectName(QStringLiteral("auditList"));
    _list->setWordWrap(true);
    // The list and the empty label take turns in the same space. Until the first load the label is
    // the one showing, as the constructor starts no load itself.
    _list->hide();
    col->addWidget(_list, 1);
    _empty = new QLabel(LH::auditNoEntries(), this);
    _empty->setObjectName(QStringLiteral("auditEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    col->addWidget(_empty, 1);

    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    auto* close = new QPushButton(L::close(), this);
    close->setObjectName(QStringLiteral("auditClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    closeRow->addWidget(close);
    col->addLayout(closeRow);
    // Needs both date buttons and the filter's days to be set already.
    syncDates();
    DialogFit::fit(this, QSize(720, 480));
}

QDialog* AuditLogScreen::open(AccountingService& service, QWidget* parent) {
    return WindowModal::open(new AuditLogScreen(service, parent));
}

// The buttons do not follow the filter by themselves, so whatever changes one of its days calls
// this afterwards.
void AuditLogScreen::syncDates() {
    _fromButton->setText(auditDay(_filter.from));
    _toButton->setText(auditDay(_filter.to));
}

void AuditLogScreen::setFromDay(const QDate& day) {
    _filter.from = day;
    syncDates();
}

void AuditLogScreen::setToDay(const QDate& day) {
    _filter.to = day;
    syncDates();
}

void AuditLogScreen::pickFrom() {
    // The day arrives through a callback that may outlive the screen; the guarded pointer then
    // reads null and the pick is dropped.
    _pickDay(this, _filter.from, [self = QPointer<AuditLogScreen>(this)](const QDate& day) {
        if (self) {
            self->setFromDay(day);
        }
    });
}

void AuditLogScreen::pickTo() {
    _pickDay(this, _filter.to, [self = QPointer<AuditLogScreen>(this)](const QDate& day) {
        if (self) {
            self->setToDay(day);
        }
    });
}

// Goes through the box so that its change handler writes the filter. No code selects index 0, and
// so does an unknown one, for which findData() gives -1; "product" lands on index 4, after "all"
// and three other codes.
void AuditLogScreen::setEntityType(const std::optional<QString>& code) {
    const int index = code ? _entity->findData(*code) : 0;
    _entity->setCurrentIndex(index < 0 ? 0 : index);
}

// Serves both callers in code and the chips' own toggled signal; a code outside actionChoices() is
// ignored.
void AuditLogScreen::setActionSelected(const QString& code, bool selected) {
    const qsizetype at = actionChoices().indexOf(code);
    if (at < 0) {
        return;
    }
    if (_chips[at]->isChecked() != selected) {
        _chips[at]->setChecked(selected); // comes back here through toggled
        return;
    }
    // The list is rebuilt from the chips rather than edited, so it follows their order and holds
    // no duplicates: ticking update and then void gives void, update. With no chip ticked it is
    // empty.
    QStringList chosen;
    for (qsizetype i = 0; i < actionChoices().size(); ++i) {
        if (_chips[i]->isChecked()) {
            chosen << actionChoices()[i];
        }
    }
    _filter.actions = chosen;
}

void AuditLogScreen::apply() {
    const qint64 ticket = _loads.begin();
    _loading = true;
    _apply->setEnabled(false);
    _loadingLabel->show();
    // A copy, so changes to the controls before the load runs do not alter what this ticket reads.
    const Filter filter = _filter;
    QPointer<AuditLogScreen> self(this);
    // The load runs once the screen has drawn its busy state; a newer Apply
    // before then supersedes it.
    QTimer::singleShot(0, this, [self, ticket, filter] {
        if (self) {
            self->runLoad(ticket, filter);
        }
    });
}

void AuditLogScreen::runLoad(qint64 ticket, Filter filter) {
    // A superseded load leaves before touching the busy state, which the newest ticket still needs
    // and clears when it finishes.
    if (!_loads.isLatest(ticket)) {
        return;
    }
    QString failure;
    Loaded loaded;
    try {
        loaded = _loader(filter);
    } catch (const std::exception& e) {
        failure = UserErrorText::of(e);
    }
    // Checked again because a newer load may have begun while the loader was running; showing this
    // result would then put older rows under a newer request.
    if (!_loads.isLatest(ticket)) {
        return;
    }
    _loading = false;
    _apply->setEnabled(true);
    _loadingLabel->hide();
    if (!failure.isEmpty()) {
        // The list keeps what it showed; the error says why, with a retry.
        _error->setText(L::auditLoadFailed(failure));
        _error->show();
        _retry->show();
        return;
    }
    _error->hide();
    _retry->hide();
    // Both are replaced before showRows(), which looks up each row's user in the labels.
    _rows = std::move(loaded.rows);
    _labels = std::move(loaded.userLabels);
    showRows();
}

// A user id without a label is shown as the id itself.
QString AuditLogScreen::userLabel(const QString& userId) const { return _labels.value(userId, userId); }

// A label counts as not visible while its window is not shown, so the explicit hidden flag decides
// here. The check is needed because a later success hides the label without clearing its text.
QString AuditLogScreen::errorText() const { return _error->isVisible() || !_error->isHidden() ? _error->text() : QString(); }

void AuditLogScreen::showRows() {
    _list->clear();
    for (const QVariantMap& row : _rows) {
        const QString details = row.value(QStringLiteral("details")).toString();
        // Only details longer than 160 characters get the ellipsis: 160 are shown whole, 161 lose
        // the last one.
        QString shortDetails = details.left(160);
        if (details.size() > 160) {
            shortDetails += QStringLiteral("…");
        }
        // Each line reads in the interface's direction, dates left to right.
        auto* item = new QListWidgetItem(
            BidiText::paragraphs(entryHeadline(row) + QLatin1Char('\n') + shortDetails + QLatin1Char('\n') +
                                 userLabel(row.value(QStringLiteral("userId")).toString())),
            _list);
        // Keeps the entry's id with its line, as the visible text does not contain it.
        item->setData(Qt::UserRole, row.value(QStringLiteral("id")));
    }
    _list->setVisible(!_rows.empty());
    _empty->setVisible(_rows.empty());
}
