// The map document: object list, node map, spatial index, square range and the life of the document.
#include "krenolt/KrenoltDoc.h"

#include <algorithm>
#include <cmath>

#include "krenolt/GbuFile.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/NodeStructure.h"
#include "krenolt/VospResults.h"
#include "semvolt/CurBases.h"
#include "ui/CWinApp.h"

IMPLEMENT_DYNCREATE(CKrenoltDoc, CDocument)

// ---- buffer settings

FASQ_INI_NREG_1_1::FASQ_INI_NREG_1_1() {
  // All levels start switched on and marked as loaded, until settings are read over them.
  for (int i = 0; i < 1000; ++i) m_LevelOn[i] = m_LevelLoaded[i] = 1;
}

// Tells whether anything changed, so a caller can skip work when scale and position are exactly
// the same.
bool FASQ_INI_NREG_1_1::SetMascPos(double masc, double x, double y) {
  if (masc == Masc && x == XTek && y == YTek) return false;
  Masc = masc;
  XTek = x;
  YTek = y;
  return true;
}

// ---- life

CKrenoltDoc::CKrenoltDoc() {
  // The buffer number comes from the map environment, so it must be set there before the document
  // is created.
  m_nBufNum = MapEnv().oldNumBuf;
  ResetBaseObjects();
}

// Data built on the objects is freed before the objects themselves. If OnCloseDocument has already
// released them, the lists are empty and the repeated calls find nothing to do.
CKrenoltDoc::~CKrenoltDoc() {
  FreeVospraValues(this);
  FreeNodeStructure(this);
  EndGrafWriter(2, false);
  ReleaseAllObjects();
  ClearDynObjects();
  FreeScrIndex();
}

BOOL CKrenoltDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  LoadSaveBufSettings(true);
  CString file = m_nBufNum > 0 ? GetBufFileName(m_nBufNum, false) : CString();
  bool loaded = false;
  // The stored buffer file is tried only in open modes 0 and 3. It is loaded first and then
  // checked for being current; a failed or outdated file leads to reading the database below.
  if ((m_nOpenMode == 0 || m_nOpenMode == 3) && !file.IsEmpty() && MapEnv().isStoreGbu) {
    loaded = LoadFromBufferFile() == 1 && IsBufferFileCurrent();
    if (loaded) {
      // The file holds only the levels that were switched on, so those alone are marked as loaded.
      for (int i = 0; i < 1000; ++i) m_LevelLoaded[i] = m_LevelOn[i];
      m_bFitOnShow = 0;
      ResetBaseObjects();
    }
  }
  if (!loaded) {
    // The area is read from the database: the opener's square range, or the whole town.
    ReadRegionObjs();
    if (m_nBufNum > 0 && !MapEnv().fasqIni.IsEmpty()) SetBufName(m_nBufNum, BuildTitle());
  }
  return TRUE;
}

void CKrenoltDoc::OnCloseDocument() {
  // Pending changes and the buffer are saved while the objects still exist. The base class comes
  // last, because it may delete the document.
  if (MapEnv().graphicInput && !IsSheetIndexDoc()) FlushGraphChanges();
  // The sheet index keeps no buffer of its own.
  if (m_nBufNum > 0 && !IsSheetIndexDoc() && !MapEnv().fasqIni.IsEmpty()) {
    if (MapEnv().isStoreGbu) SaveGbuFile();
    LoadSaveBufSettings(false);
  }
  ReleaseAllObjects();
  ClearDynObjects();
  CDocument::OnCloseDocument();
}

// ---- objects

void CKrenoltDoc::ResetBaseObjects() {
  const int base = GetCurBaseNum();
  // The search starts at the first object of the base and runs to the end of the list, so the
  // region is tested again for each object.
  for (POSITION pos = FirstObjectOfBase(this, base); pos;) {
    CScrObj* o = m_ObjList.GetNext(pos);
    if (o->m_NREG == base && o->m_VIDOBJ == VID_BRANCH) o->SetCode(0);
  }
  m_bValuesShown = m_bValuesShown2 = false;
}

// Takes the object out of the index and the list but does not delete it; that is left to the
// caller. The view is invalidated first, while the object is still in place.
void CKrenoltDoc::RemoveScrObjAt(POSITION pos, CKrenoltView* view) {
  CScrObj* obj = m_ObjList.GetAt(pos);
  if (view) view->InvalidateObj(obj, TRUE, TRUE);
  RemoveFromIndex(obj);
  m_ObjList.RemoveAt(pos);
}

