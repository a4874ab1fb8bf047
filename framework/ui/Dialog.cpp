// Dialogs from templates, their keyboard handling and the data exchange with their controls.
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QWidget>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "core/MessageBox.h"
#include "core/Utf8.h"
#include "res/Templates.h"
#include <cstdio>

#include "ui/SystemMenu.h"
#include "ui/CDialog.h"
#include "ui/CWinApp.h"
#include "ui/Menu.h"
#include "ui/internal/WndImpl.h"

namespace ulm::ui {

namespace {

// The window class of dialogs: a plain window with the dialog background that turns WM_CLOSE
// into the Cancel command and keeps the default button.
class DialogClass : public WndClassProc {
 public:
  QWidget* CreateWidget(WndRec& rec, QWidget* parent) override {
    auto* w = new Hooked<QWidget>(parent);
    w->setAutoFillBackground(true);
    return w;
  }
  bool Def(WndRec& r, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    switch (message) {
      case WM_CLOSE: {
        HWND cancel = ::GetDlgItem(r.h, IDCANCEL);
        if (cancel && !::IsWindowEnabled(cancel)) {
          MessageBeep(0);
        } else {
          CallWndProc(&r, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        }
        *pResult = 0;
        return true;
      }
      case DM_GETDEFID: {
        CDialog* dlg = dynamic_cast<CDialog*>(r.pWnd);
        *pResult = dlg ? MAKELONG(dlg->m_nDefID, DC_HASDEFID) : MAKELONG(IDOK, DC_HASDEFID);
        return true;
      }
      case DM_SETDEFID: {
        if (CDialog* dlg = dynamic_cast<CDialog*>(r.pWnd)) {
          UINT old = dlg->m_nDefID;
          dlg->m_nDefID = (UINT)wParam;
          // The old default button becomes a plain push button, the new one the default.
          for (UINT id : {old, (UINT)wParam}) {
            HWND b = ::GetDlgItem(r.h, (int)id);
            WndRec* br = Lookup(b);
            if (!br || br->className.CompareNoCase("Button") != 0) continue;
            UINT k = br->style & BS_TYPEMASK;
            if (k != BS_PUSHBUTTON && k != BS_DEFPUSHBUTTON) continue;
            ::SendMessage(b, BM_SETSTYLE, id == (UINT)wParam ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
          }
        }
        *pResult = TRUE;
        return true;
      }
      case WM_NEXTDLGCTL: {
        CWnd* dlg = r.pWnd;
        CWnd* target = nullptr;
        if (lParam)
          target = CWnd::FromHandle(reinterpret_cast<HWND>(wParam));
        else
          target = dlg->GetNextDlgTabItem(CWnd::GetFocus(), wParam != 0);
        if (target) {
          target->SetFocus();
          WndRec* tr = Lookup(target->m_hWnd);
          if (tr && tr->className.CompareNoCase("Edit") == 0) ::SendMessage(target->m_hWnd, EM_SETSEL, 0, -1);
        }
        *pResult = 0;
        return true;
      }
    }
    return false;
  }
};

DialogClass& dialogClass() {
  static DialogClass d;
  static bool registered = false;
  if (!registered) {
    registered = true;
    RegisterClassProc("#32770", &d);
  }
  return d;
}

// The MENU of a template: the bar shows above the controls, and the dialog grows by its height.
void AttachTemplateMenu(HWND h, const ulm::res::DialogTemplate* t) {
  CString name;
  LPCTSTR lpszName = nullptr;
  if (t->menu.isNumber) {
    lpszName = MAKEINTRESOURCE(t->menu.number);
  } else {
    name = t->menu.text.c_str();
    lpszName = name;
  }
  CMenu menu;
  if (!menu.LoadMenu(lpszName)) return;
  HMENU hMenu = menu.Detach();
  if (!::SetMenu(h, hMenu)) {
    ::DestroyMenu(hMenu);
    return;
  }
  WndRec* r = Lookup(h);
  QWidget* w = r ? r->widget.data() : nullptr;
  QMenuBar* bar = w ? w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (!bar) return;
  int mh = bar->sizeHint().height();
  for (HWND hc : r->children)
    if (QWidget* cw = Widget(hc)) cw->move(cw->x(), cw->y() + mh);
  w->setFixedSize(w->width(), w->height() + mh);
  bar->setGeometry(0, 0, w->width(), mh);
  bar->raise();
}

CString ControlClass(const ulm::res::ControlTemplate& c) {
  CString cls(c.className.c_str());
  if (cls.IsEmpty()) cls = "Static";
  return cls;
}

}  // namespace

namespace {

// The mnemonic of a control's text in lower case: the character after a single '&' ("&&" shows an
// ampersand); 0 when the text has none.
char32_t MnemonicOf(const CString& text) {
  const char* s = text.GetString();
  size_t n = strlen(s);
  for (size_t i = 0; i + 1 < n; ++i) {
    if (s[i] != '&') continue;
    if (s[i + 1] == '&') {
      ++i;
      continue;
    }
    int len = 0;
    return ulm::utf8::ToLower(ulm::utf8::Decode(s, n, i + 1, &len));
  }
  return 0;
}

bool IsDialogWindow(const WndRec* r) {
  return r && r->proc == &dialogClass();
}

// The controls of a dialog in their order, those of child dialogs (pages) and WS_EX_CONTROLPARENT
// windows included; hidden windows and their controls are left out.
void CollectControls(HWND h, std::vector<HWND>& out) {
  WndRec* r = Lookup(h);
  if (!r) return;
  for (HWND c : r->children) {
    WndRec* cr = Lookup(c);
    if (!cr || !cr->alive || !::IsWindowVisible(c)) continue;
    if (IsDialogWindow(cr) || (cr->exStyle & WS_EX_CONTROLPARENT))
      CollectControls(c, out);
    else
      out.push_back(c);
  }
}

// Which controls carry mnemonics: buttons and text statics (not SS_NOPREFIX).
bool TakesMnemonic(const WndRec* r) {
  if (r->className.CompareNoCase("Button") == 0) return true;
  if (r->className.CompareNoCase("Static") != 0 || (r->style & SS_NOPREFIX)) return false;
  UINT t = r->style & SS_TYPEMASK;
  return t == SS_LEFT || t == SS_CENTER || t == SS_RIGHT || t == SS_SIMPLE || t == SS_LEFTNOWORDWRAP;
}

bool IsLabel(const WndRec* r) {
  return r->className.CompareNoCase("Static") == 0 ||
         (r->className.CompareNoCase("Button") == 0 && (r->style & BS_TYPEMASK) == BS_GROUPBOX);
}

void FocusControl(HWND hDlg, HWND h) {
  ::SendMessage(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(h), TRUE);
}

// Alt+letter (or a letter where the focused control takes no characters): the control whose text
// has that mnemonic acts. A label gives the focus to the next control that is no label; a button
// is pressed (check boxes and radio buttons take the focus too). Several controls with the same
// letter take the focus in turn, pressing none.
BOOL DialogMnemonic(HWND hDlg, HWND hFocus, char32_t ch) {
  if (ch <= ' ') return FALSE;
  // A child dialog (a property page) shares the letters of the dialog that holds it.
  for (WndRec* r = Lookup(hDlg); r && (r->style & WS_CHILD);) {
    WndRec* p = Lookup(r->hParent);
    if (!IsDialogWindow(p)) break;
    hDlg = p->h;
    r = p;
  }
  ch = ulm::utf8::ToLower(ch);
  std::vector<HWND> controls;
  CollectControls(hDlg, controls);
  size_t n = controls.size();
  if (n == 0) return FALSE;
  size_t start = 0;
  for (size_t i = 0; i < n; ++i)
    if (controls[i] == hFocus) start = i + 1;
  std::vector<size_t> matches;
  for (size_t k = 0; k < n; ++k) {
    size_t i = (start + k) % n;
    WndRec* r = Lookup(controls[i]);
    if (!r || !TakesMnemonic(r) || !::IsWindowEnabled(controls[i])) continue;
    CString text;
    CWnd::FromHandle(controls[i])->GetWindowText(text);
    if (MnemonicOf(text) == ch) matches.push_back(i);
  }
  if (matches.empty()) return FALSE;
  size_t i = matches[0];
  WndRec* r = Lookup(controls[i]);
  if (IsLabel(r)) {
    for (size_t k = 1; k < n; ++k) {
      HWND next = controls[(i + k) % n];
      WndRec* nr = Lookup(next);
      if (!nr || IsLabel(nr)) continue;
      if (::IsWindowEnabled(next)) FocusControl(nr->hParent ? nr->hParent : hDlg, next);
      break;
    }
    return TRUE;
  }
  HWND b = controls[i];
  if (matches.size() > 1) {
    FocusControl(r->hParent ? r->hParent : hDlg, b);
    return TRUE;
  }
  UINT kind = r->style & BS_TYPEMASK;
  if (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON && kind != BS_OWNERDRAW)
    FocusControl(r->hParent ? r->hParent : hDlg, b);
  ::SendMessage(b, BM_CLICK, 0, 0);
  return TRUE;
}

}  // namespace

// Runs a window through the Enter, Escape, Tab and arrow keys of a dialog, and its mnemonics.
BOOL DialogKey(HWND hDlg, MSG* msg) {
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSCHAR && msg->message != WM_CHAR) return FALSE;
  if (!IsInTree(hDlg, msg->hwnd)) return FALSE;
  WndRec* ctl = Lookup(msg->hwnd);
  UINT code = 0;
  if (ctl && msg->hwnd != hDlg)
    code = (UINT)::SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
  if (msg->message == WM_SYSCHAR) {
    // Alt+Space opens the dialog's system menu, where it has one.
    if (msg->wParam == ' ' && ShowSystemMenu(hDlg)) return TRUE;
    if (DialogMnemonic(hDlg, msg->hwnd, (char32_t)msg->wParam)) return TRUE;
    MessageBeep(0);
    return TRUE;
  }
  if (code & DLGC_WANTALLKEYS) return FALSE;
  if (msg->message == WM_CHAR) {
    // Plain letters act as mnemonics only where the focus is on a button (or the dialog itself):
    // windows of the program's own classes keep the characters they are typed.
    if (code & (DLGC_WANTCHARS | DLGC_HASSETSEL)) return FALSE;
    const UINT buttons =
        DLGC_BUTTON | DLGC_RADIOBUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_STATIC;
    if (msg->hwnd != hDlg && !(code & buttons)) return FALSE;
    return DialogMnemonic(hDlg, msg->hwnd, (char32_t)msg->wParam);
  }
  CWnd* dlg = CWnd::FromHandle(hDlg);
  switch (msg->wParam) {
    case VK_RETURN: {
      if (ctl && msg->hwnd != hDlg && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        ::SendMessage(msg->hwnd, BM_CLICK, 0, 0);
        return TRUE;
      }
      LRESULT def = ::SendMessage(hDlg, DM_GETDEFID, 0, 0);
      int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
      HWND button = ::GetDlgItem(hDlg, id);
      if (button && !::IsWindowEnabled(button)) {
        MessageBeep(0);
        return TRUE;
      }
      ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      return TRUE;
    }
    case VK_ESCAPE: {
      HWND cancel = ::GetDlgItem(hDlg, IDCANCEL);
      if (cancel && !::IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return TRUE;
      }
      ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return TRUE;
    }
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return FALSE;
      bool back = GetKeyState(VK_SHIFT) < 0;
      // The control may be a grandchild (a page in a sheet): tab within its own dialog.
      HWND owner = ctl && ctl->hParent ? ctl->hParent : hDlg;
      ::SendMessage(owner, WM_NEXTDLGCTL, back ? 1 : 0, 0);
      return TRUE;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return FALSE;
      if (!ctl || msg->hwnd == hDlg) return FALSE;
      CWnd* parent = CWnd::FromHandle(ctl->hParent);
      bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
      CWnd* next = parent ? parent->GetNextDlgGroupItem(CWnd::FromHandle(msg->hwnd), back) : nullptr;
      if (next) {
        next->SetFocus();
        WndRec* nr = Lookup(next->m_hWnd);
        if (nr && (nr->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
            nr->className.CompareNoCase("Button") == 0)
          ::SendMessage(next->m_hWnd, BM_CLICK, 0, 0);
      }
      (void)dlg;
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace ulm::ui

using namespace ulm::ui;

BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg) {
  if (!lpMsg || !IsWindow(hDlg)) return FALSE;
  if (lpMsg->message >= WM_KEYFIRST && lpMsg->message <= WM_KEYLAST) return DialogKey(hDlg, lpMsg);
  return FALSE;
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  if (CDialog* d = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hDlg))) {
    d->EndDialog((int)nResult);
    return TRUE;
  }
  return ::ShowWindow(hDlg, SW_HIDE), TRUE;
}

// ---------------------------------------------------------------- CDialog

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) {
  m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
  m_nIDHelp = nIDTemplate;
  m_pParentWnd = pParentWnd;
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  if (lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName)) {
    m_strTemplateName = lpszTemplateName;
    m_lpszTemplateName = m_strTemplateName;
  } else {
    m_lpszTemplateName = lpszTemplateName;
    m_nIDHelp = (UINT)(uintptr_t)lpszTemplateName;
  }
  m_pParentWnd = pParentWnd;
}

