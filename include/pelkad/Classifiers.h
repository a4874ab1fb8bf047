// The classifier lists of the node-structure editor: equipment kinds (DESEQUIP), their states
// (EQSTATE), the names of drawing sub-layers (SUBLAY) and the valve types of the meta base
// (MetaGlobNam class 28), with the decoders of stored curves and outlines.
#pragma once

#include "core/CArray.h"
#include "semvolt/DatabNet.h"

class Qu_seled;

// What the edge list offers: kinds, states and valve types; the edge-list dialog holds them.
struct ULM_EXPORT EdgeListChoices {
  CStringArray m_arKindNames, m_arKindDataNames;
  CArray<int, int> m_arKindCodes, m_arKindNameLens;
  int m_bPumpTable = 0, m_bRegulTable = 0;
  CArray<int, int> m_arStateCodes;
  CStringArray m_arStateNames;
  CArray<int, int> m_arStateKinds;
  CArray<int, int> m_arClassIds;
  CStringArray m_arClassNames;
  int m_nDiamField = -1;  // the edge table's DIAMEDGE column, -1 without it
};

// Equipment kinds; INSTRUCT (the kind may stand inside a node) where the table has it.
class ULM_EXPORT Tb_dseq : public CRecordNet {
 public:
  Tb_dseq(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // The kinds offered inside a node (only the default kind, 1 or 80 by diamField, without
  // INSTRUCT); the default kind's name length, 3 when none was read.
  int LoadKinds(int diamField, EdgeListChoices* lists);
  BYTE m_WHATEQ = 0;
  CString m_NAMWHAT, m_DATANAME;
  BYTE m_NUMSYMB = 0, m_INSTRUCT = 0;
  int m_nInstructField = -1;
};

// Equipment states, joined with their kinds when DESEQUIP has INSTRUCT (instructField >= 0).
class ULM_EXPORT Tb_eqst : public CRecordNet {
 public:
  Tb_eqst(CDatabNet* db, CString table, int instructField);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // The number of states listed, -1 when the table cannot be read.
  int LoadStates(EdgeListChoices* lists);
  BYTE m_NECCOND = 0, m_STATE = 0;
  CString m_NSTATE;
  BYTE m_WHATEQ = 0;
  int m_nWhatEqField;
  CString m_strSelect;
};

// Drawing sub-layers.
class ULM_EXPORT Tb_subl : public CRecordNet {
 public:
  Tb_subl(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Names the working set's levels; the number named minus one (-1: none, or no table).
  int LoadLevelNames(Qu_seled* ws);
  BYTE m_DLEVEL = 0, m_CODLAY = 0;
  CString m_NAMELEV;
};

// Values of the meta base's classifier 28 (valve types).
class ULM_EXPORT Tb_globnm : public CRecordNet {
 public:
  Tb_globnm(CDatabNet* db, CString table);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // The position of value 14 among the values listed, -1 when it is not there.
  int LoadClassValues(EdgeListChoices* lists);
  int m_ClassID = 0;
  BYTE m_ClassValueID = 0;
  CString m_ClassValue;
};

// Pairs "x;y" separated by blanks (tokens without ';' skipped); the number of pairs.
ULM_EXPORT int ParsePairList(CString text, CArray<float, float>& first, CArray<float, float>& second);
// Eight bytes a pair, two signed little-endian thousandths; the number of pairs.
ULM_EXPORT int UnpackPointPairs(const CByteArray& bytes, CArray<float, float>& first,
                                CArray<float, float>& second);
// The straight line through (x0, y0) and (x1, y1) at x; y0 when x1 is not above x0.
ULM_EXPORT float Interpolate(float x0, float x1, float y0, float y1, float x);
