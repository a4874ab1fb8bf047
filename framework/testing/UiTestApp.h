// Test support for windows: an offscreen application, real input events sent to windows, and windows grabbed
// as PNG files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/CString.h"
#include "testing/MessageBoxAnswerer.h"
#include "ui/CWnd.h"

namespace ulm::testing {

// Makes the Qt application (offscreen) and a default CWinApp once per process.
void EnsureUiApp();

// Runs the event loop until cond() holds or the time runs out (real time, in milliseconds). The
// limit is for something that is to happen: it is far beyond what a slow, loaded machine needs.
bool PumpUntil(const std::function<bool()>& cond, int timeoutMs = 30000);
// Processes everything pending now.
void PumpPending();
// Runs act once the window is up and visible, from inside its modal loop.
void WhenShown(CWnd& w, std::function<void()> act);

// Real input: Qt events delivered to the window's widget as the platform would.
void Click(HWND hWnd, int x = -1, int y = -1);  // left click, at the centre by default
void DoubleClick(HWND hWnd, int x = -1, int y = -1);
void TypeText(HWND hWnd, const char* utf8);
// A key by virtual-key code; bRightCtrl marks the right Ctrl key.
void PressKey(HWND hWnd, int vk, bool bShift = false, bool bCtrl = false, bool bRightCtrl = false);
// Alt with a character key (one UTF-8 character, Cyrillic letters too), as a dialog's mnemonic;
// bAlt false types the character alone.
void PressChar(HWND hWnd, const char* utf8Char, bool bAlt = true);
// Posts a click into the event queue instead of sending it (it waits for a pump).
void PostClick(HWND hWnd);

// Mouse input through the window system, as a hand on the mouse gives it: each event goes to the
// widget under the point (inside controls too, such as the rows of a tree or list), or to the
// window that holds the mouse (SetCapture). Points are in the client coordinates of hWnd.
void ClickAt(HWND hWnd, int x, int y);
void RightClickAt(HWND hWnd, int x, int y);
void DoubleClickAt(HWND hWnd, int x, int y);
// Presses the left button at (x0, y0), moves to (x1, y1) in steps with the button held and
// releases it there; with bCtrl the Ctrl key goes down before the press and up after the release.
void DragWithMouse(HWND hWnd, int x0, int y0, int x1, int y1, bool bCtrl = false, int steps = 6);

// Single mouse events for drags with other buttons or keys held. button: MK_LBUTTON, MK_RBUTTON
// or MK_MBUTTON; keys: MK_SHIFT and MK_CONTROL, held (as the window sees them) for that event.
// Moves carry the buttons pressed and not yet released.
void PressAt(HWND hWnd, int x, int y, UINT button = MK_LBUTTON, UINT keys = 0);
void MoveTo(HWND hWnd, int x, int y, UINT keys = 0);
void ReleaseAt(HWND hWnd, int x, int y, UINT button = MK_LBUTTON, UINT keys = 0);
// A wheel turn at a client point (delta 120 a notch; positive turns away from the user).
void WheelAt(HWND hWnd, int x, int y, int delta, UINT keys = 0);

// Drags the thumb of a window's own scroll bar (SB_HORZ or SB_VERT) to a position, as the hand
// does: the window gets SB_THUMBTRACK with the position cut to 16 bits in the message.
void DragScrollThumb(HWND hWnd, int bar, int pos);

// Clicks a tab of a tab control (the tab row of a property sheet).
void ClickTab(HWND hTab, int index);
// Clicks a column header of a list view.
void ClickHeaderSection(HWND hList, int section);

// Grabs the window (with its children) into a PNG file; returns false on failure.
bool GrabPng(HWND hWnd, const std::string& path);
// The pixels of the window's client area as painted now, row by row (empty on failure).
std::vector<COLORREF> GrabClientPixels(HWND hWnd, int* width, int* height);
// Widget of the window, for assertions on what Qt shows.
void* WidgetOf(HWND hWnd);

}  // namespace ulm::testing
