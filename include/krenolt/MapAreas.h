// Showing map areas in map windows: a stored buffer that already covers the area is opened again,
// otherwise the area is read into a window of a free buffer, or of one the user gives up when all
// buffers (or all windows) are in use.
#pragma once

class CWnd;
class CKrenoltDoc;
class CKrenoltView;

// Activates a map document's window, zoomed to masc around x, y when masc > 0 (the centre only
// when both are positive); its view or null.
CKrenoltView* ActivateMapWindow(CKrenoltDoc* doc, double masc, double x, double y);
// Shows buffer n: activates its open window (zoomed to masc around x, y when masc > 0), or opens
// it with its stored view, giving up an open window first when MaxVisBuffer windows are open;
// null when the buffer has no title, the choice was cancelled or no window could be made.
CKrenoltView* OpenBuffer(int n, double masc, double x, double y);
// Closes the window of buffer `close` (when open) and opens buffer n with its stored view.
CKrenoltView* ReplaceBufferWindow(int close, int n);
// The first buffer 1..MaxBuffer without a registered file, -1 when none.
int FirstFreeBuffer();
// The first registered buffer whose title passes the mode bits (named/unnamed/open/not open).
int FindBufferByMode(int mode);
// Counts of registered buffers: named, unnamed, open, not open, open named, not open named, open
// unnamed, not open unnamed.
void GetBufferStats(int stats[8]);
// The buffer of the active map window (-1 when the active view is no map view or the sheet index).
int GetActiveBufNum();
// The stored buffer to show a square range in at zoom masc; -1 when none. A range of more than
// SqMax squares takes only a buffer of that very range; a smaller one the smallest stored range that
// equals (exact) or contains it, of fewer than 10,000 squares.
int FindBufferForRange(bool exact, double masc, int sq0x, int sqkx, int sq0y, int sqky);
// Shows a map area: a negative square bound takes the range the window would show at that zoom
// and centre. A stored buffer that covers the range is reused, else the area is read from the
// database into a new window. The view, or null.
CKrenoltView* ShowMapArea(CWnd* wnd, int srcBuf, bool exact, double masc, double x, double y, int sq0x, int sqkx,
                          int sq0y, int sqky);
// Reads a map area into a new window: a free buffer while there is one and windows may be opened,
// else a buffer given up (chosen by the user where the rules leave a choice). Null when the choice
// was cancelled, the given-up buffer's file could not be deleted, or no window could be made.
CKrenoltView* OpenBufferWindow(int srcBuf, double masc, double x, double y, int sq0x, int sqkx, int sq0y,
                               int sqky);
// The application's area service: the area of a buffer around a centre at a zoom, its squares
// computed for the screen, in a new window when the application asks for zoomed areas so.
CKrenoltView* ShowBufferArea(int srcBuf, double masc, double x, double y);
// The search rectangle: asked for in the region dialog (flag as the dialog takes it) and, when the
// dialog asks for it (2), shown in a map window zoomed to fit. The dialog's result.
int OpenSearchArea(int flag);
// Shows the search range of squares (the settings') in a map window, zoomed to fit a client area
// of the given size; the view or null.
CKrenoltView* ShowSearchRange(CWnd* wnd, int clientW, int clientH);
