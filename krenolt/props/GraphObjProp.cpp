// The base of the object property pages: which types fit the edited object, which of their levels
// the map shows, the remembered level per kind and type, and the list that offers the types.
#include "krenolt/GraphObjProp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/MessageBox.h"
#include "krenolt/IniFunc.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/ObjPages.h"
#include "krenolt/ScrObj.h"
#include "krenolt/Symbols.h"
#include "ui/CDC.h"
#include "ui/Gdi.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "tolvar/StringRc.h"

namespace {
// Offers the types that fit an edited object, draws a small sample beside each, and settles which
// level of the chosen type the object gets. InitTypeControls drives the page: FillTypeList filters
// the cache of the kind, TakeSelectedType copies the chosen entry into m_nTypeReg and m_nType, and
// FillLevelCombo lists the levels of that type. List items carry a POSITION in the cache as their
// data, so cache entries must stay in place while items refer to them. SaveLevelChoice stores the
// level that FillLevelCombo later preselects.
const char kLevelSection[] = "TAVIMOR";
// Kind 3 and type 12 give "Obj3_Tp12_Level". The region is not in the key, so equal type numbers
// of two regions share one remembered level.
CString LevelKey(int kind, int type) {
  CString k;
  k.Format("Obj%d_Tp%d_Level", kind, type);
  return k;
}
}  // namespace

// ---- type list

CListCorresp::CListCorresp() {
  if (CKrenoltApp* app = GetKrenoltApp()) {
    m_nPictSize = app->TypeListPictSize;
    m_nFontSize = app->TypeListFontSize;
  }
  m_bPictures = m_nPictSize != 0;
  // The row fits the larger of the sample and the font size plus 4: picture 32 with font 12 gives
  // 32, picture 0 with font 12 gives 16.
  m_nItemHeight = m_nPictSize > m_nFontSize + 4 ? m_nPictSize : m_nFontSize + 4;
  m_dSampleSize = m_nPictSize - 2.0;
  for (POSITION pos = RTpnode.GetHeadPosition(); pos;) {
    auto* t = static_cast<CORRESPLEV*>(RTpnode.GetNext(pos));
    if (t->TYPESCR != 4 && t->TYPESCR != 6) continue;
    // The sign of SIZNODE does not count: -40 weighs as 40. The maximum sets the common
    // magnification of node samples in DrawSample.
    m_nMaxFigure = std::max(m_nMaxFigure, int(std::fabs(t->SIZNODE)));
  }
}

int CListCorresp::SetVidobj(int kind) {
  int old = m_nVidobj;
  m_nVidobj = kind;
  return old;
}

int CListCorresp::GetTypeCount() const {
  ListLevels* c = CacheOfKind(m_nVidobj);
  return c ? int(c->GetCount()) : 0;
}

// A kind without a cache or a null position gives null, which callers have to test.
LEVELS* CListCorresp::GetItemCorresp(POSITION pos) const {
  ListLevels* c = CacheOfKind(m_nVidobj);
  return c && pos ? c->GetAt(pos) : nullptr;
}

// An index out of range gives an empty string. The scale suffix is added for display only and is
// not part of the list item's own text.
CString CListCorresp::GetEntryText(int index) {
  CString text;
  if (index < 0 || index >= GetCount()) return text;
  GetText(index, text);
  if (m_bAlterMashText)
    if (LEVELS* rec = GetItemCorresp(POSITION(GetItemData(index)))) text += rec->GetAlterMashString();
  return text;
}

void CListCorresp::MeasureItem(LPMEASUREITEMSTRUCT mis) { mis->itemHeight = UINT(m_nItemHeight); }

