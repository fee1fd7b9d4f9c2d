#pragma once

#include <QString>

// Makes the near-white background of a picture file transparent (every
// pixel whose red, green and blue are all 248 or more), trims the
// transparent border to within 2 pixels of the drawing and writes the result
// as PNG over the same file. False when the file is missing or not a
// picture; write failures throw ServiceException.
class ImageWhiteBackgroundStrip {
public:
    static bool stripWhiteBackgroundFromImageFile(const QString& path);
};
