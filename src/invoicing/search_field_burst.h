#pragma once

#include <QtGlobal>
#include <optional>

// Tells a keyboard-wedge scan typed into the focused search field from a
// person typing: the scanner leaves such keys to the field, so the field
// itself watches them. The text is a scan when every character of it came
// from key presses at most kMaxKeyGapUs apart, at least kMinLength of
// them, and Enter followed the last one as fast, within kMaxBurstUs of the
// first. Pasted or deleted text never counts (the key count no longer
// equals the length).
class SearchFieldBurst {
public:
    static constexpr qint64 kMaxKeyGapUs = 120'000;
    static constexpr qint64 kMaxBurstUs = 1'200'000;
    static constexpr int kMinLength = 3;

    // A key press that types one character into the field.
    void keyTyped(qint64 nowUs);
    // The field became empty.
    void reset();
    bool isScan(qint64 enterUs, int textLength) const;

private:
    std::optional<qint64> _first;
    std::optional<qint64> _last;
    int _count = 0;
    bool _broken = false;
};