namespace {
// The map view the samples are drawn with: the first view of the first map document.
CKrenoltView* SampleView() {
  CWinApp* app = AfxGetApp();
  // Each step hands null on, so a missing template, document or view, or a view of another class,
  // ends as null and DrawSample draws nothing.
  POSITION tp = app ? app->GetFirstDocTemplatePosition() : nullptr;
  CDocTemplate* tmpl = tp ? app->GetNextDocTemplate(tp) : nullptr;
  POSITION dp = tmpl ? tmpl->GetFirstDocPosition() : nullptr;
  CDocument* doc = dp ? tmpl->GetNextDoc(dp) : nullptr;
  POSITION vp = doc ? doc->GetFirstViewPosition() : nullptr;
  return vp ? dynamic_cast<CKrenoltView*>(doc->GetNextView(vp)) : nullptr;
}

// The label type whose font and colour an entry's text takes; false when the type has none.
bool EntryLabelType(int kind, const LEVELS* rec, TPNAME& label) {
  if (kind == VID_NODE) {
    int typnam = 0;
    return FindCorrespTypnam(rec->CN, rec->TYPE, &typnam) && typnam > 0 &&
           FindTpname(rec->CN, VID_NODENAME, typnam, label);
  }
  if (kind == VID_LINE) {
    BYTE adr = 0;
    if (!FindTplineModeadr(rec->CN, VID_LINE, rec->TYPE, &adr) || adr == 0) return false;
    // Any label type of line names.
    for (POSITION pos = RTpname.GetHeadPosition(); pos;) {
      LEVELS* l = RTpname.GetNext(pos);
      // The first label type of the same region decides: if FindTpname fails for it, later ones
      // are not tried.
      if (l->VIDOBJ == VID_LINENAME && l->CN == rec->CN) return FindTpname(l->CN, VID_LINENAME, l->TYPE, label);
    }
    return false;
  }
  if (kind == VID_ICON) {
    return rec->hasTYPNAM && rec->TYPNAM > 0 && FindTpname(rec->CN, VID_ICONNAME, rec->TYPNAM, label);
  }
  if (IsVidobjText(kind)) return FindTpname(rec->CN, rec->VIDOBJ, rec->TYPE, label);
  return false;
}

// The view's zoom and output conversion, put back when the sample is drawn.
struct SampleScope {
  CKrenoltView* v;
  double zoom, scale, currentZoom, sx, sy, ox, oy;
  // Has to be constructed before DrawSample touches the view, because it records the values found
  // at that moment.
  explicit SampleScope(CKrenoltView* view)
      : v(view), zoom(view->m_zoom), scale(view->m_scale), currentZoom(MapEnv().currentZoom),
        sx(view->m_outScaleX), sy(view->m_outScaleY), ox(view->m_outOriginX), oy(view->m_outOriginY) {}
  // Runs on each return from DrawSample, early ones included, so the live map view does not keep
  // the sample's zoom, scale or origin.
  ~SampleScope() {
    v->m_zoom = zoom;
    v->m_scale = scale;
    MapEnv().currentZoom = currentZoom;
    v->m_outScaleX = sx, v->m_outScaleY = sy, v->m_outOriginX = ox, v->m_outOriginY = oy;
  }
};
}  // namespace

