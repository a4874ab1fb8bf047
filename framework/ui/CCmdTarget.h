// Objects that receive messages and commands: the message tables each class declares, looked up
// along the class chain, and the command-update object that menus and bars fill.
#pragma once

#include "core/CObject.h"
#include "core/CString.h"
#include "core/wintypes.h"
#include "ui/WinMessages.h"

// Forward declarations suffice here because the header uses pointers. The window-message macros
// call CWnd functions, so a source file that expands them needs the full CWnd definition.
class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;
class CDC;
class CScrollBar;

#ifndef afx_msg
#define afx_msg
#endif

// The arguments of one call through a message table.
struct AFX_MSGCALL {
  UINT message;
  // DispatchCmdMsg leaves wParam and lParam at 0, so handlers on the command route must take their
  // arguments from the fields below.
  WPARAM wParam;
  LPARAM lParam;
  UINT nID;        // command or control id
  // On the command route this holds the code as given to OnCmdMsg, so for a WM_NOTIFY it is still
  // packed with WM_NOTIFY in the high word.
  UINT nCode;      // notification code
  // Null unless the matched entry is an AfxEntry_UpdateUI one; DispatchCmdMsg then takes it from
  // pExtra.
  CCmdUI* pCmdUI;  // update handlers
  NMHDR* pNMHDR;   // WM_NOTIFY
  // For a WM_NOTIFY sent through DispatchCmdMsg this is non-null, since a local stands in when the
  // sender gives none. For commands and update calls it stays null.
  LRESULT* pResult;
  BOOL bHandled;  // cleared by the "_EX" handlers that let the message go on
};

// One plain function type for all handler signatures. The lambdas made by AFX_THUNK capture
// nothing, so they convert to it, and each unpacks the call into the arguments its handler
// expects.
typedef LRESULT (*AFX_PMSG_THUNK)(CCmdTarget* pTarget, AFX_MSGCALL& call);

// How an entry matches.
enum AfxEntryKind : UINT {
  // Ends a table. FindMessageEntry has no length to go by and would run past the array without it.
  AfxEntry_End = 0,
  AfxEntry_Message,         // a window message by number
  AfxEntry_Registered,      // a message whose number is in a variable (RegisterWindowMessage)
  // OnCmdMsg looks up this kind, AfxEntry_UpdateUI and AfxEntry_Notify; entries of the other kinds
  // are passed over on the command route.
  AfxEntry_Command,         // WM_COMMAND: code and id range (menu commands have code 0)
  AfxEntry_UpdateUI,        // update handler of a command id range
  AfxEntry_Notify,          // WM_NOTIFY: code and id range
  AfxEntry_ReflectCommand,  // WM_COMMAND notification reflected back to the control
  AfxEntry_ReflectNotify,   // WM_NOTIFY reflected back to the control
  AfxEntry_ReflectMessage,  // other reflected messages (WM_HSCROLL, WM_DRAWITEM ...)
};

struct AFX_MSGMAP_ENTRY {
  UINT nKind;
  // 0 for AfxEntry_Registered entries, whose number is read through pnRegistered instead.
  UINT nMessage;
  // Stored as a full UINT, also for the negative WM_NOTIFY codes; FindMessageEntry allows for this
  // by comparing the low 16 bits for that kind.
  UINT nCode;
  UINT nID;
  // Inclusive end of the range. A single-id entry repeats nID here; a value below nID would make
  // the entry match no id.
  UINT nLastID;
  AFX_PMSG_THUNK pfn;
  // A pointer, because the table is static while RegisterWindowMessage hands out the number at run
  // time. Null for the other kinds of entry.
  const UINT* pnRegistered;
};

struct AFX_MSGMAP {
  // A function and not a table pointer, since the base table is a local static reachable just
  // through its function. Null marks the root and ends the walk.
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Command codes of OnCmdMsg besides control notification codes.
#define CN_COMMAND 0
// As an int this is -1; OnCmdMsg casts back to UINT before comparing. Its high word is 0xFFFF, so
// it cannot be taken for a packed WM_NOTIFY code.
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
#define CN_EVENT 0xFFFFFFFA

// The extra data of a WM_NOTIFY routed through OnCmdMsg (code MAKELONG(code, WM_NOTIFY)).
struct AFX_NOTIFY {
  // May be null when the sender needs no answer; DispatchCmdMsg then supplies a temporary.
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

// Passing one to OnCmdMsg asks who would handle a command without running it. The fields are
// written when a match is found, so initialise them first. pEntry points into a static table and
// must not be freed.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  const AFX_MSGMAP_ENTRY* pEntry;
};

class ULM_EXPORT CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget();
  virtual ~CCmdTarget();

