// Tables of the main base: bases (nregion), their links (reglink, citylink), drawing layers and
// levels (layer, sublay), users (person) and the shell's menu (itemmenu); the current user.
#pragma once

#include "semvolt/DatabNet.h"

class ULM_EXPORT CNreg : public CRecordNet {
 public:
  explicit CNreg(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  void Move(long nRows, WORD wFetchType = SQL_FETCH_RELATIVE) override;
  // "NUMREG. NAMREG. [PATH]"
  CString GetRegText();

  int m_NUMREG, m_GRUPREG;
  CString m_NAMREG, m_PATH;
  int m_TYPBASE, m_PARENT;
};

// Every network base with each of its graphics bases (or none).
class ULM_EXPORT CRNregion414 : public CRecordNet {
 public:
  explicit CRNregion414(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  void Move(long nRows, WORD wFetchType = SQL_FETCH_RELATIVE) override;

  int m_NUMREG;
  CString m_NAMREG, m_PATH;
  int m_TYPBASE, m_PARENT;
  int m_NUMREG_r;
  CString m_NAMREG_r, m_PATH_r;
  int m_TYPSYS;
};

// reglink (network, graphics and calculation bases) or citylink (towns).
class ULM_EXPORT CRegLink : public CRecordNet {
 public:
  CRegLink(CDatabNet* db, bool city);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  void Move(long nRows, WORD wFetchType = SQL_FETCH_RELATIVE) override;

  bool m_bCity;
  int m_NUMREG, m_NUMCNREG, m_NUMTWREG;  // m_NUMTWREG holds NUMGRREG of citylink
  BYTE m_TYPSYS;
  int m_UPPER, m_NUMREG9, m_NUMREG11, m_NUMREG12, m_NUMARCHREG, m_NOEDIT;
  int m_XMIN, m_YMIN, m_XMAX, m_YMAX;
  bool m_has[6];  // UPPER, NUMREG9, NUMREG11, NUMREG12, NUMARCHREG, NOEDIT
  bool m_hasCover;
  // The row read holds all four cover coordinates (none of them Null): -1 is a coordinate too.
  bool m_coverRead = false;
};

struct ULM_EXPORT SITEMMENU {
  int CODMENU = 0;
  int CODITEM = 0;
  CString NAMEITEM;
  int NUMITEM = 0;
  int CODCOMM = 0;
  int CODICON = 0;
  CString HELPITEM;
  unsigned char ACCESS = 0;
  unsigned char WRJOURN = 0;
};

class ULM_EXPORT CItemMenu : public CRecordNet {
 public:
  explicit CItemMenu(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  SITEMMENU m_item;
  bool m_bAccess0;
};

struct ULM_EXPORT SPERSON {
  int status = -1;
  int PERSON = 0;
  int requested = 0;
  CString NAME, SURNAME, PATRONYM, PAROL;
  unsigned char ACCESS = 0;
  BOOL ISSW = 0, ISPRINT = 0, ISPERMISSORD = 0, ISPERMISSDEF = 0, ISMODSW = 0, ISARHSW = 0, ISCORCONS = 0,
       ISCORSITE = 0, ISPATH = 0, ISDYNOBJ = 0;
  bool hasNUMREG = false;
  bool hasNUMREG14 = false;
  int NUMREG = 0;
  int NUMREG14 = 0;
};

class ULM_EXPORT CReLayer : public CRecordNet {
 public:
  CReLayer(CDatabNet* db, bool levels);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  bool m_bLevels;
  BYTE m_CODLAY;
  CString m_NAMELAY;
  BYTE m_TYPSYS;
  CString m_NAMELEV;
  BYTE m_DLEVEL;
};

class ULM_EXPORT CReSublay : public CRecordNet {
 public:
  explicit CReSublay(CDatabNet* db = nullptr);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  bool m_bUseOrder;
  BYTE m_CODLAY;
  CString m_NAMELEV;
  BYTE m_DLEVEL;
  int m_USEORDER;
};

class ULM_EXPORT CRePerson : public CRecordNet {
 public:
  explicit CRePerson(CDatabNet* db = nullptr);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  void Move(long nRows, WORD wFetchType = SQL_FETCH_RELATIVE) override;
  SPERSON m_person;
  bool m_bAccess0;
  bool m_hasRight[10];
};

ULM_EXPORT int ReadCurPerson(CDatabNet* db, SPERSON* out);
ULM_EXPORT int GetCurPerson(SPERSON* out);
ULM_EXPORT int GetItemMenu(CDatabNet* db, int count, SITEMMENU* items);
ULM_EXPORT bool GetItemMenu0(CDatabNet* db, SITEMMENU& item);
ULM_EXPORT bool GetItemMenu0(CDatabNet* db, CString& name);