bool CListCorresp::DrawSample(CDC* dc, LEVELS* rec, CPoint centre) {
  CKrenoltView* view = SampleView();
  if (!view || !rec || rec->CN == -1) return false;
  SampleScope scope(view);
  // The sample is drawn at zoom 1.
  view->m_zoom = 1.0;
  view->m_scale = MapEnv().screenFactor;
  MapEnv().currentZoom = 1.0;
  const double scale = view->m_scale;
  const int P = m_nPictSize, h = P / 2;
  const double S = m_dSampleSize;
  const int kind = m_nVidobj;
  CScrObj obj;
  obj.m_VIDOBJ = BYTE(kind);
  obj.m_NREG = -1;
  obj.m_NUM = -1;
  obj.m_TYPE = short(rec->TYPE);
  obj.m_CNNUM = short(rec->CN);
  obj.m_DLEVEL = BYTE(rec->GetNumLevels() > 0 ? rec->GetLevelByNum(0) : 0);
  // Points of the sample's own frame (pixels about the square's middle, y downwards) become
  // world points through the view's conversion; sizes are taken as they are.
  auto world = [&](double x, double y) {
    // Pixels are cut to whole numbers before the conversion, 4.8 to 4 and -4.8 to -4, and the
    // world result is stored in thousandths.
    obj.AddPoint(int(view->ClientToWorldX(int(x)) * 1000), int(view->ClientToWorldY(int(y)) * 1000));
  };
  auto raw = [&](int x, int y) { obj.AddPoint(x, y); };
  double r = 1.0;  // the magnification of node figures drawn by their size
  if (kind == VID_NODE) {
    double size = 0;
    DWORD colBoum = 0, colour = 0, colDash = 0;
    BYTE subtypsc = 3, typescr = 6;
    FindCorrespDraw(rec->CN, rec->TYPE, &size, &colBoum, &colour, &colDash, &subtypsc, &typescr);
    if (typescr == 1) {
      if (IsFigTyp267(subtypsc)) {
        // With P 32, S is 30 and h is 16, so the corners are (-12, 8), (14, 2) and (-4, -14), all
        // inside the square.
        world(4 - h, 0.8 * S - h), world(S - h, 0.6 * S - h), world(0.4 * S - h, 2 - h);
      } else {
        const double c = P / 2.0;
        world(2 - c, S - c), world(2 + 0.8 * S - c, 0.8 * S - c), world(2 + 0.2 * S - c, 0.2 * S - c);
      }
    } else if (typescr == 3 || typescr == 4 || typescr == 6) {
      world(0, 0);
      raw(int(S * 1000 * 0.5 / scale), 0);
      if (typescr != 3) {
        // Fits the figures to the row by the largest node size. With screenFactor 1, row height 32
        // and largest size 20, r is 3.2 and becomes 3; with largest size 200 it is 0.32 and
        // becomes 1/3.
        r = (2.0 / m_nMaxFigure) * m_nItemHeight / (scale * MapEnv().screenFactor);
        // Whole steps of magnification or reduction, as a mapping of the context gives them.
        r = r >= 1.0 ? double(int(r)) : 1.0 / std::max(1, int(1.0 / r));
      }
    }
  } else if (kind == VID_BRANCH || kind == VID_LINE || kind == VID_CONTOUR) {
    TPLINE t;
    FindTpline(rec->CN, BYTE(kind), rec->TYPE, t);
    const double A[2] = {2 + 0.3 * S - h, 2.0 - h}, B[2] = {2.0 - h, S - h}, C[2] = {S - h, 2.0 - h},
                 D[2] = {0.7 * S - h, S - h};
    // The order of the corners makes the figure: A, B, C, D is a zigzag, B, A, C, D an open
    // outline, and A, B, D, C, A a closed one that repeats its first point. For a line or contour
    // with another CLOSE value the shape stays empty and no sample is drawn.
    std::vector<const double*> shape;
    if (kind == VID_BRANCH || t.CLOSE == 2)
      shape = {A, B, C, D};
    else if (t.CLOSE == 0)
      shape = {B, A, C, D};
    else if (t.CLOSE == 1)
      shape = {A, B, D, C, A};
    for (const double* p : shape) world(p[0], p[1]);
    if (t.CLOSE == 1 && kind != VID_BRANCH) obj.SetClosed(true);
  } else if (kind == VID_ICON) {
    CRect outer, inner;
    if (GetPrimitivSizes(rec->CN, rec->TYPE, &outer, &inner)) {
      const int v = std::max(inner.Width(), inner.Height());
      // Guards the division below. With S 30, v 60 and scale 1, k is 1 * 300000; an icon twice as
      // large gets half of that.
      if (v > 0) {
        const int k = int((2 * S / v) * (S * 1000 * 10 / scale));
        world(0, 0), raw(0, 0), raw(k, k);
      }
    }
  } else if (kind == VID_EDGE) {
    obj.SetSubCode(unsigned(FindCorrespInvalv(rec->CN, rec->TYPE)));
    obj.PutColor(0x00FF00);
    world(2 - h, S - h), world(S - h, 2 - h), raw(150, 0);
  }
  // Kinds without a branch above, such as text, end here with no points, as does an icon whose
  // sizes were not found; the entry then shows its text alone.
  if (obj.GetPointCount() == 0) return false;
  obj.SetPosition(view);
  // The world point of the square's middle lands on the centre of the sample in the list.
  const double wx = view->ClientToWorldX(0), wy = view->ClientToWorldY(0);
  view->m_outScaleX = view->m_outScaleY = scale * r;
  // With wx 100, centre.x 20 and scale * r equal to 2 the origin is 90, and (100 - 90) * 2 is 20
  // again. For y the term is added, as world y runs against screen y.
  view->m_outOriginX = wx - centre.x / (scale * r);
  view->m_outOriginY = wy + centre.y / (scale * r);
  obj.SetVisible(true);
  obj.SetDrawnThisPass(false);
  // The clip keeps a large figure off the text and the neighbouring rows. It must be undone by
  // RestoreDC, since DrawItem goes on to paint the text with the same context.
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(centre.x - h, centre.y - h, centre.x - h + P, centre.y - h + P);
  const bool drawn = obj.Draw(dc, view, false);
  dc->RestoreDC(saved);
  return drawn;
}

