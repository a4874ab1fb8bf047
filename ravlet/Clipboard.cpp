// Drawing objects through the clipboard between scheme windows, of this editor or another one
// running: the private format "MFC Ravlet" holds a version word and the objects' archive form; the
// paste shows a rectangle of the group's size that follows the mouse, and the next click puts the
// group's lower-left corner there. Texts and linked or embedded objects travel as the other
// drawing objects do (a name label stays behind). A payload of another version, of any class but the editor's
// drawing objects, or with a length past its end is refused whole.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/CArchive.h"
#include "core/CMemFile.h"
#include "ravlet/Arrange.h"
#include "ravlet/Clipboard.h"
#include "ravlet/SmallDialogs.h"
#include "ravlet/Ravlet.h"
#include "ravlet/Resource.h"
#include "trosk/Trosk.h"
#include "ui/CDC.h"
#include "ui/ClipboardBitmap.h"

UINT RavletClipboardFormat() {
  static const UINT format = RegisterClipboardFormat("MFC Ravlet");
  return format;
}

namespace {

// The classes a payload may hold: the drawing objects that have an archive form.
bool IsPastableClass(const CRuntimeClass* c) {
  return c == RUNTIME_CLASS(CDrawPoly) || c == RUNTIME_CLASS(CDrawRect) || c == RUNTIME_CLASS(CDrawParallelogram) ||
         c == RUNTIME_CLASS(CDrawPrimitiv) || c == RUNTIME_CLASS(CDrawText) || c == RUNTIME_CLASS(CDrawOleObj);
}

void FreeAll(std::vector<CDrawObj*>& objects) {
  for (CDrawObj* o : objects) delete o;
  objects.clear();
}

void ScaleObject(CDrawObj* o, double k) {
  if (auto* p = dynamic_cast<CDrawPoly*>(o))
    p->Scale(k);
  else if (auto* r = dynamic_cast<CDrawRect*>(o))
    r->Scale(k);
  else if (auto* g = dynamic_cast<CDrawParallelogram*>(o))
    g->Scale(k);
  else if (auto* s = dynamic_cast<CDrawPrimitiv*>(o))
    s->Scale(k);
  else if (auto* t = dynamic_cast<CDrawText*>(o))
    t->Scale(k);
  else if (auto* ole = dynamic_cast<CDrawOleObj*>(o))
    ole->m_rcPos = CRect(int(ole->m_rcPos.left * k), int(ole->m_rcPos.top * k), int(ole->m_rcPos.right * k),
                         int(ole->m_rcPos.bottom * k));
}

}  // namespace

std::vector<unsigned char> StoreClipboardObjects(const std::vector<CDrawObj*>& objects, CTroskDoc* doc) {
  std::vector<CDrawObj*> stored;
  for (CDrawObj* o : objects)
    if (IsPastableClass(o->GetRuntimeClass())) stored.push_back(o);
  CMemFile file(4096);
  {
    CArchive ar(&file, CArchive::store, 4096);
    ar.m_pDocument = doc;
    ar << WORD(kRavletClipboardVersion);
    ar.WriteCount(DWORD(stored.size()));
    for (CDrawObj* o : stored) ar.WriteObject(o);
    ar.Close();
  }
  const BYTE* data = file.GetBufferPtr();
  return std::vector<unsigned char>(data, data + file.GetLength());
}

