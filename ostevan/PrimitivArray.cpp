// The symbol catalogue of a base: entries by figure number, loaded from the equipment tables.
#include "ostevan/PrimitivArray.h"

#include "core/CFile.h"
#include "ostevan/EquipTables.h"

// Keeps the source text beside the parsed symbol, so Get can return it exactly as it was loaded.
CPrimitivEntry::CPrimitivEntry(int numfig, CString text, const CEquipInfo& info)
    : m_info(info), m_primitiv(numfig, text), m_strText(text) {}

CPrimitivArray::CPrimitivArray() {}

CPrimitivArray::~CPrimitivArray() { RemoveAll(); }

const CPrimitivEntry* CPrimitivArray::Entry(int numfig) const {
  // Figure 0 is refused even if its slot is filled, because 0 is the "not found" answer of
  // GetCodCodNumfig.
  if (numfig <= 0 || numfig >= m_entries.GetSize()) return nullptr;
  const CPrimitivEntry* e = m_entries[numfig];
  // Empty slots hold null, so a gap in the numbering reads as no entry.
  return e && e->m_primitiv.m_nNumfig == numfig ? e : nullptr;
}

CPrimitivEntry* CPrimitivArray::Entry(int numfig) {
  // Goes through the const version so that the range checks live in one place.
  return const_cast<CPrimitivEntry*>(static_cast<const CPrimitivArray*>(this)->Entry(numfig));
}

void CPrimitivArray::Remove(int numfig) {
  if (numfig < 0 || numfig >= m_entries.GetSize()) return;
  delete m_entries[numfig];
  // The slot is emptied, not taken out: the index is the figure number, and closing the gap would
  // renumber the figures after it.
  m_entries[numfig] = nullptr;
}

void CPrimitivArray::RemoveAll() {
  for (INT_PTR i = 0; i < m_entries.GetSize(); ++i) delete m_entries[i];
  m_entries.RemoveAll();
}

// Stores an entry under its number and replaces what was there, so for duplicate numbers the last
// one added stays. Pointers to the replaced entry become invalid.
void CPrimitivArray::Add(int numfig, CString text, CEquipInfo info) {
  if (numfig < 0) return;  // no slot can hold it
  if (numfig >= m_entries.GetSize()) {
    INT_PTR old = m_entries.GetSize();
    m_entries.SetSize(numfig + 1, 5);
    // New slots must be null before use, since the delete below and Entry both rely on it. Adding
    // figure 7 to an empty array makes slots 0 to 7.
    for (INT_PTR i = old; i <= numfig; ++i) m_entries[i] = nullptr;
  }
  delete m_entries[numfig];
  m_entries[numfig] = new CPrimitivEntry(numfig, text, info);
}

// Parses the text anew and also adds a figure that did not exist; the overload without text only
// changes an existing entry.
void CPrimitivArray::Cor(int numfig, CString text, CEquipInfo info) { Add(numfig, text, info); }

void CPrimitivArray::Cor(int numfig, CEquipInfo info) {
  if (CPrimitivEntry* e = Entry(numfig)) e->m_info = info;
}

// Goes through the whole array, because several figures can share one CODEQUIP and differ in
// CODTPEQUIP.
void CPrimitivArray::CorNames(int codequip, CString name) {
  for (int i = 1; i < GetSize(); ++i)
    if (CPrimitivEntry* e = Entry(i))
      if (e->m_info.CODEQUIP == codequip) e->m_info.NAMEQUIP = name;
}

bool CPrimitivArray::IsValid(int numfig) const { return Entry(numfig) != nullptr; }

// One past the highest slot, gaps included, so this is not the number of symbols. Loops over
// figures run from 1 and must expect a missing entry.
int CPrimitivArray::GetSize() const { return (int)m_entries.GetSize(); }

void CPrimitivArray::Draw(int numfig, CDC* dc, CPoint at, double scale, int angle, DWORD color1, DWORD color2,
                          DWORD color3) {
  if (CPrimitivEntry* e = Entry(numfig)) e->m_primitiv.Draw(dc, at, scale, angle, color1, color2, color3);
}