CDialog::~CDialog() {
  if (m_hWnd) DestroyWindow();
}

const ulm::res::DialogTemplate* CDialog::FindTemplate() const {
  if (m_lpDialogTemplate) return m_lpDialogTemplate;
  if (!m_lpszTemplateName) return nullptr;
  return AfxFindDialogTemplate(nullptr, m_lpszTemplateName);
}

BOOL CDialog::InitModalIndirect(const ulm::res::DialogTemplate* pTemplate, CWnd* pParentWnd) {
  m_lpDialogTemplate = pTemplate;
  m_pParentWnd = pParentWnd;
  return pTemplate != nullptr;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
  if (!m_nIDHelp) m_nIDHelp = nIDTemplate;
  return Create(m_lpszTemplateName, pParentWnd);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  if (lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName)) {
    m_strTemplateName = lpszTemplateName;
    m_lpszTemplateName = m_strTemplateName;
  } else {
    m_lpszTemplateName = lpszTemplateName;
  }
  if (pParentWnd) m_pParentWnd = pParentWnd;
  const ulm::res::DialogTemplate* t = FindTemplate();
  if (!t) return FALSE;
  return CreateDlgIndirect(t, m_pParentWnd, false);
}

BOOL CDialog::CreateIndirect(const ulm::res::DialogTemplate* pTemplate, CWnd* pParentWnd) {
  m_lpDialogTemplate = pTemplate;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  return pTemplate && CreateDlgIndirect(pTemplate, m_pParentWnd, false);
}