bool LoadClipboardObjects(const std::vector<unsigned char>& bytes, CTroskDoc* doc, std::vector<CDrawObj*>& out) {
  out.clear();
  if (bytes.size() < 4) return false;
  std::vector<BYTE> copy(bytes.begin(), bytes.end());
  CMemFile file(copy.data(), UINT(copy.size()));
  // Objects read take the document's next numbers: a refused payload gives them back.
  const int lastId = doc ? doc->m_nLastIdObj : 0;
  const size_t states = doc ? doc->m_equipStates.size() : 0;
  bool ok = true;
  try {
    CArchive ar(&file, CArchive::load, 4096);
    ar.m_pDocument = doc;
    WORD version = 0;
    ar >> version;
    if (version != kRavletClipboardVersion) AfxThrowArchiveException(CArchiveException::badSchema);
    const DWORD count = ar.ReadCount();
    // Every object takes more than a byte: a count past the payload is a damaged one.
    if (count > bytes.size()) AfxThrowArchiveException(CArchiveException::badIndex);
    for (DWORD i = 0; i < count; ++i) {
      UINT schema = 0;
      DWORD tag = 0;
      CRuntimeClass* c = ar.ReadClass(RUNTIME_CLASS(CDrawObj), &schema, &tag);
      // Only new objects of the drawing classes: no references, no other class.
      if (!c || !IsPastableClass(c)) AfxThrowArchiveException(CArchiveException::badClass);
      std::unique_ptr<CObject> made(c->CreateObject());
      auto* o = dynamic_cast<CDrawObj*>(made.get());
      if (!o) AfxThrowArchiveException(CArchiveException::badClass);
      ar.MapObject(o);
      ar.SetObjectSchema(schema);
      o->Serialize(ar);
      made.release();
      out.push_back(o);
      // A linked or embedded object owns its item alone: one missing, or read twice, is a damaged payload.
      if (auto* ole = dynamic_cast<CDrawOleObj*>(o)) {
        if (!ole->m_pItem || ole->m_pItem->m_data.empty()) AfxThrowArchiveException(CArchiveException::badIndex);
        for (CDrawObj* earlier : out)
          if (auto* e = dynamic_cast<CDrawOleObj*>(earlier))
            if (e != ole && ole->m_pItem && e->m_pItem == ole->m_pItem) {
              ole->m_pItem = nullptr;
              AfxThrowArchiveException(CArchiveException::badIndex);
            }
      }
    }
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    ok = false;
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    FreeAll(out);
    if (doc) {
      doc->m_nLastIdObj = lastId;
      doc->m_equipStates.resize(std::min(states, doc->m_equipStates.size()), CEquipState());
    }
  }
  return ok;
}

CTrosk::~CTrosk() {
  CloseZoomBox();
  FreeAll(m_pasteList);
}

void CTrosk::OnUpdateEditCopy(CCmdUI* cmd) {
  cmd->Enable(!m_selection.empty());
}

void CTrosk::OnUpdateEditPaste(CCmdUI* cmd) {
  cmd->Enable(IsClipboardFormatAvailable(RavletClipboardFormat()));
}

void CTrosk::OnEditCopy() {
  FreeAll(m_pasteList);
  // Name labels stay behind: their symbols' names are made anew where they land.
  std::vector<CDrawObj*> labels;
  for (CDrawObj* o : m_selection)
    if (o->GetKind() == 26) labels.push_back(o);
  for (CDrawObj* o : labels) Deselect(o);
  if (m_selection.empty()) return;
  const std::vector<unsigned char> bytes = StoreClipboardObjects(m_selection, GetDocument());
  if (!OpenClipboard(m_hWnd)) return;
  EmptyClipboard();
  SetClipboardBytes(RavletClipboardFormat(), bytes.data(), bytes.size());
  CloseClipboard();
}

void CTrosk::OnEditCut() {
  OnEditCopy();
  OnEditClear();
}

void CTrosk::CutSelectionAlone() {
  OnEditCopy();
  RemoveSelection(false);
}

bool CTrosk::ReadClipboardObjects(std::vector<CDrawObj*>& out, bool forDocument) {
  out.clear();
  std::vector<unsigned char> bytes;
  if (!GetClipboardBytes(RavletClipboardFormat(), nullptr, &bytes)) return true;
  if (LoadClipboardObjects(bytes, forDocument ? GetDocument() : nullptr, out)) return true;
  CString m;
  if (!m.LoadString(IDS_CLIPBOARD_DAMAGED)) m = "Данные буфера обмена повреждены: вставка невозможна.";
  AfxMessageBox(m, MB_ICONSTOP);
  return false;
}

void CTrosk::OnEditPaste() {
  BeginPaste(0.0);
}

void CTrosk::BeginPaste(double k) {
  if (k > 0) Gloval *= k;
  m_dInsertScale = k > 0 ? k : 0.0;
  m_bPastePending = 1;
  m_nGhost = 1;
  FreeAll(m_pasteList);
  // The ghost is read for no document: nothing of the scheme's changes before the click.
  if (!ReadClipboardObjects(m_pasteList, false)) {
    m_bPastePending = 0;
    m_nGhost = 3;
  }
  // The ghost: the group's extent in client pixels, from its lower-left corner.
  GetSelectionExtent();
  m_ghost = m_rcSelExtent;
  if (m_bPastePending) SetCapture();
}

void CTrosk::OnEditPasteScaled() {
  CInsertScaleDlg dlg(this);
  if (dlg.DoModal() != IDOK) return;
  BeginPaste(dlg.m_dScale);
}

