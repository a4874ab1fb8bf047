// Base administration: the recordsets of the region catalogue in the main base (nregion, citylink,
// reglink, person, the meta description and its field lengths), the copy and removal of a region's
// meta description, the data-source entries of the user's ODBC.INI, the registration and removal
// of a base with its data source, and the launcher of the outside tools.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/CString.h"
#include "semvolt/Creserv.h"
#include "semvolt/DatabNet.h"
#include "system/Registry.h"

// nregion. The optional columns are bound only where the table has them. With m_strParam set
// before opening, the filter may hold one '?' that takes it as bound text.
class ULM_EXPORT CNRegionG : public CRecordNet {
 public:
  explicit CNRegionG(CDatabNet* db);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // Opens (or runs again) with a filter holding one bound text; 1 when open.
  int OpenWithText(const CString& filter, const CString& text, DWORD options = CRecordset::readOnly);

  int m_NUMREG = 0;
  BYTE m_GRUPREG = 0;
  CString m_NAMREG, m_PATH;
  int m_PARENT = 0;
  BYTE m_TYPBASE = 0;
  CString m_Comment;
  int m_RootParent = 0;
  bool m_hasParent, m_hasTypbase, m_hasComment, m_hasRootParent;
  CString m_strParam;
};

class ULM_EXPORT CCityLinkG : public CRecordNet {
 public:
  explicit CCityLinkG(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_NUMREG = 0, m_NUMCNREG = 0, m_NUMGRREG = 0;
  BYTE m_TYPSYS = 0;
  long m_XMAX = 0, m_XMIN = 0, m_YMAX = 0, m_YMIN = 0;
  bool m_hasRect;
};

class ULM_EXPORT CRegLinkG : public CRecordNet {
 public:
  CRegLinkG(CDatabNet* db, CString table = "REGLINK");
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_NUMREG = 0, m_NUMCNREG = 0, m_NUMTWREG = 0;
  BYTE m_TYPSYS = 0;
  int m_CodOff = 0;
  bool m_hasCodOff;
};

// PERSON; the access column is ACCESS0 where the table has it, else ACCESS.
class ULM_EXPORT CPerson : public CRecordNet {
 public:
  explicit CPerson(CDatabNet* db);
  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_PERSON = 0;
  CString m_NAME, m_SURNAME, m_PATRONYM, m_PAROL;
  BYTE m_ACCESS = 0;
  BYTE m_TPRN = 0;
  int m_CodOff = 0, m_AccOf = 0;
  bool m_hasAccess0, m_hasTprn, m_hasCodOff, m_hasAccOf;
};

class ULM_EXPORT CMetaTableG : public CRecordNet {
 public:
  explicit CMetaTableG(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  int m_Table_ID = 0;
  CString m_TableName, m_TableDescr;
  BOOL m_IsTable = FALSE;
  BYTE m_TableType = 0, m_BaseType = 0;
  CString m_Condition, m_Comment;
  int m_NUMREG = 0;
  BOOL m_NoClean = FALSE;
  bool m_hasNumreg, m_hasNoClean;
};

// The declared text lengths of the main base's description (stored query LenFieldText).
class ULM_EXPORT CMetaFieldG : public CRecordNet {
 public:
  explicit CMetaFieldG(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // FieldLen of the field of a region's table: -1 when the description cannot be read, 0 when it
  // has no such field.
  int GetFieldLen(int numreg, int tableId, int fieldId);
  int m_Table_ID = 0;
  BYTE m_Field_ID = 0;
  CString m_FieldName;
  BYTE m_FieldLen = 0;
};

// The meta description of a region in the main base: copied to a new number, or deleted; each in
// one transaction, so a failure leaves the rows as they were. 1 on success.
ULM_EXPORT int CopyMetaDescription(CDatabNet* db, int newNumreg, int srcNumreg);
ULM_EXPORT int DeleteMetaDescription(CDatabNet* db, int numreg);

// The user's data-source key (Software\ODBC\ODBC.INI), opened for reading; null when absent.
ULM_EXPORT HKEY OpenOdbcIniKey();
// One data source's "DBQ" and "Description": -1 no such entry, 0 a "DBQ" that names an existing
// file, 1 otherwise (both out-strings filled as far as the entry has them).
ULM_EXPORT int ReadSourceEntry(HKEY key, CString dsn, CString* dbq, CString* description);

// Starts an outside program and waits for it, keeping the windows painted; the parent window (when
// given) takes no input meanwhile. The program is named by the command line's first word, the
// rest is its one argument (a path with blanks stays whole). 0 when the program ran and ended with
// exit code 0; otherwise a message names the tool and the result is non-zero.
ULM_EXPORT int RunAndWait(CString directory, CString commandLine, CWnd* parent = nullptr);
// The same for several command lines at once: all are started, then waited for together (the
// tools must not share a file). 0 when all ended with exit code 0; each failure is named.
ULM_EXPORT int RunAllAndWait(CString directory, const CStringArray& commandLines, CWnd* parent = nullptr);
// Tools started now and waited for later, so that the caller works meanwhile: each command line as
// RunAndWait takes it. Wait waits for all started so far, as RunAllAndWait does, and gives its
// result; the destructor waits for any still running.
struct StartedTool;
class ULM_EXPORT CToolBatch {
 public:
  CToolBatch(CString directory, CWnd* parent);
  ~CToolBatch();
  CToolBatch(const CToolBatch&) = delete;
  CToolBatch& operator=(const CToolBatch&) = delete;
  void Start(const CString& commandLine);
  int Wait();