void CPrimitivArray::Draw(int numfig, CDC* dc, CPoint at, double scaleX, double scaleY, int angle, DWORD color1,
                          DWORD color2, DWORD color3) {
  CPrimitivEntry* e = Entry(numfig);
  if (!e) return;
  // A proportional figure ignores the scaleY passed in, sign included: 100 and 50 draw as 100 and
  // 100. For other figures a scaleY of 0 means "same as scaleX".
  if (IsProportional(numfig))
    scaleY = scaleX;
  else if (scaleY == 0.0)
    scaleY = scaleX;
  e->m_primitiv.Draw(dc, at, scaleX, scaleY, angle, color1, color2, color3);
}

// For an unknown figure the rectangle is left untouched, so the caller has to give it a value
// beforehand. The two measuring methods below do the same with their outputs.
void CPrimitivArray::Size(int numfig, CRect* rect) {
  if (CPrimitivEntry* e = Entry(numfig)) e->m_primitiv.Size(rect);
}

void CPrimitivArray::PrimitiveSize(int numfig, CRect* box, CRect* extent) {
  if (CPrimitivEntry* e = Entry(numfig)) e->m_primitiv.PrimitiveSize(box, extent);
}

void CPrimitivArray::PrimitiveSizeF(int numfig, float* boxLeft, float* boxTop, float* boxRight, float* boxBottom,
                                    float* left, float* top, float* right, float* bottom) {
  if (CPrimitivEntry* e = Entry(numfig))
    e->m_primitiv.PrimitiveSizeF(boxLeft, boxTop, boxRight, boxBottom, left, top, right, bottom);
}

CString CPrimitivArray::GetText(int numfig) {
  CPrimitivEntry* e = Entry(numfig);
  return e ? e->m_primitiv.GetText() : CString();
}

// Leaves the output as it was when there is no such figure, as do the text overloads; IsValid
// tells the cases apart.
void CPrimitivArray::Get(int numfig, CEquipInfo* info) const {
  if (const CPrimitivEntry* e = Entry(numfig)) *info = e->m_info;
}

void CPrimitivArray::Get(int numfig, CString* text) const {
  if (const CPrimitivEntry* e = Entry(numfig)) *text = e->m_strText;
}

void CPrimitivArray::Get(int codequip, BYTE codtpequip, CString* text) const {
  if (int n = GetCodCodNumfig(codequip, codtpequip)) Get(n, text);
}

bool CPrimitivArray::IsType(int numfig, int codequip) const {
  const CPrimitivEntry* e = Entry(numfig);
  return e && e->m_info.CODEQUIP == codequip;
}

BYTE CPrimitivArray::GetWhateqEquip(int numfig) const {
  const CPrimitivEntry* e = Entry(numfig);
  // 0 stands for a missing figure as well as for a stored 0. CreateFromEquip stores 255 when the
  // column is null.
  return e ? e->m_info.WHATEQ : 0;
}

int CPrimitivArray::GetNecnamEquip(int numfig) const {
  const CPrimitivEntry* e = Entry(numfig);
  return e ? e->m_info.NECNAM : 0;
}

int CPrimitivArray::GetNecpipeEquip(int numfig) const {
  const CPrimitivEntry* e = Entry(numfig);
  return e ? e->m_info.NECPIPE : 0;
}

int CPrimitivArray::GetNumfigCodequip(int numfig) const {
  const CPrimitivEntry* e = Entry(numfig);
  return e ? e->m_info.CODEQUIP : 0;
}

BYTE CPrimitivArray::GetNumfigCodTpequip(int numfig) const {
  const CPrimitivEntry* e = Entry(numfig);
  return e ? e->m_info.CODTPEQUIP : 0;
}