  // Looks nID/nCode up in the message tables of this object's class chain and calls the handler.
  // nCode: CN_COMMAND, CN_UPDATE_COMMAND_UI (pExtra is the CCmdUI), a control notification code
  // (a WM_COMMAND notification), or MAKELONG(code, WM_NOTIFY) (pExtra is an AFX_NOTIFY).
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // The wait cursor while a long operation runs (nCode 1 begin, -1 end, 0 restore).
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

  // The table search itself, for a message with the given kind.
  static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nKind, UINT nMessage,
                                                  UINT nCode, UINT nID);

 protected:
  // Not virtual: a class is named explicitly to get its table, which is how END_MESSAGE_MAP links
  // to the base. A class without its own message map inherits the function and so yields its
  // base's table.
  static const AFX_MSGMAP* GetThisMessageMap();
  // Virtual so that a search begun in CCmdTarget code starts at the table of the object's actual
  // class.
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // Calls the handler of a command-table entry; returns TRUE when it handled the command.
  static BOOL DispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, const AFX_MSGMAP_ENTRY* pEntry,
                             void* pExtra);

  // Gives CWnd access to the protected table and dispatch functions.
  friend class CWnd;
};

// Filled by the framework for one menu item, tool-bar button or control before it is shown: the
// update handler of the command enables, checks or renames it.
class ULM_EXPORT CCmdUI {
 public:
  CCmdUI();
  virtual ~CCmdUI() = default;

  // Set this before calling DoUpdate; with 0 it returns TRUE at once and asks nobody.
  UINT m_nID;
  UINT m_nIndex;
  CMenu* m_pMenu;
  CMenu* m_pSubMenu;
  // When set, Enable, SetCheck and SetText act on this window at once as well as recording the
  // state. The object does not own it.
  CWnd* m_pOther;
  // Reset by DoUpdate and set by Enable. It keeps the automatic disabling from overriding a
  // handler that chose a state and then called ContinueRouting().
  BOOL m_bEnableChanged;
  // Meaningful just around an update call: OnCmdMsg clears it first and reads it after the handler
  // returns.
  BOOL m_bContinueRouting;
  UINT m_nIndexMax;
  CMenu* m_pParentMenu;

  // Virtual so that other kinds of item can apply the state their own way. An override must still
  // set m_bEnableChanged, or DoUpdate may overrule the handler when it continues routing.
  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);
  // The base version calls the virtual SetCheck with 1 or 0, so overriding SetCheck covers radio
  // items too.
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCTSTR lpszText);
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks pTarget's command route for the update handler; with bDisableIfNoHndler an item that
  // has neither handler nor command handler is disabled. Returns TRUE when a handler was found.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  // The state a handler left (for items that are not a menu or a window).
  BOOL m_bEnabled = TRUE;
  int m_nCheck = 0;
  CString m_strText;
  // Tells a text deliberately set to empty from one that was never set, as m_strText is empty in
  // both cases.
  BOOL m_bTextChanged = FALSE;
};

// ---- Message tables

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  virtual const AFX_MSGMAP* GetMessageMap() const override;

// Opens the table function and its array and leaves both open, so entries and END_MESSAGE_MAP must
// follow directly. ThisClass exists just inside that function, and AFX_THIS depends on it. The
// class needs DECLARE_MESSAGE_MAP. If two entries match the same command, the earlier one wins.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)        \
  const AFX_MSGMAP* theClass::GetMessageMap() const { \
    return GetThisMessageMap();                       \
  }                                                   \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {   \
    typedef theClass ThisClass;                       \
    typedef baseClass TheBaseClass;                   \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
// Adds the terminator and links to the table of the named base. Naming a more distant ancestor
// still compiles but leaves out the handlers of the classes in between.
#define END_MESSAGE_MAP()                                                                       \
  { AfxEntry_End, 0, 0, 0, 0, nullptr, nullptr }                                                \
  }                                                                                             \
  ;                                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                           \
  }