 private:
  CString m_directory;
  CWnd* m_parent;
  std::vector<StartedTool>* m_tools;
};
// The same for a program with several arguments, each passed whole.
ULM_EXPORT int RunToolAndWait(CString directory, CString program, const CStringArray& arguments,
                              CWnd* parent = nullptr);
// A base on a PostgreSQL server: the server entries of its data source and its schema, which is the
// base's file there. All empty for a data source of a database file.
struct ULM_EXPORT ServerBase {
  CString server, port, database, service, schema;
  bool IsServer() const { return !schema.IsEmpty(); }
  // The entries as a data source's attributes ("Server=..." each ended by a zero), without a DSN.
  std::string Attributes(const CString& schemaKey) const;
};
// The server entries of a data source; none when it names a database file (DBQ) or no server.
ULM_EXPORT ServerBase ServerBaseOf(const CString& dsn);
// nregsrv: where a base made on a server lies, recorded with its registration so that its data
// source can be written again on a computer that lacks it. A main base without the table records
// nothing. Recording gives 1 (also when there is no table); the recorded place is empty when none.
ULM_EXPORT int RecordServerBase(CDatabNet* db, int numreg, const ServerBase& place);
ULM_EXPORT ServerBase RecordedServerBase(CDatabNet* db, int numreg);
// Writes a user data source of a base on a server: its description, the server's entries and the
// schema. True when written.
ULM_EXPORT bool WriteServerSource(const CString& driver, const CString& dsn, const CString& description,
                                  const ServerBase& place);
// The copy of a base on a server: the schema `schema` made beside the base of data source `from`
// (`place` its entries), and every table, stored query and link of that base copied into it by the
// tool ulmcopydb. A schema of that name that exists already is not touched: the copy fails. False
// after a message naming the schema and the reason.
ULM_EXPORT bool CopyServerBase(const CString& driver, const CString& from, const ServerBase& place,
                               const CString& schema, const CString& directory, CWnd* parent);

// Compacts a base in place through the driver's set-up, in this process: the database file `file`,
// or, for a base on a server (`place` not empty), its schema. False after a message naming the base
// and the driver's reason.
ULM_EXPORT bool CompactBase(const CString& driver, const CString& file, const ServerBase& place);

// The part of a path after its last separator ('\' or '/').
ULM_EXPORT CString FileNameOfPath(const CString& path);
// The position of ".mdb" (or, when that is not above 0, of ".accdb") in the lower-cased name; -1.
ULM_EXPORT int ExtensionPosition(const CString& name);

// Whether a folder, or a file that is not a folder, exists.
ULM_EXPORT bool FolderExists(const CString& folder);
ULM_EXPORT bool FileExists(const CString& file);
// The copy rule of a base's file: a target that does not exist is copied to; one that exists is
// written over only when the user answers Yes to "<target>- файл уже существует. Переписать?".
// True when the file was copied.
ULM_EXPORT bool CopyBaseFile(const CString& from, const CString& to);
// The folder the new bases' files go to, as typed: trimmed, not empty (message 143), existing
// (message 144), ended by a separator. False after the message.
ULM_EXPORT bool TakeTargetFolder(CString& folder);
// The folder browser of the dialogs: the chosen folder goes into the dialog's edit.
ULM_EXPORT void BrowseFolderInto(CWnd* dialog, int editId);

// Registration and removal of bases, shared by the clone and the template-base dialogs: a base's
// data source, its nregion row, its link row and its meta description.
class ULM_EXPORT CBaseRegistrar {
 public:
  enum Variant { Clone, Template };
  explicit CBaseRegistrar(Variant variant);
  virtual ~CBaseRegistrar() = default;

  // What the rows of a new base hold besides its number, name, source and group.
  struct Row {
    int typbase = -1;          // -1: not written
    int parent = INT_MIN;      // INT_MIN: not written
    int rootParent = INT_MIN;  // INT_MIN: not written
    CString comment;           // written when the table has the column and hasComment
    bool hasComment = false;
    int link = 0;                // 0 none, 2 citylink, 4 reglink
    int linkCn = 0, linkTw = 0;  // NUMCNREG; NUMTWREG (reglink) or NUMGRREG (citylink)
    bool linkTwNull = false;     // NUMTWREG and TYPSYS left null
    int typsys = 0;
    bool hasRect = false;
    long xmax = 0, xmin = 0, ymax = 0, ymin = 0;
    int codOff = INT_MIN;  // INT_MIN: not written
    int metaSource = -1;   // region whose meta description is copied
    // A base on a server: its data source names these entries and the schema `path` instead of a file.
    ServerBase server;
  };

  // Creates the data source (when path is not empty), the rows and the meta copy; 1 on success,
  // else the failing step's result. A new base is never registered on a data source of that name
  // that this registrar did not make: message 150 names it, nothing is made and the result is 0.
  int RegisterBase(CString dsn, CString description, CString path, int numreg, int group, const Row& row);
  // Takes a base out: link row, nregion row and meta description (numreg >= 0), its data source,
  // and its file (path not empty; a base on a server keeps its schema, whatever path says). 1.
  // The undo of a registration refused for a data source that was there before keeps that source.
  int RemoveBase(int numreg, CString dsn, CString path, int group);
  // Whether a data source of that name exists that this registrar did not make.
  bool SourceTaken(const CString& dsn) const;

  CDatabNet* m_pMainDb = nullptr;  // the database of the rows
  creserv m_serv;
  HWND m_hOwner = nullptr;
  Variant m_variant;

 private:
  // Data sources made by this registrar, and those a registration found there already and refused.
  std::set<std::string> m_madeSources, m_refusedSources;
};