void CListCorresp::DrawItem(LPDRAWITEMSTRUCT dis) {
  const int index = int(dis->itemID);
  // Windows passes an item id of -1 for an empty list, which the range test turns away.
  if (index < 0 || index >= GetCount()) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  CString text = GetEntryText(index);
  if (text.IsEmpty()) text = CString(CStringRc(24322));
  LEVELS* rec = GetItemCorresp(POSITION(GetItemData(index)));
  TPNAME label;
  // The label is filled only when this is true, so its colour and font are read under this flag
  // alone.
  const bool labelFont = rec && EntryLabelType(m_nVidobj, rec, label);
  CRect item(dis->rcItem);
  if (m_bPictures && rec) {
    const CPoint centre(item.left + int(m_nPictSize * 0.5), (item.top + item.bottom) / 2);
    // The square behind the sample is the list's own background.
    dc->FillSolidRect(CRect(item.left, item.top, item.left + m_nPictSize, item.bottom),
                      IsWindowEnabled() ? GetSysColor(COLOR_WINDOW) : GetSysColor(4));
    // The result can be ignored: when nothing is drawn, the square just filled stays as a blank.
    DrawSample(dc, rec, centre);
  }
  const bool enabled = IsWindowEnabled() != FALSE;
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  // The mask drops the top byte, which in a COLORREF selects palette forms: 0x020000FF becomes
  // 0x0000FF. A label colour also holds while the list is disabled.
  COLORREF fore = labelFont ? COLORREF(label.ICOLOUR) & 0xFFFFFF
                            : (enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(3));
  COLORREF back = enabled ? GetSysColor(COLOR_WINDOW) : GetSysColor(4);
  // Comes after the choice above so that the selection colours win over the label's colour and the
  // disabled look.
  if (selected) {
    fore = GetSysColor(14);
    back = GetSysColor(13);
  }
  CRect textRect = item;
  if (m_bPictures) textRect.OffsetRect(m_nPictSize, 0);
  dc->FillSolidRect(&textRect, back);
  if (dis->itemState & ODS_FOCUS) {
    CBrush focus(HS_DIAGCROSS, RGB(0xC0, 0xC0, 0xC0));
    // In opaque mode the gaps of the hatch would be filled with the context's background colour.
    const int mode = dc->SetBkMode(TRANSPARENT);
    dc->FrameRect(&textRect, &focus);
    dc->SetBkMode(mode);
  }
  LOGFONT lf{};
  if (CFont* own = GetFont()) own->GetLogFont(&lf);
  // The list font's own weight is dropped, so bold marks only a bold label type or an entry for
  // which CalcIsAlterMash holds.
  lf.lfWeight = FW_NORMAL;
  if (labelFont) {
    strncpy(lf.lfFaceName, label.NAMFONT.GetString(), sizeof(lf.lfFaceName) - 1);
    if (label.IsBold()) lf.lfWeight = FW_BOLD;
    lf.lfItalic = label.IsItalic() ? 1 : 0;
  }
  if (rec && rec->CalcIsAlterMash()) lf.lfWeight = FW_BOLD;
  // A negative height asks GDI for the character height without internal leading. Size 0 keeps the
  // height of the list's own font.
  if (m_nFontSize > 0) lf.lfHeight = -m_nFontSize;
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* oldFont = dc->SelectObject(&font);
  const COLORREF oldFore = dc->SetTextColor(fore);
  const COLORREF oldBack = dc->SetBkColor(back);
  const CSize extent = dc->GetTextExtent(text);
  // The scroll width only grows here, to the widest entry drawn so far: picture 32 and text 150
  // raise an extent of 160 to 182.
  if ((m_bPictures ? m_nPictSize : 0) + extent.cx > m_nExtent) {
    m_nExtent = (m_bPictures ? m_nPictSize : 0) + extent.cx;
    SetHorizontalExtent(m_nExtent);
  }
  textRect.left += int(m_dMargin);
  dc->DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  dc->SetTextColor(oldFore);
  dc->SetBkColor(oldBack);
  // The local font is destroyed at the end of this method, and GDI does not delete a font that is
  // still selected, so the old one goes back first.
  dc->SelectObject(oldFont);
}

