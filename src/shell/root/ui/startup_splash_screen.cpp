/*
 * Builds the splash as one column of widgets, then keeps it alive with a looping logo pulse. The
 * constructor creates empty labels and retranslate fills them, at first directly and later on each
 * language change. The version is read once the event loop runs and kept in _versionText, and
 * _upgrading remembers which hint applies, so a language change rebuilds the same state.
 * paintEvent draws the gradient and two faint icons behind the widgets.
 */
#include "shell/root/ui/startup_splash_screen.h"

#include "ui_kit/shell_fonts.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "platform/package_info.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/ruzidov_brand_image.h"
#include "ui_kit/ruzidov_brand_lockup.h"
#include "foundation/local_timestamp.h"
#include "ui_kit/kit_icons.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
// Mixes each channel linearly: t = 0 gives a, t = 1 gives b. Red 0.2 and 1.0 at t = 0.35 give
// 0.48. The result is opaque whatever alpha the inputs had.
QColor blend(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, 1.0);
}

QColor withAlpha(QColor c, double opacity) {
    c.setAlphaF(opacity);
    return c;
}
} // namespace

StartupSplashScreen::StartupSplashScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("splash"));
    const AppColorScheme scheme = AppTheme::instance().themeData().scheme;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(32, 24, 32, 20);
    col->setSpacing(10);
    // Spare height is shared 3 to 4 between this stretch and the one under the hint, so the
    // content sits a little above the middle: 70 spare pixels split into 30 and 40. The version
    // label comes after the second stretch and stays at the bottom.
    col->addStretch(3);

    _lockupBox = new QWidget(this);
    _lockupBox->setFixedHeight(150);
    auto* lb = new QVBoxLayout(_lockupBox);
    lb->setContentsMargins(0, 0, 0, 0);
    _lockup = new RuziDovBrandLockup(148, _lockupBox);
    lb->addWidget(_lockup, 0, Qt::AlignCenter);
    col->addWidget(_lockupBox);

    _greeting = new QLabel(this);
    _greeting->setObjectName(QStringLiteral("splashGreeting"));
    _greeting->setAlignment(Qt::AlignCenter);
    ShellFonts::apply(_greeting, 2.1, false, QFont::ExtraBold);
    col->addWidget(_greeting);

    _headline = new QLabel(this);
    _headline->setObjectName(QStringLiteral("splashHeadline"));
    _headline->setAlignment(Qt::AlignCenter);
    _headline->setWordWrap(true);
    ShellFonts::apply(_headline, 1.2, true);
    // The last rgba value is alpha out of 255: 224 is about 88 percent. The lines below step down
    // through 158, 140 and 97.
    _headline->setStyleSheet(QStringLiteral("color: rgba(%1,%2,%3,224);")
                                 .arg(scheme.onSurface.red())
                                 .arg(scheme.onSurface.green())
                                 .arg(scheme.onSurface.blue()));
    col->addWidget(_headline);

    _subline = new QLabel(this);
    _subline->setObjectName(QStringLiteral("splashSubline"));
    _subline->setAlignment(Qt::AlignCenter);
    _subline->setWordWrap(true);
    _subline->setStyleSheet(QStringLiteral("color: rgba(%1,%2,%3,158);")
                                .arg(scheme.onSurface.red())
                                .arg(scheme.onSurface.green())
                                .arg(scheme.onSurface.blue()));
    col->addWidget(_subline);
    col->addSpacing(14);

    auto* bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("splashProgress"));
    // An empty range puts QProgressBar into its busy state, which shows movement without a
    // percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(220, 4);
    // HexArgb carries the 0.12 alpha into the style sheet; the default name() format would drop
    // it.
    bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: 2px; background: %1; }"
                                      " QProgressBar::chunk { border-radius: 2px; background: %2; }")
                           .arg(withAlpha(scheme.outline, 0.12).name(QColor::HexArgb), scheme.primary.name()));
    col->addWidget(bar, 0, Qt::AlignHCenter);

    _hint = new QLabel(this);
    _hint->setObjectName(QStringLiteral("splashHint"));
    _hint->setAlignment(Qt::AlignCenter);
    ShellFonts::apply(_hint, 0.85);
    _hint->setStyleSheet(QStringLiteral("color: rgba(%1,%2,%3,140);")
                             .arg(scheme.onSurface.red())
                             .arg(scheme.onSurface.green())
                             .arg(scheme.onSurface.blue()));
    col->addWidget(_hint);
    col->addStretch(4);

    _version = new QLabel(this);
    _version->setObjectName(QStringLiteral("splashVersion"));
    _version->setAlignment(Qt::AlignCenter);
    ShellFonts::apply(_version, 0.8);
    _version->setStyleSheet(QStringLiteral("color: rgba(%1,%2,%3,97);")
                                .arg(scheme.onSurface.red())
                                .arg(scheme.onSurface.green())
                                .arg(scheme.onSurface.blue()));
    col->addWidget(_version);

    _pulse = new QVariantAnimation(this);
    _pulse->setStartValue(0.97);
    _pulse->setEndValue(1.0);
    _pulse->setDuration(2400);
    _pulse->setEasingCurve(QEasingCurve::InOutCubic);
    // One run ends after 2.4 seconds. Flipping the direction before restarting makes the next run
    // start where this one ended, so the logo swells and shrinks without a jump.
    connect(_pulse, &QVariantAnimation::finished, this, [this]() {
        _pulse->setDirection(_pulse->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                : QAbstractAnimation::Forward);
        _pulse->start();
    });
    // The pulse scales the logo picture itself around its centre.
    QLabel* image = _lockup->image();
    // Taken once, before the first pulse step. Scaling from the current size instead would
    // compound and shrink the logo a little more each time.
    const QSize base = image->size();
    image->setScaledContents(true);
    // Replaces the height of 150 set earlier. A fixed box height keeps the labels below from
    // moving while the logo changes size.
    _lockupBox->setFixedHeight(base.height() + 4);
    connect(_pulse, &QVariantAnimation::valueChanged, this, [image, base](const QVariant& v) {
        const double scale = v.toDouble();
        // The cast cuts off fractions: a side of 150 at 0.97 is 145.5 and becomes 145.
        image->setFixedSize(static_cast<int>(base.width() * scale), static_cast<int>(base.height() * scale));
    });
    _pulse->start();

    connect(&AppLocaleState::instance(), &AppLocaleState::languageChanged, this, &StartupSplashScreen::retranslate);
    // The signal only reports later changes, so the first texts need a direct call.
    retranslate();
    // Puts the version lookup off until the event loop runs. Until then the line shows the bare
    // program name, because _versionText is still empty.
    QTimer::singleShot(0, this, &StartupSplashScreen::loadVersion);
}