CString CPrimitivArray::GetNumfigName(int numfig) const {
  const CPrimitivEntry* e = Entry(numfig);
  // The joining space is added even when a name is empty; only a missing figure gives an empty
  // string.
  return e ? e->m_info.NAMEQUIP + " " + e->m_info.NTPEQUIP : CString();
}

int CPrimitivArray::IsStruct(int numfig) const {
  const CPrimitivEntry* e = Entry(numfig);
  return e ? e->m_info.STRUCT : 0;
}

// The stored field works the other way round from the name: PROPORTIONAL equal to 0 answers 1. A
// missing figure answers 0.
int CPrimitivArray::IsProportional(int numfig) const {
  const CPrimitivEntry* e = Entry(numfig);
  return e && e->m_info.PROPORTIONAL == 0 ? 1 : 0;
}

// A linear search that returns the lowest matching figure number, or 0 when there is none.
int CPrimitivArray::GetCodCodNumfig(int codequip, BYTE codtpequip) const {
  for (int i = 1; i < GetSize(); ++i)
    if (const CPrimitivEntry* e = Entry(i))
      if (e->m_info.CODEQUIP == codequip && e->m_info.CODTPEQUIP == codtpequip) return i;
  return 0;
}

int CPrimitivArray::WriteToMidMif(CStdioFile* mif, CStdioFile* mid, int codequip, BYTE codtpequip, CString text) {
  int numfig = GetCodCodNumfig(codequip, codtpequip);
  CPrimitivEntry* e = Entry(numfig);
  // An unknown pair of codes gives figure 0, which Entry refuses, so neither file is written to.
  if (!e) return 0;
  int n = e->m_primitiv.WriteToMif(mif);
  for (int i = 1; i <= n; ++i) {
    CString row;
    // One row per element written to the other file, in the same order: figure 12 with text A and
    // two elements gives "12 A 1" and "12 A 2".
    row.Format("%d %s %d \n", numfig, text.GetString(), i);
    mid->WriteString(row.GetString());
  }
  return 1;
}

// ---- loading

namespace {
// A result that is neither negative nor 1 does not stop the load; the table is then treated as
// having no rows.
bool Opened(CRecordNet& rs, int result) { return result == 1 && rs.IsOpen(); }
bool HasRow(CRecordNet& rs, bool open) { return open && !rs.IsEOF(); }
}  // namespace

