/*
 * Builds the import page and drives an import through reading and writing. runImport checks the
 * right and the file, then has a worker thread read the workbook and plan its steps; back on the
 * window's thread the plan becomes a run, which writeSlice carries out group by group from
 * zero-delay timers. _busy and _run together tell the phase: busy without a run is reading, busy
 * with one is writing, and refresh derives the widgets' state from them. On an open page an import
 * ends in finishRun or failRun, which clear both. _closed keeps late callbacks from acting on a
 * page that was left.
 */
#include "importing/ui/excel_import_screen.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/service_exception.h"
#include "foundation/whole_file_save.h"
#include "importing/excel_import_plan.h"
#include "importing/excel_import_service.h"
#include "importing/importing_messages.h"
#include "importing/xlsx_workbook_reader.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/file_picker.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/ui_style_tokens.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

using L = AppLocalizations;

namespace {

// Each shown error becomes its own label, so the card stops here and only counts the rest: 20
// errors give 12 lines and a note about 8 more.
constexpr int kShownErrors = 12;

// What the worker hands back: the planned steps, or the reader's refusal.
struct PreparedImport {
    // Moved into the run by the finish handler, and ignored when error is set.
    std::vector<ExcelImportItem> items;
    QString digest;
    // Empty means success; the finish handler looks at this before it uses the other two fields.
    QString error;
};

// Where an interrupted run of the file stopped, as the screen says it.
QString resumeText(const ExcelImportProgress& p) {
    // A lastRow of 0 or less means there is no row to name, so the text gives only the steps done
    // and their total.
    return p.lastRow > 0 ? L::excelImportResumedAtRow(p.lastRow, p.stepsDone, p.totalSteps)
                         : L::excelImportResumed(p.stepsDone, p.totalSteps);
}

// Style sheet colour with transparency, which QColor::name() would drop. Alpha runs from 0 to 255,
// so 140 is a little over half opaque.
QString tint(const QColor& c, int alpha) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

// The text can be selected with the mouse, so a path or an error line can be copied. The parent
// owns the label.
QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The service is kept by reference and must outlive the page. buildUi has to run before refresh,
// which writes to the widgets it creates without checking them for null.
ExcelImportScreen::ExcelImportScreen(AccountingService& service, ExcelImportKind initialKind, QWidget* parent)
    : QDialog(parent), _service(service), _kind(initialKind) {
    setObjectName(QStringLiteral("excelImportScreen"));
    setWindowTitle(L::excelImportScreenTitle());
    buildUi();
    refresh();
    DialogFit::fit(this, QSize(760, 820));
}

// A QPointer to the page is cleared only when the base class destructors run; the flag already
// marks the page as gone before that.
ExcelImportScreen::~ExcelImportScreen() { _closed = true; }

// Created on first use and then kept, so the check in runImport and the later startRun go to the
// same importer.
ExcelImportService& ExcelImportScreen::importer() {
    if (!_importer) {
        _importer = std::make_unique<ExcelImportService>(_service);
    }
    return *_importer;
}

// Asked afresh on every call rather than stored, so a changed right counts at the next refresh or
// action.
bool ExcelImportScreen::canImport() const { return _service.context().permissions().canBulkImportProducts(); }

// Creates the widgets once and wires their signals. What depends on the kind, the path or the
// phase is left blank here and filled in by refresh and showResult.
void ExcelImportScreen::buildUi() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QColor primary = AppTheme::instance().seedColor();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    QFrame* titleBar = DialogTitleBand::make(this, QStringLiteral("excelImportTitleBar"), primary);
    auto* titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(16, 12, 16, 12);
    auto* title = new QLabel(L::excelImportScreenTitle(), titleBar);
    title->setStyleSheet(QStringLiteral("color:%1;font-size:17px;font-weight:600;").arg(colors.onAccent.name()));
    titleRow->addWidget(title, 1);
    auto* closeButton = new QPushButton(L::close(), titleBar);
    closeButton->setObjectName(QStringLiteral("excelImportClose"));
    closeButton->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:1px solid %2;"
                                              "border-radius:8px;padding:6px 16px;}"
                                              "QPushButton:hover{background:%3;}")
                                   .arg(colors.onAccent.name(), tint(colors.onAccentOutline, 140),
                                        tint(colors.onAccentHover, 60)));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(closeButton);
    outer->addWidget(titleBar);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* pageRow = new QHBoxLayout(page);
    pageRow->setContentsMargins(16, 16, 16, 16);
    auto* column = new QWidget(page);
    column->setMaximumWidth(640);
    auto* body = new QVBoxLayout(column);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);
    pageRow->addStretch(1);
    // The column takes nearly all the width until its 640 pixel maximum, then the side stretches
    // share the remainder. With 1000 pixels, less the 32 of margins, the column gets 640 and each
    // side 164.
    pageRow->addWidget(column, 100);
    pageRow->addStretch(1);
    scroll->setWidget(page);
    _scroll = scroll;
    outer->addWidget(scroll, 1);

    _noPermission = new QFrame(column);
    _noPermission->setObjectName(QStringLiteral("excelImportNoPermission"));
    // The selector names this one frame. A bare rule would also reach the child labels and draw
    // the border around them.
    _noPermission->setStyleSheet(QStringLiteral("#excelImportNoPermission{background:%1;border:1px solid %2;"
                                                "border-radius:10px;}")
                                     .arg(tint(colors.warning, 30), tint(colors.warning, 120)));
    auto* noticeLayout = new QVBoxLayout(_noPermission);
    noticeLayout->setContentsMargins(12, 10, 12, 10);
    noticeLayout->addWidget(wrappedLabel(L::excelImportNoPermission(), _noPermission));
    body->addWidget(_noPermission);

    auto* card = new QFrame(column);
    card->setObjectName(QStringLiteral("excelImportCard"));
    card->setStyleSheet(QStringLiteral("#excelImportCard{background:%1;border:1px solid %2;border-radius:12px;}")
                            .arg(colors.surfaceCard.name(), colors.lineCard.name()));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(16, 16, 16, 16);
    cardLayout->setSpacing(10);
    auto* intro = wrappedLabel(L::excelImportIntro(), card);
    intro->setStyleSheet(QStringLiteral("color:%1;").arg(colors.textBody.name()));
    cardLayout->addWidget(intro);

    auto* kindLabel = new QLabel(L::excelImportKindLabel(), card);
    kindLabel->setStyleSheet(QStringLiteral("font-weight:600;color:%1;").arg(colors.textStrong.name()));
    cardLayout->addWidget(kindLabel);
    _kindGroup = new QButtonGroup(this);
    // Two columns of choices, in reading order.
    auto* kinds = new QGridLayout();
    kinds->setHorizontalSpacing(16);
    kinds->setVerticalSpacing(8);
    int position = 0;
    for (ExcelImportKind k : ExcelImportKinds::all()) {
        auto* choice = new QWidget(card);
        auto* choiceLayout = new QVBoxLayout(choice);
        choiceLayout->setContentsMargins(0, 0, 0, 0);
        choiceLayout->setSpacing(0);
        auto* radio = new QRadioButton(L::excelImportKindName(k), choice);
        radio->setObjectName(QStringLiteral("excelImportKind_") + ExcelImportKinds::name(k));
        auto* hint = new QLabel(L::excelImportKindHint(k), choice);
        hint->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(colors.textMuted.name()));
        // The inset is the same on both sides, so the hint stays indented whichever way the page
        // reads.
        hint->setContentsMargins(26, 0, 26, 0);
        choiceLayout->addWidget(radio);
        choiceLayout->addWidget(hint);
        // The enum value serves as the button id: refresh finds the button by it and the click
        // handler casts it back. A kind must not have the value -1, which makes QButtonGroup
        // assign an id of its own.
        _kindGroup->addButton(radio, int(k));
        // Fills row by row: position 3 lands in row 1, column 1.
        kinds->addWidget(choice, position / 2, position % 2);
        ++position;
    }
    cardLayout->addLayout(kinds);
    // idClicked comes from a user's click and not from setChecked, so refresh can tick the current
    // kind without coming back into chooseKind.
    connect(_kindGroup, &QButtonGroup::idClicked, this, [this](int id) { chooseKind(ExcelImportKind(id)); });

    auto* columnsTitle = new QLabel(L::excelImportColumnsTitle(), card);
    columnsTitle->setStyleSheet(QStringLiteral("font-weight:600;color:%1;").arg(colors.textStrong.name()));
    cardLayout->addWidget(columnsTitle);
    _columnsLine = wrappedLabel(QString(), card);
    _columnsLine->setObjectName(QStringLiteral("excelImportColumnsLine"));
    _columnsLine->setStyleSheet(QStringLiteral("color:%1;").arg(colors.textSecondary.name()));
    cardLayout->addWidget(_columnsLine);

    auto* fileButtons = new QHBoxLayout();
    _templateButton = new QPushButton(L::excelImportDownloadTemplate(), card);
    _templateButton->setObjectName(QStringLiteral("excelImportDownloadTemplate"));
    UiStyleTokens::applyOutlinedButtonStyle(_templateButton);
    _pickButton = new QPushButton(L::excelImportPickFile(), card);
    _pickButton->setObjectName(QStringLiteral("excelImportPickFile"));
    UiStyleTokens::applyOutlinedButtonStyle(_pickButton);
    fileButtons->addWidget(_templateButton, 1);
    fileButtons->addWidget(_pickButton, 1);
    cardLayout->addLayout(fileButtons);
    connect(_templateButton, &QPushButton::clicked, this, &ExcelImportScreen::downloadTemplate);
    connect(_pickButton, &QPushButton::clicked, this, &ExcelImportScreen::pickFile);

    _pathLabel = wrappedLabel(QString(), card);
    _pathLabel->setObjectName(QStringLiteral("excelImportPath"));
    _pathLabel->setStyleSheet(QStringLiteral("color:%1;").arg(primary.name()));
    cardLayout->addWidget(_pathLabel);

    auto* runRow = new QHBoxLayout();
    _runButton = new QPushButton(L::excelImportRun(), card);
    _runButton->setObjectName(QStringLiteral("excelImportRun"));
    UiStyleTokens::applyPrimaryButtonStyle(_runButton);
    _runButton->setMinimumHeight(40);
    _ring = new ProgressRing(card, 22, 3);
    _ring->hide();
    runRow->addWidget(_runButton, 1);
    runRow->addWidget(_ring);
    cardLayout->addLayout(runRow);
    connect(_runButton, &QPushButton::clicked, this, &ExcelImportScreen::runImport);

    _progressLabel = new QLabel(card);
    _progressLabel->setObjectName(QStringLiteral("excelImportProgressLabel"));
    _progressLabel->setStyleSheet(QStringLiteral("color:%1;").arg(colors.textSecondary.name()));
    cardLayout->addWidget(_progressLabel);
    _resumeLabel = wrappedLabel(QString(), card);
    _resumeLabel->setObjectName(QStringLiteral("excelImportResumeNote"));
    _resumeLabel->setStyleSheet(QStringLiteral("color:%1;").arg(colors.warning.name()));
    _resumeLabel->hide();
    cardLayout->addWidget(_resumeLabel);
    auto* progressRow = new QHBoxLayout();
    _progress = new QProgressBar(card);
    _progress->setObjectName(QStringLiteral("excelImportProgress"));
    _progress->setTextVisible(false);
    _stopButton = new QPushButton(L::excelImportStop(), card);
    _stopButton->setObjectName(QStringLiteral("excelImportStop"));
    UiStyleTokens::applyOutlinedButtonStyle(_stopButton);
    progressRow->addWidget(_progress, 1);
    progressRow->addWidget(_stopButton);
    cardLayout->addLayout(progressRow);
    connect(_stopButton, &QPushButton::clicked, this, &ExcelImportScreen::stopImport);
    body->addWidget(card);

    _resultCard = new QFrame(column);
    _resultCard->setObjectName(QStringLiteral("excelImportResultCard"));
    // showResult empties and refills this layout, so a widget added here would not survive the
    // next result.
    _resultLayout = new QVBoxLayout(_resultCard);
    _resultLayout->setContentsMargins(16, 14, 16, 14);
    _resultLayout->setSpacing(6);
    body->addWidget(_resultCard);
    body->addStretch(1);

    connect(this, &QDialog::finished, this, [this] {
        // Leaving during a run stops it after the record being written; what
        // was written stays, and no message follows.
        _closed = true;
        // The next slice sees this and calls finishRun(true), which drops the run and, because
        // _closed is set, returns before it touches the widgets or emits importFinished.
        _stopRequested = true;
    });
}

