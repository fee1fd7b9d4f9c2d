#pragma once

#include <QString>

class QSoundEffect;

// The short confirmation sound of a picked product. It is loaded ahead and
// replayed from its start on every pick, so repeated scans sound at once;
// a pick while it plays restarts it. When the sound cannot be played the
// system beep stands in, and nothing fails visibly: a machine without an
// audio device simply stays silent.
class ProductPickSound {
public:
    static constexpr const char* kAsset = "qrc:/assets/sounds/product_pick.wav";

    // Loads the sound once (later calls reuse the load until it fails);
    // with soundsEnabled false nothing is loaded.
    static void warmUp(bool soundsEnabled = true);
    // Plays the sound when the flag is on; returns at once.
    static void playIfEnabled(bool enabled);

    // What happened so far, for diagnostics and tests.
    static int playStarts();
    static int fallbackBeeps();
    static bool isWarm();
    static void setSourceForTesting(const QString& url);
    static void resetForTesting();

private:
    static QSoundEffect* player();
};
