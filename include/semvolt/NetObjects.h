// Recordsets of the network itself (nodes, branches, outer nodes, contours, symbols, valves,
// equipment states, edges, classifier values, technology codes, branch names) and the questions
// the map asks most often: names, the degree of a node, parallel branches, renumbering of outer
// nodes, classifier lists in combo and list boxes.
#pragma once

#include "core/CList.h"
#include "semvolt/DatabNet.h"

// Reads the network's own tables through one recordset per kind of row and answers common
// questions through free functions, so that callers of those need no recordset of their own.
// Columns that may be absent have a has flag beside the value, which stays at its initial 0 and
// cannot show absence by itself. Nodes, branches and outer nodes are linked by number: a branch
// names its two end nodes, and an outer node names both its node and its branch.
class CComboBox;
class CListBox;

class ULM_EXPORT CReNode : public CRecordNet {
 public:
  CReNode();
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMNODE = 0;
  CString m_NAMENODE;
  BYTE m_TYPENODE = 0, m_INDNODE = 0;
  int m_SQX = 0, m_SQY = 0;
};

class ULM_EXPORT CReBranch : public CRecordNet {
 public:
  explicit CReBranch(long nbranch = -1);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  void SetNodeFilter(long numnode);
  // Narrows the rows to one pair of end nodes, whereas SetNodeFilter gives one end only. Parallel
  // branches share both ends, so several rows can remain; m_NPARAL tells them apart.
  void SetNodesFilter(long numnode, long anumnode);
  void SetFields();
  long m_NBRANCH = 0, m_NUMNODE = 0, m_ANUMNODE = 0;
  BYTE m_LOGM = 0, m_NPARAL = 0;
  BYTE m_FLAGB = 0;
  int m_NUMMAIN = 0, m_QINNER = 0;
  // These flags belong to the layout of the table and not to one row, so they must stay unchanged
  // while the recordset is open, or the bound columns would no longer match the query.
  bool m_hasFLAGB = false, m_hasNUMMAIN = false, m_hasQINNER = false;
};

class ULM_EXPORT CReNodeExt : public CRecordNet {
 public:
  explicit CReNodeExt(CDatabNet* db = nullptr);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // The outer node number is a byte, so it must lie within 0 to 255; 256 would arrive as 0.
  int AddRecord(long numnode, long nbranch, unsigned char nodext, long line);
  long GetIDContour();
  int GetNInContour();
  long SetIDContour(long v);
  int SetNInContour(int v);
  int SetNLINE(int v);
  int SetISFEED(int v);
  // Returns the field without looking at m_hasNLINE, so a 0 may also mean that there is no value.
  int GetNLINE() const { return m_NLINE; }
  // Pair this with GetIsISFEED: a 0 here means "no" only when that returns true.
  int GetISFEED() const { return m_ISFEED; }
  bool GetIsISFEED() const { return m_hasISFEED; }
  static int GetNewCLF(int system, bool flag);
  int EditContour(long numnode, long nbranch, long idcontour);

  long m_NUMNODE = 0, m_NBRANCH = 0;
  BYTE m_NODEXT = 0;
  long m_IDCONTOUR = 0;
  int m_NINCONTOUR = 0;
  int m_NLINE = 0;
  BOOL m_ISFEED = 0;
  bool m_hasIDCONTOUR = false, m_hasNLINE = false, m_hasISFEED = false;
};

class ULM_EXPORT CReContour : public CRecordNet {
 public:
  CReContour();
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_IDCONTOUR = 0;
  CString m_NAMEPLOT;
  double m_SQPLOT = 0;
};

class ULM_EXPORT CReIcon : public CRecordNet {
 public:
  CReIcon(CDatabNet* db, bool ownTable, int numicon);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  bool m_bOwn = true;
  int m_NUMICON = 0;
  BYTE m_TYPBLINE = 0;
  CString m_NAMEICON;
  int m_NUMICONParam = 0;
};