// Brings the widgets in line with the kind, the path, the right and the phase. It changes none of
// that state itself, so call it after each change; the result card is showResult's concern.
void ExcelImportScreen::refresh() {
    const bool allowed = canImport();
    _noPermission->setVisible(!allowed);
    // Null when the current kind is not among those ExcelImportKinds::all() listed for the grid.
    if (QAbstractButton* b = _kindGroup->button(int(_kind))) {
        b->setChecked(true);
    }
    for (QAbstractButton* b : _kindGroup->buttons()) {
        b->setEnabled(!_busy);
    }
    _columnsLine->setText(BidiText::paragraphs(ExcelImportKinds::templateHeaders(_kind).join(QStringLiteral(" · "))));
    _templateButton->setEnabled(!_busy);
    _pickButton->setEnabled(!_busy && allowed);
    _pathLabel->setVisible(_path.has_value());
    // The path reads left to right, placed on the reading side of the page.
    _pathLabel->setText(_path ? BidiText::paragraphs(BidiText::leftToRight(*_path)) : QString());
    _runButton->setEnabled(!_busy && allowed && _path.has_value());
    _ring->setVisible(_busy);
    // The ring turns through both phases, while the bar and the stop button appear only once there
    // is a run to count or stop.
    const bool writing = _busy && _run;
    _progress->setVisible(writing);
    _stopButton->setVisible(writing);
    // A stop takes effect at the next slice; until then the greyed button shows that the request
    // was taken.
    _stopButton->setEnabled(writing && !_stopRequested);
    _progressLabel->setVisible(_busy);
    if (writing) {
        // QProgressBar treats a range of 0 to 0 as "busy" and animates without end, so a run
        // without steps gets the range 0 to 1.
        _progress->setRange(0, std::max(1, _run->total()));
        _progress->setValue(_run->done());
        _progressLabel->setText(L::excelImportProgress(_run->done(), _run->total()));
    } else if (_busy) {
        _progressLabel->setText(L::excelImportReadingFile());
    }
}