void CDialog::PreInitDialog() {}

namespace ulm::ui {
// Builds a dialog window and its controls from a template (hidden; no WM_INITDIALOG yet).
QFont TemplateFont(const ulm::res::DialogTemplate* t, int& baseX, int& baseY) {
  // The font of the template decides the dialog units. The font and its units are made once per
  // face, size, weight and slant while the application font stays the same: sizes are pixels (see
  // DialogFont) and the font database a process sees does not change while it runs, so the units
  // of a font cannot change either. A dialog created again (a wait window around each block of
  // work) neither lays out text nor builds a font and its key to learn them.
  struct Units {
    QFont font, appFont;
    int x = 0, y = 0;
  };
  static std::mutex lock;
  static std::map<std::tuple<std::string, int, bool, bool>, Units> kept;
  const std::string face = t->hasFont ? t->fontFace : std::string("MS Sans Serif");
  const int size = t->hasFont ? t->fontSize : 8;
  const bool bold = t->hasFont && t->fontWeight >= 600, italic = t->hasFont && t->fontItalic;
  const auto key = std::make_tuple(face, size, bold, italic);
  const QFont app = QGuiApplication::font();
  {
    std::lock_guard<std::mutex> hold(lock);
    auto it = kept.find(key);
    if (it != kept.end() && it->second.appFont == app) {
      baseX = it->second.x;
      baseY = it->second.y;
      return it->second.font;
    }
  }
  QFont font = DialogFont(face.c_str(), size, bold ? 700 : 400, italic);
  QFontMetrics fm(font);
  baseX = (fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
  baseY = fm.height();
  std::lock_guard<std::mutex> hold(lock);
  kept[key] = Units{font, app, baseX, baseY};
  return font;
}

// ---- Kept dialogs
//
// A dialog made again and again from one template (the wait window around each block of work)
// cost the making of its widgets and platform window, their deletion and the window system's
// round trips each time. When such a dialog is destroyed, its widgets can stay hidden and serve
// the next dialog made from a template of the same styles: that one gets new handles, its object,
// its texts, its title and its place as a new window would, and the user sees a window made,
// shown and gone as before. Only what a new window would be is kept: modeless top-level dialogs
// made without a parent whose controls are all text statics (no state but their text, place,
// visibility and enabled state), left as they were made (styles, fonts, images, no other objects
// attached); anything else is deleted as before. One tree for a set of styles.

namespace {

struct KeptTree {
  std::shared_ptr<const std::vector<DWORD>> styles;
  QPointer<QWidget> top;
  std::vector<QPointer<QWidget>> controls;
};

std::vector<KeptTree>& keptTrees() {
  static std::vector<KeptTree> kept;
  return kept;
}

void DeleteKeptTrees() {
  for (KeptTree& k : keptTrees()) delete k.top.data();
  keptTrees().clear();
}

bool IsTextStatic(const ulm::res::ControlTemplate& c) {
  if (ControlClass(c).CompareNoCase("Static") != 0) return false;
  const UINT type = c.style & SS_TYPEMASK;
  return (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) && !(c.style & (WS_HSCROLL | WS_VSCROLL));
}

// The styles the widgets of a template are made from (the dialog's, then each control's with
// WS_CHILD), when they may be kept: none otherwise.
std::shared_ptr<const std::vector<DWORD>> KeepableStyles(const ulm::res::DialogTemplate* t) {
  if ((t->style & (WS_CHILD | WS_HSCROLL | WS_VSCROLL)) || t->hasMenu || !t->className.empty()) return nullptr;
  auto styles = std::make_shared<std::vector<DWORD>>();
  styles->reserve(2 + 2 * t->controls.size());
  styles->push_back(t->style & ~WS_VISIBLE);
  styles->push_back(t->exStyle);
  for (const auto& c : t->controls) {
    if (!IsTextStatic(c)) return nullptr;
    styles->push_back(c.style | WS_CHILD);
    styles->push_back(c.exStyle);
  }
  return styles;
}

// A widget left as its window's creation made it: nothing set on it beyond that, no object
// attached to it (event filters, pictures, drop targets are its children).
bool Untouched(const QWidget* w) {
  return !w->testAttribute(Qt::WA_SetPalette) && !w->testAttribute(Qt::WA_SetCursor) &&
         !w->testAttribute(Qt::WA_SetStyle) && w->styleSheet().isEmpty() && !w->graphicsEffect() &&
         w->mask().isEmpty() && !w->acceptDrops() && w->toolTip().isEmpty() && w->hasMouseTracking() &&
         w->contextMenuPolicy() == Qt::DefaultContextMenu;
}

}  // namespace

bool KeepableDialog(WndRec& r) {
  const std::vector<DWORD>& styles = *r.keepStyles;
  QWidget* top = r.widget;
  const size_t n = r.children.size();
  if (!top || r.hParent || r.hOwner || !top->isWindow() || styles.size() != 2 + 2 * n) return false;
  if ((r.style & ~WS_VISIBLE) != styles[0] || r.exStyle != styles[1] || r.pFont || r.icons[0] || r.icons[1] ||
      r.topDisabled || !top->isEnabled() || top->windowState() != Qt::WindowNoState || top->windowOpacity() != 1.0 ||
      !Untouched(top) || (int)top->children().size() != (int)n)
    return false;
  for (size_t i = 0; i < n; ++i) {
    const DWORD style = styles[2 + 2 * i];
    WndRec* cr = Lookup(r.children[i]);
    QWidget* w = cr ? cr->widget.data() : nullptr;
    if (!w || w->parentWidget() != top || !cr->children.empty() || cr->className.CompareNoCase("Static") != 0 ||
        (cr->style & ~WS_VISIBLE) != (style & ~WS_VISIBLE) || cr->exStyle != styles[3 + 2 * i] || cr->pFont ||
        cr->icons[0] || cr->icons[1] || cr->templateImage || w->isHidden() != !(style & WS_VISIBLE) ||
        w->isEnabled() != !(style & WS_DISABLED) || !Untouched(w) || w->testAttribute(Qt::WA_SetFont) ||
        !w->children().isEmpty())
      return false;
  }
  for (HWND h : r.children) Lookup(h)->keepWidget = true;
  return true;
}

bool KeepDialog(WndRec& r) {
  QWidget* top = r.widget;
  KeptTree tree;
  tree.styles = r.keepStyles;
  tree.top = top;
  // The controls in the order their windows were made (the template's).
  for (QObject* o : top->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || !w->children().isEmpty()) return false;
    tree.controls.emplace_back(w);
  }
  if (2 + 2 * tree.controls.size() != tree.styles->size()) return false;
  std::vector<KeptTree>& kept = keptTrees();
  for (KeptTree& k : kept)
    if (*k.styles == *tree.styles) {
      if (k.top) return false;  // one is waiting already
      k = std::move(tree);
      return true;
    }
  if (kept.empty()) qAddPostRoutine(DeleteKeptTrees);
  kept.push_back(std::move(tree));
  return true;
}

namespace {

// The kept widgets made from these styles, taken out of the keep (false when none is waiting).
bool TakeKeptTree(const std::vector<DWORD>& styles, KeptTree& out) {
  for (KeptTree& k : keptTrees())
    if (k.top && *k.styles == styles) {
      bool whole = true;
      for (const auto& c : k.controls) whole = whole && c && c->parentWidget() == k.top;
      if (!whole) {
        delete k.top.data();
        k.top = nullptr;
        k.controls.clear();
        return false;
      }
      out.top = k.top;
      out.controls = std::move(k.controls);
      k.top = nullptr;
      k.controls.clear();
      return true;
    }
  return false;
}

}  // namespace

void CreateTemplateControls(HWND parent, const ulm::res::DialogTemplate* t, int bx, int by, UINT* pDefId,
                            const std::vector<QPointer<QWidget>>* reuse) {
  auto px = [&](int v) { return (v * bx + 2) / 4; };
  auto py = [&](int v) { return (v * by + 4) / 8; };
  size_t index = 0;
  for (const auto& c : t->controls) {
    QWidget* kept = reuse && index < reuse->size() ? (*reuse)[index].data() : nullptr;
    ++index;
    CREATESTRUCT ccs{};
    CString cls = ControlClass(c);
    CString text(c.text.c_str());
    ccs.lpszClass = cls;
    ccs.lpszName = text;
    ccs.style = (LONG)(c.style | WS_CHILD);
    ccs.dwExStyle = c.exStyle;
    ccs.hwndParent = parent;
    ccs.hMenu = (HMENU)(intptr_t)(c.id == -1 ? 0xFFFF : (c.id & 0xFFFF));
    ccs.x = px(c.x);
    ccs.y = py(c.y);
    ccs.cx = px(c.cx);
    ccs.cy = py(c.cy);
    if (cls.CompareNoCase("Static") == 0 && (c.style & SS_TYPEMASK) == SS_ICON) ccs.lpszName = "";
    std::unique_ptr<CWnd> obj = MakeOwnObject(cls);
    HWND hc = CreateWindowFor(obj.get(), ccs, true, kept);
    if (!hc) continue;
    WndRec* cr = Lookup(hc);
    cr->ownObject = std::move(obj);
    if (cr->pWnd == nullptr) cr->pWnd = cr->ownObject.get();
    ApplyTemplateImage(hc, c);
    cr = Lookup(hc);
    if (cr->widget) {
      if (cls.CompareNoCase("ComboBox") == 0) {
        // The template's height of a combo box includes its dropped list.
        int hgt = ulm_min(ccs.cy, cr->widget->sizeHint().height());
        cr->widget->setGeometry(ccs.x, ccs.y, ccs.cx, ulm_max(hgt, py(12)));
      }
      if ((c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && cls.CompareNoCase("Button") == 0 && pDefId)
        *pDefId = (UINT)c.id;
      if (c.style & WS_VISIBLE) cr->widget->show();
    }
  }
}

HWND BuildDialogWindow(CWnd* pWnd, const ulm::res::DialogTemplate* t, CWnd* pParentWnd, int& baseX,
                       int& baseY, UINT* pDefId, bool keepable) {
  dialogClass();
  AfxInitUserInterface();
  QFont font = TemplateFont(t, baseX, baseY);
  const int bx = baseX, by = baseY;
  auto px = [&](int v) { return (v * bx + 2) / 4; };
  auto py = [&](int v) { return (v * by + 4) / 8; };

  DWORD style = t->style & ~WS_VISIBLE;
  bool child = (style & WS_CHILD) != 0;
  CREATESTRUCT cs{};
  cs.lpszClass = "#32770";
  CString caption(t->caption.c_str());
  cs.lpszName = caption;
  cs.style = (LONG)style;
  cs.dwExStyle = t->exStyle;
  cs.hwndParent = ulm_SafeHwnd(pParentWnd);
  cs.x = px(t->x);
  cs.y = py(t->y);
  cs.cx = px(t->cx);
  cs.cy = py(t->cy);
  std::shared_ptr<const std::vector<DWORD>> styles = keepable && !cs.hwndParent ? KeepableStyles(t) : nullptr;
  KeptTree kept;
  if (styles) TakeKeptTree(*styles, kept);
  HWND h = CreateWindowFor(pWnd, cs, false, kept.top);
  if (!h) return nullptr;
  WndRec* r = Lookup(h);
  r->keepStyles = std::move(styles);
  // A template's CLASS names a class the program registered: the window keeps the dialog's
  // behaviour and takes the class's name (for FindWindow and GetClassName), cursor and icon.
  if (!t->className.empty()) {
    WNDCLASS wc{};
    if (GetClassInfo(nullptr, t->className.c_str(), &wc)) {
      r->className = wc.lpszClassName;
      if (wc.hIcon) r->icons[1] = wc.hIcon;
    }
  }
  QWidget* w = r->widget;
  w->setFont(font);
  w->resize(cs.cx, cs.cy);
  if (!child) {
    // A dialog with a sizing border can be resized; any other keeps its template's size.
    if (!(t->style & WS_THICKFRAME)) w->setFixedSize(cs.cx, cs.cy);
    // Top-level dialogs open centred over their owner (or the screen).
    pWnd->CenterWindow();
    if (t->style & DS_ABSALIGN) w->move(cs.x, cs.y);
  } else {
    w->move(cs.x, cs.y);
  }
  CreateTemplateControls(h, t, bx, by, pDefId, kept.top ? &kept.controls : nullptr);
  if (t->hasMenu && !child) AttachTemplateMenu(h, t);
  return h;
}
}  // namespace ulm::ui

BOOL CDialog::CreateDlgIndirect(const ulm::res::DialogTemplate* t, CWnd* pParentWnd, bool bModal) {
  HWND h = BuildDialogWindow(this, t, pParentWnd, m_baseX, m_baseY, &m_nDefID, !bModal);
  if (!h) return FALSE;
  PreInitDialog();
  HWND first = nullptr;
  if (CWnd* f = GetNextDlgTabItem(nullptr)) first = f->m_hWnd;
  WndRec* r = Lookup(h);
  if (!r) return FALSE;
  LRESULT focus = CallWndProc(r, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0);
  if (!IsWindow(h)) return FALSE;
  if (focus && first && IsWindow(first)) {
    ::SetFocus(first);
    WndRec* fr = Lookup(first);
    if (fr && fr->className.CompareNoCase("Edit") == 0) ::SendMessage(first, EM_SETSEL, 0, -1);
  }
  if (!bModal && (t->style & WS_VISIBLE) && (m_nFlags & WF_CONTINUEMODAL) == 0) ShowWindow(SW_SHOWNORMAL);
  return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
  return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
  if (!UpdateData(FALSE)) return FALSE;
  return TRUE;
}

void CDialog::OnSetFont(CFont*) {}

INT_PTR CDialog::DoModal() {
  const ulm::res::DialogTemplate* t = FindTemplate();
  if (!t) return -1;
  ulm::res::DialogTemplate popup;
  if (t->style & WS_CHILD) {
    // A page's template shown on its own: a pop-up with a caption.
    popup = *t;
    popup.style = (t->style & ~(WS_CHILD | DS_CONTROL)) | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t = &popup;
  }
  CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
  HWND hOwner = ulm_SafeHwnd(owner);
  BOOL enableOwner = FALSE;
  if (hOwner && ::IsWindowEnabled(hOwner)) {
    ::EnableWindow(hOwner, FALSE);
    enableOwner = TRUE;
  }
  m_nModalResult = -1;
  m_nFlags |= WF_CONTINUEMODAL;
  bool wasActive = false;
  if (CreateDlgIndirect(t, owner, true)) {
    if ((m_nFlags & WF_CONTINUEMODAL) && ulm::ui::IsUnattendedRun()) {
      // Nobody is there to answer: the dialog is cancelled unseen and named on the error output.
      CString caption;
      GetWindowText(caption);
      fprintf(stderr, "dialog cancelled: %s\n", caption.GetString());
      m_nModalResult = IDCANCEL;
      m_nFlags &= ~WF_CONTINUEMODAL;
    }
    if (m_nFlags & WF_CONTINUEMODAL) {
      // Shown only now: a dialog that ends in OnInitDialog never appears.
      RunModalLoop(MLF_SHOWONIDLE);
    }
    // Whether it was active is asked before it hides: a hidden window is active no more.
    wasActive = ::GetActiveWindow() == m_hWnd;
    if (m_hWnd) ShowWindow(SW_HIDE);
  }
  m_nFlags &= ~WF_CONTINUEMODAL;
  if (enableOwner) ::EnableWindow(hOwner, TRUE);
  if (hOwner && IsWindow(hOwner) && (wasActive || ::GetActiveWindow() == m_hWnd))
    CWnd::FromHandle(hOwner)->SetActiveWindow();
  if (m_hWnd) DestroyWindow();
  return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
    EndModalLoop(nResult);
  else {
    m_nModalResult = nResult;
    if (m_hWnd) ShowWindow(SW_HIDE);
  }
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  // A dialog inside another (a page of a sheet) leaves the keys to the outer one.
  if (GetStyle() & WS_CHILD) return FALSE;
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) return ::IsDialogMessage(m_hWnd, pMsg);
  return FALSE;
}

