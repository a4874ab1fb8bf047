// Numbers of the framed view's resources.
#pragma once

// In the library's own resource library (Samlocht.res).
#define IDR_SAMLOCHT 6213
// A number changed here must change in the resource library too, which is searched by number.
#define IDR_SAMLOCHT_BAR 6205
#define IDD_SAMLOCHT_SETTINGS 6225
#define ID_SL_PREVIOUS 6245
#define ID_SL_NEXT 6246
#define ID_SL_SAVEAS 6250
#define ID_SL_PREVIEW 6252
#define ID_SL_LAYOUT 6240
#define ID_SL_SETTINGS 6241
#define ID_SL_DEFAULTS 6242
#define ID_SL_ABOUT 6243
#define IDS_SL_SETTINGS 6201
// The colour numbers are no single run: 6222 to 6224, then 6226 and 6207, with 6225 taken by the
// dialog.
#define IDC_SL_COLORWIN 6222
#define IDC_SL_COLORZAG 6223
#define IDC_SL_BGCOLOR 6224
#define IDC_SL_TEXTCOLORSH 6226
#define IDC_SL_TEXTCOLOR 6207
#define IDC_SL_BORDER 6212
#define IDC_SL_SIZEZAG 6216
#define IDC_SL_SIZETEXTSH 6220
#define IDC_SL_SIZETEXTLINE 6228
#define IDC_SL_DRAWLINE 6229