void CTrosk::DrawGhost(CPoint at) {
  if (m_nGhost != 1 && m_nGhost != 2) return;
  CClientDC dc(this);
  CPen pen;
  pen.CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
  CPen* old = dc.SelectObject(&pen);
  const int rop = dc.SetROP2(R2_NOTXORPEN);
  dc.SelectStockObject(NULL_BRUSH);
  const auto draw = [&] {
    CRect r = m_ghost;
    r.NormalizeRect();
    dc.Rectangle(r);
  };
  if (m_nGhost == 2) draw();  // erased where it was
  m_ghost.OffsetRect(at.x - m_ghost.left, at.y - m_ghost.top);
  draw();
  m_nGhost = 2;
  dc.SetROP2(rop);
  dc.SelectObject(old);
}

void CTrosk::CancelPaste() {
  m_bPastePending = 0;
  if (m_nGhost == 2) {
    m_nGhost = 1;
    DrawGhost(m_ghost.TopLeft());  // drawn once more: erased
  }
  m_nGhost = 0;
  if (m_dInsertScale > 0) {
    Gloval /= m_dInsertScale;
    m_dInsertScale = 0;
  }
  ReleaseCapture();
  Invalidate(FALSE);
}

void CTrosk::PlacePaste(UINT, CPoint point) {
  DebugRavlet("Список вставляемых объектов");
  CWaitCursor wait;
  m_bPastePending = 0;
  ReleaseCapture();
  CTroskDoc* doc = GetDocument();
  const double k = m_dInsertScale;
  if (k > 0) Gloval /= k;  // the ghost was measured at the enlarged scale
  m_dInsertScale = 0;
  m_selection.clear();
  std::vector<CDrawObj*> pasted;
  if (doc && IsClipboardFormatAvailable(RavletClipboardFormat()) && ReadClipboardObjects(pasted)) {
    // The group's corner: the smallest x and the smallest y over its objects, wherever they lie
    // (a corner started at the page's upper right would stay there for a group beyond the page).
    bool first = true;
    CPoint m(0, 0);
    for (CDrawObj* o : pasted) {
      if (k > 0) ScaleObject(o, k);
      // Nothing pasted is bound to this scheme's structure.
      o->m_bStruct = FALSE;
      if (auto* p = dynamic_cast<CDrawPrimitiv*>(o)) {
        p->m_nExtNumber = -1;
        if (p->m_nTypeInNode == 1 || p->m_nTypeInNode == 2) {
          // A structural symbol lands as an ordinary one.
          p->m_bStruct = FALSE;
          p->m_strName.Empty();
          p->m_nTypeInNode = 0;
        }
      }
      if (auto* poly = dynamic_cast<CDrawPoly*>(o)) poly->m_nFirstSymbol = poly->m_nSecondSymbol = 0;
      doc->Add(o);
      o->m_nUndoOp = 3;
      doc->PushUndo(o);
      CRect r = o->m_rcPos;
      r.NormalizeRect();
      m.x = first ? r.left : std::min<int>(m.x, r.left);
      m.y = first ? r.top : std::min<int>(m.y, r.top);
      first = false;
      m_selection.push_back(o);
    }
    // The group moves so that its corner lands on the click (whole scheme units).
    const CPoint at = ClientToScheme(point);
    const CPoint offset(at.x * 100 - m.x, at.y * 100 - m.y);
    for (CDrawObj* o : pasted) o->MoveBy(offset);
    // The pasted group is the selection, with the selection tool to move it on.
    s_nToolKind = 0;
    doc->SetModifiedFlag();
    doc->UpdateAllViews(nullptr);
  }
  if (m_nGhost == 2) {
    m_nGhost = 1;
    DrawGhost(m_ghost.TopLeft());
  }
  m_nGhost = 0;
  Invalidate(FALSE);
}

bool CTrosk::DrawToBitmap(CBitmap& bitmap) {
  CRect client;
  GetClientRect(&client);
  const int W = std::max(1, client.Width()), H = std::max(1, client.Height());
  CClientDC screen(this);
  CDC dc;
  if (!GetDocument() || !dc.CreateCompatibleDC(&screen) || !bitmap.CreateCompatibleBitmap(&screen, W, H))
    return false;
  CBitmap* old = dc.SelectObject(&bitmap);
  // The window's own drawing of the scheme at its scroll position: the picture is what it shows.
  OnPrepareDC(&dc, nullptr);
  OnDraw(&dc);
  dc.SelectObject(old);
  return true;
}

void CTrosk::OnCopyPicture() {
  CBitmap bitmap;
  if (!DrawToBitmap(bitmap) || !OpenClipboard(m_hWnd)) return;
  EmptyClipboard();
  SetClipboardBitmapBytes(bitmap.m_hObject);
  CloseClipboard();
}