void CDialog::NextDlgCtrl() const {
  ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}
void CDialog::PrevDlgCtrl() const {
  ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ulm_SafeHwnd(pWndCtrl)), 1);
}
void CDialog::SetDefID(UINT nID) {
  ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0);
}
DWORD CDialog::GetDefID() const {
  return (DWORD)::SendMessage(m_hWnd, DM_GETDEFID, 0, 0);
}

void CDialog::MapDialogRect(LPRECT lpRect) const {
  lpRect->left = (lpRect->left * m_baseX + 2) / 4;
  lpRect->right = (lpRect->right * m_baseX + 2) / 4;
  lpRect->top = (lpRect->top * m_baseY + 4) / 8;
  lpRect->bottom = (lpRect->bottom * m_baseY + 4) / 8;
}

DWORD CDialog::GetDialogBaseUnits() const {
  return (DWORD)MAKELONG(m_baseX, m_baseY);
}

// ---------------------------------------------------------------- UpdateData and DDX

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND h = nullptr;
  m_pDlgWnd->GetDlgItem(nIDC, &h);
  m_idLastControl = nIDC;
  m_bEditLastControl = FALSE;
  if (!h) {
    // A control the template lacks is a fault of the program, reported like a failed exchange.
    AfxThrowNotSupportedException();
  }
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND h = PrepareCtrl(nIDC);
  m_bEditLastControl = TRUE;
  return h;
}

