// Application classes of programs built on the common library: CTolvarApp (settings file, about
// box, copy cursor) and CZerendApp, the application of the meta layer, which opens the registry of
// current bases and keeps one meta database per region base.
#pragma once

#include "core/CString.h"
#include "tolvar/AArray.h"
#include "ui/CWinApp.h"

class CZerendDatabase;
class CTolvarRecordset;
class creserv;

class ULM_EXPORT CTolvarApp : public CWinApp {
 public:
  CTolvarApp();
  ~CTolvarApp() override;
  BOOL InitInstance() override;
  int ExitInstance() override;
  bool GetMnevoIni();
  void OnAppAbout();

  CString m_strCmdLine;
  HCURSOR m_hCopyCursor = nullptr;
  DWORD m_dwStartTicks = 0;

  DECLARE_MESSAGE_MAP()
};

class ULM_EXPORT CZerendApp : public CTolvarApp {
 public:
  explicit CZerendApp(bool useDAO = true);
  ~CZerendApp() override;
  int ExitInstance() override;

  bool Init(bool useDAO);
  void Done();
  int FindSourceIndex(CString dsn);
  int newsrc(CString name, CString description, CString* path, CString file, HWND parent);
  int PthDesYn(CString dsn, CString* p1, CString* p2, CString* p3, CString* p4);
  bool RZerendOpen(CTolvarRecordset* rs, int slot);
  virtual unsigned long GetUniPathFlags() { return 0xFFFFFFFFul; }

  bool m_bUseDAO = true;
  int m_nMainRegion = -1;
  int m_nMetaRegion = -1;
  CMMap<int, CZerendDatabase*> m_mapRegDB;
  CZerendDatabase* m_pMainDB = nullptr;
  CZerendDatabase* m_pMetaDB = nullptr;
  CLList<CString> m_listDSN;
  CMMap<long, CString> m_mapCodeNames;
  creserv* m_pSrcCreator = nullptr;
  CString m_strMainDSN;

 protected:
  bool TraverseRegs(CZerendDatabase* mainDb);
  // Opens a base with the Abort/Retry/Ignore loop; false after Abort or when it stays closed.
  bool OpenWithRetry(CZerendDatabase* db, const CString& error);
  bool m_bRegistryOpen = false;
};

// The one meta application of the process.
ULM_EXPORT void SetZerendApp(CZerendApp* pApp);
ULM_EXPORT CZerendApp* GetZerendApp();
// The meta database of a region number; null when there is none.
ULM_EXPORT CZerendDatabase* GetRegDB(int region);