// ---- page base

CGraphObjProp::CGraphObjProp(UINT nIDTemplate, UINT nIDCaption) : CPPHelp(nIDTemplate, true, nIDCaption) {}

// Returns the former type so that a caller can put it back.
int CGraphObjProp::SetType(int type) {
  int old = m_nType;
  m_nType = type;
  return old;
}

int CGraphObjProp::SetObjNum(int num) {
  int old = m_nObjNum;
  m_nObjNum = num;
  return old;
}

bool CGraphObjProp::SetLevelCheck(bool on) {
  bool old = m_bLevelCheck != 0;
  m_bLevelCheck = on;
  return old;
}

// Has to precede the first DoDataExchange, which binds only ids above 0. A control left unbound
// has a null m_hWnd, which the filling methods test before use.
void CGraphObjProp::SetControlIds(int listId, int comboId, int staticId) {
  m_nListId = listId;
  m_nComboId = comboId;
  m_nStaticId = staticId;
}

void CGraphObjProp::DoDataExchange(CDataExchange* pDX) {
  CPPHelp::DoDataExchange(pDX);
  if (m_nListId > 0) DDX_Control(pDX, m_nListId, m_listTypes);
  if (m_nComboId > 0) DDX_Control(pDX, m_nComboId, m_comboLevels);
  if (m_nStaticId > 0) DDX_Control(pDX, m_nStaticId, m_staticLevels);
  if (HasLevelCheck() && GetDlgItem(1190)) {
    DDX_Control(pDX, 1190, m_checkLevel);
    // DDX_Check needs an int reference, so the flag goes through a local and is copied back after
    // either direction of the exchange.
    int v = m_bLevelCheck;
    DDX_Check(pDX, 1190, v);
    m_bLevelCheck = v;
  }
}

// Without a document every level counts as shown; with one, a level outside 0 to 999, such as
// 1000, counts as hidden.
bool CGraphObjProp::IsLevelShown(int level) const {
  if (!m_pDoc) return true;
  return level >= 0 && level < 1000 && m_pDoc->m_LevelOn[level] != 0;
}

int CGraphObjProp::CountLevels(const LEVELS* rec) const {
  if (!rec) return 0;
  // These two text types count as one level whatever the map shows, so FillTypeList never drops
  // them for lack of a shown level.
  if (IsVidobjText(rec->VIDOBJ) && (rec->TYPE == 1000 || rec->TYPE == 1001)) return 1;
  int n = 0;
  for (int i = 0; i < rec->GetNumLevels(); ++i)
    if (m_bAllLevels || IsLevelShown(rec->GetLevelByNum(i))) ++n;
  return n;
}