void CDataExchange::Fail() {
  if (!m_bSaveAndValidate) throw new CUserException;
  HWND h = nullptr;
  m_pDlgWnd->GetDlgItem(m_idLastControl, &h);
  if (h) {
    ::SetFocus(h);
    if (m_bEditLastControl) ::SendMessage(h, EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
  __builtin_unreachable();  // the throw above never returns
}

namespace {

CString TextOf(HWND h) {
  CString s;
  if (CWnd* w = CWnd::FromHandle(h)) w->GetWindowText(s);
  return s;
}

// Whole numbers as typed: blanks around them are allowed, nothing else.
bool ParseLong(const CString& text, long long& out, bool bUnsigned) {
  CString t = text;
  t.Trim();
  if (t.IsEmpty()) return false;
  if (bUnsigned && t.GetAt(0) == L'-') return false;
  errno = 0;
  char* end = nullptr;
  long long v = strtoll(t, &end, 10);
  if (errno || *end) return false;
  out = v;
  return true;
}

bool ParseDouble(const CString& text, double& out) {
  CString t = text;
  t.Trim();
  if (t.IsEmpty()) return false;
  errno = 0;
  char* end = nullptr;
  // Numbers use the point as the decimal separator whatever the locale.
  std::string s = t.str();
  double v = strtod(s.c_str(), &end);
  if (*end || errno == ERANGE || !std::isfinite(v)) return false;
  out = v;
  return true;
}

void FailMessage(CDataExchange* pDX, const char* text) {
  AfxMessageBox(text, MB_ICONEXCLAMATION);
  pDX->Fail();
}

template <typename T>
void TextInteger(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi, bool bUnsigned) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    long long v = 0;
    if (!ParseLong(TextOf(h), v, bUnsigned) || v < lo || v > hi) FailMessage(pDX, "Введите целое число.");
    value = (T)v;
  } else {
    CString s;
    if (bUnsigned)
      s.Format("%llu", (unsigned long long)value);
    else
      s.Format("%lld", (long long)value);
    ::SetWindowText(h, s);
  }
}

void TextReal(CDataExchange* pDX, int nIDC, double& value, int digits, double limit) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    double v = 0;
    if (!ParseDouble(TextOf(h), v) || std::fabs(v) > limit) FailMessage(pDX, "Введите число.");
    value = v;
  } else {
    CString s;
    s.Format("%.*g", digits, value);
    ::SetWindowText(h, s);
  }
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = TextOf(h);
  else
    ::SetWindowText(h, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    ::GetWindowText(h, value, nMaxLen);
  else
    ::SetWindowText(h, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  TextInteger(pDX, nIDC, value, INT32_MIN, INT32_MAX, false);
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  TextInteger(pDX, nIDC, value, 0, UINT32_MAX, true);
}
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  TextInteger(pDX, nIDC, value, INT32_MIN, INT32_MAX, false);
}
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned long& value) {
  TextInteger(pDX, nIDC, value, 0, UINT32_MAX, true);
}
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) {
  TextInteger(pDX, nIDC, value, INT16_MIN, INT16_MAX, false);
}
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) {
  TextInteger(pDX, nIDC, value, 0, 255, true);
}
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  TextReal(pDX, nIDC, value, DBL_DIG, DBL_MAX);
}
void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
  double d = value;
  TextReal(pDX, nIDC, d, FLT_DIG, FLT_MAX);
  value = (float)d;
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = (int)::SendMessage(h, BM_GETCHECK, 0, 0);
  else
    ::SendMessage(h, BM_SETCHECK, (WPARAM)(value < 0 || value > 2 ? 0 : value), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  WndRec* r = Lookup(h);
  WndRec* p = r ? Lookup(r->hParent) : nullptr;
  if (!p) return;
  if (pDX->m_bSaveAndValidate) value = -1;
  auto& c = p->children;
  auto it = std::find(c.begin(), c.end(), h);
  int index = 0;
  // The group of radio buttons runs from nIDC to the next control with WS_GROUP.
  for (auto i = it; i != c.end(); ++i) {
    WndRec* b = Lookup(*i);
    if (i != it && (b->style & WS_GROUP)) break;
    if (b->className.CompareNoCase("Button") != 0) continue;
    UINT k = b->style & BS_TYPEMASK;
    if (k != BS_RADIOBUTTON && k != BS_AUTORADIOBUTTON) continue;
    if (pDX->m_bSaveAndValidate) {
      if (::SendMessage(*i, BM_GETCHECK, 0, 0)) value = index;
    } else {
      ::SendMessage(*i, BM_SETCHECK, index == value, 0);
    }
    ++index;
  }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = (int)::SendMessage(h, CB_GETCURSEL, 0, 0);
  else
    ::SendMessage(h, CB_SETCURSEL, (WPARAM)index, 0);
}

