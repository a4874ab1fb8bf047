// Showing map areas in map windows: a stored buffer that already covers the area is opened again,
// otherwise the area is read into a window of a free buffer.
#pragma once

class CWnd;
class CKrenoltView;

// Shows buffer n: activates its open window (zoomed to masc around x, y when masc > 0), or opens
// it with its stored view; null when the buffer has no title or no window could be made.
CKrenoltView* OpenBuffer(int n, double masc, double x, double y);
// The first buffer 1..MaxBuffer without a registered file, -1 when none.
int FirstFreeBuffer();
// The buffer of the active map window (-1 when the active view is no map view or the sheet index).
int GetActiveBufNum();
// The stored buffer whose square range equals (exact) or contains the given one, the smallest
// range winning; -1 when none.
int FindBufferForRange(bool exact, int sq0x, int sqkx, int sq0y, int sqky);
// Shows a map area: a negative square bound takes the range the window would show at that zoom
// and centre. A stored buffer that covers the range is reused, else a free buffer is read from the
// database. The view, or null.
CKrenoltView* ShowMapArea(CWnd* wnd, int srcBuf, bool exact, double masc, double x, double y, int sq0x, int sqkx,
                          int sq0y, int sqky);
// The search rectangle: asked for in the region dialog (flag as the dialog takes it) and, when the
// dialog asks for it (2), shown in a map window zoomed to fit. The dialog's result.
int OpenSearchArea(int flag);
// Shows the search range of squares (the settings') in a map window, zoomed to fit a client area
// of the given size; the view or null.
CKrenoltView* ShowSearchRange(CWnd* wnd, int clientW, int clientH);
