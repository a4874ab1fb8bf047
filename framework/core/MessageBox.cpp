/*
 * Sends message boxes through one replaceable handler. Both AfxMessageBox forms end in
 * AfxShowMessageBox, which fills in the shared caption and calls g_handler. Until another handler
 * is installed, the text goes to standard error and the default button is the answer.
 */
#include "MessageBox.h"

#include <cstdio>
#include <string>

#include "CString.h"

namespace {

std::string g_caption = "Ulmavet";

int DefaultHandler(HWND, const char* text, const char* caption, UINT type) {
  fprintf(stderr, "%s: %s\n", caption ? caption : g_caption.c_str(), text ? text : "");
  return AfxDefaultMessageBoxResult(type);
}

ULM_MESSAGEBOX_HANDLER g_handler = DefaultHandler;

}  // namespace

// The row is the button set, the column the default button: MB_YESNO | MB_DEFBUTTON2 gives row 4,
// column 1, IDNO. Shorter sets repeat their last button, and out-of-range values fall back to 0.
int AfxDefaultMessageBoxResult(UINT type) {
  static const int buttons[][3] = {
      {IDOK, IDOK, IDOK},          {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL},     {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
  };
  UINT set = type & MB_TYPEMASK;
  UINT def = (type & MB_DEFMASK) >> 8;
  if (set > 5) set = 0;
  if (def > 2) def = 0;
  return buttons[set][def];
}

ULM_MESSAGEBOX_HANDLER AfxSetMessageBoxHandler(ULM_MESSAGEBOX_HANDLER pfn) {
  ULM_MESSAGEBOX_HANDLER old = g_handler;
  g_handler = pfn ? pfn : DefaultHandler;
  // The built-in handler is reported as null, which can be passed back to restore it.
  return old == DefaultHandler ? nullptr : old;
}

int AfxShowMessageBox(HWND hOwner, const char* pszText, const char* pszCaption, UINT nType) {
  return g_handler(hOwner, pszText, pszCaption ? pszCaption : g_caption.c_str(), nType);
}

void AfxSetMessageBoxCaption(const char* pszCaption) { g_caption = pszCaption ? pszCaption : ""; }
const char* AfxGetMessageBoxCaption() { return g_caption.c_str(); }

int AfxMessageBox(const char* pszText, UINT nType, UINT) { return AfxShowMessageBox(nullptr, pszText, nullptr, nType); }

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT) {
  CString text;
  if (!text.LoadString(nIDPrompt)) text.Format("%u", nIDPrompt);
  return AfxShowMessageBox(nullptr, text, nullptr, nType);
}