static void ComboString(CDataExchange* pDX, int nIDC, CString& value, bool exact) {
  HWND h = pDX->PrepareCtrl(nIDC);
  WndRec* r = Lookup(h);
  bool editable = r && (r->style & 3) != CBS_DROPDOWNLIST;
  if (pDX->m_bSaveAndValidate) {
    int sel = (int)::SendMessage(h, CB_GETCURSEL, 0, 0);
    if (!editable && sel >= 0) {
      int n = (int)::SendMessage(h, CB_GETLBTEXTLEN, sel, 0);
      std::string buf(n + 1, '\0');
      ::SendMessage(h, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(buf.data()));
      buf.resize(n);
      value = buf;
    } else {
      value = TextOf(h);
    }
  } else {
    int i = (int)::SendMessage(h, exact ? CB_FINDSTRINGEXACT : CB_FINDSTRING, (WPARAM)-1,
                               reinterpret_cast<LPARAM>(value.GetString()));
    if (i >= 0)
      ::SendMessage(h, CB_SETCURSEL, i, 0);
    else if (editable)
      ::SetWindowText(h, value);
    else
      ::SendMessage(h, CB_SETCURSEL, (WPARAM)-1, 0);
  }
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  ComboString(pDX, nIDC, value, false);
}
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  ComboString(pDX, nIDC, value, true);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    index = (int)::SendMessage(h, LB_GETCURSEL, 0, 0);
  else
    ::SendMessage(h, LB_SETCURSEL, (WPARAM)index, 0);
}

