// The catalogue of the equipment symbols of a base, indexed by figure number, and the catalogue
// that also writes its changes to the equipment tables.
#pragma once

#include "core/CArray.h"
#include "ostevan/Primitiv.h"

class CDatabNet;

// The equipment data of one catalogue entry.
struct ULM_EXPORT CEquipInfo {
  int CODEQUIP = 0;
  BYTE CODTPEQUIP = 0;
  BYTE NECNAM = 0;
  BYTE NECPIPE = 0;
  CString NTPEQUIP;
  CString NAMEQUIP;
  BYTE WHATEQ = 0;
  BYTE CODTECH = 0;
  int NUMMASK = 0;
  int STRUCT = 0;
  int PROPORTIONAL = 0;
};

class ULM_EXPORT CPrimitivEntry {
 public:
  CPrimitivEntry(int numfig, CString text, const CEquipInfo& info);
  CPrimitivEntry(const CPrimitivEntry&) = delete;
  CPrimitivEntry& operator=(const CPrimitivEntry&) = delete;
  CEquipInfo m_info;
  CPrimitiv m_primitiv;
  CString m_strText;
};

class ULM_EXPORT CPrimitivArray : public CObject {
 public:
  CPrimitivArray();
  ~CPrimitivArray() override;
  CPrimitivArray(const CPrimitivArray&) = delete;
  CPrimitivArray& operator=(const CPrimitivArray&) = delete;

  void CreateFromEquip(CDatabNet* db, CDatabNet* dbGl);
  void CreateFromEquipGl(CDatabNet* db);
  void Add(int numfig, CString text, CEquipInfo info);
  void Cor(int numfig, CString text, CEquipInfo info);
  void Cor(int numfig, CEquipInfo info);
  void CorNames(int codequip, CString name);
  bool IsValid(int numfig) const;
  int GetSize() const;
  void Draw(int numfig, CDC* dc, CPoint at, double scale, int angle, DWORD color1, DWORD color2, DWORD color3);
  void Draw(int numfig, CDC* dc, CPoint at, double scaleX, double scaleY, int angle, DWORD color1, DWORD color2,
            DWORD color3);
  void Size(int numfig, CRect* rect);
  void PrimitiveSize(int numfig, CRect* box, CRect* extent);
  void PrimitiveSizeF(int numfig, float* boxLeft, float* boxTop, float* boxRight, float* boxBottom, float* left,
                      float* top, float* right, float* bottom);
  CString GetText(int numfig);
  void Get(int numfig, CEquipInfo* info) const;
  void Get(int numfig, CString* text) const;
  void Get(int codequip, BYTE codtpequip, CString* text) const;
  bool IsType(int numfig, int codequip) const;
  // Writes the symbol of the equipment as MapInfo objects and one data row per element; 0 when the
  // catalogue has no such equipment.
  int WriteToMidMif(CStdioFile* mif, CStdioFile* mid, int codequip, BYTE codtpequip, CString text);
  void RemoveAll();

  BYTE GetWhateqEquip(int numfig) const;
  int GetNecnamEquip(int numfig) const;
  int GetNecpipeEquip(int numfig) const;
  int GetNumfigCodequip(int numfig) const;
  BYTE GetNumfigCodTpequip(int numfig) const;
  CString GetNumfigName(int numfig) const;
  int IsStruct(int numfig) const;
  int IsProportional(int numfig) const;
  // The lowest figure number of the equipment's code and type; 0 when there is none.
  int GetCodCodNumfig(int codequip, BYTE codtpequip) const;

 protected:
  const CPrimitivEntry* Entry(int numfig) const;
  CPrimitivEntry* Entry(int numfig);
  void Remove(int numfig);

  CArray<CPrimitivEntry*, CPrimitivEntry*> m_entries;
};
