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

// Every named colour the screens use beside the generated roles: name, light
// value, dark value (0xAARRGGBB). This list is the one place for them; a
// screen never writes a colour of its own. The dark values equal the light
// ones wherever the screens do not follow dark mode yet.
// clang-format off
#define APP_STYLE_COLORS(X)                                                                                       \
    /* Text */                                                                                                     \
    X(textStrong, 0xFF0F172A, 0xFF0F172A)         /* titles, values, field text */                                \
    X(textBody, 0xFF334155, 0xFF334155)           /* field captions, group headings */                            \
    X(textSecondary, 0xFF475569, 0xFF475569)      /* secondary lines, expand arrows */                            \
    X(textMuted, 0xFF64748B, 0xFF64748B)          /* notes, hints and their icons */                              \
    X(textFaint, 0xFF94A3B8, 0xFF94A3B8)          /* empty-state pictures */                                      \
    X(textNeutral, 0xFF424242, 0xFF424242)        /* the lock screen's message */                                 \
    X(textDimmed, 0x99000000, 0x99000000)         /* the home screen's loading line */                            \
    X(textWatermark, 0x3C000000, 0x3C000000)      /* the home screen's empty-body hint */                         \
    X(textDisabled, 0xFF94A3B8, 0xFF94A3B8)       /* buttons and fields that cannot be used */                    \
    /* White on a filled accent, a coloured band or the seed-coloured app bar */                                   \
    X(onAccent, 0xFFFFFFFF, 0xFFFFFFFF)           /* text and icons */                                            \
    X(onAccentHover, 0x1EFFFFFF, 0x1EFFFFFF)      /* hovered identity bar */                                      \
    X(onAccentOutline, 0x8CFFFFFF, 0x8CFFFFFF)    /* app bar button border */                                     \
    X(onAccentIcon, 0xBFFFFFFF, 0xBFFFFFFF)       /* identity bar arrow */                                        \
    X(onAccentBadge, 0x38FFFFFF, 0x38FFFFFF)      /* icon tile on a band or action card */                        \
    X(onAccentSubtitle, 0xE0FFFFFF, 0xE0FFFFFF)   /* picker band subtitle */                                      \
    X(onAccentCaption, 0xE6FFFFFF, 0xE6FFFFFF)    /* action card subtitle and arrow */                            \
    X(onAccentButtonHover, 0x2EFFFFFF, 0x2EFFFFFF) /* hovered and pressed buttons on a band */                    \
    X(optionIconBackdrop, 0xB8FFFFFF, 0xB8FFFFFF) /* icon tile of an option tile */                               \
    /* Surfaces, fields and lines */                                                                               \
    X(surfaceCard, 0xFFFFFFFF, 0xFFFFFFFF)        /* white cards, tiles, chips and strips */                      \
    X(surfaceSubtle, 0xFFF1F5F9, 0xFFF1F5F9)      /* settings rail; tiles and fields over it */                   \
    X(fieldBackground, 0xFFFFFFFF, 0xFFFFFFFF)    /* white text fields and combo boxes */                         \
    X(fieldLine, 0xFFA8B8C8, 0xFFA8B8C8)          /* border of form fields, outlined buttons, option tiles */     \
    X(lineCard, 0xFFD5DEE8, 0xFFD5DEE8)           /* border of rows and cards in catalogue dialogs */             \
    X(lineSoft, 0xFFE2E8F0, 0xFFE2E8F0)           /* row separators, tile borders */                              \
    X(lineSearch, 0xFFCBD5E1, 0xFFCBD5E1)         /* settings search box */                                       \
    X(lineSubtle, 0xFF94A3B8, 0xFF94A3B8)         /* settings fields (at 65 %) */                                 \
    X(chipLine, 0xFFD0D7E2, 0xFFD0D7E2)           /* toolbar chips, strips and panel dividers */                  \
    X(chipHover, 0xFFF5F7FA, 0xFFF5F7FA)          /* hovered toolbar chip */                                      \
    X(tableHeading, 0xFFE8EEF5, 0xFFE8EEF5)       /* data table heading */                                        \
    X(tableHeaderBase, 0xFFE2E8F0, 0xFFE2E8F0)    /* what invoice table headers mix the seed with */              \
    X(swatchRing, 0xFFFFFFFF, 0xFFFFFFFF)         /* ring around a theme colour swatch */                         \
    X(surfaceMuted, 0xFFF8FAFC, 0xFFF8FAFC)       /* rows, panels and fields a shade off white */                 \
    X(surfaceHover, 0xFFEEF2F7, 0xFFEEF2F7)       /* hovered small buttons */                                     \
    X(lineControl, 0xFFCBD5E1, 0xFFCBD5E1)        /* border of compact fields, chips, small buttons; dividers */   \
    X(pictureBackdrop, 0xFFE8EEF6, 0xFFE8EEF6)    /* behind a product picture or a round badge */                 \
    X(scrollHandle, 0xFFB0BAC6, 0xFFB0BAC6)       /* thin scroll bar handles */                                   \
    X(buttonDisabled, 0xFF94A3B8, 0xFF94A3B8)     /* a filled button that cannot be pressed */                    \
    /* Messages */                                                                                                 \
    X(errorText, 0xFFC62828, 0xFFC62828)          /* error lines, delete and remove actions */                    \
    X(errorStrong, 0xFFB3261E, 0xFFB3261E)        /* sign-in errors, sign-out, remove icons */                    \
    X(errorTint, 0xFFFDECEA, 0xFFFDECEA)          /* box behind sign-in errors */                                 \
    X(errorContainer, 0xFFF9DEDC, 0xFFF9DEDC)     /* sign-out buttons */                                          \
    X(onErrorContainer, 0xFF410E0B, 0xFF410E0B)   /* staff sign-out confirmation text */                          \
    X(deleteAction, 0xFFDC2626, 0xFFDC2626)       /* delete buttons of the team screen */                         \
    X(success, 0xFF2E7D32, 0xFF2E7D32)            /* success snack bar, recent backup */                          \
    X(successCheck, 0xFF16A34A, 0xFF16A34A)       /* granted permission mark */                                   \
    X(warning, 0xFFB26A00, 0xFFB26A00)            /* no recent backup */                                          \
    X(snackBackground, 0xFF323232, 0xFF323232)    /* default snack bar */                                         \
    X(snackSuccess, 0xFF388E3C, 0xFF388E3C)       /* success snack bar of the home screen */                      \
    X(bannerNavy, 0xFF1E3A5F, 0xFF1E3A5F)         /* feedback and update headers */                               \
    X(heart, 0xFFD93025, 0xFFD93025)              /* thank-you heart */                                           \
    X(updateNewerFill, 0xFFE6F4EA, 0xFFE6F4EA)    /* a newer version: card */                                     \
    X(updateNewerLine, 0xFF34A853, 0xFF34A853)    /* a newer version: border */                                   \
    X(updateCurrentFill, 0xFFE8F0FE, 0xFFE8F0FE)  /* up to date: card */                                          \
    X(updateCurrentLine, 0xFF4A6FA5, 0xFF4A6FA5)  /* up to date: border */                                        \
    X(updateFailedFill, 0xFFFCE8E6, 0xFFFCE8E6)   /* check failed: card (border errorStrong) */                   \
    X(formError, 0xFFB91C1C, 0xFFB91C1C)          /* errors under partner forms */                                \
    /* Shadows, scrims and handles */                                                                              \
    X(sheetHandle, 0x42000000, 0x42000000)        /* drag handle of bottom sheets */                              \
    X(scrim, 0xFF000000, 0xFF000000)              /* dimming overlay (its opacity varies) */                      \
    X(tileShadow, 0x11000000, 0x11000000)         /* soft shadow of option tiles */                               \
    X(flagShadow, 0x28000000, 0x28000000)         /* country flag shadow */                                       \
    X(flagRing, 0xD9FFFFFF, 0xD9FFFFFF)           /* country flag border */                                       \
    X(flagText, 0xFF1E293B, 0xFF1E293B)           /* letters of a flag without a picture */                       \
    X(schemeShadow, 0xFF000000, 0xFF000000)       /* shadow role of the generated scheme */                       \
    /* Tints and shades: what the seed and accent colours are mixed towards */                                     \
    X(tintBase, 0xFFFFFFFF, 0xFFFFFFFF)           /* the light end (soft tints, chosen rows) */                   \
    X(shadeBase, 0xFF000000, 0xFF000000)          /* the dark end (purchases accent, deep text) */                \
    /* Product editor and its parts */                                                                             \
    X(editorBackground, 0xFFF4F7FB, 0xFFF4F7FB)                                                                    \
    X(editorField, 0xFFF5F8FC, 0xFFF5F8FC)        /* desktop fields (compact ones are white) */                   \
    X(editorFieldLine, 0xFFB8C4D2, 0xFFB8C4D2)                                                                     \
    X(editorFieldDisabled, 0xFFECEFF3, 0xFFECEFF3)                                                                 \
    X(editorTextDisabled, 0xFF8A97A6, 0xFF8A97A6)                                                                  \
    X(editorTextMuted, 0xFF5B6B7C, 0xFF5B6B7C)    /* notes, subtitles, captions */                                \
    X(editorCardLine, 0xFFE1E7EF, 0xFFE1E7EF)                                                                      \
    X(editorDivider, 0xFFDCE3EC, 0xFFDCE3EC)                                                                       \
    X(editorProgressTrack, 0xFFE3E8EF, 0xFFE3E8EF)                                                                 \
    X(editorImageBackground, 0xFFF1F4F8, 0xFFF1F4F8)                                                               \
    X(editorImageRemove, 0xFF0F172A, 0xFF0F172A)  /* remove button over the picture (at 72 %) */                  \
    X(editorIdentityAccent, 0xFF1565C0, 0xFF1565C0)                                                                \
    X(editorClassificationAccent, 0xFF6A1B9A, 0xFF6A1B9A)                                                          \
    X(editorPricesAccent, 0xFF2E7D32, 0xFF2E7D32)                                                                  \
    /* Catalogue dialogs */                                                                                        \
    X(catalogAccent, 0xFF1565C0, 0xFF1565C0)      /* price lists, price editing, default marks */                 \
    X(catalogHint, 0xFF5F6B7A, 0xFF5F6B7A)                                                                         \
    X(catalogIcon, 0xFF6B7280, 0xFF6B7280)        /* neutral icons and notes of price editing */                  \
    X(catalogDivider, 0xFFE3E8EE, 0xFFE3E8EE)                                                                      \
    X(catalogTableHeader, 0xFFEEF2F7, 0xFFEEF2F7)                                                                  \
    X(catalogButtonDisabled, 0xFFB0BEC5, 0xFFB0BEC5)                                                               \
    X(catalogEmptyText, 0xFF607D8B, 0xFF607D8B)                                                                    \
    X(categoriesAccent, 0xFF5E35B1, 0xFF5E35B1)                                                                    \
    X(unitsAccent, 0xFF2E7D32, 0xFF2E7D32)                                                                         \
    X(taxesAccent, 0xFF00796B, 0xFF00796B)                                                                         \
    /* Settings screen */                                                                                          \
    X(settingsAccent, 0xFF2563EB, 0xFF2563EB)     /* save button, focus, headings, stripes */                     \
    X(settingsRailSelected, 0xFF1D4ED8, 0xFF1D4ED8)                                                                \
    /* Team screen */                                                                                              \
    X(rosterCardLine, 0xFFD6DEE8, 0xFFD6DEE8)                                                                      \
    X(rosterRowLine, 0xFFE5EAF0, 0xFFE5EAF0)                                                                       \
    X(rosterAlternateRow, 0xFFF6F8FB, 0xFFF6F8FB)                                                                  \
    X(rosterTemplateChosen, 0xFFEAF2FE, 0xFFEAF2FE)                                                                \
    X(roleOwnerBackground, 0xFFFFF7ED, 0xFFFFF7ED)                                                                 \
    X(roleOwnerForeground, 0xFFC2410C, 0xFFC2410C)                                                                 \
    X(roleBranchManagerBackground, 0xFFE0F2FE, 0xFFE0F2FE)                                                         \
    X(roleBranchManagerForeground, 0xFF075985, 0xFF075985)                                                         \
    X(roleAccountantBackground, 0xFFEDE9FE, 0xFFEDE9FE)                                                            \
    X(roleAccountantForeground, 0xFF5B21B6, 0xFF5B21B6)                                                            \
    X(roleDistributorBackground, 0xFFFFE4E6, 0xFFFFE4E6)                                                           \
    X(roleDistributorForeground, 0xFFBE123C, 0xFFBE123C)                                                           \
    X(roleStaffBackground, 0xFFDCFCE7, 0xFFDCFCE7)                                                                 \
    X(roleStaffForeground, 0xFF166534, 0xFF166534)                                                                 \
    /* Backup */                                                                                                   \
    X(backupServerAccent, 0xFF1E88E5, 0xFF1E88E5)                                                                  \
    X(backupDriveAccent, 0xFF0F9D58, 0xFF0F9D58)                                                                   \
    X(backupRestoreFileAccent, 0xFFE65100, 0xFFE65100)                                                             \
    X(backupDriveRestoreAccent, 0xFF6A1B9A, 0xFF6A1B9A)                                                            \
    /* About and links */                                                                                          \
    X(aboutDesktopButton, 0xFF2563EB, 0xFF2563EB)                                                                  \
    X(aboutMobileButton, 0xFF0D9488, 0xFF0D9488)                                                                   \
    X(socialFacebook, 0xFF1877F2, 0xFF1877F2)                                                                      \
    X(socialInstagram, 0xFFE1306C, 0xFFE1306C)                                                                     \
    X(socialTiktok, 0xFF111827, 0xFF111827)                                                                        \
    X(socialYoutube, 0xFFFF0000, 0xFFFF0000)                                                                       \
    X(actionCardDefault, 0xFF2563EB, 0xFF2563EB)  /* action card without gradient colours */                      \
    X(whatsApp, 0xFF25D366, 0xFF25D366)           /* share on WhatsApp */                                         \
    /* Finance screens (banks, wallets, cards, cheques) */                                                        \
    X(financeBank, 0xFF2F6FED, 0xFF2F6FED)        /* bank accent (and any unknown kind) */                        \
    X(financeWallet, 0xFF0F766E, 0xFF0F766E)      /* wallet accent */                                             \
    X(financeCard, 0xFF4C6A9A, 0xFF4C6A9A)        /* payment card accent */                                       \
    X(financeIncoming, 0xFF15803D, 0xFF15803D)    /* incoming movements, success notices */                       \
    X(financeOutgoing, 0xFFB91C1C, 0xFFB91C1C)    /* outgoing movements, error notices, delete */                 \
    X(financeHeader, 0xFF1E40AF, 0xFF1E40AF)      /* page header, hero total, chosen chip text */                 \
    X(financeFocus, 0xFF2563EB, 0xFF2563EB)       /* focused field, chosen tile, info notices, edit */            \
    X(financePage, 0xFFF6F8FC, 0xFFF6F8FC)        /* page and dialog background */                                \
    X(financeChipChosen, 0xFFEFF4FF, 0xFFEFF4FF)  /* chosen filter chip, hint boxes */                            \
    X(financeLine, 0xFFE3E8F0, 0xFFE3E8F0)        /* light border of cards and chips */                           \
    X(financeFieldLine, 0xFFD7DEE8, 0xFFD7DEE8)   /* border of fields and outlined buttons */                     \
    X(financeCheque, 0xFFB8864E, 0xFFB8864E)      /* cheques: tab, register, cash-box settings */                 \
    X(financeChequeOut, 0xFF475569, 0xFF475569)   /* outgoing cheques: header, filter chip */                     \
    X(financeAttention, 0xFFB45309, 0xFFB45309)   /* pending and due cheques, bounces, fees, alerts */            \
    X(financeVoided, 0xFF64748B, 0xFF64748B)      /* voided cheques */                                            \
    X(financeStatement, 0xFF334155, 0xFF334155)   /* the statement tab and its empty page */                      \
    X(financeSettings, 0xFF64748B, 0xFF64748B)    /* the settings tab */                                          \
    X(financeCustomer, 0xFF2563EB, 0xFF2563EB)    /* settling with a customer */                                  \
    X(financeSupplier, 0xFF4C6A9A, 0xFF4C6A9A)    /* settling with a supplier */                                  \
    X(financeImageViewer, 0xFF000000, 0xFF000000) /* behind a cheque picture shown whole */                       \
    X(financeCash, 0xFF15803D, 0xFF15803D)        /* paying in cash */                                            \
    /* Capital snapshot */                                                                                         \
    X(capitalCashShare, 0xFF93C5FD, 0xFF93C5FD)   /* cash part of the capital split bar and legend */             \
    X(capitalStockShare, 0xFFFDE68A, 0xFFFDE68A)  /* stock part of the capital split bar and legend */            \
    X(capitalNetRising, 0xFF15803D, 0xFF15803D)   /* operating net at or above zero */                            \
    X(capitalNetFalling, 0xFFB91C1C, 0xFFB91C1C)  /* operating net below zero */                                  \
    /* Home */                                                                                                     \
    X(homeNetPositive, 0xFF1B5E20, 0xFF1B5E20)    /* net cash at or above zero, rising net */                     \
    X(homeNetNegative, 0xFFB71C1C, 0xFFB71C1C)    /* net cash below zero, falling net */                          \
    X(kpiSales, 0xFF16A34A, 0xFF16A34A)           /* figure card accents */                                       \
    X(kpiPurchases, 0xFF1D4ED8, 0xFF1D4ED8)                                                                        \
    X(kpiExpenses, 0xFFDC2626, 0xFFDC2626)                                                                         \
    X(kpiCashBalance, 0xFF0F766E, 0xFF0F766E)                                                                      \
    X(kpiOther, 0xFF7C3AED, 0xFF7C3AED)                                                                            \
    X(trendUp, 0xFF16A34A, 0xFF16A34A)            /* a figure above the last period */                            \
    X(trendDown, 0xFFDC2626, 0xFFDC2626)          /* a figure below the last period */                            \
    X(homeTileShadow, 0x1C000000, 0x1C000000)     /* shadow of the dashboard tiles */                             \
    X(reminderSupplier, 0xFFE65100, 0xFFE65100)   /* supplier payment due soon */                                 \
    X(reminderCheque, 0xFF303F9F, 0xFF303F9F)     /* cheque due soon */                                           \
    X(homeBellBadge, 0xFFD32F2F, 0xFFD32F2F)      /* count on the home bell */                                    \
    /* Store-movement dashboard, daily charts, month comparison */                                                 \
    X(smdNormal, 0xFF243041, 0xFF243041)          /* a figure that is not negative */                              \
    X(smdNegative, 0xFFA24B55, 0xFFA24B55)        /* negative figure, returns, expenses, a fall */                 \
    X(smdRise, 0xFF3D7A4A, 0xFF3D7A4A)            /* a rise, profit accent */                                      \
    X(smdNeutral, 0xFF6B7280, 0xFF6B7280)         /* no comparison, secondary texts */                             \
    X(smdPage, 0xFFF6F4F0, 0xFFF6F4F0)            /* page background */                                            \
    X(smdCard, 0xFFFFFFFF, 0xFFFFFFFF)            /* cards and chips */                                            \
    X(smdTeal, 0xFF1F6F64, 0xFF1F6F64)            /* cash accent, spark line */                                    \
    X(smdSteel, 0xFF2F6B8A, 0xFF2F6B8A)           /* net sales accent */                                           \
    X(smdNavy, 0xFF3D5A80, 0xFF3D5A80)            /* sales accent, export pills, spark bars */                     \
    X(smdCopper, 0xFFB56A3C, 0xFFB56A3C)          /* purchases and alerts accent */                                \
    X(smdTintTeal, 0xFFE7F2EF, 0xFFE7F2EF)                                                                         \
    X(smdTintSteel, 0xFFE8F2F7, 0xFFE8F2F7)                                                                        \
    X(smdTintNavy, 0xFFEAF0F7, 0xFFEAF0F7)                                                                         \
    X(smdTintGreen, 0xFFEAF3EB, 0xFFEAF3EB)                                                                        \
    X(smdTintCopper, 0xFFF6EEE7, 0xFFF6EEE7)                                                                       \
    X(smdTintRose, 0xFFF6EBEC, 0xFFF6EBEC)                                                                         \
    X(smdSalesGrid, 0xFFF7F8FA, 0xFFF7F8FA)       /* sales tiles, rank lines */                                    \
    X(smdPartnersGrid, 0xFFF4F7F6, 0xFFF4F7F6)    /* partner tiles */                                              \
    X(smdPurchasesGrid, 0xFFF8F5F2, 0xFFF8F5F2)   /* purchase tiles */                                             \
    X(smdExpensesGrid, 0xFFF8F4F4, 0xFFF8F4F4)    /* expense tiles */                                              \
    X(smdTileBorder, 0xFFE7E2DA, 0xFFE7E2DA)      /* metric tile border */                                         \
    X(smdTileLabel, 0xFF5B6570, 0xFF5B6570)       /* metric tile label */                                          \
    X(smdEmptyBar, 0xFFE2E8F0, 0xFFE2E8F0)        /* empty mix bar, spark grid */                                  \
    X(smdMixSales1, 0xFF2E4A6E, 0xFF2E4A6E)                                                                        \
    X(smdMixSales3, 0xFF6B86A6, 0xFF6B86A6)                                                                        \
    X(smdMixSales4, 0xFFA8B8C9, 0xFFA8B8C9)                                                                        \
    X(smdMixPurchases1, 0xFF8C4E2A, 0xFF8C4E2A)                                                                    \
    X(smdMixPurchases3, 0xFFD4A373, 0xFFD4A373)                                                                    \
    X(smdMixPurchases4, 0xFFE8C9A8, 0xFFE8C9A8)                                                                    \
    X(stockChartLine, 0xFF059669, 0xFF059669)     /* stock-movement chart line and fill */                         \
    X(stockChartGrid, 0x1F000000, 0x1F000000)     /* stock-movement chart grid */                                  \
    X(stockChartValueLabel, 0xFF546E7A, 0xFF546E7A)                                                                \
    X(stockChartDayLabel, 0xFF455A64, 0xFF455A64)                                                                  \
    X(monthUp, 0xFF059669, 0xFF059669)            /* month comparison: sales, a rise */                            \
    X(monthDown, 0xFFDC2626, 0xFFDC2626)          /* month comparison: expenses, a fall */                         \
    X(monthCash, 0xFF0D9488, 0xFF0D9488)          /* month comparison: net cash */                                 \
    X(monthFlat, 0xFF757575, 0xFF757575)          /* month comparison: no change */                                \
    X(monthPrevBar, 0xFFBDBDBD, 0xFFBDBDBD)       /* previous month bar */                                         \
    X(monthLegendPrev, 0xFF9E9E9E, 0xFF9E9E9E)    /* previous month legend square */                               \
    /* Stock screens */                                                                                            \
    X(inventoryHeaderShadow, 0x28000000, 0x28000000) /* shadow under the header of an inventory page */           \
    X(inventoryDialogScrim, 0x5A000000, 0x5A000000) /* dims the window behind an inventory dialog */              \
    /* Print previews */                                                                                           \
    X(previewDesk, 0xFFE8ECF0, 0xFFE8ECF0)        /* behind the pages of a PDF preview */                         \
    X(previewPaper, 0xFFFFFFFF, 0xFFFFFFFF)       /* a page of a PDF preview */                                   \
    X(previewInk, 0xFF000000, 0xFF000000)         /* print on a barcode label preview */                          \
    /* Invoice editor and its dialogs */                                                                           \
    X(invoiceSaleAccent, 0xFF0F766E, 0xFF0F766E)  /* save dialog of a sale: header start, chips */                \
    X(invoiceSaleAccentEnd, 0xFF14B8A6, 0xFF14B8A6) /* save dialog of a sale: header end */                       \
    X(invoicePurchaseAccent, 0xFF3730A3, 0xFF3730A3) /* save dialog of a purchase: header start, chips */         \
    X(invoicePurchaseAccentEnd, 0xFF6366F1, 0xFF6366F1) /* save dialog of a purchase: header end */               \
    X(invoiceFieldFocus, 0xFF0F766E, 0xFF0F766E)  /* focused amount fields of the save dialogs */                 \
    X(paymentCash, 0xFF166534, 0xFF166534)        /* payment type chips */                                        \
    X(paymentBank, 0xFF1D4ED8, 0xFF1D4ED8)                                                                         \
    X(paymentWallet, 0xFF7E22CE, 0xFF7E22CE)                                                                       \
    X(paymentCheque, 0xFFB45309, 0xFFB45309)                                                                       \
    X(paymentDeferred, 0xFFBE123C, 0xFFBE123C)                                                                     \
    X(paymentOther, 0xFF0F766E, 0xFF0F766E)                                                                        \
    X(creditPanelFill, 0xFFFDECEC, 0xFFFDECEC)    /* credit limit warning: box */                                 \
    X(creditPanelLine, 0xFFF5B5B5, 0xFFF5B5B5)    /* credit limit warning: border */                              \
    X(creditPanelText, 0xFF9F1239, 0xFF9F1239)    /* credit limit warning: text */                                \
    X(changeDueFill, 0xFFECFDF5, 0xFFECFDF5)      /* change to hand back: row */                                  \
    X(changeDueText, 0xFF047857, 0xFF047857)      /* change to hand back: amount */                               \
    X(marginGain, 0xFF15803D, 0xFF15803D)         /* sale above cost */                                           \
    X(marginLoss, 0xFFBE123C, 0xFFBE123C)         /* sale below cost */                                           \
    X(suggestionSelected, 0xFFE0F2F1, 0xFFE0F2F1) /* chosen search suggestion */                                  \
    X(actionChipShadow, 0x1C0F172A, 0x1C0F172A)   /* shadow of a toolbar action chip */                           \
    X(actionChipBadge, 0xFFE76A61, 0xFFE76A61)    /* count badge on a toolbar action chip or drafts button */     \
    X(unitChipText, 0xFF0F766E, 0xFF0F766E)       /* sale unit chip of a line: text */                            \
    X(unitChipFill, 0xFFE0F2F1, 0xFFE0F2F1)       /* sale unit chip of a line: fill */                            \
    X(unitChipLine, 0xFF99D5CF, 0xFF99D5CF)       /* sale unit chip of a line: border */                          \
    X(lineNumberBadge, 0xFF1E40AF, 0xFF1E40AF)    /* number of a line card */                                     \
    X(lineCardTotal, 0xFFDC2626, 0xFFDC2626)      /* total of a line card */                                      \
    X(stockAvailable, 0xFF0F766E, 0xFF0F766E)     /* quantity in stock of a quote desk product */                 \
    X(favouriteStar, 0xFFF59E0B, 0xFFF59E0B)      /* favourite mark and filter */                                 \
    X(favouriteFill, 0xFFFEF3C7, 0xFFFEF3C7)      /* behind a favourite mark */                                   \
    X(partnerChosen, 0xFF2E7D6E, 0xFF2E7D6E)      /* border of a chosen partner field */                          \
    X(partnerChosenText, 0xFF115E59, 0xFF115E59)  /* name of the chosen partner */                                \
    X(partnerChosenFill, 0xFFE8F6F1, 0xFFE8F6F1)  /* chosen partner field */                                      \
    X(partnerChosenMark, 0xFF0D9488, 0xFF0D9488)  /* check mark of the chosen partner */                          \
    X(warehousePickerAccent, 0xFF0F766E, 0xFF0F766E) /* warehouse picker */                                       \
    X(priceListPickerAccent, 0xFFEA580C, 0xFFEA580C) /* price list picker */                                      \
    X(savedResultDivider, 0xFFD9DEE4, 0xFFD9DEE4) /* dividers of the saved invoice dialog */                      \
    X(savedResultIcon, 0xFF37474F, 0xFF37474F)    /* header buttons of the saved invoice dialog */                \
    X(invoiceSearchBand, 0xFFE8EEF6, 0xFFE8EEF6)  /* band of the product search */                                \
    X(dateChipText, 0xFFC2410C, 0xFFC2410C)       /* invoice date chip: text and icon */                          \
    X(dateChipFill, 0xFFFFF7ED, 0xFFFFF7ED)       /* invoice date chip: fill */                                   \
    X(dateChipLine, 0xFFFDBA74, 0xFFFDBA74)       /* invoice date chip: border */                                 \
    X(editingChipText, 0xFF92400E, 0xFF92400E)    /* chip of an invoice being edited: text */                     \
    X(editingChipFill, 0xFFFEF3C7, 0xFFFEF3C7)    /* chip of an invoice being edited: fill */                     \
    /* Partners (customers and suppliers) */                                                                       \
    X(partnerName, 0xFF1E293B, 0xFF1E293B)        /* names in the directory tables */                             \
    X(partnerOwed, 0xFFC62828, 0xFFC62828)        /* what is owed: customer due, supplier payable */              \
    X(partnerCredit, 0xFF1565C0, 0xFF1565C0)      /* credit balances: customer credit, supplier receivable */     \
    X(partnerNetOwed, 0xFFB71C1C, 0xFFB71C1C)     /* a net balance owed to the store */                           \
    X(partnerOverLimit, 0xFFB91C1C, 0xFFB91C1C)   /* a customer over the credit limit */                          \
    X(partnerLate, 0xFFB45309, 0xFFB45309)        /* late payers, the over-limit count */                         \
    X(partnerAction, 0xFF2563EB, 0xFF2563EB)      /* edit and PDF actions of partner lists */                     \
    X(balanceOwedText, 0xFFB91C1C, 0xFFB91C1C)    /* balance pill and amount still owed */                        \
    X(balanceOwedFill, 0xFFFEE2E2, 0xFFFEE2E2)    /* balance pill of an open balance */                           \
    X(balanceClearText, 0xFF15803D, 0xFF15803D)   /* balance pill of a settled balance */                         \
    X(balanceClearFill, 0xFFDCFCE7, 0xFFDCFCE7)                                                                    \
    X(balancesCheckRule, 0xFF1D4ED8, 0xFF1D4ED8)  /* rules around the store name of the balances check */         \
    X(overdueText, 0xFF991B1B, 0xFF991B1B)        /* due date of an overdue order */                              \
    X(receivablesCustomers, 0xFF1565C0, 0xFF1565C0) /* receivables summary chips */                               \
    X(receivablesDeferred, 0xFFC62828, 0xFFC62828)                                                                 \
    X(receivablesOpeningCash, 0xFF6A1B9A, 0xFF6A1B9A)                                                              \
    X(receivablesTotal, 0xFFB71C1C, 0xFFB71C1C)                                                                    \
    X(receivablesEmphasisFill, 0xFFFFEBEE, 0xFFFFEBEE) /* a receivable that stands out: box */                    \
    X(receivablesEmphasisText, 0xFFB71C1C, 0xFFB71C1C) /* a receivable that stands out: text */                   \
    X(voucherReceipt, 0xFF15803D, 0xFF15803D)     /* voucher archive: receipts */                                 \
    X(voucherPayment, 0xFFEA580C, 0xFFEA580C)     /* voucher archive: payments */                                 \
    X(voucherSettlementTag, 0xFF15803D, 0xFF15803D) /* voucher archive: settlement tag */                         \
    X(voucherOpeningTag, 0xFF1D4ED8, 0xFF1D4ED8)  /* voucher archive: opening balance tag */                      \
    X(openingChoice, 0xFF1565C0, 0xFF1565C0)      /* chosen side of a supplier opening balance */                 \
    X(openingChoiceFill, 0xFFE3F2FD, 0xFFE3F2FD)                                                                   \
    X(outstandingFilterFill, 0xFFDBEAFE, 0xFFDBEAFE) /* chosen filter of the outstanding orders */                \
    X(outstandingFilterLine, 0xFF1D4ED8, 0xFF1D4ED8)                                                               \
    X(outstandingFilterText, 0xFF1E3A8A, 0xFF1E3A8A)                                                               \
    X(reportTableHeader, 0xFFEEF2FF, 0xFFEEF2FF)  /* heading of supplier report tables */                         \
    X(reportMenuHover, 0xFFEEF2FF, 0xFFEEF2FF)    /* hovered entry of the report menu */                          \
    X(reportToneBlue, 0xFF1565C0, 0xFF1565C0)     /* tones of supplier report figures */                          \
    X(reportTonePurple, 0xFF6A1B9A, 0xFF6A1B9A)                                                                    \
    X(reportToneRed, 0xFFC62828, 0xFFC62828)                                                                       \
    X(reportToneGreen, 0xFF2E7D32, 0xFF2E7D32)                                                                     \
    /* Invoice browser and profit report */                                                                        \
    X(browserChipCash, 0xFF059669, 0xFF059669)     /* payment chip of an invoice card: cash */                     \
    X(browserChipDeferred, 0xFFB45309, 0xFFB45309) /* deferred */                                                  \
    X(browserChipBank, 0xFF0369A1, 0xFF0369A1)     /* card and bank */                                             \
    X(browserChipWallet, 0xFF7C3AED, 0xFF7C3AED)   /* wallet */                                                    \
    X(browserChipCheck, 0xFFC2410C, 0xFFC2410C)    /* cheque */                                                    \
    X(browserChipSplit, 0xFF475569, 0xFF475569)    /* paid in several ways */                                      \
    X(profitGain, 0xFF047857, 0xFF047857)          /* gross profit at or above zero */                             \
    X(profitLoss, 0xFFB91C1C, 0xFFB91C1C)          /* gross profit below zero */                                   \
    /* Inventory reports */                                                                                        \
    X(invReportStockAccent, 0xFF0F766E, 0xFF0F766E) /* stock, category and product reports */                      \
    X(invReportExpiryAccent, 0xFFB45309, 0xFFB45309) /* expiry report */                                           \
    X(invReportDamagedAccent, 0xFFB91C1C, 0xFFB91C1C) /* damaged-stock report */                                   \
    X(invReportMovementAccent, 0xFF1D4ED8, 0xFF1D4ED8) /* product movement report */                               \
    X(invReportFigureBlue, 0xFF1D4ED8, 0xFF1D4ED8) /* quantity figures */                                          \
    X(invReportFigureGreen, 0xFF047857, 0xFF047857) /* value figures, incoming movements */                        \
    X(invReportFigureRed, 0xFFB91C1C, 0xFFB91C1C) /* no balance, expired, outgoing movements */                    \
    X(invReportExpired, 0xFFB91C1C, 0xFFB91C1C) /* expiry date already past */                                     \
    X(invReportExpiryWeek, 0xFFEA580C, 0xFFEA580C) /* expiry within 7 days */                                      \
    X(invReportExpiryMonth, 0xFFB45309, 0xFFB45309) /* expiry within 30 days */                                    \
    X(invReportHeading, 0xFFE0E7FF, 0xFFE0E7FF) /* table heading and totals row */                                 \
    X(invReportRowBase, 0xFFFFFFFF, 0xFFFFFFFF) /* even table rows */                                              \
    X(invReportRowAlt, 0xFFF8FAFF, 0xFFF8FAFF) /* odd table rows */                                                \
    X(invReportInk, 0xFF0F172A, 0xFF0F172A) /* table text */                                                       \
    X(invWhQtyNegative, 0xFFEF4444, 0xFFEF4444) /* full inventory report: quantity at or below zero */             \
    X(invWhValue, 0xFF4F46E5, 0xFF4F46E5) /* full inventory report: value column, first chip */                    \
    X(invWhService, 0xFF06B6D4, 0xFF06B6D4) /* full inventory report: service items */                             \
    X(invWhChip3, 0xFF10B981, 0xFF10B981) /* distribution chips, third colour */                                   \
    X(invWhChip4, 0xFFF59E0B, 0xFFF59E0B) /* distribution chips, fourth colour */                                  \
    X(invWhChip5, 0xFFEC4899, 0xFFEC4899) /* distribution chips, fifth colour */                                   \
    X(invWhChip6, 0xFF8B5CF6, 0xFF8B5CF6) /* distribution chips, sixth colour */                                   \
    /* Categorical hues (settings sections, samples): a soft tint and stronger shades */                           \
    X(blue100, 0xFFDBEAFE, 0xFFDBEAFE)                                                                             \
    X(blue500, 0xFF3B82F6, 0xFF3B82F6)                                                                             \
    X(blue600, 0xFF2563EB, 0xFF2563EB)                                                                             \
    X(blue700, 0xFF1D4ED8, 0xFF1D4ED8)                                                                             \
    X(blue900, 0xFF1E3A8A, 0xFF1E3A8A)                                                                             \
    X(violet100, 0xFFEDE9FE, 0xFFEDE9FE)                                                                           \
    X(violet700, 0xFF6D28D9, 0xFF6D28D9)                                                                           \
    X(emerald100, 0xFFD1FAE5, 0xFFD1FAE5)                                                                          \
    X(emerald600, 0xFF059669, 0xFF059669)                                                                          \
    X(emerald700, 0xFF047857, 0xFF047857)                                                                          \
    X(green100, 0xFFDCFCE7, 0xFFDCFCE7)                                                                            \
    X(green500, 0xFF22C55E, 0xFF22C55E)                                                                            \
    X(green800, 0xFF166534, 0xFF166534)                                                                            \
    X(orange100, 0xFFFFEDD5, 0xFFFFEDD5)                                                                           \
    X(orange600, 0xFFEA580C, 0xFFEA580C)                                                                           \
    X(teal100, 0xFFCCFBF1, 0xFFCCFBF1)                                                                             \
    X(teal700, 0xFF0F766E, 0xFF0F766E)                                                                             \
    X(indigo100, 0xFFE0E7FF, 0xFFE0E7FF)                                                                           \
    X(indigo600, 0xFF4F46E5, 0xFF4F46E5)                                                                           \
    X(indigo700, 0xFF4338CA, 0xFF4338CA)                                                                           \
    X(cyan100, 0xFFCFFAFE, 0xFFCFFAFE)                                                                             \
    X(cyan600, 0xFF0891B2, 0xFF0891B2)                                                                             \
    X(red100, 0xFFFEE2E2, 0xFFFEE2E2)                                                                              \
    X(red600, 0xFFDC2626, 0xFFDC2626)                                                                              \
    X(sky100, 0xFFE0F2FE, 0xFFE0F2FE)                                                                              \
    X(sky600, 0xFF0284C7, 0xFF0284C7)                                                                              \
    X(amber100, 0xFFFEF3C7, 0xFFFEF3C7)                                                                            \
    X(amber600, 0xFFD97706, 0xFFD97706)                                                                            \
    X(pink100, 0xFFFCE7F3, 0xFFFCE7F3)                                                                             \
    X(pink700, 0xFFBE185D, 0xFFBE185D)
// clang-format on

// The theme colours a store may choose: key and seed colour (0xAARRGGBB),
// the default first.
// clang-format off
#define APP_THEME_SEEDS(X) \
    X(blue, 0xFF2563EB)    \
    X(teal, 0xFF0F766E)    \
    X(purple, 0xFF7C3AED)  \
    X(orange, 0xFFEA580C)  \
    X(rose, 0xFFE11D48)
// clang-format on

// The named colours of one theme (light or dark), one member per entry of
// APP_STYLE_COLORS.
struct AppStyleColors {
#define APP_STYLE_COLOR_MEMBER(name, light, dark) QColor name;
    APP_STYLE_COLORS(APP_STYLE_COLOR_MEMBER)
#undef APP_STYLE_COLOR_MEMBER
};

// One theme: the scheme, the named colours and the shared settings of every
// control.
struct AppThemeData {
    AppColorScheme scheme;
    AppStyleColors colors;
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