// A linear search by region, kind and number, from either end. The position is written only when
// something is found, so the caller should set it beforehand.
CScrObj* CKrenoltDoc::FindScrObj(int region, int kind, int num, POSITION* outPos, CScrObjList* list, bool forward) {
  CScrObjList& l = list ? *list : m_ObjList;
  for (POSITION pos = forward ? l.GetHeadPosition() : l.GetTailPosition(); pos;) {
    POSITION here = pos;
    CScrObj* o = forward ? l.GetNext(pos) : l.GetPrev(pos);
    if (o->m_NREG == region && o->m_VIDOBJ == kind && o->m_NUM == num) {
      if (outPos) *outPos = here;
      return o;
    }
  }
  return nullptr;
}

int CKrenoltDoc::RemoveSameObjs(CScrObj* obj, CScrObjList* list, bool bDelete, int maxCount) {
  CScrObjList& l = list ? *list : m_ObjList;
  // The key is copied first, because obj may itself be among the objects deleted below.
  int region = obj->m_NREG, kind = obj->m_VIDOBJ, num = obj->m_NUM;
  int removed = 0;
  // A negative maxCount removes every match. The search runs from the tail, so with a limit the
  // objects nearest the end go first. Only the main list is tied to the index.
  while (maxCount < 0 || removed < maxCount) {
    POSITION pos = nullptr;
    CScrObj* found = FindScrObj(region, kind, num, &pos, &l, false);
    if (!found) break;
    if (&l == &m_ObjList) RemoveFromIndex(found);
    l.RemoveAt(pos);
    if (bDelete) found->Delete();
    ++removed;
  }
  return removed;
}

void CKrenoltDoc::CloseOutlines() {
  for (POSITION pos = m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = m_ObjList.GetNext(pos);
    if (o->m_NUMPOINT >= 1 && o->m_XY.GetSize() >= o->m_NUMPOINT) o->CloseIfEndsMeet();
  }
}

int CKrenoltDoc::BuildNodeMap() {
  m_NodeMap.RemoveAll();
  if (MapEnv().graphicInput) return 0;
  int nodes = 0;
  for (POSITION pos = m_ObjList.GetHeadPosition(); pos;)
    if (m_ObjList.GetNext(pos)->m_VIDOBJ == VID_NODE) ++nodes;
  if (nodes == 0) return 0;
  // The table must be sized while the map is empty, hence the separate counting pass. If a node
  // number occurs twice, the later object replaces the earlier one, and the result counts it once.
  m_NodeMap.InitHashTable(UINT(nodes));
  for (POSITION pos = m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = m_ObjList.GetNext(pos);
    if (o->m_VIDOBJ == VID_NODE) m_NodeMap[o->m_NUM] = o;
  }
  return int(m_NodeMap.GetCount());
}

// Also null when BuildNodeMap left the map empty, as it does during graphic input.
CScrObj* CKrenoltDoc::FindNode(int num) const {
  CScrObj* o = nullptr;
  return m_NodeMap.Lookup(num, o) ? o : nullptr;
}

void CKrenoltDoc::ReleaseAllObjects() {
  m_bMovingBusy = true;
  // The index holds bare pointers to the objects, so it goes before they are deleted.
  FreeScrIndex();
  for (POSITION pos = m_ObjList.GetHeadPosition(); pos;) {
    CScrObj* o = m_ObjList.GetNext(pos);
    // Objects with a negative number are only unlinked, not deleted.
    if (o->m_NUM >= 0) o->Delete();
  }
  m_ObjList.RemoveAll();
  m_NodeMap.RemoveAll();
  // The views' lists of selected objects point into the objects just freed.
  for (POSITION v = GetFirstViewPosition(); v;)
    if (auto* view = DYNAMIC_DOWNCAST(CKrenoltView, GetNextView(v))) view->m_listSel.RemoveAll();
  m_SelList.RemoveAll();
  m_LinkedList.RemoveAll();
  m_DynList.RemoveAll();
  // Unlike the selection lists above, this list owns its entries.
  for (POSITION pos = m_ChangeList.GetHeadPosition(); pos;) delete m_ChangeList.GetNext(pos);
  m_ChangeList.RemoveAll();
  if (m_nBlockCount > 0 || m_pBlock) {
    delete[] m_pBlock;
    m_pBlock = nullptr;
    m_nBlockCount = 0;
  }
  // With mode 1, OnNewDocument would read the database and not the buffer file.
  m_nOpenMode = 1;
}

