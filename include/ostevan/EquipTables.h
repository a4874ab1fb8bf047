// The equipment symbol tables (the global symbol table, the local equipment table and the names of
// equipment) with their neighbours, a row counter, and the catalogue that edits the tables.
#pragma once

#include "ostevan/PrimitivArray.h"
#include "semvolt/DatabNet.h"

// Carries the figure number together with the equipment data of a CEquipInfo, except NAMEQUIP,
// which CTPNamEq holds by m_CODEQUIP.
class ULM_EXPORT CEquipPrim : public CRecordNet {
 public:
  explicit CEquipPrim(CDatabNet* db);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Each flag shares its name with one of the value fields below: m_bNUMMASK with m_NUMMASK, and
  // so on.
  bool m_bNUMMASK, m_bCODTECH, m_bSTRUCT, m_bPROPORTIONAL;
  int m_NUMFIG, m_CODEQUIP;
  BYTE m_CODTPEQUIP;
  CString m_NTPEQUIP;
  BOOL m_NECNAM, m_NECPIPE;
  // CEquipInfo keeps NUMMASK as an int but this field is a BYTE, so a mask number must stay within
  // 0-255: 256 stored here would become 0.
  BYTE m_WHATEQ, m_NUMMASK, m_CODTECH;
  BOOL m_STRUCT, m_PROPORTIONAL;
};

// Has no figure number: a row is described by equipment code and type, and m_PRIMITIV carries the
// symbol text.
class ULM_EXPORT CEquipGl : public CRecordNet {
 public:
  // The longest symbol text the table holds.
  enum { MAX_TEXT = 2000 };
  explicit CEquipGl(CDatabNet* db);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_CODEQUIP;
  BYTE m_CODTPEQUIP;
  CString m_NTPEQUIP, m_PRIMITIV;
};

class ULM_EXPORT CTPNamEq : public CRecordNet {
 public:
  explicit CTPNamEq(CDatabNet* db);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_CODEQUIP;
  CString m_NAMEQUIP;
};

// m_CODEQUIP is a BYTE here but an int in the other recordsets, so a code above 255 does not fit.
class ULM_EXPORT CTypeIcon : public CRecordNet {
 public:
  explicit CTypeIcon(CDatabNet* db);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString m_NAMEQUIP, m_CODEQUIPOLD;
  BYTE m_CODEQUIP;
};

// Sets an m_VIDOBJ and m_TYPTROSK pair beside an equipment code and type;
// CPrimitivArray::GetCodCodNumfig turns such a code and type into a figure number.
class ULM_EXPORT CEquipUsn : public CRecordNet {
 public:
  explicit CEquipUsn(CDatabNet* db);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_VIDOBJ;
  int m_CODEQUIP;
  BYTE m_CODTPEQUIP, m_TYPTROSK;
};

class ULM_EXPORT CEquipTwn : public CRecordNet {
 public:
  explicit CEquipTwn(CDatabNet* db);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_CODEQUIP;
  BYTE m_CODTPEQUIP, m_TYPEQPTWN;
};

class ULM_EXPORT CNregion : public CRecordNet {
 public:
  explicit CNregion(CDatabNet* db);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_NUMREG;
  BYTE m_GRUPREG;
  CString m_NAMREG, m_PATH;
};

// Shares m_VIDOBJ and m_TYPTROSK with CEquipUsn and adds a name to them.
class ULM_EXPORT CTypTrosk : public CRecordNet {
 public:
  explicit CTypTrosk(CDatabNet* db);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString m_NAMSCHEM;
  BYTE m_TYPTROSK, m_VIDOBJ;
};

// "SELECT SUM(1) AS COUNT FROM <table>" with the recordset's filter.
class ULM_EXPORT CCount : public CRecordset {
 public:
  CCount(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  CString m_strSQL;
  // In SQL a SUM over no rows is NULL, where COUNT would give 0, so a filter that matches nothing
  // yields a null for this field.
  long m_COUNT;
};

// The number of rows of table that satisfy filter; 0 for a table the base lacks.
ULM_EXPORT long GetCount(CDatabNet* db, CString table, CString filter);

class ULM_EXPORT CEquipArray : public CPrimitivArray {
 public:
  CEquipArray();
  ~CEquipArray() override;
  // info and numfig are references, so changes made to them reach the caller; AddNewLocal takes
  // its info by value and hands nothing back.
  void AddNewGlobal(CString text, CEquipInfo& info, int& numfig, CDatabNet* dbGl);
  void AddNewLocal(CString text, CEquipInfo info, CDatabNet* db);
  // The Cor overloads declared here would hide the inherited ones, hence the using declaration
  // below. The database argument selects the overload: a call without it goes to the base class.
  void Cor(int numfig, CString text, CEquipInfo info, CDatabNet* dbGl);
  void Cor(int numfig, CEquipInfo info, CDatabNet* db);
  void Del(int numfig, CDatabNet* db);
  using CPrimitivArray::Cor;
};