bool CGraphObjProp::IsSuitableType(const LEVELS* rec) {
  const int kind = GetVidobj();
  // With m_bAnyTextKind set, a record of one text kind also fits a page of another text kind;
  // other kinds have to match exactly.
  if (rec->VIDOBJ != kind && !(m_bAnyTextKind && IsVidobjText(rec->VIDOBJ) && IsVidobjText(kind))) return false;
  if (m_bLocalTypes) {
    // Once m_nTypeReg is set, only types of that region fit; -1 leaves the region open.
    // RefillTypes resets it for this reason.
    if (m_nTypeReg != -1 && rec->CN != m_nTypeReg) return false;
    if (rec->CN != GetCurCnNum() && rec->CN != GetCurTwnCnNum()) return false;
    const int base = GetCurBaseNum();
    if (rec->TYPSYS != GetTypsys(true, base) && rec->TYPSYS != GetTypsys(false, base)) return false;
  }
  if (rec->VIDOBJ == VID_ICON) {
    TPLINE t;
    // An icon type fits only if its line record exists and has ISICON equal to 1.
    if (!FindTpline(rec->CN, BYTE(rec->VIDOBJ), rec->TYPE, t) || t.ISICON != 1) return false;
  }
  return true;
}

void CGraphObjProp::EndSheetCancel() {
  // A page inside a sheet is closed through the sheet; only a window that is not a page ends
  // itself.
  if (CPropertySheet* sheet = GetSheet(); sheet && sheet->m_hWnd)
    sheet->EndDialog(IDCANCEL);
  else if (m_hWnd && !IsPage())
    EndDialog(IDCANCEL);
}

// Returns the number of types offered. With refill false the list box is left alone, but
// m_nTypeReg and m_nType can still change, and CheckTypeLevels relies on that.
int CGraphObjProp::FillTypeList(bool refill) {
  if (IsNew() && ResetTypeWhenNew()) m_nTypeReg = m_nType = -1;
  const bool list = refill && m_listTypes.m_hWnd;
  if (list) m_listTypes.ResetContent();
  ListLevels* cache = CacheOfKind(GetVidobj());
  int suitable = 0, offered = 0, lastReg = -1, lastType = -1;
  bool oneRegion = true;
  std::vector<POSITION> offers;
  if (cache)
    for (POSITION pos = cache->GetHeadPosition(); pos;) {
      POSITION here = pos;
      LEVELS* rec = cache->GetNext(pos);
      if (!IsSuitableType(rec)) continue;
      // Suitable counts types that fit the object, offered only those that also have a level to
      // show. The difference decides on message 24604 below.
      ++suitable;
      if (CountLevels(rec) < 1) continue;
      // Comparing neighbours is enough, as the flag never returns to true: regions 5, 7, 5 clear
      // it at the second type.
      if (offered && rec->CN != lastReg) oneRegion = false;
      ++offered;
      lastReg = rec->CN;
      lastType = rec->TYPE;
      offers.push_back(here);
    }
  if (list) {
    for (POSITION here : offers) {
      LEVELS* rec = cache->GetAt(here);
      CString text = rec->name;
      AddRegionPrefix(text, rec);
      int item = m_listTypes.AddString(text);
      // AddString returns where the item landed, which in a sorted list need not be the end.
      m_listTypes.SetItemData(item, DWORD_PTR(here));
      // Selects the object's own type, or index 0 when no type is set yet. If sorting puts a later
      // item at index 0, the type name follows it.
      if ((rec->CN == m_nTypeReg && rec->TYPE == m_nType) || (item == 0 && m_nType == -1)) {
        m_listTypes.SetCurSel(m_nType == -1 ? 0 : item);
        m_strTypeName = rec->name;
      }
    }
    if (offered == 0 && m_bEndIfNoTypes && GetVidobj() != VID_TEXT) {
      if (suitable) AfxMessageBox(24604);
      EndSheetCancel();
    }
  }
  // A value is adopted only when it is unambiguous: types 4 and 9 of region 2 set the region to 2
  // and leave m_nType as it was, while a single type sets both.
  if (offered && oneRegion) m_nTypeReg = lastReg;
  if (offered == 0) m_nTypeReg = -1;
  if (offered == 1) m_nType = lastType;
  return offered;
}