// The previous block is freed first, so pointers into it must no longer be in use. A count of zero
// or less only frees it.
void CKrenoltDoc::AllocBlock(int n) {
  delete[] m_pBlock;
  m_pBlock = n > 0 ? new CScrObj[size_t(n)] : nullptr;
  m_nBlockCount = n > 0 ? n : 0;
}

void CKrenoltDoc::SetPositions(CScrObjList* list) {
  CScrObjList& l = list ? *list : m_ObjList;
  for (POSITION pos = l.GetHeadPosition(); pos;) l.GetNext(pos)->SetPosition(nullptr);
}

int CKrenoltDoc::ClearVisChecked(CKrenoltView*) {
  // A new pass clears the flag of every object at once (of every list, whatever its size).
  SCROBJ::NewVisPass();
  return int(m_ObjList.GetCount());
}

// ---- square range

void CKrenoltDoc::SetSquareRange(int x0, int y0, int xk, int yk) {
  sq0_x = std::min(x0, xk);
  sqk_x = std::max(x0, xk);
  sq0_y = std::min(y0, yk);
  sqk_y = std::max(y0, yk);
  const MAPENV& env = MapEnv();
  // The corners may come in either order, and the last square is included: squares 2 to 4 with a
  // size of 100 give 200 to 500. Objects already in the index keep their cells until BuildScrIndex
  // runs again.
  m_rcExtent = CRect(sq0_x * env.sizx, sq0_y * env.sizy, (sqk_x + 1) * env.sizx, (sqk_y + 1) * env.sizy);
  CalcIndexCellSize();
}

// The result is in square numbers, not map units, and its right and bottom are included.
void CKrenoltDoc::GetSquareRect(RECT* r) const {
  r->left = sq0_x;
  r->top = sq0_y;
  r->right = sqk_x;
  r->bottom = sqk_y;
}

CKrenoltView* CKrenoltDoc::GetFirstView() const {
  POSITION pos = GetFirstViewPosition();
  return pos ? DYNAMIC_DOWNCAST(CKrenoltView, GetNextView(pos)) : nullptr;
}

void CKrenoltDoc::UpdateViews(bool statusOnly) {
  // The status panes show the active window's document: its view refreshes them (the active
  // selection's icon follows a new selection).
  CFrameWnd* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  CFrameWnd* frame = main ? main->GetActiveFrame() : nullptr;
  CView* active = frame ? frame->GetActiveView() : nullptr;
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CKrenoltView* v = DYNAMIC_DOWNCAST(CKrenoltView, GetNextView(pos));
    if (v && !statusOnly) v->InvalidateView(FALSE);
    if (v && v == active) v->ShowStatusInfo();
  }
}

// ---- spatial index

bool CKrenoltDoc::IsScrIndexOn() const { return MapEnv().useScrIndex && m_ObjList.GetCount() >= 1000; }

void CKrenoltDoc::CalcIndexCellSize() {
  m_nExtentW = m_rcExtent.right - m_rcExtent.left;
  m_nExtentH = m_rcExtent.bottom - m_rcExtent.top;
  m_dCellW = double(m_nExtentW) / m_nIndexCols;
  m_dCellH = double(m_nExtentH) / m_nIndexRows;
}

int CKrenoltDoc::AllocScrIndex() {
  if (!IsScrIndexOn()) return 0;
  // The grid is square and aims at about ten objects a cell: 4000 objects give 20 columns and 20
  // rows. The number is held between 1 and 1600.
  int cols = int(std::lround(std::sqrt(double(m_ObjList.GetCount()) / 10.0)));
  cols = std::clamp(cols, 1, 1600);
  m_nIndexCols = m_nIndexRows = cols;
  CalcIndexCellSize();
  delete m_pIndexCells;
  // The one element beyond the grid is the extra list, for objects kept outside the cells.
  m_pIndexCells = new std::vector<std::vector<CScrObj*>>(size_t(cols) * size_t(cols) + 1);
  return cols * cols;
}