// Joins three tables in one pass, each recordset moving only forward. This works only while all
// three are sorted by the same codes. Entries already in the array are not cleared first, only
// replaced where the numbers meet.
void CPrimitivArray::CreateFromEquip(CDatabNet* db, CDatabNet* dbGl) {
  CTPNamEq names(db);
  names.m_strSort = "CODEQUIP";
  CEquipPrim equip(db);
  equip.m_strSort = "CODEQUIP, CODTPEQUIP";
  CEquipGl gl(dbGl);
  gl.m_strSort = "CODEQUIP, CODTPEQUIP";
  int r1 = names.OpenNet("", 2, "", AFX_DB_USE_DEFAULT_TYPE);
  if (r1 < 0) return;
  int r2 = equip.OpenNet("", 2, "", AFX_DB_USE_DEFAULT_TYPE);
  if (r2 < 0) return;
  int r3 = gl.OpenNet("", 2, "", AFX_DB_USE_DEFAULT_TYPE);
  if (r3 < 0) return;
  bool namesOpen = Opened(names, r1), equipOpen = Opened(equip, r2), glOpen = Opened(gl, r3);
  CEquipInfo info;
  for (; HasRow(equip, equipOpen); equip.MoveNext()) {
    // Skips symbol rows whose code pair is smaller: for equipment (3,2), rows (2,9) and (3,1) are
    // passed over and (3,2) is kept. The row is not left after a match, so a repeated pair finds
    // it again.
    while (HasRow(gl, glOpen) && (gl.m_CODEQUIP < equip.m_CODEQUIP ||
                                  (gl.m_CODEQUIP == equip.m_CODEQUIP && gl.m_CODTPEQUIP < equip.m_CODTPEQUIP)))
      gl.MoveNext();
    // Declared inside the loop so that equipment without a symbol row gets an empty text, not the
    // one of the row before.
    CString text;
    if (HasRow(gl, glOpen) && gl.m_CODEQUIP == equip.m_CODEQUIP && gl.m_CODTPEQUIP == equip.m_CODTPEQUIP)
      text = gl.m_PRIMITIV;
    info.CODEQUIP = equip.m_CODEQUIP;
    info.CODTPEQUIP = equip.m_CODTPEQUIP;
    info.NTPEQUIP = equip.m_NTPEQUIP;
    info.NECNAM = (BYTE)equip.m_NECNAM;
    info.NECPIPE = (BYTE)equip.m_NECPIPE;
    info.WHATEQ = equip.IsFieldNull(&equip.m_WHATEQ) ? 255 : equip.m_WHATEQ;
    // The m_b flag is tested before the value is used; when it is off, or the field is null, the
    // default applies. The three fields below follow the same pattern.
    info.NUMMASK = equip.m_bNUMMASK && !equip.IsFieldNull(&equip.m_NUMMASK) ? equip.m_NUMMASK : -1;
    info.CODTECH = equip.m_bCODTECH && !equip.IsFieldNull(&equip.m_CODTECH) ? equip.m_CODTECH : 255;
    info.STRUCT = equip.m_bSTRUCT && !equip.IsFieldNull(&equip.m_STRUCT) ? equip.m_STRUCT : 0;
    // The default 0 makes IsProportional answer 1, so without a stored value both scales are drawn
    // equal.
    info.PROPORTIONAL =
        equip.m_bPROPORTIONAL && !equip.IsFieldNull(&equip.m_PROPORTIONAL) ? equip.m_PROPORTIONAL : 0;
    while (HasRow(names, namesOpen) && names.m_CODEQUIP < equip.m_CODEQUIP) names.MoveNext();
    // The name row stays current after a match, because several types share one CODEQUIP.
    info.NAMEQUIP =
        HasRow(names, namesOpen) && names.m_CODEQUIP == equip.m_CODEQUIP ? names.m_NAMEQUIP : CString("?????");
    Add(equip.m_NUMFIG, text, info);
  }
  names.Close();
  equip.Close();
  gl.Close();
}

void CPrimitivArray::CreateFromEquipGl(CDatabNet* db) {
  CTypeIcon icons(db);
  icons.m_strSort = "CODEQUIP";
  CEquipGl gl(db);
  gl.m_strSort = "CODEQUIP, CODTPEQUIP";
  int r1 = icons.OpenNet("", CRecordset::readOnly, "", AFX_DB_USE_DEFAULT_TYPE);
  if (r1 < 0) return;
  int r2 = gl.OpenNet("", CRecordset::readOnly, "", AFX_DB_USE_DEFAULT_TYPE);
  if (r2 < 0) return;
  bool iconsOpen = Opened(icons, r1), glOpen = Opened(gl, r2);
  CEquipInfo info;
  // Figures are numbered by row position in the sorted table, from 1 because Entry refuses 0. A
  // row inserted earlier in the order shifts the numbers after it.
  int n = 1;
  for (; HasRow(gl, glOpen); gl.MoveNext(), ++n) {
    info.CODEQUIP = gl.m_CODEQUIP;
    info.CODTPEQUIP = gl.m_CODTPEQUIP;
    info.NTPEQUIP = gl.m_NTPEQUIP;
    info.NECNAM = info.NECPIPE = info.WHATEQ = 0;
    while (HasRow(icons, iconsOpen) && icons.m_CODEQUIP < gl.m_CODEQUIP) icons.MoveNext();
    info.NAMEQUIP =
        HasRow(icons, iconsOpen) && icons.m_CODEQUIP == gl.m_CODEQUIP ? icons.m_NAMEQUIP : CString("?????");
    Add(n, gl.m_PRIMITIV, info);
  }
  icons.Close();
  gl.Close();
}