class ULM_EXPORT CROpri : public CRecordNet {
 public:
  explicit CROpri(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMNODE = 0;
  BYTE m_SXEM = 0, m_COORD = 0;
};

class ULM_EXPORT CReValve : public CRecordNet {
 public:
  explicit CReValve(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  long m_NUMNODE = 0;
  CString m_NAMOBJ;
  long m_NEDGE = 0;
  int m_FROLLV = 0, m_NUMROLLV = 0;
  float m_DIAMV = 0, m_RES = 0, m_RESN = 0, m_DH = 0, m_GCLC = 0;
  int m_CODTV = 0, m_PERCOPN = 0;
  BYTE m_nomaybeloc = 0;
  // m_hasDHGCLC covers m_DH and m_GCLC together, so the two are present or absent as a pair.
  bool m_hasRES = false, m_hasRESN = false, m_hasDIAMV = false, m_hasNUMROLLV = false, m_hasNomaybeloc = false,
       m_hasDHGCLC = false;

 protected:
  void SetFields(CDatabNet* db);
};

class ULM_EXPORT CReEqustate : public CRecordNet {
 public:
  explicit CReEqustate(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int Rd(int neccond, int state, CString& name);
  BYTE m_NECCOND = 0, m_STATE = 0;
  CString m_NSTATE;
  long m_COLOR = 0;
};

class ULM_EXPORT CReEdge : public CRecordNet {
 public:
  explicit CReEdge(CDatabNet* db = nullptr, unsigned char system = 2);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  unsigned char m_nSystem = 2;
  long m_NEDGE = 0, m_NUMNODE = 0;
  BYTE m_CODDISP1 = 0;
  int m_NNODE1 = 0;
  BYTE m_CODDISP2 = 0;
  int m_NNODE2 = 0;
  float m_DIAMEDGE = 0;
  BYTE m_TPEDGE = 0, m_FCODEDGE = 0;
};

class ULM_EXPORT CMetaGlNam : public CRecordNet {
 public:
  explicit CMetaGlNam(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int ReadKlassif(int classId);
  int m_ClassID = 0;
  BYTE m_ClassValueID = 0;
  CString m_ClassValue;
  // The 10 is the block size by which the list allocates its nodes, not a length or a limit.
  CStringList m_values{10};
  // Room for 50 codes, indexes 0 to 49, of which the first m_nCodes are in use; m_nCodes must
  // never pass 50. The code at an index belongs to the string at the same position in m_values, so
  // keep both in step.
  int m_codes[50] = {};
  int m_nCodes = 0;
};

class ULM_EXPORT CCodTech : public CRecordNet {
 public:
  explicit CCodTech(CDatabNet* db = nullptr);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_CODCLAS = 0;
  BYTE m_CODSCLAS = 0;
  CString m_NAME;
};

class ULM_EXPORT CNameBranch : public CRecordNet {
 public:
  explicit CNameBranch(CDatabNet* db = nullptr);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Hides the free GetBranchName inside this class, where that one must be called as
  // ::GetBranchName.
  CString GetBranchName(bool reverse);
  long m_NBRANCH = 0;
  CString m_NAME1, m_NAME2;
  BYTE m_NPARAL = 0;
};

ULM_EXPORT int GetNameNode(int numnode, CString& name);
ULM_EXPORT int GetNodeDegr(long numnode, int& indnode, int& degree);
ULM_EXPORT int EditNodextContour(long numnode, long nbranch, long idcontour);
ULM_EXPORT bool RenumNodext(int system, long numnode, CDatabNet* db);
ULM_EXPORT bool GetBranchName(long nbranch, CString& name);
// The count between the two nodes and the highest parallel number are separate results because
// they can differ: branches numbered 1 and 3 give a count of 2 but a maximum of 3.
ULM_EXPORT bool GetNPARAL(long numnode, long anumnode, int& nAtNode, int& nBetween, int& maxParal, CString& filter);
// The box type selects the overload, so a CWnd pointer needs a cast first and a bare nullptr is
// ambiguous.
ULM_EXPORT int FillClassCombo(CComboBox* box, int classId, int selCode);
ULM_EXPORT int FillClassCombo(CListBox* box, int classId, int selCode);
