// The small lookup tables of the load formulas and the one-value results of the library's
// queries, as recordsets of the library's own (not exported).
#pragma once

#include "ruvalk/Ruvalk.h"

// A building function's name and inside temperature.
class CRFunccons : public CRuvalkRecord {
 public:
  explicit CRFunccons(CDatabNet* db, CString table = "Funccons");
  CString GetDefaultSQL() override { return "[funccons]"; }
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Chooses the row of one function code (a bound value).
  void SetCodeParam(int code);

  BYTE m_CODFUNC = 0;
  CString m_NAMFUNC;
  float m_THOUSE = 0;

 private:
  int m_codeParam = 0;
};

// The specific heating characteristic by building volume, for old and new buildings.
class CRHtbuild : public CRuvalkRecord {
 public:
  explicit CRHtbuild(CDatabNet* db, CString table = "Htbuild");
  CString GetDefaultSQL() override { return "[htbuild]"; }
  void DoFieldExchange(CFieldExchange* pFX) override;

  float m_VOLBUILD = 0, m_QOLD = 0, m_QNEW = 0;
};

// The correction coefficient of the heating design's outdoor temperature.
class CRCorcoeft : public CRuvalkRecord {
 public:
  explicit CRCorcoeft(CDatabNet* db, CString table = "Corcoeft");
  CString GetDefaultSQL() override { return "[corcoeft]"; }
  void DoFieldExchange(CFieldExchange* pFX) override;

  float m_TOUTAIR = 0, m_CORCOEF = 0;
};

// The hourly unevenness coefficient by inhabitants or by maximal hourly load.
class CRCorinhab : public CRuvalkRecord {
 public:
  explicit CRCorinhab(CDatabNet* db, CString table = "Corinhab");
  CString GetDefaultSQL() override { return "[corinhab]"; }
  void DoFieldExchange(CFieldExchange* pFX) override;

  int m_NUMINHAB = 0;
  float m_QHMAX = 0, m_COEFUNEVEN = 0;
};

// The sum of a consumer column behind a substation (and the number of those consumers), opened on
// a full SELECT whose "?" takes the substation's code; its columns are read by position.
class CRSumnagr : public CRuvalkRecord {
 public:
  CRSumnagr(CDatabNet* db, CString sql, CString code);
  CString GetDefaultSQL() override { return "[sumnagr]"; }
  void DoFieldExchange(CFieldExchange* pFX) override;

  double m_Sum_QHMAX = 0;
  long m_count = 0;

 private:
  CString m_code;
};

// The number of consumers a condition chooses, opened on a full SELECT; read by position.
class CRConsCount : public CRuvalkRecord {
 public:
  CRConsCount(CDatabNet* db, CString sql);
  CString GetDefaultSQL() override { return "[ConsCount]"; }
  void DoFieldExchange(CFieldExchange* pFX) override;

  long m_VALUE = 0;
};

// Calculation components and their recalculation marks.
class CRGlcomp : public CRuvalkRecord {
 public:
  CRGlcomp(CDatabNet* db, CString table = "glcomp");
  CString GetDefaultSQL() override { return "[glcomp]"; }
  void DoFieldExchange(CFieldExchange* pFX) override;

  int m_GLCOMP = 0;
  BYTE m_CALC = 0;
  CString m_NAMECOMP;
};
