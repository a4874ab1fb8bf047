// Node types and their legend sample.
#include "jentrup/KnotInfo.h"

#include <algorithm>

#include "CacheSlots.h"
#include "Samples.h"
#include "jentrup/Figures.h"
#include "jentrup/LabelCaches.h"
#include "jentrup/LineTypeInfo.h"
#include "ostevan/PrimitivArray.h"
#include "ui/CDC.h"
#include "ui/CWnd.h"

using namespace jentrup_detail;

// Copies field by field because drawing is copied through its own Copy. A field added to sKnotSet
// has to be added here too, or records taken from GetObjectA will lack it.
sKnotSet& sKnotSet::operator=(const sKnotSet& o) {
  if (this == &o) return *this;
  UseOrder = o.UseOrder; TYPENODE = o.TYPENODE; TNAMNODE = o.TNAMNODE; TYPETOPO = o.TYPETOPO;
  TYPESCR = o.TYPESCR; SUBTYPSC = o.SUBTYPSC; NUMFIG = o.NUMFIG; ICOLOUR = o.ICOLOUR; ICOLBOUM = o.ICOLBOUM;
  ICOLDASH = o.ICOLDASH; TYPNAM = o.TYPNAM; DSPDLCH = o.DSPDLCH; NUMDLCH = o.NUMDLCH; NUMMASK = o.NUMMASK;
  LEVMN = o.LEVMN; LEVMX = o.LEVMX; INDMN = o.INDMN; INDMX = o.INDMX; STRUCT = o.STRUCT; INVALV = o.INVALV;
  CODTECH = o.CODTECH; PUMP = o.PUMP; SIZNODE = o.SIZNODE; STYLDASH = o.STYLDASH; EL = o.EL; FICT = o.FICT;
  GOTOREG = o.GOTOREG; drawing.Copy(o.drawing); filled = o.filled;
  return *this;
}

