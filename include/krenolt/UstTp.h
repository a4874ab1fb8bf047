// Per-type drawing settings of node, line and label types: how a new node's figure is entered, how
// a line is turned while it is drawn, how a label's characters are sized. Kept per region, kind and
// type in the map program's settings file under "TpUst_<region>_<kind>_<type>_<field>".
#pragma once

#include "core/CList.h"
#include "core/CString.h"
#include "core/wintypes.h"

class ULM_EXPORT CUstTpObj {
 public:
  CUstTpObj(int region, BYTE kind, int type) : m_region(region), m_kind(kind), m_type(type) {}
  virtual ~CUstTpObj() = default;
  virtual void Load() = 0;
  virtual void Save() = 0;
  CString KeyPrefix() const;

  int m_region;
  BYTE m_kind;
  int m_type;
  int m_changed = 0;

 protected:
  int ReadInt(const char* key, int def) const;
  double ReadDouble(const char* key, double def) const;
  void WriteInt(const char* key, int v) const;
  void WriteDouble(const char* key, double v) const;
};

class ULM_EXPORT CUstTpName : public CUstTpObj {
 public:
  CUstTpName(int region = 0, BYTE kind = 0, int type = 0) : CUstTpObj(region, kind, type) {}
  void Load() override;
  void Save() override;
  double TextH = 3.0, TextW = 2.0;
  int PrimTextH = 0, PrimTextW = 0;
  BYTE SpRazd = 0, Direct = 0, First = 0;
};

class ULM_EXPORT CUstTpLine : public CUstTpObj {
 public:
  CUstTpLine(int region = 0, BYTE kind = 1, int type = 0) : CUstTpObj(region, kind, type) {}
  void Load() override;
  void Save() override;
  int TypEq = 0, TypDir = 0;
  double Kd = 0.0, iKd = 0.0;
};

class ULM_EXPORT CUstTpNode : public CUstTpObj {
 public:
  CUstTpNode(int region = 0, BYTE kind = 3, int type = 0) : CUstTpObj(region, kind, type) {}
  void Load() override;
  void Save() override;
  BYTE TypVvod = 0, Vid = 0, VvodPoint = 0, Auto = 0;
  double Radius = 0.0;
  int PrimEx = 0;
  double dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0;
};

// The record of (region, kind, type) from the program's lists, loaded from the settings file the
// first time it is asked for (never null).
ULM_EXPORT CUstTpNode* FindUstTpNode(int region, int kind, int type);
ULM_EXPORT CUstTpLine* FindUstTpLine(int region, int kind, int type);
ULM_EXPORT CUstTpName* FindUstTpName(int region, int kind, int type);
// Writes every record a page changed and clears its flag; the records written.
ULM_EXPORT int SaveChangedUstTp();
// Forgets every record (the next look-up reads the settings file again).
ULM_EXPORT void FreeUstTp();