// The object a thunk calls into.
#define AFX_THIS (static_cast<ThisClass*>(_t))
// The body runs with _t as the target and _c as the call. The cast in AFX_THIS is unchecked; it
// holds because a table is reached through the object's own class chain. Commas in a body must sit
// inside parentheses, or the preprocessor would split it into several arguments.
#define AFX_THUNK(body)                            \
  [](CCmdTarget* _t, AFX_MSGCALL& _c) -> LRESULT { \
    (void)_c;                                      \
    body                                           \
  }
// The trailing comma is part of the entry, so a message map lists its macros without separators.
// The body must return the LRESULT of the message.
#define AFX_MSG_ENTRY(msg, body) {AfxEntry_Message, (UINT)(msg), 0, 0, 0, AFX_THUNK(body), nullptr},

// Commands and their update handlers.
#define ON_COMMAND(id, fn)                                                                                  \
  {                                                                                                         \
    AfxEntry_Command, WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AFX_THUNK(AFX_THIS->fn(); return 0;), \
        nullptr                                                                                             \
  }                                                                                                         \
  ,
// fn takes the id and returns whether it handled the command. On FALSE, OnCmdMsg returns FALSE and
// the caller can offer the command elsewhere.
#define ON_COMMAND_EX(id, fn)                                                            \
  {                                                                                      \
    AfxEntry_Command, WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id),                    \
        AFX_THUNK(_c.bHandled = AFX_THIS->fn(_c.nID) ? TRUE : FALSE; return 0;), nullptr \
  }                                                                                      \
  ,
// Both ends are included and the handler gets the actual id: with a range of 100 to 109, command
// 105 calls fn(105).
#define ON_COMMAND_RANGE(id, idLast, fn)                                  \
  {                                                                       \
    AfxEntry_Command, WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), \
        AFX_THUNK(AFX_THIS->fn(_c.nID); return 0;), nullptr               \
  }                                                                       \
  ,
// Having this handler is enough to prevent automatic disabling, even if it changes nothing, unless
// it calls ContinueRouting().
#define ON_UPDATE_COMMAND_UI(id, fn)                                             \
  {                                                                              \
    AfxEntry_UpdateUI, WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), \
        AFX_THUNK(AFX_THIS->fn(_c.pCmdUI); return 0;), nullptr                   \
  }                                                                              \
  ,
// The handler is not passed the id separately; it reads pCmdUI->m_nID to learn which item of the
// range is being updated.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, fn)                                   \
  {                                                                                  \
    AfxEntry_UpdateUI, WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast), \
        AFX_THUNK(AFX_THIS->fn(_c.pCmdUI); return 0;), nullptr                       \
  }                                                                                  \
  ,

// Control notifications that arrive as WM_COMMAND.
#define ON_CONTROL(code, id, fn)                                        \
  {                                                                     \
    AfxEntry_Command, WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), \
        AFX_THUNK(AFX_THIS->fn(); return 0;), nullptr                   \
  }                                                                     \
  ,
// The handler gets the control id but not the code, as an entry matches a single notification
// code.
#define ON_CONTROL_RANGE(code, id, idLast, fn)                              \
  {                                                                         \
    AfxEntry_Command, WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(idLast), \
        AFX_THUNK(AFX_THIS->fn(_c.nID); return 0;), nullptr                 \
  }                                                                         \
  ,
