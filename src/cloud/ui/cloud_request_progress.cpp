/*
 * Shows a running bar with a Cancel button and holds a bare QObject that stands for the call in
 * progress. begin() creates that object and shows the line; end() and cancel() both clear it and
 * hide the line, but destroy it differently.
 */
#include "cloud/ui/cloud_request_progress.h"

#include "l10n/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CloudRequestProgress::CloudRequestProgress(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cloudRequestProgress"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(4);
    _bar = new QProgressBar(this);
    _bar->setRange(0, 0); // running, length unknown
    _bar->setTextVisible(false);
    _bar->setFixedHeight(6);
    col->addWidget(_bar);
    auto* row = new QHBoxLayout();
    _text = new QLabel(this);
    _text->setWordWrap(true);
    row->addWidget(_text, 1);
    _cancel = new QPushButton(AppLocalizations::cancel(), this);
    _cancel->setObjectName(QStringLiteral("cloudRequestCancel"));
    _cancel->setFlat(true);
    _cancel->setCursor(Qt::PointingHandCursor);
    connect(_cancel, &QPushButton::clicked, this, [this]() {
        if (running()) {
            // The call is dropped before the signal goes out, so a listener finds running() false.
            cancel();
            Q_EMIT cancelled();
        }
    });
    row->addWidget(_cancel);
    col->addLayout(row);
    hide();
}

QObject* CloudRequestProgress::begin(const QString& text) {
    cancel();
    _call = new QObject(this);
    _text->setText(text);
    show();
    return _call;
}

void CloudRequestProgress::end() {
    if (_call) {
        // Deletion is deferred because the forms call end() from within the answer's own handler.
        _call->deleteLater();
        _call = nullptr;
    }
    hide();
}

void CloudRequestProgress::cancel() {
    // Deleted at once so that no answer can follow; a null pointer is harmless here.
    delete _call.data();
    _call = nullptr;
    hide();
}
