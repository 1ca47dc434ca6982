#pragma once
// Every colour role of the program, once: X(kind, getter, light, dark).
//   kind  Ctx   the getter takes the theme and answers by its brightness;
//         Fixed the getter takes nothing: one value under both themes;
//         Opt   the getter takes the theme and answers nothing when the theme leaves the value unset.
//   light, dark: an ARGB value (alpha already applied), or THEME(field): the theme data's field,
//         read at the moment of the call.
// `ThemeHelper` turns each row into its getter, `ThemeRole` into an enumeration; views ask a role,
// never name a colour.

// clang-format off
#define KORVANE_THEME_ROLES(X) \
    /* text and titles */ \
    X(Ctx, getPlatformTextThemeColor, THEME(largeTitleText), THEME(largeTitleText)) \
    X(Opt, getPlatformSecondTextThemeColor, THEME(largeTitleText), THEME(largeTitleText)) \
    X(Ctx, getDesktopTextColor, 0xFF2A2A2A, 0xFFE0E0E0) \
    X(Ctx, getDesktopTitleColor, 0xFF0068C3, 0xFF8E8E8E) \
    X(Ctx, getDesktopBigTitleColor, 0xFF000000, 0xFFFFFFFF) \
    X(Ctx, getDesktopSubtitleColor, 0xFF696969, 0xFFE0E0E0) \
    X(Ctx, getDesktopSubtitle2Color, 0xFF696969, 0xFF999999) \
    X(Ctx, getPlatformSubtitleColor, 0x99000000, 0x99FFFFFF) \
    X(Ctx, getMenuHeaderTextColor, 0x99000000, 0xFFBDBDBD) \
    X(Ctx, getDashboardListTitle, 0xCC000000, 0xCCFFFFFF) \
    X(Ctx, getDashboardListSubtitle, 0x66000000, 0x66FFFFFF) \
    X(Ctx, getPlatformHintThemeColor, 0xFFBDBDBD, 0xFF525252) \
    X(Ctx, getPlatformPasswordThemeColor, 0xFF999999, 0xFFBDBDBD) \
    X(Ctx, getPlatformSectionTitleColor, 0xFF212121, 0xFFD6D6D6) \
    X(Ctx, getDesktopSendContentColor, 0xFF212121, 0xFFFFFFFF) \
    X(Ctx, getDesktopMessageUnreadColor, 0xFF0068C3, 0xFFBCDFFF) \
    X(Fixed, getSelectedMenuItemTitleColor, 0xFF171B1F, 0xFF171B1F) \
    X(Ctx, getDisabledColor, 0x66000000, 0x66FFFFFF) \
    /* backgrounds, surfaces, lists and fields */ \
    X(Ctx, getPlatformBackgroundColor, THEME(scaffoldBackground), THEME(scaffoldBackground)) \
    X(Ctx, getDesktopBackgroundColor, 0xFFF9F9F9, THEME(scaffoldBackground)) \
    X(Ctx, getDesktopFormBackgroundColor, 0xFFFFFFFF, 0xFF000000) \
    X(Ctx, getDesktopSectionBackgroundColor, 0xFFEEEEEE, 0xFF0A0A0A) \
    X(Ctx, getSectionColor, 0xFFFFFFFF, 0xFF292929) \
    X(Ctx, getPlatformCardColor, THEME(cardColor), THEME(cardColor)) \
    X(Opt, getDesktopCardColor, THEME(cardColor), THEME(cardColor)) \
    X(Ctx, getPlatformBackgroundCardColor, 0xFFD7D7D7, 0xFF333333) \
    X(Ctx, getPlatformBackgroundCardColor2, 0xFFF5F5F5, 0xFF1C1C1C) \
    X(Ctx, getDesktopListTileColor, THEME(listTileColor), THEME(listTileColor)) \
    X(Ctx, getDesktopListTile2Color, 0xFFF5F5F5, 0xFF292929) \
    X(Ctx, getPlatformListTileColor, 0xFFFFFFFF, 0xFF000000) \
    X(Ctx, getPlatformListTile2Color, 0xFFEEEEEE, 0xFF1F1F1F) \
    X(Ctx, getListItem, 0xFFFFFFFF, 0xFF1C1C1C) \
    X(Ctx, getListBackground, 0xFFFFFFFF, 0xFF252525) \
    X(Ctx, getDesktopListBackgroundColor, 0xFFF7FBFF, 0xFF222222) \
    X(Opt, getSelectedListItem, THEME(selectedListTileColor), THEME(selectedListTileColor)) \
    X(Ctx, getDesktopSelectedListTileColor, THEME(selectedListTileColor), THEME(selectedListTileColor)) \
    X(Ctx, getDesktopSelectedTileColor, 0xFFCFE7FF, 0xFF3D3D3D) \
    X(Ctx, getBackgroundHoverColorListTile, 0x0F000000, 0x0FFFFFFF) \
    X(Ctx, getPlatformFieldColor, 0xFFFAFAFA, 0xFF202020) \
    X(Ctx, getTextfieldFillColor, 0xFFFFFFFF, 0x00000000) \
    X(Ctx, getPlatformHeaderTableColor, 0xFFD6D6D6, 0xFF212121) \
    X(Ctx, getMessageStatusBackground, 0xFFEEEEEE, 0xFF424242) \
    X(Ctx, getLoaderBackgroundColor, 0x8A000000, 0xFF424242) \
    X(Ctx, getPlatformBarrierColor, 0x66000000, 0x66757575) \
    X(Ctx, getNotificationBackgroundColor, 0xFFF5F5F5, 0xFF525252) \
    X(Ctx, getNotificationIconColor, 0xFF0068C3, 0xFFFFFFFF) \
    /* dividers and borders */ \
    X(Ctx, getPlatformDividerColor, THEME(dividerColor), THEME(dividerColor)) \
    X(Ctx, getPlatformDivider2Color, 0xFFEEEEEE, 0xFF212121) \
    X(Ctx, getPlatformDivider3Color, 0xFFF5F5F5, 0xFF212121) \
    X(Ctx, getPlatformDivider4Color, 0xFFF5F5F5, 0xFF2A2A2A) \
    X(Ctx, getDesktopFormDividerColor, 0xFFFAFAFA, 0xFF333333) \
    X(Ctx, getBorderColor, 0x1E000000, 0x1EFFFFFF) \
    /* app bars, menus, icons, buttons and chips */ \
    X(Fixed, getDesktopAppBarColor, 0xFF0D151E, 0xFF0D151E) \
    X(Ctx, getAppBarColor, 0xFF0068C3, 0xFF2D2F31) \
    X(Ctx, getPlatformAppBarColor, THEME(appBarBackground), THEME(appBarBackground)) \
    X(Ctx, getBottomBarBackgroundColor, 0xFFFFFFFF, 0xFF212121) \
    X(Ctx, getBackgroundMenuItemColor, 0xFFFFFFFF, 0xFF252525) \
    X(Ctx, getDesktopHoverMenuColor, 0x263AA3FF, 0x333D3D3D) \
    X(Ctx, getDesktopSelectedMenuTileColor, 0x26FFFFFF, 0x26FFFFFF) \
    X(Ctx, getPlatformMenuListTileColor, 0xFFFFFFFF, 0xFF1F1F1F) \
    X(Ctx, getPlatformMenuBackgroundColor, 0xFFF0F6FB, 0xFF1A1A1A) \
    X(Ctx, getDesktopHoverIconColor, 0x4DD7D7D7, 0xFF292929) \
    X(Ctx, getKorvaneIconsColor, 0xFF525252, 0xFFD7D7D7) \
    X(Ctx, getTitleButtonHoverColor, 0xFFE1EDFA, 0xFF00539C) \
    X(Ctx, getPlatformButtonsColor, 0xFF616161, 0xFFBDBDBD) \
    X(Ctx, getDesktopSecondaryButtonColor, 0x99000000, 0x19FFFFFF) \
    X(Ctx, getPlatformChipColor, 0xFFBDBDBD, 0xFF707070) \
    X(Ctx, getDesktopChipColor, 0xFF6199D6, 0xFF707070) \
    X(Ctx, getDesktopSendChipColor, 0xFFEEEEEE, 0xFF2C2C2C) \
    /* brand and meaning */ \
    X(Ctx, getPrimaryColor, 0xFF0068C3, 0xFF3AA3FF) \
    X(Fixed, getPlatformPrimaryColor, 0xFF0068C3, 0xFF0068C3) \
    X(Fixed, getPlatformAccentColor, 0xFF0087F2, 0xFF0087F2) \
    X(Fixed, getPlatformCredentialColor, 0xFFEB7800, 0xFFEB7800) \
    X(Ctx, getSuccessColor, 0xFF61AA30, 0xFF6AB934) \
    X(Ctx, getErrorColor, 0xFFFF1A1A, 0xFFF20000) \
    X(Ctx, getWarningColor, 0xFFFFCC00, 0xFFD4B100) \
    X(Ctx, getWarning2Color, 0xFFFFF5C0, 0xFF4B3E00) \
    X(Fixed, getSettingWarningColor, 0xFFF26A36, 0xFFF26A36) \
    /* entry status banners */ \
    X(Ctx, getArchivedBannerColor, 0xFF8B4512, 0xFF8B4512) \
    X(Ctx, getArchivedBannerBarColor, 0xFF8B4513, 0xFF763E16) \
    X(Ctx, getArchivedBannerBackgroundColor, 0xFFECEAEB, 0xFF2A231E) \
    X(Ctx, getExpiredBannerColor, 0xFFFFB7B7, 0xFFFF1A19) \
    X(Ctx, getExpiredBannerBarColor, 0xFFFF1A1A, 0xFFD31C1C) \
    X(Ctx, getExpiredBannerBackgroundColor, 0xFFFEE8E8, 0xFF361E1E) \
    X(Ctx, getWarningBannerColor, 0xFFAFDAFF, 0xFF0168C3) \
    X(Ctx, getWarningBannerBarColor, 0xFF0068C3, 0xFF075AA3) \
    X(Ctx, getWarningBannerBackgroundColor, 0xFFE1EDFA, 0xFF1C2833) \
    X(Ctx, getDisabledBannerColor, 0xFFE0E0E0, 0xFF999999) \
    X(Ctx, getDisabledBannerBarColor, 0xFFB8B8B8, 0xFF818181) \
    X(Ctx, getDisabledBannerBackgroundColor, 0xFFF5F5F5, 0xFF2B2B2B) \
    X(Ctx, getLockedBannerColor, 0xFFFFCF9D, 0xFFFF8202) \
    X(Ctx, getLockedBannerBarColor, 0xFFFF8200, 0xFFD36F07) \
    X(Ctx, getLockedBannerBackgroundColor, 0xFFFEF2E5, 0xFF362A1C) \
    X(Ctx, getBrokenBannerColor, 0xFFFFF5C0, 0xFFFFDA23) \
    X(Ctx, getBrokenBannerBarColor, 0xFFFFDA23, 0xFFD8BB23) \
    X(Ctx, getBrokenBannerBackgroundColor, 0xFFFFFBE9, 0xFF3B3621) \
    X(Ctx, getCheckedoutByBannerBarColor, 0xFFD31C1C, 0xFFD31C1C) \
    X(Ctx, getBannerBackgroundColor, 0xFFCFE7FF, THEME(selectedListTileColor)) \
    X(Ctx, getBannerBorderColor, 0xFFAFDAFF, 0xFF757575) \
    /* dashboard count-card statuses */ \
    X(Ctx, getDefaultStatus, 0x4C000000, 0x4CFFFFFF) \
    X(Fixed, getArchivedStatus, 0xFFC86A13, 0xFFC86A13) \
    X(Ctx, getWarningStatus, 0xFFFBD100, 0xFFEFC805) \
    X(Fixed, getSuccessStatus, 0xFF61AA30, 0xFF61AA30) \
    X(Fixed, getExpiredStatus, 0xFFFF031B, 0xFFFF031B) \
    X(Ctx, getDefaultStatusBackground, 0x0C000000, 0x0CFFFFFF) \
    X(Fixed, getArchivedStatusBackground, 0x0CC86A13, 0x0CC86A13) \
    X(Fixed, getWarningStatusBackground, 0x19F5D000, 0x19F5D000) \
    X(Fixed, getSuccessStatusBackground, 0x1961AA30, 0x1961AA30) \
    X(Fixed, getExpiredStatusBackground, 0x19FF1A1A, 0x19FF1A1A) \
    /* dashboard background and cards */ \
    X(Ctx, getDesktopDashboardBackground, 0xFFF2F7FC, 0xFF1A1A1A) \
    X(Ctx, getDesktopDashboardCardBackground, 0xFFFFFFFF, 0xFF252525) \
    X(Ctx, getDesktopDashboardCardBorder, 0x11000000, 0x11FFFFFF) \
    X(Ctx, getDesktopDashboardCardBorderHover, 0x660068C3, 0x333AA3FF) \
    X(Fixed, getDesktopDashboardCardShadow, 0x07000000, 0x07000000) \
    X(Ctx, getDesktopDashboardCardHover, 0xFFE9F5FF, 0xFF001629) \
    X(Ctx, getDashboardListBorder, 0xFFF2F2F2, 0x19FFFFFF) \
    /* drag and drop */ \
    X(Ctx, getDesktopDragAndDropBorderColor, 0xFF3AA3FF, 0xFF0068C3) \
    X(Ctx, getDesktopDragAndDropBackgroundColor, 0xFFF0F6FB, 0xFF0F2A42) \
    X(Ctx, getDesktopDragAndDropHoveredBackgroundColor, 0xFF0068C3, 0xFF3AA3FF) \
    X(Ctx, getDesktopDragAndDropHover, 0x660068C3, 0xFF001629) \
    /* check-out, approval and pending requests */ \
    X(Ctx, getCheckoutButtonColor, 0xFF61AA30, 0xFF61AA30) \
    X(Ctx, getCheckoutButtonBackgroundColor, 0xFFEFF6EA, 0xFF262D21) \
    X(Ctx, getApprovedButtonColor, 0xFF82E440, 0xFF61AA30) \
    X(Ctx, getApprovedButtonBackgroundColor, 0x33EFF6EA, 0xFF262D21) \
    X(Ctx, getMobilePendingIconColor, 0xFFFF8202, 0xFFFF8202) \
    X(Ctx, getMobilePendingIconBackgroundColor, 0x33FEF2E5, 0xFF362A1C) \
    /* loading placeholders */ \
    X(Ctx, getShimmerBaseColor, 0xFFE0E0E0, 0xFF424242) \
    X(Ctx, getShimmerHightlightColor, 0xFFF5F5F5, 0xFF757575)

// Second names that answer as their role: X(alias, role).
#define KORVANE_THEME_ROLE_ALIASES(X) \
    X(getDesktopTooltipTextColor, getPlatformListTileColor) \
    X(getDesktopDivider2Color, getPlatformDividerColor) \
    X(getDesktopHoverTileColor, getPlatformDivider4Color)
// clang-format on