// Works in two passes over the same recordset: the first may renumber the usage orders, the second
// reads the types into slots indexed by TYPENODE. If either open fails, m_nCount stays 0 and no
// type is valid.
CKnotInfo::CKnotInfo(CDatabNet* pDB, bool bClose, int nOpenMode)
    : m_pTPNameInfo(nullptr), m_pTPMaskInfo(nullptr), m_pTPLineInfo(nullptr), m_bNumFig(0), m_nCount(0),
      m_set(pDB, "Corresp") {
  if (!OpenCache(m_set, "USEORDER", nOpenMode)) return;
  // A usage order of 0 makes room: every type moves one on, the highest first. A type already at
  // the last order (255) has no room to move on: one byte would wrap it to 0 and put the last type
  // first, so the orders stay as they are.
  if (!m_set.IsEOF() && m_set.m_UseOrder == 0) {
    m_set.m_strSort = "USEORDER DESC";
    // In descending order the first row holds the highest usage order, so testing it alone decides
    // for the whole table.
    if (m_set.RequeryNet() == 1 && !m_set.IsEOF() && m_set.m_UseOrder != 255)
      for (; !m_set.IsEOF(); m_set.MoveNext()) {
        m_set.Edit();
        m_set.m_UseOrder = (BYTE)(m_set.m_UseOrder + 1);
        // A refused write ends the repair: the types below it keep their orders, so no two types
        // end with the same order.
        if (m_set.UpdateNet(0) != 1) {
          if (m_set.GetEditMode() != CRecordset::noMode) m_set.CancelUpdate();
          break;
        }
      }
  }
  // The set was opened by usage order and has to be closed before it can be opened again sorted by
  // TYPENODE.
  m_set.Close();
  CTPDrawInfo draw(pDB, 1);
  m_slots.resize(20);
  if (!OpenCache(m_set, "TYPENODE", nOpenMode)) return;
  for (; !m_set.IsEOF(); m_set.MoveNext()) {
    sKnotSet s;
    s.UseOrder = m_set.m_UseOrder;
    s.TYPENODE = m_set.m_TYPENODE;
    s.TNAMNODE = m_set.m_TNAMNODE;
    s.TYPETOPO = m_set.m_TYPETOPO;
    s.TYPESCR = m_set.m_TYPESCR;
    s.SUBTYPSC = m_set.m_SUBTYPSC;
    s.SIZNODE = m_set.m_SIZNODE;
    // Paral draws no inner figure for kinds 1 and 3 but does for kind 0, so a type of this shape
    // with a positive SIZNODE is switched to the kind that makes use of the size.
    if (s.TYPESCR == 1 && s.SIZNODE > 0 && (s.SUBTYPSC == 1 || s.SUBTYPSC == 3)) s.SUBTYPSC = 0;
    // -1 tells a missing column from a null, which gives 0; neither passes the test for a figure
    // in Preview.
    s.NUMFIG = m_set.m_bNUMFIG ? (m_set.IsFieldNull(&m_set.m_NUMFIG) ? 0 : m_set.m_NUMFIG) : -1;
    s.ICOLOUR = (int)m_set.m_ICOLOUR;
    s.ICOLBOUM = (COLORREF)m_set.m_ICOLBOUM;
    s.ICOLDASH = (COLORREF)m_set.m_ICOLDASH;
    s.TYPNAM = m_set.IsFieldNull(&m_set.m_TYPNAM) ? 0 : m_set.m_TYPNAM;
    s.DSPDLCH = m_set.m_DSPDLCH;
    s.NUMDLCH = m_set.m_NUMDLCH;
    s.NUMMASK = m_set.IsFieldNull(&m_set.m_NUMMASK) ? 0 : m_set.m_NUMMASK;
    s.LEVMN = m_set.m_bLEVMN ? m_set.m_LEVMN : 0;
    s.LEVMX = m_set.m_bLEVMX ? m_set.m_LEVMX : 0;
    s.INDMN = m_set.m_INDMN;
    s.INDMX = m_set.m_INDMX;
    s.STRUCT = m_set.m_STRUCT;
    s.INVALV = m_set.m_INVALV;
    s.CODTECH = m_set.m_CODTECH;
    s.PUMP = m_set.m_PUMP;
    s.STYLDASH = m_set.m_STYLDASH;
    // For EL and the two fields after it, 255 stands for a column the table lacks.
    s.EL = m_set.m_bEL ? m_set.m_EL : 255;
    s.FICT = m_set.m_bFICT ? m_set.m_FICT : 255;
    s.GOTOREG = m_set.m_bGOTOREG ? m_set.m_GOTOREG : 255;
    // The drawing is looked up by node type and topology, so both must be set in s before this
    // call.
    draw.GetTrosk(s.drawing, 3, s.TYPENODE, s.TYPETOPO);
    StoreAt(m_slots, s.TYPENODE, s);
  }
  m_nCount = (int)m_slots.size();
  m_bNumFig = m_set.m_bNUMFIG;
  if (bClose) m_set.Close();
}

CKnotInfo::~CKnotInfo() { m_set.Close(); }

// Starts at slot 1, so type 0 is never valid. StoreAt puts a record at its own TYPENODE, which is
// why callers may use a valid code directly as an index.
bool CKnotInfo::IsValid(BYTE typenode) const {
  for (int i = 1; i < m_nCount && (size_t)i < m_slots.size(); ++i)
    if (m_slots[i].filled && m_slots[i].TYPENODE == typenode) return true;
  return false;
}

int CKnotInfo::GetObjectA(sKnotSet* p) const {
  if (!IsValid(p->TYPENODE)) return 0;
  *p = m_slots[p->TYPENODE];
  return 1;
}

// Writes two bytes per valid type, usage order then code, and out must have room for them. Types
// with equal orders stay in ascending order of code, because the sort is stable.
int CKnotInfo::GetSortOrder(BYTE* out) const {
  std::vector<std::pair<BYTE, BYTE>> pairs;
  for (int i = 1; i < m_nCount; ++i)
    if (IsValid((BYTE)i)) pairs.emplace_back(m_slots[i].UseOrder, m_slots[i].TYPENODE);
  return WriteSortOrder(pairs, out);
}