// BN_CLICKED is 0, the same as CN_COMMAND, so this builds the same entry as ON_COMMAND. A button
// and a menu item with the same id therefore share one handler.
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_BN_SETFOCUS(id, fn) ON_CONTROL(BN_SETFOCUS, id, fn)
#define ON_BN_KILLFOCUS(id, fn) ON_CONTROL(BN_KILLFOCUS, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(EN_MAXTEXT, id, fn)
// Codes are unique just within a control class: CBN_SELCHANGE and LBN_SELCHANGE are both 1. The id
// alone separates a combo box from a list box, so ids must differ within a window.
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_DBLCLK(id, fn) ON_CONTROL(CBN_DBLCLK, id, fn)
#define ON_CBN_SETFOCUS(id, fn) ON_CONTROL(CBN_SETFOCUS, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) ON_CONTROL(CBN_EDITUPDATE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_CBN_SELENDCANCEL(id, fn) ON_CONTROL(CBN_SELENDCANCEL, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_LBN_SETFOCUS(id, fn) ON_CONTROL(LBN_SETFOCUS, id, fn)
#define ON_LBN_KILLFOCUS(id, fn) ON_CONTROL(LBN_KILLFOCUS, id, fn)
#define ON_LBN_SELCANCEL(id, fn) ON_CONTROL(LBN_SELCANCEL, id, fn)
// STN_CLICKED is 0 too, so it matches like a command. A static control sends it just when it has
// the SS_NOTIFY style.
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_STN_DBLCLK(id, fn) ON_CONTROL(STN_DBLCLK, id, fn)

// Notifications that arrive as WM_NOTIFY.
#define ON_NOTIFY(code, id, fn)                                            \
  {                                                                        \
    AfxEntry_Notify, WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id),      \
        AFX_THUNK(AFX_THIS->fn(_c.pNMHDR, _c.pResult); return 0;), nullptr \
  }                                                                        \
  ,
// The id comes first in the handler's arguments. The answer to the sender goes into *pResult,
// since the thunk's own return value is ignored by DispatchCmdMsg.
#define ON_NOTIFY_RANGE(code, id, idLast, fn)                                      \
  {                                                                                \
    AfxEntry_Notify, WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(idLast),          \
        AFX_THUNK(AFX_THIS->fn(_c.nID, _c.pNMHDR, _c.pResult); return 0;), nullptr \
  }                                                                                \
  ,
// The BOOL from fn says whether the notification was handled, which is separate from the answer in
// *pResult. FALSE makes OnCmdMsg return FALSE.
#define ON_NOTIFY_EX(code, id, fn)                                                                      \
  {                                                                                                     \
    AfxEntry_Notify, WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id),                                   \
        AFX_THUNK(_c.bHandled = AFX_THIS->fn(_c.nID, _c.pNMHDR, _c.pResult) ? TRUE : FALSE; return 0;), \
        nullptr                                                                                         \
  }                                                                                                     \
  ,
// Differs from ON_NOTIFY_EX in the end of the range alone; fn has the same signature, so one
// handler can serve both.
#define ON_NOTIFY_EX_RANGE(code, id, idLast, fn)                                                        \
  {                                                                                                     \
    AfxEntry_Notify, WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(idLast),                               \
        AFX_THUNK(_c.bHandled = AFX_THIS->fn(_c.nID, _c.pNMHDR, _c.pResult) ? TRUE : FALSE; return 0;), \
        nullptr                                                                                         \
  }                                                                                                     \
  ,

// Notifications a control handles itself, before (or instead of) its parent.
#define ON_CONTROL_REFLECT(code, fn)                                                                         \
  { AfxEntry_ReflectCommand, WM_COMMAND, (UINT)(code), 0, 0, AFX_THUNK(AFX_THIS->fn(); return 0;), nullptr } \
  ,
// The ids are 0 because the entry sits in the control's own table and needs no id to name it. A
// lookup through FindMessageEntry must pass 0 as the id to match.
#define ON_CONTROL_REFLECT_EX(code, fn)                                            \
  {                                                                                \
    AfxEntry_ReflectCommand, WM_COMMAND, (UINT)(code), 0, 0,                       \
        AFX_THUNK(_c.bHandled = AFX_THIS->fn() ? TRUE : FALSE; return 0;), nullptr \
  }                                                                                \
  ,
// Unlike ON_NOTIFY_RANGE, fn gets no id: the sender is the object itself.
#define ON_NOTIFY_REFLECT(code, fn)                                        \
  {                                                                        \
    AfxEntry_ReflectNotify, WM_NOTIFY, (UINT)(code), 0, 0,                 \
        AFX_THUNK(AFX_THIS->fn(_c.pNMHDR, _c.pResult); return 0;), nullptr \
  }                                                                        \
  ,
