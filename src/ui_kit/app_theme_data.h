#pragma once

#include <QColor>
#include <QStringList>

// The colour roles of one theme, generated from the seed colour.
struct AppColorScheme {
    bool dark = false;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, onSurfaceVariant;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor outline, outlineVariant;
    QColor inverseSurface, onInverseSurface, inversePrimary;
    QColor shadow;
};

// One theme: the scheme and the shared settings of every control.
struct AppThemeData {
    AppColorScheme scheme;
    QStringList fontFamilies;
    double cardElevation = 0.5;
    int cardRadius = 16;
    int dialogRadius = 20;
    int fieldRadius = 12;
    int filledButtonRadius = 12;
    int textButtonRadius = 8;

    bool isDark() const { return scheme.dark; }
    // The muted text colour of bodies and labels.
    QColor mutedText() const { return scheme.onSurfaceVariant; }
};