static void ListString(CDataExchange* pDX, int nIDC, CString& value, bool exact) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    int sel = (int)::SendMessage(h, LB_GETCURSEL, 0, 0);
    if (sel < 0) {
      value.Empty();
      return;
    }
    int n = (int)::SendMessage(h, LB_GETTEXTLEN, sel, 0);
    std::string buf(n + 1, '\0');
    ::SendMessage(h, LB_GETTEXT, sel, reinterpret_cast<LPARAM>(buf.data()));
    buf.resize(n);
    value = buf;
  } else {
    int i = (int)::SendMessage(h, exact ? LB_FINDSTRINGEXACT : LB_FINDSTRING, (WPARAM)-1,
                               reinterpret_cast<LPARAM>(value.GetString()));
    ::SendMessage(h, LB_SETCURSEL, (WPARAM)i, 0);
  }
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  ListString(pDX, nIDC, value, false);
}
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  ListString(pDX, nIDC, value, true);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.m_hWnd) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  rControl.SubclassWindow(h);
}

void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = (int)::SendMessage(h, SBM_GETPOS, 0, 0);
  else
    ::SendMessage(h, SBM_SETPOS, (WPARAM)value, TRUE);
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = (int)::SendMessage(h, TBM_GETPOS, 0, 0);
  else
    ::SendMessage(h, TBM_SETPOS, TRUE, (LPARAM)value);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (pDX->m_bSaveAndValidate) {
    if (value.GetLength() > nChars) {
      CString msg;
      msg.Format("Введите не более %d символов.", nChars);
      FailMessage(pDX, msg);
    }
  } else if (pDX->m_idLastControl && pDX->m_bEditLastControl) {
    HWND h = nullptr;
    pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl, &h);
    ::SendMessage(h, EM_LIMITTEXT, (WPARAM)nChars, 0);
  }
}