// fn returns TRUE to keep the notification and FALSE to let it go on, through bHandled.
#define ON_NOTIFY_REFLECT_EX(code, fn)                                                                  \
  {                                                                                                     \
    AfxEntry_ReflectNotify, WM_NOTIFY, (UINT)(code), 0, 0,                                              \
        AFX_THUNK(_c.bHandled = AFX_THIS->fn(_c.pNMHDR, _c.pResult) ? TRUE : FALSE; return 0;), nullptr \
  }                                                                                                     \
  ,
// The handler gets no scroll bar pointer, as it is a member of the scrolling control. The position
// passes through short, so 0xFFFB arrives as 0xFFFFFFFB and reads as -5 when cast to int.
#define ON_WM_HSCROLL_REFLECT()                                                                           \
  {                                                                                                       \
    AfxEntry_ReflectMessage, WM_HSCROLL, 0, 0, 0,                                                         \
        AFX_THUNK(AFX_THIS->HScroll((UINT)LOWORD(_c.wParam), (UINT)(short)HIWORD(_c.wParam)); return 0;), \
        nullptr                                                                                           \
  }                                                                                                       \
  ,
#define ON_WM_VSCROLL_REFLECT()                                                                           \
  {                                                                                                       \
    AfxEntry_ReflectMessage, WM_VSCROLL, 0, 0, 0,                                                         \
        AFX_THUNK(AFX_THIS->VScroll((UINT)LOWORD(_c.wParam), (UINT)(short)HIWORD(_c.wParam)); return 0;), \
        nullptr                                                                                           \
  }                                                                                                       \
  ,
// The thunk answers TRUE, the reply for a processed WM_DRAWITEM, so DrawItem itself returns
// nothing.
#define ON_WM_DRAWITEM_REFLECT()                                                          \
  {                                                                                       \
    AfxEntry_ReflectMessage, WM_DRAWITEM, 0, 0, 0,                                        \
        AFX_THUNK(AFX_THIS->DrawItem((LPDRAWITEMSTRUCT)_c.lParam); return TRUE;), nullptr \
  }                                                                                       \
  ,
// MeasureItem gives its answer by filling in the structure; the pointer belongs to the sender and
// is good for the duration of the call.
#define ON_WM_MEASUREITEM_REFLECT()                                                             \
  {                                                                                             \
    AfxEntry_ReflectMessage, WM_MEASUREITEM, 0, 0, 0,                                           \
        AFX_THUNK(AFX_THIS->MeasureItem((LPMEASUREITEMSTRUCT)_c.lParam); return TRUE;), nullptr \
  }                                                                                             \
  ,

// Plain and registered messages: LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(msg, fn) AFX_MSG_ENTRY(msg, return AFX_THIS->fn(_c.wParam, _c.lParam);)
// Stores the variable's address, so it must be a UINT that outlives the table, not a function call
// or a constant. The number may be assigned after the table is built, but must be there before the
// message is looked up.
#define ON_REGISTERED_MESSAGE(nMessageVariable, fn)                                         \
  {                                                                                         \
    AfxEntry_Registered, 0, 0, 0, 0, AFX_THUNK(return AFX_THIS->fn(_c.wParam, _c.lParam);), \
        &(nMessageVariable)                                                                 \
  }                                                                                         \
  ,

// Window messages with their decoded arguments.
#define ON_WM_CREATE() \
  AFX_MSG_ENTRY(WM_CREATE, return (LRESULT)AFX_THIS->OnCreate((LPCREATESTRUCT)_c.lParam);)
// For void handlers like this one the thunk supplies the 0 that reports the message as processed.
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, AFX_THIS->OnDestroy(); return 0;)
#define ON_WM_NCDESTROY() AFX_MSG_ENTRY(WM_NCDESTROY, AFX_THIS->OnNcDestroy(); return 0;)
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, AFX_THIS->OnClose(); return 0;)
// wParam is the kind of resize (SIZE_MINIMIZED and so on), and the new client width and height
// follow from the low and high words of lParam.
#define ON_WM_SIZE()                                                                                   \
  AFX_MSG_ENTRY(WM_SIZE,                                                                               \
                AFX_THIS->OnSize((UINT)_c.wParam, (short)LOWORD(_c.lParam), (short)HIWORD(_c.lParam)); \
                return 0;)
