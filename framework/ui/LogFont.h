// The logical font description the system stores and passes around (label fonts, font dialogs).
#pragma once

#include "core/wintypes.h"

#ifndef LF_FACESIZE
#define LF_FACESIZE 32
#endif

#ifndef ULM_LOGFONT_DEFINED
#define ULM_LOGFONT_DEFINED
// Members have no initializers, so zero a local LOGFONT before filling it.
struct LOGFONT {
  // Negative gives the character height, positive the cell height, zero a default.
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  // Counts the terminating zero, leaving 31 characters for the name.
  char lfFaceName[LF_FACESIZE];
};
typedef LOGFONT* LPLOGFONT;
typedef LOGFONT LOGFONTA;
#endif

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
// A zeroed LOGFONT gets ANSI_CHARSET, so this must be set explicitly.
#define DEFAULT_CHARSET 1
#define RUSSIAN_CHARSET 204
