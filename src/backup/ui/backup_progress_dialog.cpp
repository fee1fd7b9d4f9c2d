/*
 * Shows how far a piece of work has got, from counts its owner passes to setProgress. The bar
 * starts busy and turns into a measured one at the first report with a positive total. A press on
 * the optional Cancel only emits a signal; the owner answers with showStopping, after which the
 * bar may still move but the text stays. Since reject and close have no effect, the owner has to
 * end the dialog another way, such as accept or hide.
 */
#include "backup/ui/backup_progress_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/ui_style_tokens.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

BackupProgressDialog::BackupProgressDialog(const QString& title, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("backupProgressDialog"));
    setWindowTitle(title);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 22);
    layout->setSpacing(10);
    auto* heading = new QLabel(title, this);
    heading->setStyleSheet(QStringLiteral("font-size: 13pt; font-weight: 800;"));
    layout->addWidget(heading);
    _bar = new QProgressBar(this);
    _bar->setObjectName(QStringLiteral("backupProgressBar"));
    _bar->setRange(0, 0); // busy until the first report
    layout->addWidget(_bar);
    _step = new QLabel(this);
    _step->setObjectName(QStringLiteral("backupProgressStep"));
    layout->addWidget(_step);
    UiStyleTokens::rtlArabicShell(this);
}

void BackupProgressDialog::setProgress(int done, int total, const QString& step) {
    // The step names a table of the database: words for the log, not for
    // the user, who reads how much is done.
    Q_UNUSED(step);
    // Leaves the bar as it was and keeps zero out of the division below.
    if (total <= 0) {
        return;
    }
    _bar->setRange(0, total);
    _bar->setValue(qBound(0, done, total));
    if (!_stopping) {
        // Widened to 64 bits before the multiplication, as 30,000,000 * 100 would overflow an int.
        // The division rounds down: 2 of 3 shows 66.
        _step->setText(AppLocalizations::backupProgressPercent(qint64(qBound(0, done, total)) * 100 / total));
    }
}

int BackupProgressDialog::value() const { return _bar->value(); }

int BackupProgressDialog::maximum() const { return _bar->maximum(); }

void BackupProgressDialog::allowCancel(const QString& label) {
    _cancel = new QPushButton(label, this);
    _cancel->setObjectName(QStringLiteral("backupProgressCancel"));
    connect(_cancel, &QPushButton::clicked, this, &BackupProgressDialog::cancelRequested);
    layout()->addWidget(_cancel);
    layout()->setAlignment(_cancel, Qt::AlignTrailing);
}

void BackupProgressDialog::showStopping(const QString& text) {
    _stopping = true;
    _step->setText(text);
    if (_cancel) {
        _cancel->setEnabled(false);
    }
}

void BackupProgressDialog::closeEvent(QCloseEvent* event) { event->ignore(); }
