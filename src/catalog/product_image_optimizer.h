#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

// Shrinks and cleans every imported picture: EXIF orientation applied, the
// longer edge at most 1024 pixels, near-white pixels made transparent and
// transparent borders cut away; pictures with real transparency are stored
// as PNG, all others as JPEG, both pressed towards 1,500,000 bytes.
class ProductImageOptimizer {
public:
    static constexpr int kMaxEdge = 1024;
    static constexpr int kMinEdge = 320;
    static constexpr qint64 kTargetBytes = 1500000;
    static constexpr int kStartQuality = 85;
    static constexpr int kMinQuality = 55;
    static constexpr int kQualityStep = 8;

    // Rewrites the picture in its optimised form beside the input (same
    // folder and base name, ".png" or ".jpg"), deletes the input when the
    // path changed and returns the result's path. A missing, empty or
    // undecodable file is left alone and its path returned. Throws
    // ServiceException when the result cannot be written.
    static QString optimizeFile(const QString& path);

    // One more round of the JPEG search: the quality drops by 8 while above
    // 55, then the edge shrinks by a quarter (never below 320); none when
    // neither can go lower.
    struct JpegStep {
        int quality;
        int edge;
    };
    static std::optional<JpegStep> nextJpegStep(int quality, int edge);
    // The next, smaller working edge: round(edge * 0.75) within 320..1024.
    static int nextEdge(int edge);

    // Decodes bytes by their content, with EXIF orientation applied.
    static QImage decode(const QByteArray& bytes);
    static QImage resizeToMaxEdge(const QImage& image, int edge);
    static bool hasMeaningfulAlpha(const QImage& image);
    static QImage stripWhiteToAlpha(const QImage& image);
    static QImage trimTransparentBounds(const QImage& image);
    static QByteArray encodeJpeg(const QImage& image, int quality);
};