// Cells are stored row by row. Column and row are not checked here; GetIndexCellRange delivers
// them within the grid.
std::vector<CScrObj*>* CKrenoltDoc::GetIndexCell(int col, int row) {
  if (!m_pIndexCells) return nullptr;
  return &(*m_pIndexCells)[size_t(row) * size_t(m_nIndexCols) + size_t(col)];
}

std::vector<CScrObj*>* CKrenoltDoc::GetIndexExtraList() {
  if (!m_pIndexCells) return nullptr;
  return &m_pIndexCells->back();
}

// Turns a rectangle in map units into inclusive cell ranges and returns the number of cells, 0 if
// none is met. With the extent starting at 0 and cells 50 wide, 60 to 170 gives columns 1 to 3.
int CKrenoltDoc::GetIndexCellRange(double x0, double x1, double y0, double y1, int& c0, int& c1, int& r0,
                                   int& r1) const {
  double left = m_rcExtent.left, top = m_rcExtent.top;
  c0 = int((x0 - left) / m_dCellW);
  c1 = int(std::min((x1 - left) / m_dCellW, double(m_nIndexCols - 1)));
  r0 = int((y0 - top) / m_dCellH);
  r1 = int(std::min((y1 - top) / m_dCellH, double(m_nIndexRows - 1)));
  if (c0 < 0) c0 = 0;
  if (r0 < 0) r0 = 0;
  if (c0 > c1 || r0 > r1) return 0;
  return (c1 - c0 + 1) * (r1 - r0 + 1);
}

bool CKrenoltDoc::FreeScrIndex() {
  if (!m_pIndexCells) return false;
  delete m_pIndexCells;
  m_pIndexCells = nullptr;
  return true;
}

// Enters the object in each cell its rectangle touches and returns their number. 0 means there is
// no index or the object lies outside the extent; -1 that it has no SF_BOUNDS flag and is not
// exempt through IsNoRegion.
int CKrenoltDoc::AddToIndex(CScrObj* obj) {
  if (!IsScrIndexOn() || !m_pIndexCells) return 0;
  if (!(obj->m_FLAGS & SF_BOUNDS) && !obj->IsNoRegion()) return -1;
  // The object's rectangle is in thousandths and the extent in map units. Clipping keeps the part
  // that lies within the grid.
  double x0 = std::max<double>(m_rcExtent.left, obj->m_RECT.left / 1000.0);
  double x1 = std::min<double>(m_rcExtent.right, obj->m_RECT.right / 1000.0);
  double y0 = std::max<double>(m_rcExtent.top, obj->m_RECT.top / 1000.0);
  double y1 = std::min<double>(m_rcExtent.bottom, obj->m_RECT.bottom / 1000.0);
  int c0, c1, r0, r1;
  int n = GetIndexCellRange(x0, x1, y0, y1, c0, c1, r0, r1);
  if (n <= 0) return 0;
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r) GetIndexCell(c, r)->push_back(obj);
  return n;
}

// Searches every cell instead of computing the range, so it still works after the object's
// rectangle has changed. The extra list is searched too, being the last element.
int CKrenoltDoc::RemoveFromIndex(CScrObj* obj) {
  if (!m_pIndexCells) return 0;
  int removed = 0;
  for (auto& cell : *m_pIndexCells) {
    auto it = std::find(cell.begin(), cell.end(), obj);
    if (it != cell.end()) {
      cell.erase(it);
      ++removed;
    }
  }
  return removed;
}

int CKrenoltDoc::AddAllToIndex() {
  int n = 0;
  for (POSITION pos = m_ObjList.GetHeadPosition(); pos;) {
    int k = AddToIndex(m_ObjList.GetNext(pos));
    if (k > 0) n += k;
  }
  return n;
}

// False when the index is switched off, the list has fewer than 1000 objects, or no object found a
// cell.
bool CKrenoltDoc::BuildScrIndex() {
  FreeScrIndex();
  if (AllocScrIndex() <= 0) return false;
  return AddAllToIndex() > 0;
}

int CKrenoltDoc::MoveToIndexExtra(CScrObj* obj) {
  if (!IsScrIndexOn() || !m_pIndexCells) return 0;
  auto* extra = GetIndexExtraList();
  // Tested before the removal, which would also take the object out of the extra list.
  if (std::find(extra->begin(), extra->end(), obj) != extra->end()) return 1;
  int removed = RemoveFromIndex(obj);
  extra->push_back(obj);
  return removed + 1;
}