// The casts to short keep the sign: a window 10 pixels left of the origin sends 0xFFF6, which
// becomes -10 and not 65526.
#define ON_WM_MOVE() \
  AFX_MSG_ENTRY(WM_MOVE, AFX_THIS->OnMove((short)LOWORD(_c.lParam), (short)HIWORD(_c.lParam)); return 0;)
// UINT_PTR keeps the full timer id on 64-bit builds, where a UINT would cut it.
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, AFX_THIS->OnTimer((UINT_PTR)_c.wParam); return 0;)
#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, AFX_THIS->OnPaint(); return 0;)
// The handler's result goes back to Windows: nonzero says the background is done, 0 leaves it
// marked for erasing at the next paint.
#define ON_WM_ERASEBKGND() \
  AFX_MSG_ENTRY(WM_ERASEBKGND, return (LRESULT)AFX_THIS->OnEraseBkgnd(CWnd::DCFromHandle((HDC)_c.wParam));)
// The second argument is 0 when the message comes from a ShowWindow call, otherwise a code for the
// cause.
#define ON_WM_SHOWWINDOW() \
  AFX_MSG_ENTRY(WM_SHOWWINDOW, AFX_THIS->OnShowWindow((BOOL)_c.wParam, (UINT)_c.lParam); return 0;)
#define ON_WM_ENABLE() AFX_MSG_ENTRY(WM_ENABLE, AFX_THIS->OnEnable((BOOL)_c.wParam); return 0;)
// wParam carries two values: the activation state in the low word and the minimized flag in the
// high word. The window passed is the other one involved, not this one.
#define ON_WM_ACTIVATE()                                                                         \
  AFX_MSG_ENTRY(WM_ACTIVATE,                                                                     \
                AFX_THIS->OnActivate((UINT)LOWORD(_c.wParam), CWnd::FromHandle((HWND)_c.lParam), \
                                     (BOOL)HIWORD(_c.wParam));                                   \
                return 0;)
// The argument is the window that loses the focus; in ON_WM_KILLFOCUS it is the one that receives
// it.
#define ON_WM_SETFOCUS() \
  AFX_MSG_ENTRY(WM_SETFOCUS, AFX_THIS->OnSetFocus(CWnd::FromHandle((HWND)_c.wParam)); return 0;)
#define ON_WM_KILLFOCUS() \
  AFX_MSG_ENTRY(WM_KILLFOCUS, AFX_THIS->OnKillFocus(CWnd::FromHandle((HWND)_c.wParam)); return 0;)
// Signed coordinates matter while the mouse is captured, when the pointer may be left of or above
// the client area: lParam 0xFFF6000A gives the point (10, -10).
#define AFX_MOUSE_ENTRY(msg, fn)                                                                           \
  AFX_MSG_ENTRY(msg,                                                                                       \
                AFX_THIS->fn((UINT)_c.wParam, CPoint((short)LOWORD(_c.lParam), (short)HIWORD(_c.lParam))); \
                return 0;)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
// Windows sends double clicks just to window classes with the CS_DBLCLKS style; without it the
// second press arrives as another WM_LBUTTONDOWN.
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
// Does not use AFX_MOUSE_ENTRY because wParam is split: key flags are in the low word and the
// signed delta in the high word, so 0xFF88 is -120, one notch towards the user. The point is in
// screen coordinates, unlike those of the button messages.
#define ON_WM_MOUSEWHEEL()                                                            \
  AFX_MSG_ENTRY(WM_MOUSEWHEEL, return (LRESULT)AFX_THIS->OnMouseWheel(                \
                                   (UINT)LOWORD(_c.wParam), (short)HIWORD(_c.wParam), \
                                   CPoint((short)LOWORD(_c.lParam), (short)HIWORD(_c.lParam)));)
