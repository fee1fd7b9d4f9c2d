/*
 * Builds the exit confirmation and reports its result as a bool. ask() creates the dialog on the
 * heap, opens it without blocking and returns; the answer comes later through finished. Both
 * buttons go through accept() and reject(), so Escape takes the same path as Cancel.
 */
#include "shell/ui/thank_you_exit_dialog.h"

#include "ui_kit/shell_fonts.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPixmap heartPixmap(const QColor& color, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // Starts at the bottom tip, climbs the left side to the notch and mirrors back down. Points
    // are fractions of the size: at 36 the tip is (18, 31.68) and the notch (18, 10.08).
    QPainterPath path;
    path.moveTo(s * 0.5, s * 0.88);
    path.cubicTo(s * 0.1, s * 0.6, s * 0.0, s * 0.38, s * 0.12, s * 0.22);
    path.cubicTo(s * 0.25, s * 0.06, s * 0.45, s * 0.1, s * 0.5, s * 0.28);
    path.cubicTo(s * 0.55, s * 0.1, s * 0.75, s * 0.06, s * 0.88, s * 0.22);
    path.cubicTo(s * 1.0, s * 0.38, s * 0.9, s * 0.6, s * 0.5, s * 0.88);
    p.fillPath(path, color);
    return pm;
}
} // namespace

QString ThankYouExitDialog::bodyText(const QString& message, const QString& storeName) {
    QString body = AppLocalizations::appThankYouDialogBody(storeName);
    // Trimming first means a message of blanks adds no empty paragraph; " Bye " adds a blank line
    // and "Bye".
    const QString extra = message.trimmed();
    if (!extra.isEmpty()) {
        body += QStringLiteral("\n\n") + extra;
    }
    return body;
}

ThankYouExitDialog::ThankYouExitDialog(const QString& message, const QString& storeName, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("thankYouExitDialog"));
    setWindowTitle(AppLocalizations::appThankYouDialogTitle());
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);

    const AppColorScheme scheme = AppTheme::instance().themeData().scheme;
    auto* heart = new QLabel(this);
    // Falls back to the secondary colour when the scheme has no valid tertiary one.
    heart->setPixmap(heartPixmap(scheme.tertiary.isValid() ? scheme.tertiary : scheme.secondary, 36));
    heart->setAlignment(Qt::AlignCenter);
    layout->addWidget(heart);

    auto* title = new QLabel(AppLocalizations::appThankYouDialogTitle(), this);
    title->setAlignment(Qt::AlignCenter);
    ShellFonts::apply(title, 1.3, true);
    layout->addWidget(title);

    _body = new QLabel(bodyText(message, storeName), this);
    _body->setObjectName(QStringLiteral("thankYouBody"));
    _body->setWordWrap(true);
    // Leading alignment follows the layout direction, so the text starts at the right in a
    // right-to-left language.
    _body->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    _body->setMinimumWidth(360);
    layout->addWidget(_body);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    _cancel = new QPushButton(AppLocalizations::cancel(), this);
    _cancel->setObjectName(QStringLiteral("thankYouCancel"));
    _close = new QPushButton(AppLocalizations::close(), this);
    _close->setObjectName(QStringLiteral("thankYouClose"));
    // Enter therefore confirms the exit.
    _close->setDefault(true);
    row->addWidget(_cancel);
    row->addWidget(_close);
    layout->addLayout(row);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_close, &QPushButton::clicked, this, &QDialog::accept);
}

QString ThankYouExitDialog::body() const { return _body->text(); }

ThankYouExitDialog* ThankYouExitDialog::ask(QWidget* parent, const QString& message, const QString& storeName,
                                            std::function<void(bool)> answered) {
    auto* dialog = new ThankYouExitDialog(message, storeName, parent);
    // The dialog deletes itself after closing, so the returned pointer must not be used beyond
    // that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The callback is invoked unchecked, so it must not be empty.
    connect(dialog, &QDialog::finished, dialog,
            [answered = std::move(answered)](int result) { answered(result == QDialog::Accepted); });
    dialog->open();
    return dialog;
}