// The old result belongs to the previous kind and is cleared; the chosen file is kept, so the same
// workbook can be run as another kind.
void ExcelImportScreen::chooseKind(ExcelImportKind kind) {
    if (_busy) {
        return;
    }
    _kind = kind;
    clearResult();
    refresh();
}

// A blank path leaves the earlier choice in place. The trimming serves only this test; the path is
// stored exactly as given.
void ExcelImportScreen::chooseFile(const QString& path) {
    if (_busy || path.trimmed().isEmpty()) {
        return;
    }
    _path = path;
    clearResult();
    refresh();
}

// The right is tested here as well as in refresh, because this method is public and can be called
// without the button.
void ExcelImportScreen::pickFile() {
    if (_busy || !canImport()) {
        return;
    }
    // The chooser may answer long after this method has returned, when the page may already be
    // closed or deleted, so the callback holds a guarded pointer.
    QPointer<ExcelImportScreen> self(this);
    FileChosen chosen = [self](const QString& path) {
        if (!self || self->_closed || path.isEmpty()) {
            return;
        }
        self->chooseFile(path);
    };
    if (_openChooser) {
        _openChooser(std::move(chosen));
        return;
    }
    // Qt's filter syntax: patterns in brackets after each name, with two semicolons between the
    // entries.
    const QString filters = L::excelImportExcelFilter() + QStringLiteral(" (*.xlsx *.xls);;") +
                            L::excelImportAllFilesFilter() + QStringLiteral(" (*)");
    FilePicker::open(this, L::excelImportPickFile(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                     filters, std::move(chosen));
}

// Needs no import right, unlike pickFile and runImport: a user who may not import can still save
// the template.
void ExcelImportScreen::downloadTemplate() {
    if (_busy) {
        return;
    }
    QPointer<ExcelImportScreen> self(this);
    FileChosen chosen = [self](const QString& path) {
        // Busy is tested again, since an import may have started between opening the chooser and
        // its answer.
        if (self && !self->_busy && !path.isEmpty()) {
            self->saveTemplateTo(path);
        }
    };
    const QString suggested = ExcelImportKinds::templateFileName(_kind);
    if (_saveChooser) {
        _saveChooser(suggested, std::move(chosen));
        return;
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    FilePicker::save(this, L::excelImportDownloadTemplate(), QDir(folder).filePath(suggested),
                     L::excelImportExcelFilter() + QStringLiteral(" (*.xlsx)"), std::move(chosen));
}

void ExcelImportScreen::saveTemplateTo(const QString& path) {
    QPointer<ExcelImportScreen> self(this);
    try {
        // The kind shown when the place was chosen: the picker blocks the
        // kind chips while it is open.
        const QByteArray bytes = ExcelImportService::buildTemplateBytes(_kind);
        // A result that tests true means the write failed. Throwing sends it down the same path as
        // a failure to build the template, so both end in one error message.
        if (WholeFileSave::write(path, bytes)) {
            throw ServiceException(ImportingMessages::templateFailed());
        }
        SnackBar::show(this, L::excelImportTemplateSaved(path), SnackBar::Kind::Success);
    } catch (const std::exception& e) {
        if (self) {
            SnackBar::show(this, UserErrorText::of(e), SnackBar::Kind::Error);
        }
    }
}

// Returns while the file is still being read; the outcome comes later through importFinished. The
// checks up to requireReadable run on the window's thread, so a refusal there appears before the
// page turns busy.
void ExcelImportScreen::runImport() {
    if (_busy || !_path || !canImport()) {
        return;
    }
    const QString path = *_path;
    try {
        // The right and the file are checked before anything is read.
        importer().requireReadable(path);
    } catch (const std::exception& e) {
        failRun(UserErrorText::of(e));
        return;
    }
    // Set before the worker starts, so the kind, the file and a second run are locked out from
    // here until finishRun or failRun.
    _busy = true;
    _stopRequested = false;
    refresh();
    // The worker and the finish handler both use this copy, so the plan and the run are made for
    // the same kind.
    const ExcelImportKind kind = _kind;
    QPointer<ExcelImportScreen> self(this);
    auto* watcher = new QFutureWatcher<PreparedImport>(this);
    // The watcher lives on the window's thread and its signal is delivered there, so this handler
    // may touch widgets and call the importer.
    connect(watcher, &QFutureWatcher<PreparedImport>::finished, this, [this, watcher, kind, self, path] {
        // Deferred, because the watcher is still emitting the signal that led here.
        watcher->deleteLater();
        // The page was left during reading. No run has been started yet, so the plan is simply
        // dropped.
        if (!self || _closed) {
            return;
        }
        PreparedImport prepared = watcher->result();
        if (!prepared.error.isEmpty()) {
            _busy = false;
            failRun(prepared.error);
            return;
        }
        std::unique_ptr<ExcelImportRun> run;
        try {
            // Starting the run can also be refused by an exception, which has to release _busy
            // just as a reading error does.
            run = importer().startRun(std::move(prepared.items), kind, prepared.digest, QFileInfo(path).fileName());
        } catch (const std::exception& e) {
            _busy = false;
            failRun(UserErrorText::of(e));
            return;
        }
        startWriting(std::move(run));
    });
    // The future is set after connecting, so a worker that finishes at once cannot be missed. The
    // lambda captures only copies and not the page, because this work cannot be cancelled and may
    // outlast it.
    watcher->setFuture(QtConcurrent::run([path, kind]() -> PreparedImport {
        PreparedImport out;
        try {
            out.items = ExcelImportPlan::build(XlsxWorkbookReader::readFile(path), kind);
            // If this throws, the items are already filled, but the error text makes the handler
            // ignore them.
            out.digest = ExcelImportService::fileDigest(path);
        } catch (const ServiceException& e) {
            // A service refusal already carries text for the user and is shown as it is; other
            // exceptions go through UserErrorText. Both become text here because the handler reads
            // only the error field.
            out.error = e.message();
        } catch (const std::exception& e) {
            out.error = UserErrorText::of(e);
        }
        return out;
    }));
}

// Takes ownership of the run, and storing it is what turns the page from reading to writing.
// refresh must come before the scrolling, since the stop button is hidden until then. The first
// slice waits for the event loop, which lets the page repaint.
void ExcelImportScreen::startWriting(std::unique_ptr<ExcelImportRun> run) {
    _run = std::move(run);
    // Set only when the run goes on from an interrupted one. The label keeps the note on the page
    // after the passing message has gone.
    if (const auto& earlier = _run->resumedFrom()) {
        _resumeLabel->setText(resumeText(*earlier));
        _resumeLabel->show();
        SnackBar::show(this, resumeText(*earlier), SnackBar::Kind::Info);
    }
    refresh();
    _scroll->ensureWidgetVisible(_stopButton);
    QTimer::singleShot(0, this, &ExcelImportScreen::writeSlice);
}

// Writes one group and queues itself again while the run is unfinished. A call that finds no run
// does nothing and queues nothing.
void ExcelImportScreen::writeSlice() {
    if (!_run) {
        return;
    }
    // Tested before writing, so a stop clicked between two slices lets no further group through.
    if (_stopRequested) {
        finishRun(true);
        return;
    }
    // One committed group per slice: a stop between slices keeps every
    // group written, and no transaction stays open while events run.
    _run->runGroup(ExcelImportRun::kGroupSize, _sliceBudgetMs);
    if (_run->finished()) {
        finishRun(false);
        return;
    }
    refresh();
    // The zero delay returns to the event loop, where clicks and repaints are handled before the
    // next group; a direct loop would freeze the window and the stop button.
    QTimer::singleShot(0, this, &ExcelImportScreen::writeSlice);
}

// Only raises the flag; writeSlice does the stopping. While the file is still being read there is
// no run, and the call has no effect.
void ExcelImportScreen::stopImport() {
    if (!_busy || !_run) {
        return;
    }
    _stopRequested = true;
    refresh();
}

// Ends a run that completed or was stopped. The result has to be taken before the run is
// destroyed, and both flags are reset so that another import can start.
void ExcelImportScreen::finishRun(bool stopped) {
    ExcelImportResult result = _run->result();
    _run.reset();
    _busy = false;
    _stopRequested = false;
    if (_closed) {
        return;
    }
    _lastResult = std::move(result);
    showResult();
    refresh();
    // The refilled card gets its new size only when the layout is next processed, so the scrolling
    // waits for the event loop.
    QTimer::singleShot(0, this, [this] { _scroll->ensureWidgetVisible(_resultCard); });
    const QString summary =
        L::excelImportDoneSummary(_lastResult->imported, _lastResult->skipped, _lastResult->errors.size());
    // Success is kept for a run that reached its end without errors; a stopped one is reported as
    // information even when every row so far went in.
    SnackBar::show(this, stopped ? L::excelImportStopped() + QLatin1Char(' ') + summary : summary,
                   _lastResult->hasErrors() || stopped ? SnackBar::Kind::Info : SnackBar::Kind::Success);
    // Sent after a stop and after a failure too, so listeners should not read it as success. Here
    // lastResult() already holds the outcome.
    emit importFinished();
}

// Ends an import that could not begin writing. It also serves refusals that come before _busy was
// set, for which the resets change nothing. An earlier result is left as it was.
void ExcelImportScreen::failRun(const QString& message) {
    _busy = false;
    _run.reset();
    if (_closed) {
        return;
    }
    refresh();
    SnackBar::show(this, message, SnackBar::Kind::Error);
    emit importFinished();
}

// Also drops the resume note, which speaks of the earlier choice of file and kind.
void ExcelImportScreen::clearResult() {
    _lastResult.reset();
    _resumeLabel->clear();
    _resumeLabel->hide();
    showResult();
}

// isHidden reports the label's own hide or show, so the note can be read even while the page
// itself is not on screen; isVisible would then say false.
QString ExcelImportScreen::resumeNote() const { return _resumeLabel->isHidden() ? QString() : _resumeLabel->text(); }

void ExcelImportScreen::showResult() {
    // takeAt hands over the layout item but not its widget, so each is deleted separately. Without
    // this, the lines of an earlier result would stay above the new ones.
    while (QLayoutItem* item = _resultLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!_lastResult) {
        _resultCard->hide();
        return;
    }
    const AppStyleColors& colors = AppTheme::instance().colors();
    // Errors turn the whole card to the warning colour, even if most rows were imported.
    const QColor accent = _lastResult->hasErrors() ? colors.warning : colors.success;
    _resultCard->setStyleSheet(QStringLiteral("#excelImportResultCard{background:%1;border:1px solid %2;"
                                              "border-radius:12px;}")
                                   .arg(tint(accent, 28), tint(accent, 110)));
    auto* title = new QLabel(L::excelImportResultTitle(), _resultCard);
    title->setStyleSheet(QStringLiteral("font-weight:600;font-size:15px;color:%1;").arg(colors.textStrong.name()));
    _resultLayout->addWidget(title);
    auto* summary = wrappedLabel(
        L::excelImportDoneSummary(_lastResult->imported, _lastResult->skipped, _lastResult->errors.size()),
        _resultCard);
    summary->setObjectName(QStringLiteral("excelImportSummary"));
    _resultLayout->addWidget(summary);
    if (_lastResult->hasErrors()) {
        auto* heading = new QLabel(L::excelImportErrorsTitle(), _resultCard);
        heading->setStyleSheet(QStringLiteral("font-weight:600;color:%1;").arg(colors.textBody.name()));
        _resultLayout->addWidget(heading);
        // Never more than the number of errors, so the loop below stays within the list.
        const int shown = std::min<int>(kShownErrors, _lastResult->errors.size());
        for (int i = 0; i < shown; ++i) {
            auto* line = wrappedLabel(QStringLiteral("• ") + _lastResult->errors[i], _resultCard);
            line->setObjectName(QStringLiteral("excelImportErrorLine"));
            _resultLayout->addWidget(line);
        }
        if (_lastResult->errors.size() > kShownErrors) {
            auto* more = new QLabel(L::excelImportMoreErrors(_lastResult->errors.size() - kShownErrors), _resultCard);
            more->setObjectName(QStringLiteral("excelImportMoreErrors"));
            _resultLayout->addWidget(more);
        }
    }
    _resultCard->show();
}

// The page is created on the heap because it goes on living after this call returns.
void showExcelImportScreen(AccountingService& service, QWidget* parent, ExcelImportKind initialKind) {
    WindowModal::open(new ExcelImportScreen(service, initialKind, parent));
}