// Removes numdlch characters starting at position dspdlch, counted from 1: "ABCDEFG" with 3 and 2
// keeps "AB" and the last 7 - 3 - 2 + 1 = 3 characters, giving "ABEFG". A cut that reaches the end
// leaves just the head.
CString CutLabel(const CString& text, int dspdlch, int numdlch) {
  if (numdlch <= 0) return text;
  int len = text.GetLength();
  CString head = dspdlch > 1 ? text.Left(dspdlch - 1) : CString();
  int tail = len - dspdlch - numdlch + 1;
  return head + (tail > 0 ? text.Right(tail) : CString());
}

// Divides rc into three bands: label, figure and type name. In an rc of 200 by 90 from the origin
// the figure box f is (85, 30) to (115, 60), a square centred in the middle band.
void CKnotInfo::Preview(CDC* pDC, CRect rc, BYTE typenode, CPrimitivArray* pPrims, int nPlanshetLen) {
  if (!IsValid(typenode)) return;
  const sKnotSet& s = m_slots[typenode];
  int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
  CRect f((l + r) / 2 - (b - t) / 6, (2 * t + b) / 3, (l + r) / 2 + (b - t) / 6, (t + 2 * b) / 3);
  int fx = (f.left + f.right) / 2, fy = (f.top + f.bottom) / 2;
  COLORREF fill = OrBackground(s.ICOLOUR);
  // Ties the size of plugs and points to the screen width: 1920 pixels give a factor of 15.
  double scale = GetSystemMetrics(SM_CXFULLSCREEN) / 256.0 * 2;
  // The label band: the filled name mask in the node label's type; left out without its caches.
  if (s.TYPNAM != 0 && m_pTPMaskInfo && m_pTPNameInfo) {
    CString label = m_pTPMaskInfo->GetFilledMask(s.NUMMASK, nPlanshetLen);
    if (s.NUMDLCH > 0) label = CutLabel(label, s.DSPDLCH, s.NUMDLCH);
    // The key follows the slot layout of CTPNameInfo, VIDOBJ * 256 + TYPNAM, here with VIDOBJ 5;
    // TYPNAM 3 gives 1283.
    m_pTPNameInfo->Preview(pDC, CRect(l, t, r, (2 * t + b) / 3), 5 * 256 + s.TYPNAM, label);
  }
  Caption(pDC, CRect(l, (t + 2 * b) / 3, r, b), s.TNAMNODE, DT_CENTER | DT_WORDBREAK);
  switch (s.TYPESCR) {
    case 1: {
      // Three corners of f, from which Paral derives the fourth, then SIZNODE as the scale of its
      // inner figure.
      double p[7] = {(double)f.left, (double)f.top, (double)f.left, (double)f.bottom, (double)f.right, (double)f.top,
                     s.SIZNODE};
      Paral(p, s.ICOLBOUM, fill, s.SUBTYPSC, pDC);
      break;
    }
    case 3: {
      double w = f.right - f.left, h = f.top - f.bottom;
      double p[4] = {(double)fx, (double)fy, s.SIZNODE, w < h ? w / 2 : h / 2};
      Circle(p, s.ICOLBOUM, fill, s.SUBTYPSC, pDC);
      break;
    }
    case 4: {
      // The bar passes through the centre of f, at right angles to the line towards its upper left
      // corner.
      double p[5] = {(double)fx, (double)fy, (double)f.left, (double)f.top, scale * s.SIZNODE};
      Plug(p, s.ICOLBOUM, fill, s.SUBTYPSC, pDC);
      break;
    }
    case 6: {
      double p[3] = {(double)fx, (double)fy, scale * s.SIZNODE};
      Point(p, s.ICOLBOUM, fill, s.SUBTYPSC, pDC);
      break;
    }
    default:
      break;
  }
  // The figure comes last and so lies over the shape. It needs a NUMFIG that the line-type cache
  // knows as well as the caller's primitives.
  if (m_bNumFig && s.NUMFIG > 0 && pPrims && m_pTPLineInfo && m_pTPLineInfo->FindTpline(s.NUMFIG) >= 0)
    pPrims->Draw(s.NUMFIG, pDC, CPoint(fx, fy), 20.0, 0, fill, fill, fill);
}
