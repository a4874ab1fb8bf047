// The clipboard's image: a bitmap put on the clipboard in the standard bitmap format.
#pragma once

#include "core/wintypes.h"

// CF_BITMAP: the bitmap's picture as the clipboard's image (the clipboard keeps a copy; the bitmap
// stays the caller's). The handle, or null when the clipboard is not open or the handle is no bitmap.
ULM_EXPORT HANDLE SetClipboardData(UINT format, HANDLE hMem);
// CF_BITMAP as the bytes of the bitmap's file (the form the viewers' copy puts there and
// GetClipboardBytes gives back); false when the clipboard is not open or the handle is no bitmap.
ULM_EXPORT BOOL SetClipboardBitmapBytes(HANDLE hBitmap);
