// Recordsets of the type tables of a region base: fonts, special lines, masks, label types,
// scheme drawing rights, node types, line types, drawing lines, equipment kinds and states, scheme
// types, label lists, equipment, existing screen objects, levels and line primitives. Optional
// columns are bound only when the table named at construction has them.
#pragma once

#include "semvolt/DatabNet.h"

// Common part: the column-list name, the own-database connect string.
class ULM_EXPORT CTypeTableBase : public CRecordNet {
 public:
  // The table name is needed at construction because the optional columns are looked up in that
  // table, and the result decides how many columns the recordset has.
  CTypeTableBase(CDatabNet* db, CString table);
  // As in MFC, the connect string matters when a recordset is built without a database, which the
  // null defaults of the derived classes allow.
  CString GetDefaultConnect() override;

 protected:
  // Marks an optional column present (and counted) when the table has it.
  BYTE Optional(const char* name);
};

// NUMFONT is the slot index in CTPFontInfo, so as a byte it gives at most 256 fonts.
class ULM_EXPORT CTPFont : public CTypeTableBase {
 public:
  explicit CTPFont(CDatabNet* db = nullptr, CString table = "");
  CString GetDefaultSQL() override;
  // MFC expects as many exchanged columns as were counted. A column counted through Optional must
  // therefore be bound here under the same flag, or the two numbers differ.
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Tells whether the table has CHARSET. Test it before using m_CHARSET, since without the column
  // no row supplies that value.
  BYTE m_bCHARSET;
  BYTE m_NUMFONT;
  CString m_NAMFONT;
  BYTE m_FONTSTYLE;
  BYTE m_CHARSET;
};

// One dash pattern per TYPOBJ. In drawing order the lengths alternate: LDASH1, LGAP12, LDASH2,
// LGAP23, LDASH3, LGAP31. Lengths 10, 3, 5, 3, 5, 3 give the running boundaries 10, 13, 18, 21,
// 26, 29.
class ULM_EXPORT CTPSpLine : public CTypeTableBase {
 public:
  explicit CTPSpLine(CDatabNet* db = nullptr, CString table = "");
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_LDASH1, m_LDASH2, m_LDASH3;
  BYTE m_LGAP12, m_LGAP23, m_LGAP31;
  // Text set in the first gap, so LGAP12 has to leave room for it.
  CString m_SYMBOL;
  BYTE m_TYPOBJ;
};

class ULM_EXPORT CTPMask : public CTypeTableBase {
 public:
  explicit CTPMask(CDatabNet* db = nullptr, CString table = "");
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_NUMMASK;
  CString m_MASK;
  CString m_NAMMASK;
};

// A type code is unique only within its object kind, so the cache key joins both: VIDOBJ 2 with
// TYPNAM 5 gives 2 x 256 + 5 = 517.
class ULM_EXPORT CTPName : public CTypeTableBase {
 public:
  explicit CTPName(CDatabNet* db = nullptr, CString table = "");
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_bLEVMN, m_bLEVMX, m_bTYPSYS;
  long m_ICOLTEXT;
  CString m_NAMNAM;
  // UseOrder only sorts the types for display; TYPNAM with VIDOBJ identifies them.
  BYTE m_NUMFONT, m_TYPNAM, m_VIDOBJ, m_NumExpr, m_UseOrder, m_NUMTPNAM;
  BYTE m_LEVMN, m_LEVMX, m_TYPSYS;
};

// One map type can have several rows, one per scheme type, which is why CTPDrawInfo hands them out
// as an array and keeps no slots.
class ULM_EXPORT CTPDrawTable : public CTypeTableBase {
 public:
  explicit CTPDrawTable(CDatabNet* db = nullptr, CString table = "");
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_VIDOBJ, m_TYPE, m_TYPTROSK;
  BOOL m_MAYSWITCH, m_MAYEDGE, m_MAYPGROUP;
};

class ULM_EXPORT CCorresp : public CTypeTableBase {
 public:
  explicit CCorresp(CDatabNet* db = nullptr, CString table = "");
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // NUMFIG is optional here, while CTPLine binds its own without a flag.
  BYTE m_bFICT, m_bGOTOREG, m_bEL, m_bLEVMN, m_bLEVMX, m_bNUMFIG;
  BYTE m_TYPENODE;
  CString m_TNAMNODE;
  BYTE m_TYPETOPO, m_TYPESCR, m_SUBTYPSC;
  long m_ICOLOUR, m_ICOLBOUM, m_ICOLDASH;
  // DSPDLCH and NUMDLCH are the start and length of the part CutLabel removes, counted from 1:
  // with 2 and 3, "ABCDEF" becomes "AEF".
  BYTE m_TYPNAM, m_DSPDLCH, m_NUMDLCH, m_NUMMASK, m_INDMN, m_INDMX, m_STRUCT, m_INVALV, m_CODTECH,
      m_PUMP;
  double m_SIZNODE;
  BYTE m_STYLDASH;
  // This and ICOLBPLOT have no counterpart in sKnotSet, so code working from the cache cannot see
  // them.
  float m_ICOLPLOT;
  long m_ICOLBPLOT;
  BYTE m_UseOrder;
  BYTE m_FICT, m_GOTOREG, m_EL, m_LEVMN, m_LEVMX;
  int m_NUMFIG;
};