// Splits lParam into repeat count and flags: 0x001E0001 gives a count of 1 and flags of 0x001E,
// with the scan code in the low byte.
#define AFX_KEY_ENTRY(msg, fn)                                                                        \
  AFX_MSG_ENTRY(msg, AFX_THIS->fn((UINT)_c.wParam, (UINT)LOWORD(_c.lParam), (UINT)HIWORD(_c.lParam)); \
                return 0;)
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
// The first argument is a character code here, whereas for the key-down and key-up entries it is a
// virtual key.
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
// lParam is 0 when the window's own scroll bar is used and otherwise the control's handle.
// reinterpret_cast compiles while CScrollBar is merely forward-declared, but it adjusts no
// address, so the CWnd part must lie at the start of CScrollBar.
#define AFX_SCROLL_ENTRY(msg, fn)                                                                    \
  AFX_MSG_ENTRY(msg, AFX_THIS->fn((UINT)LOWORD(_c.wParam), (UINT)(short)HIWORD(_c.wParam),           \
                                  reinterpret_cast<CScrollBar*>(CWnd::FromHandle((HWND)_c.lParam))); \
                return 0;)
#define ON_WM_HSCROLL() AFX_SCROLL_ENTRY(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() AFX_SCROLL_ENTRY(WM_VSCROLL, OnVScroll)
// The point is in screen coordinates. A menu asked for from the keyboard sends lParam -1, which
// the casts to short turn into (-1, -1), so the handler has to choose a position itself.
#define ON_WM_CONTEXTMENU()                                                                          \
  AFX_MSG_ENTRY(WM_CONTEXTMENU,                                                                      \
                AFX_THIS->OnContextMenu(CWnd::FromHandle((HWND)_c.wParam),                           \
                                        CPoint((short)LOWORD(_c.lParam), (short)HIWORD(_c.lParam))); \
                return 0;)
// The low word is the hit-test code and the high word the mouse message that caused this. A
// nonzero result stops further cursor handling, so a handler that sets a cursor should return
// TRUE.
#define ON_WM_SETCURSOR()                                                                \
  AFX_MSG_ENTRY(WM_SETCURSOR,                                                            \
                return (LRESULT)AFX_THIS->OnSetCursor(CWnd::FromHandle((HWND)_c.wParam), \
                                                      (UINT)LOWORD(_c.lParam), (UINT)HIWORD(_c.lParam));)
#define ON_WM_GETDLGCODE() AFX_MSG_ENTRY(WM_GETDLGCODE, return (LRESULT)AFX_THIS->OnGetDlgCode();)
// The message is WM_HELP although the macro and handler speak of HelpInfo.
#define ON_WM_HELPINFO() AFX_MSG_ENTRY(WM_HELP, return (LRESULT)AFX_THIS->OnHelpInfo((HELPINFO*)_c.lParam);)
// The structure and its data belong to the sending side and are valid just during the call; copy
// what must be kept.
#define ON_WM_COPYDATA()                                                                             \
  AFX_MSG_ENTRY(WM_COPYDATA, return (LRESULT)AFX_THIS->OnCopyData(CWnd::FromHandle((HWND)_c.wParam), \
                                                                  (COPYDATASTRUCT*)_c.lParam);)
// Handles the message in the window that receives it, usually the owner of the control, with the
// control id as first argument (0 for a menu). ON_WM_DRAWITEM_REFLECT is the counterpart inside
// the control.
#define ON_WM_DRAWITEM() \
  AFX_MSG_ENTRY(WM_DRAWITEM, AFX_THIS->OnDrawItem((int)_c.wParam, (LPDRAWITEMSTRUCT)_c.lParam); return TRUE;)
// The handler fills in the item size through the pointer, and the thunk then answers TRUE whatever
// the handler did.
#define ON_WM_MEASUREITEM()                                                                              \
  AFX_MSG_ENTRY(WM_MEASUREITEM, AFX_THIS->OnMeasureItem((int)_c.wParam, (LPMEASUREITEMSTRUCT)_c.lParam); \
                return TRUE;)
// Windows uses the low four bits of the command internally, so a handler should mask the first
// argument with 0xFFF0 before comparing it with an SC_ value. lParam is passed on undecoded.
#define ON_WM_SYSCOMMAND() \
  AFX_MSG_ENTRY(WM_SYSCOMMAND, AFX_THIS->OnSysCommand((UINT)_c.wParam, _c.lParam); return 0;)