// Stops the pulse while the logo still exists; the child widgets are deleted only later, by the
// QWidget destructor.
StartupSplashScreen::~StartupSplashScreen() { _pulse->stop(); }

QString StartupSplashScreen::versionLineFor(const QString& version) {
    return version.isEmpty() ? QStringLiteral("RuziDov") : QStringLiteral("RuziDov · v") + version;
}

QString StartupSplashScreen::greetingText() const { return _greeting->text(); }
QString StartupSplashScreen::versionLine() const { return _version->text(); }

void StartupSplashScreen::retranslate() {
    _greeting->setText(AppLocalizations::splashStartupGreeting(LocalTimestamp::currentDateTime()));
    // Starts from the label's present font so the size and weight set in the constructor are kept.
    // The 0.0 branch is needed to undo the tighter English spacing after a switch to the other
    // language.
    QFont f = _greeting->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, AppLocalizations::isEnglish() ? -0.2 : 0.0);
    _greeting->setFont(f);
    _headline->setText(AppLocalizations::splashIntroHeadline());
    _subline->setText(AppLocalizations::splashIntroSubline());
    _hint->setText(_upgrading ? AppLocalizations::splashUpgradingHint() : AppLocalizations::splashLoadingHint());
    _version->setText(versionLineFor(_versionText));
    update();
}

void StartupSplashScreen::showUpgrading() {
    // The flag is what makes the upgrade hint survive a later retranslate.
    _upgrading = true;
    _hint->setText(AppLocalizations::splashUpgradingHint());
}

QString StartupSplashScreen::hintText() const { return _hint->text(); }

void StartupSplashScreen::loadVersion() {
    // A failed lookup and a version of blanks alone both end as the empty string, which
    // versionLineFor turns into the bare name.
    try {
        _versionText = PackageInfo::current().version.trimmed();
    } catch (...) {
        _versionText.clear();
    }
    _version->setText(versionLineFor(_versionText));
}

void StartupSplashScreen::paintEvent(QPaintEvent*) {
    const AppColorScheme s = AppTheme::instance().themeData().scheme;
    // Container colours may be unset in a scheme; the plain colour stands in for them.
    const QColor primaryContainer = s.primaryContainer.isValid() ? s.primaryContainer : s.primary;
    const QColor secondaryContainer = s.secondaryContainer.isValid() ? s.secondaryContainer : s.secondary;
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0.0, blend(primaryContainer, s.surface, 0.35));
    g.setColorAt(0.55, s.surface);
    g.setColorAt(1.0, blend(secondaryContainer, s.surface, 0.5));
    p.fillRect(rect(), g);
    // Two faint marks behind the content, on the sides that follow the
    // reading direction.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QColor tertiary = s.tertiary.isValid() ? s.tertiary : s.secondary;
    const QPixmap top = KitIcons::pixmap(QStringLiteral("point_of_sale"), withAlpha(s.primary, 0.06), 220);
    const QPixmap bottom = KitIcons::pixmap(QStringLiteral("store"), withAlpha(tertiary, 0.08), 160);
    // Each mark hangs partly over its side edge. At width 1000, left to right, the 220 wide top
    // mark starts at 830 and loses 50 pixels on the right, while the bottom one loses 30 on the
    // left. Right to left swaps the sides.
    const int topX = rtl ? -50 : width() - 220 + 50;
    const int bottomX = rtl ? width() - 160 + 30 : -30;
    p.drawPixmap(topX, -10, top);
    p.drawPixmap(bottomX, height() - 80 - 160, bottom);
}