namespace {
template <typename T>
void MinMax(CDataExchange* pDX, T value, T minVal, T maxVal, const char* fmt) {
  if (!pDX->m_bSaveAndValidate) return;
  if (value < minVal || value > maxVal) {
    CString msg;
    msg.Format(fmt, minVal, maxVal);
    FailMessage(pDX, msg);
  }
}
}  // namespace

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  MinMax(pDX, value, minVal, maxVal, "Введите целое число от %d до %d.");
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  MinMax(pDX, value, minVal, maxVal, "Введите целое число от %u до %u.");
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
  MinMax(pDX, value, minVal, maxVal, "Введите целое число от %ld до %ld.");
}
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
  MinMax(pDX, (unsigned)value, (unsigned)minVal, (unsigned)maxVal, "Введите целое число от %u до %u.");
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
  MinMax(pDX, (int)value, (int)minVal, (int)maxVal, "Введите целое число от %d до %d.");
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
  MinMax(pDX, (int)value, (int)minVal, (int)maxVal, "Введите целое число от %d до %d.");
}
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) {
  MinMax(pDX, value, minVal, maxVal, "Введите число от %g до %g.");
}
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal) {
  MinMax(pDX, (double)value, (double)minVal, (double)maxVal, "Введите число от %g до %g.");
}