// Cached by VIDOBJ x 256 + TYPBLINE. TYPLINE is a separate value and not part of the key.
class ULM_EXPORT CTPLine : public CTypeTableBase {
 public:
  explicit CTPLine(CDatabNet* db = nullptr, CString table = "");
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_bLEVMN, m_bLEVMX, m_bTYPSYS, m_bCodTech, m_bISICON, m_bISDYNTRACK, m_bMOVE;
  BYTE m_CLOSE;
  long m_ICOLBOUM, m_ICOLDASH, m_ICOLOUR;
  BYTE m_MODEADR;
  CString m_NAMTP;
  int m_NUMFIG;
  float m_SIZEVAL;
  BYTE m_STYLDASH, m_TYPBLINE, m_TYPLINE, m_VIDOBJ, m_WIDTH, m_UseOrder;
  BYTE m_LEVMN, m_LEVMX, m_TYPSYS, m_CodTech, m_ISICON;
  BOOL m_ISDYNTRACK, m_MOVE;
};

// Holds the key (scheme type, object code, place) and the drawing properties in one row;
// CTpDrawLineTable and CDrawLineTroskTable split the two.
class ULM_EXPORT CDrawLineTable : public CTypeTableBase {
 public:
  explicit CDrawLineTable(CDatabNet* db = nullptr, CString table = "");
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_bCODELINE;
  BYTE m_TYPTROSK, m_CODOBJ, m_PLACEQ;
  CString m_NAMEOBJ;
  BYTE m_TYPLINE;
  long m_ICOLBOUM;
  BYTE m_WIDTH, m_CLOSE;
  long m_ICOLOUR, m_ICOLDASH;
  BYTE m_STYLDASH, m_CODELINE;
};

// NECCOND leads from an equipment kind to its states: CDesEquipInfo::WhateqToNeccond gives the
// value under which CEqStateTable lists them.
class ULM_EXPORT CDesEquip : public CTypeTableBase {
 public:
  explicit CDesEquip(CDatabNet* db = nullptr);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_bINSTRUCT, m_bForDamage;
  BYTE m_WHATEQ;
  CString m_NAMWHAT, m_DATANAME;
  BYTE m_NUMSYMB, m_NECCOND, m_INSTRUCT, m_ForDamage;
};

// STATE has meaning only together with NECCOND, so name and colour lookups take both.
class ULM_EXPORT CEqStateTable : public CTypeTableBase {
 public:
  explicit CEqStateTable(CDatabNet* db = nullptr);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_NECCOND, m_STATE;
  CString m_NSTATE;
  long m_COLOR;
};

class ULM_EXPORT CTypTroskTable : public CTypeTableBase {
 public:
  explicit CTypTroskTable(CDatabNet* db = nullptr);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // CTypTroskInfo has a flag of its own for this column, so its users can tell a missing column
  // from an empty path.
  BYTE m_bRASTERPATH;
  CString m_NAMSCHEM;
  BYTE m_TYPTROSK, m_VIDOBJ;
  CString m_RASTERPATH;
};

class ULM_EXPORT CTPListNmTable : public CTypeTableBase {
 public:
  explicit CTPListNmTable(CDatabNet* db = nullptr);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_NUMTPNAM;
  CString m_NAME;
  BYTE m_TYPSYS, m_TYPADR;
};

// Looked up by NUMFIG, which is an int, so the 256-slot limit of the byte-coded tables does not
// apply.
class ULM_EXPORT CEquip : public CTypeTableBase {
 public:
  explicit CEquip(CDatabNet* db = nullptr);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_bNUMMASK, m_bNAMEQUIP, m_bNECCOND;
  int m_NUMFIG, m_CODEQUIP;
  BYTE m_CODTPEQUIP;
  BOOL m_NECNAM, m_NECPIPE;
  BYTE m_WHATEQ;
  CString m_NTPEQUIP;
  BYTE m_NUMMASK;
  CString m_NAMEQUIP;
  BYTE m_NECCOND;
};

class ULM_EXPORT CScrExist : public CTypeTableBase {
 public:
  explicit CScrExist(CDatabNet* db = nullptr);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_VIDOBJ;
  // An int here and in CTpLev, but a byte in CTPDrawTable and CTPLinePrim; check the range before
  // passing a value across.
  int m_TYPE;
};

class ULM_EXPORT CTpLev : public CTypeTableBase {
 public:
  explicit CTpLev(CDatabNet* db = nullptr, CString table = "");
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_bUseOrder;
  BYTE m_VIDOBJ;
  int m_TYPE, m_DLEVEL, m_UseOrder;
};

// The drawing properties alone, one set per TYPBLINE, so several objects can share a line type.
class ULM_EXPORT CTpDrawLineTable : public CTypeTableBase {
 public:
  explicit CTpDrawLineTable(CDatabNet* db = nullptr, CString table = "");
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_TYPBLINE;
  CString m_NAMEOBJ;
  BYTE m_TYPLINE;
  long m_ICOLBOUM;
  BYTE m_WIDTH, m_CLOSE;
  long m_ICOLOUR, m_ICOLDASH;
  BYTE m_STYLDASH, m_CODELINE;
};

// Maps object code, scheme type and place to a TYPBLINE, whose appearance is then found in
// CTpDrawLineTable. CODOBJ is an int here but a byte in CDrawLineTable.
class ULM_EXPORT CDrawLineTroskTable : public CTypeTableBase {
 public:
  explicit CDrawLineTroskTable(CDatabNet* db = nullptr, CString table = "");
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_CODOBJ;
  BYTE m_TYPTROSK, m_PLACEQ, m_TYPBLINE;
};

// USEORDER is a plain column here, without the presence flag that CTpLev has for its UseOrder.
class ULM_EXPORT CTPLinePrim : public CTypeTableBase {
 public:
  explicit CTPLinePrim(CDatabNet* db = nullptr, CString table = "");
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  BYTE m_VIDOBJ, m_TYPE, m_USEORDER;
  int m_NUMFIG;
  float m_SIZX, m_SIZY, m_STEP;
};
