// Creation of the ODBC data sources of the region databases through the ODBC installer: one source
// at a time, or the main source and one source for every region row on a first start.
#pragma once

#include <string>

#include "core/CArray.h"
#include "core/CString.h"
#include "semvolt/DatabNet.h"
#include "system/Registry.h"
#include "ui/Controls.h"

class ULM_EXPORT creserv {
 public:
  creserv();
  ~creserv();
  creserv(const creserv&) = delete;
  creserv& operator=(const creserv&) = delete;

  int initserv(const char* name);
  int FillDrivers();
  int FillDSNs();
  int newsrc(CString name, CString description, CString* path, CString file, HWND parent);
  int allsrc(const char* name, HWND parent);

  // The attribute list being built: "key=value" entries, each ended by a zero, the list by a
  // second zero. It grows as needed: no text from a database is ever cut or overruns it.
  std::string m_attributes;
  int m_nSource = -1;
  int m_nSources = 0;
  int m_nHandled = 0;
  int m_nDBMS = 0;
  void* m_henv = nullptr;
  CString m_strDriver;
  CString m_strLastServer;
  CString m_strSpare;
  CStringArray m_sources;
  CStringArray m_sourceDrivers;
  CStringArray m_handled;
  CStringArray m_drivers;
  CArray<int, int> m_driverKinds;

 private:
  void Add(const CString& key, const CString& value);
};

ULM_EXPORT HKEY ODBCRgOp();
ULM_EXPORT int PthDesYn2(HKEY odbcIni, CString source, int kind, CString* path, CString* description,
                         CString* server, CString* driver);
ULM_EXPORT int PthDesYn(HKEY odbcIni, CString source, int kind, CString* path, CString* description,
                        CString* server);
// Appends "key" + "value" and a zero at *length of list, and a second zero after it. The list
// must have room for them: callers size it from the texts (see creserv::m_attributes).
ULM_EXPORT void frmsrln(const char* key, const char* value, char* list, int* length);
// A data source through the installer: request 1 adds and 2 configures a user source, 4 and 5 a
// system source, 3 and 6 remove one. The description, the folder (DEFAULTDIR) and the database file
// (DBQ) go with every request but a removal; an empty folder or file is left out.
ULM_EXPORT int frmdbsrc(CString driver, CString source, CString description, CString folder,
                        unsigned short request, CString file = CString());
// The entries offered after keyword in a browse-connect output ("SERVER:Server={a,b,c}").
ULM_EXPORT void ParseBrowseList(const CString& output, const CString& keyword, CStringArray& out);

// The region table as the data-source creator reads it.
class ULM_EXPORT Tb_nrg : public CRecordNet {
 public:
  explicit Tb_nrg(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  void ReRdReg();
  int m_NUMREG = 0;
  CString m_NAMREG, m_PATH;
  BYTE m_GRUPREG = 0;
  int m_PARENT = -1;
  BYTE m_TYPBASE = 1;
  CString m_comment;
  bool m_hasParent, m_hasTypbase, m_hasComment;
  CStringArray m_numbers, m_groups, m_paths, m_names;
};

// Choice of the ODBC driver for new data sources.
class ULM_EXPORT CDrvShs : public CDialog {
 public:
  explicit CDrvShs(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  CListBox m_list;
  int m_nChosen = -1;
  CString m_strChosen;
  CStringArray m_drivers;
};

// Server and database of a SQL Server data source, browsed on the network.
class ULM_EXPORT CDSQLSource : public CDialog {
 public:
  explicit CDSQLSource(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void FillServers();
  void FillDatabases();
  CString m_strServer, m_strDatabase, m_strSource;
  CListBox m_servers, m_databases;
};
