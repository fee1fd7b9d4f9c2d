/*
 * Keeps one shared QSoundEffect, loads it ahead of use and replays it for each pick, with the
 * system beep as fallback when it reports an error. The state lives in unlocked globals, so calls
 * must stay on one thread.
 */
#include "ui_kit/product_pick_sound.h"

#include "ui_kit/ui_assets.h"

#include <QApplication>
#include <QSoundEffect>
#include <QUrl>

namespace {
QSoundEffect* g_player = nullptr;
bool g_warm = false;
int g_starts = 0;
int g_beeps = 0;
QString g_source = QString::fromLatin1(ProductPickSound::kAsset);
} // namespace

QSoundEffect* ProductPickSound::player() {
    UiAssets::ensureLoaded();
    if (g_player == nullptr) {
        // Owned by the application object, which must exist before the first use.
        g_player = new QSoundEffect(qApp);
    }
    return g_player;
}

void ProductPickSound::warmUp(bool soundsEnabled) {
    if (!soundsEnabled || g_warm) {
        return;
    }
    QSoundEffect* p = player();
    p->setSource(QUrl(g_source));
    // A failed load leaves the warm-up undone, so the next call tries again.
    g_warm = p->status() != QSoundEffect::Error && p->source().isValid();
}

void ProductPickSound::playIfEnabled(bool enabled) {
    if (!enabled) {
        return;
    }
    warmUp();
    QSoundEffect* p = player();
    if (p->status() == QSoundEffect::Error) {
        g_warm = false;
        // Setting an unchanged source does nothing in Qt, so it is cleared first to force a new
        // load.
        p->setSource(QUrl());
        p->setSource(QUrl(g_source));
    }
    if (p->status() != QSoundEffect::Error) {
        p->stop();
        p->play();
        ++g_starts;
        return;
    }
    QApplication::beep();
    ++g_beeps;
}

int ProductPickSound::playStarts() { return g_starts; }
int ProductPickSound::fallbackBeeps() { return g_beeps; }
bool ProductPickSound::isWarm() { return g_warm; }

// The new source is loaded by the next warm-up; the counters keep their values.
void ProductPickSound::setSourceForTesting(const QString& url) {
    g_source = url;
    g_warm = false;
}

void ProductPickSound::resetForTesting() {
    delete g_player;
    g_player = nullptr;
    g_warm = false;
    g_starts = 0;
    g_beeps = 0;
    g_source = QString::fromLatin1(kAsset);
}