// Has a side effect: if nothing is selected, the first item becomes selected. An empty or unbound
// list gives null.
POSITION CGraphObjProp::GetSelectedTypePos() {
  if (!m_listTypes.m_hWnd || m_listTypes.GetCount() == 0) return nullptr;
  if (m_listTypes.GetCurSel() < 0) m_listTypes.SetCurSel(0);
  return POSITION(m_listTypes.GetItemData(m_listTypes.GetCurSel()));
}

bool CGraphObjProp::TakeSelectedType(int) {
  LEVELS* rec = m_listTypes.GetItemCorresp(GetSelectedTypePos());
  if (!rec) return false;
  const int kind = GetVidobj();
  if (kind == VID_NODE || IsVidobjTpline(kind)) {
    m_nTypeReg = rec->CN;
    m_nType = rec->TYPE;
    return true;
  }
  if (IsVidobjText(kind)) {
    m_nTypeReg = rec->CN;
    m_nType = rec->TYPE;
    // A list of mixed text kinds may offer a record of another kind, so the page's kind follows
    // the choice; later lookups use it together with the type.
    SetVidobj(rec->VIDOBJ);
    return true;
  }
  return false;
}

void CGraphObjProp::ShowLevelControls(bool show) {
  if (m_comboLevels.m_hWnd) m_comboLevels.ShowWindow(show ? SW_SHOW : SW_HIDE);
  if (m_staticLevels.m_hWnd) m_staticLevels.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// The order is fixed: filling selects an item, the selected item gives the type, and the type
// gives the levels for the combo.
bool CGraphObjProp::InitTypeControls() {
  int n = FillTypeList(true);
  TakeSelectedType(0);
  ShowLevelControls(n > 0);
  if (n == 0) {
    if (m_bInteractive) AfxMessageBox(24287);
    if (m_bEndIfNoTypes) EndSheetCancel();
    return false;
  }
  // A single type leaves nothing to choose, so the list is disabled.
  if (m_bInteractive && m_listTypes.m_hWnd) m_listTypes.EnableWindow(n != 1);
  FillLevelCombo();
  return true;
}

int CGraphObjProp::FillLevelCombo() {
  if (!m_comboLevels.m_hWnd) return 0;
  m_comboLevels.ResetContent();
  TakeSelectedType(1);
  // A null filter is passed when all levels are allowed or there is no document to ask.
  int* filter = (m_bAllLevels || !m_pDoc) ? nullptr : m_pDoc->m_LevelOn;
  int count = FillLevels(m_nTypeReg, GetVidobj(), m_nType, &m_comboLevels, filter);
  if (count <= 0) {
    AfxMessageBoxFE(24263, m_nLevel);
    return count < 0 ? 0 : count;
  }
  if (count == 1) {
    m_comboLevels.EnableWindow(FALSE);
    m_comboLevels.SetCurSel(0);
    return count;
  }
  m_comboLevels.EnableWindow(TRUE);
  // The object's own level comes first, then the one remembered for this kind and type. With
  // levels 3, 7, 9, a wanted 7 selects index 1; a wanted 5 matches nothing and leaves index 0.
  int want = m_nLevel != -1 ? m_nLevel : GetIniInt(kLevelSection, -1, LevelKey(GetVidobj(), m_nType));
  int sel = 0;
  for (int i = 0; i < count; ++i)
    if (int(m_comboLevels.GetItemData(i)) == want) {
      sel = i;
      break;
    }
  m_comboLevels.SetCurSel(sel);
  return count;
}

void CGraphObjProp::SaveLevelChoice() {
  if (!m_comboLevels.m_hWnd) return;
  int sel = m_comboLevels.GetCurSel();
  // With no selection both m_nLevel and the stored value stay unchanged.
  if (sel < 0) return;
  m_nLevel = int(m_comboLevels.GetItemData(sel));
  WriteIniInt(kLevelSection, m_nLevel, LevelKey(GetVidobj(), m_nType));
}

// Keeps a level the type has, otherwise takes the type's first: for levels 3 and 7, a level of 7
// stays and 5 becomes 3.
void CGraphObjProp::EnsureLevel(const LEVELS* levels) {
  if (!levels) return;
  if (!levels->IsLevel(m_nLevel) && levels->GetNumLevels() > 0) m_nLevel = levels->GetLevelByNum(0);
}

// True when the level check is on, or when one type is offered and it has one level to show, so no
// choice is left.
bool CGraphObjProp::CheckTypeLevels() {
  if (m_bLevelCheck) return true;
  if (FillTypeList(false) != 1) return false;
  LEVELS* levels = nullptr;
  // Relies on FillTypeList having just set region and type, which it does when exactly one type is
  // offered.
  if (!FindLevels(m_nTypeReg, GetVidobj(), m_nType, levels) || !levels) return false;
  EnsureLevel(levels);
  return CountLevels(levels) == 1;
}

// Sets the level of the other page from this page's combo and reports how: -1 no combo selection,
// 1 the other's level kept, 2 the combo's level taken, 3 the type's first level taken, 4 the first
// level taken after a message that no choice was allowed.
int CGraphObjProp::DecideLevel(CGraphObjProp* other) {
  if (!m_comboLevels.m_hWnd || m_comboLevels.GetCurSel() < 0) return -1;
  const int combo = int(m_comboLevels.GetItemData(m_comboLevels.GetCurSel()));
  LEVELS* levels = nullptr;
  FindLevels(other->m_nTypeReg, other->GetVidobj(), other->GetType(), levels);
  bool comboAllowed = false, otherAllowed = false;
  int first = -1, fallback = -1;
  if (levels)
    for (int i = 0; i < levels->GetNumLevels(); ++i) {
      int l = levels->GetLevelByNum(i);
      bool allowed = m_bAllLevels || (m_pDoc ? m_pDoc->m_LevelOn[l] == 1 : true);
      if (i == 0) {
        first = l;
        // Only the type's first level can be the fallback, and only if it is allowed.
        fallback = allowed ? l : -1;
      }
      if (allowed && l == combo) comboAllowed = true;
      if (allowed && l == other->m_nLevel) otherAllowed = true;
    }
  // An existing object keeps its own level even if the combo shows another; a new one prefers the
  // combo and keeps its own level only as second choice.
  if (!IsNew() && otherAllowed) return 1;
  if (IsNew() && comboAllowed) {
    other->m_nLevel = combo;
    return 2;
  }
  if (IsNew() && otherAllowed) return 1;
  if (fallback != -1) {
    other->m_nLevel = fallback;
    return 3;
  }
  AfxMessageBox(24297);
  // If no level record was found, first is still -1 and the other page's level becomes -1.
  other->m_nLevel = first;
  return 4;
}

// Returning FALSE keeps the page active, so the user cannot leave it with an empty text type list
// or an empty level combo. A page that is not interactive skips both tests.
BOOL CGraphObjProp::CheckOnKillActive() {
  if (m_bInteractive) {
    if (GetVidobj() == VID_TEXT && m_listTypes.m_hWnd && m_listTypes.GetCount() == 0) {
      AfxMessageBox(24610);
      return FALSE;
    }
    if (m_comboLevels.m_hWnd && m_comboLevels.GetCount() == 0) {
      AfxMessageBox(24599);
      return FALSE;
    }
  }
  return CPPHelp::OnKillActive();
}

void CGraphObjProp::RefillTypes() {
  // Takes the control values into the members first, so the refill works with what the user has
  // just set. Clearing the type then lets the list select its first entry.
  UpdateData(TRUE);
  m_nTypeReg = m_nType = -1;
  InitTypeControls();
}

bool CGraphObjProp::AddRegionPrefix(CString& text, const LEVELS* rec) const {
  if (rec->CN == GetCurCnNum() || rec->CN == GetCurTwnCnNum()) return false;
  // Types of other regions are named by a network base linked to them; none is known here.
  text = CString("???") + " - " + text;
  return true;
}
