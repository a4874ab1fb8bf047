// Per-type drawing settings: their keys in the settings file, loading with the size checks of the
// label records, saving of the changed records.
#include "krenolt/UstTp.h"

#include <memory>
#include <vector>

#include "krenolt/IniFunc.h"

namespace {
// Keeps records in memory by region, kind and type, and moves them to and from the settings file.
// A Find call returns the record already loaded or loads a new one, so its result is not null.
// Callers change the record in place and set m_changed, and SaveChangedUstTp writes the marked
// ones. FreeUstTp destroys the records without saving, so saving has to come first, and pointers
// from earlier Find calls must not be used afterwards.
const char kSection[] = "Tavimor";

// Each record class has its own list, made at first use. Through unique_ptr a record keeps its
// address while the vector grows, so pointers handed out earlier stay valid.
template <class T>
std::vector<std::unique_ptr<T>>& Records() {
  static std::vector<std::unique_ptr<T>> list;
  return list;
}

// The record keeps kind as a byte, so kind has to lie in 0 to 255 to be found again.
template <class T>
T* FindOrLoad(int region, int kind, int type) {
  auto& list = Records<T>();
  for (auto& r : list)
    if (r->m_region == region && r->m_kind == kind && r->m_type == type) return r.get();
  list.push_back(std::make_unique<T>(region, BYTE(kind), type));
  list.back()->Load();
  return list.back().get();
}

template <class T>
int SaveChanged() {
  int n = 0;
  for (auto& r : Records<T>())
    if (r->m_changed) {
      r->Save();
      r->m_changed = 0;
      ++n;
    }
  return n;
}
}  // namespace

// Region 1, kind 3 and type 7 give TpUst_1_3_7_, so TextH is kept under TpUst_1_3_7_TextH. With
// another pattern, settings already saved would no longer be found.
CString CUstTpObj::KeyPrefix() const {
  CString s;
  s.Format("TpUst_%d_%d_%d_", m_region, int(m_kind), m_type);
  return s;
}

int CUstTpObj::ReadInt(const char* key, int def) const { return GetIniInt(kSection, def, KeyPrefix() + key); }
double CUstTpObj::ReadDouble(const char* key, double def) const {
  return GetIniDouble(kSection, def, KeyPrefix() + key);
}
void CUstTpObj::WriteInt(const char* key, int v) const { WriteIniInt(kSection, v, KeyPrefix() + key); }
void CUstTpObj::WriteDouble(const char* key, double v) const { WriteIniDouble(kSection, v, KeyPrefix() + key); }

void CUstTpName::Load() {
  TextH = ReadDouble("TextH", 3.0);
  TextW = ReadDouble("TextW", 2.0);
  PrimTextH = ReadInt("PrimTextH", 0);
  PrimTextW = ReadInt("PrimTextW", 0);
  SpRazd = BYTE(ReadInt("SpRazd", 0));
  Direct = BYTE(ReadInt("Direct", 0));
  First = BYTE(ReadInt("First", 0));
  // The limits themselves are accepted, while a height of 0 or 250 becomes 3.0.
  if (TextH < 0.05 || TextH > 100.0) TextH = 3.0;
  if (TextW < 0.05 || TextW > 100.0) TextW = 2.0;
}

void CUstTpName::Save() {
  WriteDouble("TextH", TextH);
  WriteInt("PrimTextH", PrimTextH);
  WriteDouble("TextW", TextW);
  WriteInt("PrimTextW", PrimTextW);
  WriteInt("SpRazd", SpRazd);
  WriteInt("Direct", Direct);
  WriteInt("First", First);
}

void CUstTpLine::Load() {
  TypEq = ReadInt("TypEq", 0);
  TypDir = ReadInt("TypDir", 0);
  // Stored beside TypDir because choice 4 takes them from a segment that the record does not hold.
  Kd = ReadDouble("Kd", 0.0);
  iKd = ReadDouble("iKd", 0.0);
}

void CUstTpLine::Save() {
  WriteInt("TypEq", TypEq);
  WriteInt("TypDir", TypDir);
  WriteDouble("Kd", Kd);
  WriteDouble("iKd", iKd);
}

void CUstTpNode::Load() {
  TypVvod = BYTE(ReadInt("TypVvod", 0));
  Vid = BYTE(ReadInt("Vid", 0));
  VvodPoint = BYTE(ReadInt("VvodPoint", 0));
  PrimEx = ReadInt("PrimEx", 0);
  Auto = BYTE(ReadInt("Auto", 0));
  Radius = ReadDouble("Radius", 0.0);
  dx1 = ReadDouble("dx1", 0.0);
  dx2 = ReadDouble("dx2", 0.0);
  dy1 = ReadDouble("dy1", 0.0);
  dy2 = ReadDouble("dy2", 0.0);
}

// The keys have to match those in Load, or a saved value comes back as its default.
void CUstTpNode::Save() {
  WriteInt("TypVvod", TypVvod);
  WriteDouble("Radius", Radius);
  WriteInt("Vid", Vid);
  WriteInt("VvodPoint", VvodPoint);
  WriteInt("PrimEx", PrimEx);
  WriteInt("Auto", Auto);
  WriteDouble("dx1", dx1);
  WriteDouble("dx2", dx2);
  WriteDouble("dy1", dy1);
  WriteDouble("dy2", dy2);
}

CUstTpNode* FindUstTpNode(int region, int kind, int type) { return FindOrLoad<CUstTpNode>(region, kind, type); }
CUstTpLine* FindUstTpLine(int region, int kind, int type) { return FindOrLoad<CUstTpLine>(region, kind, type); }
CUstTpName* FindUstTpName(int region, int kind, int type) { return FindOrLoad<CUstTpName>(region, kind, type); }

int SaveChangedUstTp() { return SaveChanged<CUstTpNode>() + SaveChanged<CUstTpLine>() + SaveChanged<CUstTpName>(); }

void FreeUstTp() {
  Records<CUstTpNode>().clear();
  Records<CUstTpLine>().clear();
  Records<CUstTpName>().clear();
}
