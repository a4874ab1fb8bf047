// The rows the graph documents are built from, as bound recordsets on the graph's network base: a
// person's units, the nodes and branches of a path for the piezometric graph, and the nodes,
// branches and side nodes of a trace for the profile. Each binds its columns in the order of its
// members; some columns only where the base has them or the graph kind needs them. A null number
// reads as 0 (a null byte too); a null text as empty.
#pragma once

#include "semvolt/DatabNet.h"
#include "semvolt/RecordNetNullZero.h"

// A person's measurement units.
class ULM_EXPORT CPPSelMeas : public CRecordNetNullZero {
 public:
  explicit CPPSelMeas(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int PERSON = 0;
  BYTE TOBJECT = 0;
  long NUMNODE = 0;
  int TYPPAR = 0;
  CString SIGNMEAS;
  float CTRCAN = 0, FMEMBER = 0;
  CString FORM;
};

// The nodes of a piezometric path; the node number only where the table named at construction has
// it (the loaders name none).
class ULM_EXPORT CRVospPiezomNode : public CRecordNetNullZero {
 public:
  CRVospPiezomNode(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int NUMPATH = 0, PERSON = 0, USEORDER = 0;
  float HEAD = 0;
  CString NAMENODE;
  float GEOHNODE = 0, HKNOWN = 0;
  long NUMNODE = 0;
  bool m_bNumNode = false;
};

// The branches of a piezometric path; a cable network's (kind 5) with their brand.
class ULM_EXPORT CRVospPiezomBranch : public CRecordNetNullZero {
 public:
  CRVospPiezomBranch(CDatabNet* db, CString table, int kind);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int PERSON = 0, NUMPATH = 0, USEORDER = 0;
  BYTE FLAGB = 0;
  double dflow = 0;
  float DIAM = 0, LENGTH = 0;
  CString MARKA;
  int m_nKind = -1;
};

// The nodes of a profile's trace; the node's own level for water and cable networks (systems 2
// and 5). The loader always gives the statement.
class ULM_EXPORT CRProfileNode : public CRecordNetNullZero {
 public:
  CRProfileNode(CDatabNet* db, int system);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int PERSON = 0;
  int USEORDER = 0;  // a trace counts its nodes and sections together: past 255
  CString NAMENODE;
  double hgr = 0, dp = 0;
  CString Cover;
  long Pmin = 0, Pmax = 0, NUMNODE = 0;
  double GEOHNODE = 0;
  int m_nSystem = 0;
};

// The sections of a profile's trace; with the pipe's levels at both ends and the end nodes where
// the network keeps them (water and gas networks, systems 2 and 4; heat and sewerage networks
// whose outer nodes keep levels, where the loader asks for them).
class ULM_EXPORT CRProfileBranch : public CRecordNetNullZero {
 public:
  CRProfileBranch(CDatabNet* db, int system, bool levels = false);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  int PERSON = 0;
  int USEORDER = 0;  // a trace counts its nodes and sections together: past 255
  double Diam = 0, LENGTH = 0;
  CString Material;
  float GEODH = 0, GEODHA = 0;
  long NUMNODE1 = 0, NUMNODE2 = 0;
  int m_nSystem = 0;
  bool m_bLevels = false;
};

// Names of the nodes beside a profile's trace.
class ULM_EXPORT CRSNode : public CRecordNetNullZero {
 public:
  explicit CRSNode(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  long NUMNODE = 0;
  CString snamenode;
};
