// The region catalogue of the main base: its recordsets, the copy and deletion of a region's meta
// description, the user's data-source entries, and the launcher of the outside tools.
#include "falsorn/RegionTables.h"

#include <odbcinst.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "Falsorn.h"
#include "core/Debug.h"
#include "core/MessageBox.h"
#include "db/CDBException.h"
#include "res/resource.h"
#include "system/Error.h"
#include "system/FileSystem.h"
#include "system/Process.h"
#include "ui/CWnd.h"
#include "ui/CommonDialogs.h"

// ---- nregion

CNRegionG::CNRegionG(CDatabNet* db) : CRecordNet(db, "nregion") {
  // Some columns are optional in the table, so each is probed once here and DoFieldExchange binds
  // it under the same flag. m_nFields must equal the number of columns bound there: with PARENT
  // and TYPBASE alone it is 4 + 1 + 1 = 6. A new optional column needs a flag, a place in this sum
  // and a line in the exchange.
  m_hasParent = isField("PARENT") >= 0;
  m_hasTypbase = isField("TYPBASE") >= 0;
  m_hasComment = isField("Comment") >= 0;
  m_hasRootParent = isField("RootParent") >= 0;
  m_nFields = 4 + m_hasParent + m_hasTypbase + m_hasComment + m_hasRootParent;
}

CString CNRegionG::GetDefaultConnect() {
  return "ODBC;DSN=";
}

CString CNRegionG::GetDefaultSQL() {
  return "[nregion]";
}

void CNRegionG::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[NUMREG]", m_NUMREG);
  RFX_Byte(pFX, "[GRUPREG]", m_GRUPREG);
  RFX_Text(pFX, "[NAMREG]", m_NAMREG, 255);
  RFX_Text(pFX, "[PATH]", m_PATH, 255);
  if (m_hasParent) RFX_Int(pFX, "[PARENT]", m_PARENT);
  if (m_hasTypbase) RFX_Byte(pFX, "[TYPBASE]", m_TYPBASE);
  if (m_hasComment) RFX_Text(pFX, "[Comment]", m_Comment, 255);
  if (m_hasRootParent) RFX_Int(pFX, "[RootParent]", m_RootParent);
  // The parameter is bound after the output columns, and only once OpenWithText has set m_nParams
  // to 1.
  if (m_nParams == 1) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Text(pFX, "[Param]", m_strParam, 255);
  }
}

// Opens the rows for a filter that holds one parameter marker, which text fills. Because the text
// is bound and not pasted into the statement, quotes in it need no escaping. An open recordset is
// closed first, so one object can serve several searches.
int CNRegionG::OpenWithText(const CString& filter, const CString& text, DWORD options) {
  if (IsOpen()) Close();
  m_strFilter = filter;
  m_strParam = text;
  m_nParams = 1;
  return OpenNet("", options, "", CRecordset::forwardOnly);
}

// ---- citylink, reglink

CCityLinkG::CCityLinkG(CDatabNet* db) : CRecordNet(db, "citylink") {
  // XMIN stands for the whole rectangle: when it is there, the exchange binds all four bounds and
  // the count goes from 4 to 8.
  m_hasRect = isField("XMIN") >= 0;
  m_nFields = m_hasRect ? 8 : 4;
}

CString CCityLinkG::GetDefaultSQL() {
  return "[citylink]";
}

void CCityLinkG::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[NUMREG]", m_NUMREG);
  RFX_Int(pFX, "[NUMCNREG]", m_NUMCNREG);
  RFX_Int(pFX, "[NUMGRREG]", m_NUMGRREG);
  RFX_Byte(pFX, "[TYPSYS]", m_TYPSYS);
  if (m_hasRect) {
    RFX_Long(pFX, "[XMAX]", m_XMAX);
    RFX_Long(pFX, "[XMIN]", m_XMIN);
    RFX_Long(pFX, "[YMAX]", m_YMAX);
    RFX_Long(pFX, "[YMIN]", m_YMIN);
  }
}

CRegLinkG::CRegLinkG(CDatabNet* db, CString table) : CRecordNet(db, table) {
  // CodOff is optional. Callers check m_hasCodOff before they use m_CodOff, because without the
  // column the exchange does not bind the member.
  m_hasCodOff = isField("CodOff") >= 0;
  m_nFields = 4 + m_hasCodOff;
}

CString CRegLinkG::GetDefaultSQL() {
  return "[reglink]";
}

void CRegLinkG::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[NUMREG]", m_NUMREG);
  RFX_Int(pFX, "[NUMCNREG]", m_NUMCNREG);
  RFX_Int(pFX, "[NUMTWREG]", m_NUMTWREG);
  RFX_Byte(pFX, "[TYPSYS]", m_TYPSYS);
  if (m_hasCodOff) RFX_Int(pFX, "[CodOff]", m_CodOff);
}

// ---- PERSON

CPerson::CPerson(CDatabNet* db) : CRecordNet(db, "PERSON") {
  // ACCESS0 replaces ACCESS where the table has it. One of the two is bound either way, so this
  // flag selects a name in DoFieldExchange and does not enter the sum in m_nFields.
  m_hasAccess0 = isField("ACCESS0") >= 0;
  m_hasTprn = isField("TPRN") >= 0;
  m_hasCodOff = isField("CodOff") >= 0;
  m_hasAccOf = isField("AccOf") >= 0;
  m_nFields = 6 + m_hasTprn + m_hasCodOff + m_hasAccOf;
}

CString CPerson::GetDefaultConnect() {
  return "ODBC;DSN=";
}

CString CPerson::GetDefaultSQL() {
  return "[PERSON]";
}

void CPerson::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[PERSON]", m_PERSON);
  RFX_Text(pFX, "[NAME]", m_NAME, 255);
  RFX_Text(pFX, "[SURNAME]", m_SURNAME, 255);
  RFX_Text(pFX, "[PATRONYM]", m_PATRONYM, 255);
  RFX_Text(pFX, "[PAROL]", m_PAROL, 255);
  RFX_Byte(pFX, m_hasAccess0 ? "[ACCESS0]" : "[ACCESS]", m_ACCESS);
  if (m_hasTprn) RFX_Byte(pFX, "[TPRN]", m_TPRN);
  if (m_hasCodOff) RFX_Int(pFX, "[CodOff]", m_CodOff);
  if (m_hasAccOf) RFX_Int(pFX, "[AccOf]", m_AccOf);
}

// ---- meta description

CMetaTableG::CMetaTableG(CDatabNet* db) : CRecordNet(db, "MetaTable") {
  // As in the other recordsets, the two optional columns raise the count of 8 fixed ones, and
  // DoFieldExchange tests the same flags.
  m_hasNumreg = isField("NUMREG") >= 0;
  m_hasNoClean = isField("NoClean") >= 0;
  m_nFields = 8 + m_hasNumreg + m_hasNoClean;
}

CString CMetaTableG::GetDefaultSQL() {
  return "[MetaTable]";
}

void CMetaTableG::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[Table_ID]", m_Table_ID);
  RFX_Text(pFX, "[TableName]", m_TableName, 255);
  RFX_Text(pFX, "[TableDescr]", m_TableDescr, 255);
  RFX_Bool(pFX, "[IsTable]", m_IsTable);
  RFX_Byte(pFX, "[TableType]", m_TableType);
  RFX_Byte(pFX, "[BaseType]", m_BaseType);
  RFX_Text(pFX, "[Condition]", m_Condition, 255);
  RFX_Text(pFX, "[Comment]", m_Comment, 3000);
  if (m_hasNumreg) RFX_Int(pFX, "[NUMREG]", m_NUMREG);
  if (m_hasNoClean) RFX_Bool(pFX, "[NoClean]", m_NoClean);
}

CMetaFieldG::CMetaFieldG(CDatabNet* db) : CRecordNet(db, "LenFieldText") {
  m_nFields = 4;
}

CString CMetaFieldG::GetDefaultSQL() {
  return "[LenFieldText]";
}

void CMetaFieldG::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Int(pFX, "[Table_ID]", m_Table_ID);
  RFX_Byte(pFX, "[Field_ID]", m_Field_ID);
  RFX_Text(pFX, "[FieldName]", m_FieldName, 255);
  RFX_Byte(pFX, "[FieldLen]", m_FieldLen);
}

// Returns the field's length, 0 when there is no such row, and -1 when the query fails, so callers
// must keep 0 and -1 apart. The recordset is closed again on the normal path and after an
// exception, which lets the same object be asked repeatedly.
int CMetaFieldG::GetFieldLen(int numreg, int tableId, int fieldId) {
  m_strFilter.Format("NUMREG=%d And Table_ID=%d And Field_ID=%d", numreg, tableId, fieldId);
  int len = -1;
  try {
    if (OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) != 1) return -1;
    len = IsEOF() ? 0 : int(m_FieldLen);
  } catch (CException* e) {
    e->Delete();
    len = -1;
  }
  if (IsOpen()) Close();
  return len;
}

namespace {

struct MetaTableColumns {
  // CopyMetaDescription splits columns at the commas and also pastes the list whole into the
  // INSERT. NUMREG must stay out of it, since it is written separately with the new number.
  const char* table;
  const char* columns;
};
// The tables of the meta description in the order of the copy, with the columns copied after NUMREG.
const MetaTableColumns kMetaTables[] = {
    {"MetaTable",
     "Table_ID, TableName, TableDescr, IsTable, TableType, BaseType, Condition, ModeName, Comment"},
    {"MetaBlock", "Table_ID, BlockNumber, Block_ID, BlockName"},
    {"MetaField",
     "Table_ID, Block_ID, FieldNumber, Field_ID, FieldName, FieldDescr, FieldType, FieldLen, FieldMaxLen, "
     "ClassID, "
     "Mandatory, DefaultValue, Condition, Comment"},
    {"MetaIndex", "Table_ID, Index_ID, IndexName, IsPrimary, IsUnique, IgnoreNulls"},
    {"MetaIndexField", "Table_ID, Index_ID, FieldNumber, Field_ID"},
    {"MetaRelation",
     "Relation_ID, RelationName, RelationDescr, Table_ID, ForeignTable_ID, IsOneToOne, OnUpdate, OnDelete, "
     "Filtr, "
     "Filtr1, FiltrInp"},
    {"MetaRelationField", "Relation_ID, FieldNumber, Field_ID, ForeignField_ID"},
};

// Runs statements on db in one transaction: the first result other than 1 rolls everything back
// and is returned. A database that cannot do transactions runs them one by one.
int RunInOneTransaction(CDatabNet* db, const CStringArray& statements) {
  // Stays FALSE when BeginTrans throws or reports failure; the statements then run without a
  // transaction, and the commit and rollback below are skipped.
  BOOL inTrans = FALSE;
  try {
    inTrans = db->BeginTrans();
  } catch (CException* e) {
    e->Delete();
  }
  int result = 1;
  for (int i = 0; i < statements.GetSize() && result == 1; ++i) {
    try {
      result = db->ExecuteSQLNet(statements[i]);
    } catch (CException* e) {
      e->Delete();
      // An exception counts as result 0, which ends the loop just as a bad return value does.
      result = 0;
    }
  }
  if (inTrans) {
    try {
      if (result == 1)
        db->CommitTrans();
      else
        db->Rollback();
    } catch (CException* e) {
      e->Delete();
      // A commit that throws turns success into 0. When a rollback throws, the result of the
      // statement that failed is kept.
      if (result == 1) result = 0;
    }
  }
  if (result != 1)
    AfxTrace("falsorn: statement failed, nothing written: %s\n", (const char*)db->GetLastStatement());
  return result;
}

}  // namespace

// Copies the rows of one region under another number, one INSERT ... SELECT for each entry of
// kMetaTables, all in one transaction. For MetaBlock with new number 12 and source 5, the
// statement selects 12 AS Expr, MetaBlock.Table_ID and the other listed columns from the rows
// where MetaBlock.NUMREG=5. The SELECT list keeps the order of the INSERT list, so both come from
// the same string.
int CopyMetaDescription(CDatabNet* db, int newNumreg, int srcNumreg) {
  CStringArray statements;
  for (const MetaTableColumns& t : kMetaTables) {
    CString table = t.table;
    CString head = "INSERT INTO " + table + " ( NUMREG, " + t.columns +
                   (table == "MetaRelationField" ? ") SELECT " : " ) SELECT ");
    CString tail = " AS Expr";
    CString columns = t.columns;
    int start = 0;
    // Walks the comma-separated list: start moves behind each comma and becomes -1 after the last
    // column. Trim removes the blank that follows a comma, so the table name and the column join
    // cleanly.
    while (start >= 0) {
      int comma = columns.Find(',', start);
      CString column = comma < 0 ? columns.Mid(start) : columns.Mid(start, comma - start);
      column.Trim();
      tail += ", " + table + "." + column;
      start = comma < 0 ? -1 : comma + 1;
    }
    tail += " FROM " + table + " WHERE " + table + ".NUMREG=";
    CString sql;
    sql.Format("%s%d%s%d", (const char*)head, newNumreg, (const char*)tail, srcNumreg);
    statements.Add(sql);
  }
  return RunInOneTransaction(db, statements);
}

// Detail rows go before the rows they belong to: relation fields before relations, index fields
// before indexes, and MetaTable last. Keep this order when a table is added, so that a foreign key
// between them does not stop the deletion. The shared transaction keeps a failure from leaving
// half a description where the database supports one.
int DeleteMetaDescription(CDatabNet* db, int numreg) {
  static const char* const kOrder[] = {"MetaRelationField", "MetaIndexField", "MetaRelation", "MetaIndex",
                                       "MetaField",         "MetaBlock",      "MetaTable"};
  CStringArray statements;
  for (const char* table : kOrder) {
    CString sql;
    sql.Format("DELETE FROM %s WHERE NUMREG=%d", table, numreg);
    statements.Add(sql);
  }
  return RunInOneTransaction(db, statements);
}

// ---- data-source entries

HKEY OpenOdbcIniKey() {
  return ODBCRgOp();
}

// Returns 0 when PthDesYn2 succeeds, 1 when it does not but the source's registry entry can be
// opened, and -1 when there is no key or no such entry. Both outputs are filled in before the
// result is tested, and either pointer may be null.
int ReadSourceEntry(HKEY key, CString dsn, CString* dbq, CString* description) {
  CString file, descr;
  int result = PthDesYn2(key, dsn, 1, &file, &descr, nullptr, nullptr);
  if (dbq) *dbq = file;
  if (description) *description = descr;
  if (result == 0) return 0;
  HKEY entry = nullptr;
  if (!key || RegOpenKeyEx(key, dsn, 0, KEY_READ, &entry) != ERROR_SUCCESS) return -1;
  RegCloseKey(entry);
  return 1;
}

// ---- the outside tools

// A started tool: its command line as run, and its process (null when it did not start).
struct StartedTool {
  CString program, quoted;
  // The handle belongs to this record from StartTool until WaitForTools closes it and sets it back
  // to null.
  HANDLE process = nullptr;
};

namespace {

// A command line's program and its one argument (the rest of the line, whole).
CStringArray SplitCommandLine(const CString& commandLine) {
  // Splits at the first blank only: "meta.exe /link12" gives "meta.exe" and "/link12", while "tool
  // a b" gives "tool" and the single argument "a b". The program's own path must therefore hold no
  // blank. Callers with several arguments use RunToolAndWait.
  CString line = commandLine;
  line.Trim();
  const int blank = line.Find(' ');
  CStringArray parts;
  parts.Add(blank < 0 ? line : line.Left(blank));
  CString argument = blank < 0 ? CString() : line.Mid(blank + 1);
  argument.Trim();
  if (!argument.IsEmpty()) parts.Add(argument);
  return parts;
}

// Starts a program with its arguments, each passed whole (a folder with blanks must not become
// several arguments); a program that cannot start is named.
StartedTool StartTool(const CString& directory, const CStringArray& parts) {
  StartedTool tool;
  tool.program = parts.GetSize() ? parts[0] : CString();
  tool.quoted = tool.program;
  // Each argument is set in quotes with its inner quotes escaped, so the argument a b reaches the
  // tool as "a b". The program's name in parts[0] is left unquoted.
  for (int i = 1; i < parts.GetSize(); ++i) {
    CString escaped = parts[i];
    escaped.Replace("\"", "\\\"");
    tool.quoted += " \"" + escaped + "\"";
  }
  STARTUPINFO si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // CreateProcess takes a writable command line, so it gets a copy and tool.quoted stays intact
  // for the failure message.
  std::string buffer = tool.quoted.str();
  if (!CreateProcess(nullptr, buffer.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                     directory.IsEmpty() ? nullptr : (const char*)directory, &si, &pi)) {
    FalsornMessage(FalsornText(IDS_TOOL_NOT_STARTED, (const char*)tool.program), MB_OK | MB_ICONSTOP);
    return tool;
  }
  // Only the process handle is needed for the wait and the exit code; the thread handle would leak
  // if it were not closed here.
  if (pi.hThread) CloseHandle(pi.hThread);
  tool.process = pi.hProcess;
  return tool;
}

// Waits for started tools, keeping the windows painted and the parent window (when given) without
// input; each tool that failed is named. 0 when all ran and ended with exit code 0, else the first
// failure's code (-1: a tool did not start).
int WaitForTools(std::vector<StartedTool>& tools, CWnd* parent) {
  HWND owner = parent ? parent->GetSafeHwnd() : nullptr;
  // The window is enabled again only if it was enabled on entry, so a window that an outer
  // operation had disabled stays disabled.
  const bool disabled = owner && ::IsWindowEnabled(owner);
  if (disabled) ::EnableWindow(owner, FALSE);
  // Waiting for all the tools comes first and reporting second, so no failure message appears
  // while a later tool is still running, and the parent window is usable again by the time
  // messages are shown.
  for (StartedTool& tool : tools)
    if (tool.process) ulm::WaitPumping(tool.process, INFINITE);
  if (disabled) ::EnableWindow(owner, TRUE);
  int result = 0;
  for (StartedTool& tool : tools) {
    // StartTool has already named a program that did not start, so here it only counts as -1, and
    // only if no earlier tool failed.
    if (!tool.process) {
      if (result == 0) result = -1;
      continue;
    }
    DWORD code = 0;
    GetExitCodeProcess(tool.process, &code);
    CloseHandle(tool.process);
    tool.process = nullptr;
    if (code != 0) {
      CString number;
      number.Format("%lu", (unsigned long)code);
      FalsornMessage(FalsornText(IDS_TOOL_FAILED, (const char*)tool.quoted, (const char*)number),
                     MB_OK | MB_ICONSTOP);
      // The first failure in starting order wins: exit codes 0, 3 and 5 return 3, though both
      // failing tools are named.
      if (result == 0) result = int(code);
    }
  }
  return result;
}

}  // namespace

// A batch of one line. The line is split by SplitCommandLine, so everything after the first blank
// arrives as a single argument.
int RunAndWait(CString directory, CString commandLine, CWnd* parent) {
  CStringArray lines;
  lines.Add(commandLine);
  return RunAllAndWait(directory, lines, parent);
}

// Takes the arguments already separated, so several of them can hold blanks. CopyServerBase needs
// this for its source name and connection string.
int RunToolAndWait(CString directory, CString program, const CStringArray& arguments, CWnd* parent) {
  CStringArray parts;
  parts.Add(program);
  parts.Append(arguments);
  std::vector<StartedTool> tools{StartTool(directory, parts)};
  return WaitForTools(tools, parent);
}

// All the tools are started before the wait begins, so they run side by side and must not depend
// on one another's results.
int RunAllAndWait(CString directory, const CStringArray& commandLines, CWnd* parent) {
  CToolBatch batch(directory, parent);
  for (int i = 0; i < commandLines.GetSize(); ++i) batch.Start(commandLines[i]);
  return batch.Wait();
}

// The batch owns the list of tools. It keeps parent only as a pointer, so that window has to live
// until the last Wait, including the one in the destructor.
CToolBatch::CToolBatch(CString directory, CWnd* parent)
    : m_directory(std::move(directory)), m_parent(parent), m_tools(new std::vector<StartedTool>) {}

// Waits for tools that are still listed, so their handles get closed. After an explicit Wait the
// list is empty and this costs nothing; a result that matters has to be fetched by calling Wait
// first.
CToolBatch::~CToolBatch() {
  Wait();
  delete m_tools;
}

void CToolBatch::Start(const CString& commandLine) {
  m_tools->push_back(StartTool(m_directory, SplitCommandLine(commandLine)));
}

int CToolBatch::Wait() {
  const int result = WaitForTools(*m_tools, m_parent);
  // Emptying the list lets the batch be used again and keeps a second Wait from reporting the same
  // tools.
  m_tools->clear();
  return result;
}

// ---- bases on a server

namespace {

// Reads one value of a data source from odbc.ini. A missing key, a missing source and a value of
// blanks all come back as an empty string, so callers cannot tell them apart.
CString SourceEntry(const CString& dsn, const char* key) {
  char value[1024] = {};
  SQLGetPrivateProfileString(dsn, key, "", value, sizeof value, "odbc.ini");
  CString text = value;
  text.Trim();
  return text;
}

// Reads the first error record of the ODBC installer. Call it straight after the call that failed,
// because the next installer call replaces the errors. The text is empty when there is no record.
std::string InstallerError() {
  DWORD code = 0;
  char message[1024] = {};
  WORD length = 0;
  SQLInstallerError(1, &code, message, sizeof message, &length);
  return message;
}

}  // namespace

// Builds the server part of an attribute list: each non-empty value as key=value with a closing
// null character, for example Server=h and Port=5 as two such strings. The null that ends the
// whole list is left to the caller, which may add entries first. schemaKey varies with the
// request: Schema, CREATE_DB or COMPACT_DB.
std::string ServerBase::Attributes(const CString& schemaKey) const {
  std::string list;
  auto add = [&](const char* key, const CString& value) {
    if (value.IsEmpty()) return;
    list += std::string(key) + "=" + value.str();
    list.push_back('\0');
  };
  add("Server", server);
  add("Port", port);
  add("Database", database);
  add("Service", service);
  add(schemaKey, schema);
  return list;
}

ServerBase ServerBaseOf(const CString& dsn) {
  ServerBase b;
  // A source with a DBQ entry names a file, so the result stays empty even if server entries stand
  // beside it.
  if (dsn.IsEmpty() || !SourceEntry(dsn, "DBQ").IsEmpty()) return b;
  b.server = SourceEntry(dsn, "Server");
  b.port = SourceEntry(dsn, "Port");
  b.database = SourceEntry(dsn, "Database");
  b.service = SourceEntry(dsn, "Service");
  // The schema is read only when a server, database or service is named; a port alone does not
  // make a server base.
  if (!b.server.IsEmpty() || !b.database.IsEmpty() || !b.service.IsEmpty())
    b.schema = SourceEntry(dsn, "Schema");
  return b;
}

// ---- nregsrv

namespace {

// Reads the recorded place of a base straight into a ServerBase, so RecordedServerBase can hand it
// on as a whole. The count of 6 has to match the six columns bound below.
class CNRegSrvG : public CRecordNet {
 public:
  explicit CNRegSrvG(CDatabNet* db) : CRecordNet(db, "nregsrv") { m_nFields = 6; }
  CString GetDefaultSQL() override { return "[nregsrv]"; }
  void DoFieldExchange(CFieldExchange* pFX) override {
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Int(pFX, "[NUMREG]", m_NUMREG);
    RFX_Text(pFX, "[SRVHOST]", m_place.server, 255);
    RFX_Text(pFX, "[SRVPORT]", m_place.port, 16);
    RFX_Text(pFX, "[SRVDB]", m_place.database, 255);
    RFX_Text(pFX, "[SRVSERVICE]", m_place.service, 255);
    RFX_Text(pFX, "[SRVSCHEMA]", m_place.schema, 64);
  }
  int m_NUMREG = 0;
  ServerBase m_place;
};

}  // namespace

int RecordServerBase(CDatabNet* db, int numreg, const ServerBase& place) {
  // The table is optional. Its absence counts as success, so RegisterBase carries on in a main
  // base that cannot record the place.
  if (db->isTable("nregsrv") < 0) return 1;
  CStringArray values;
  CArray<int, int> asNumber;
  CString number;
  number.Format("%d", numreg);
  // The values follow the column order of the INSERT below. Comparing the pointer with &number
  // marks the first one, NUMREG, as numeric; the other five are bound as text, which spares any
  // quoting.
  for (const CString* v : std::initializer_list<const CString*>{
           &number, &place.server, &place.port, &place.database, &place.service, &place.schema}) {
    values.Add(*v);
    asNumber.Add(v == &number);
  }
  try {
    return db->ExecuteBoundNet(
        "INSERT INTO nregsrv (NUMREG, SRVHOST, SRVPORT, SRVDB, SRVSERVICE, SRVSCHEMA) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        values, asNumber);
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    return 0;
  }
}

// Gives an empty place when the table, the row or the read fails, so callers see one kind of miss.
// Reconfigure in the template dialog falls back on this when the data source itself is gone.
ServerBase RecordedServerBase(CDatabNet* db, int numreg) {
  ServerBase place;
  if (db->isTable("nregsrv") < 0) return place;
  try {
    CNRegSrvG rs(db);
    rs.m_strFilter.Format("NUMREG=%d", numreg);
    if (rs.OpenNet("", CRecordset::readOnly, "", CRecordset::forwardOnly) == 1 && !rs.IsEOF())
      place = rs.m_place;
    if (rs.IsOpen()) rs.Close();
  } catch (CException* e) {
    e->Delete();
    place = ServerBase();
  }
  return place;
}

// Creates the source, or overwrites one of the same name, without showing a dialog, since no
// window is passed. ODBC expects the attributes as null-terminated strings with one more null
// after the last, hence the push_back after every entry and again at the end.
bool WriteServerSource(const CString& driver, const CString& dsn, const CString& description,
                       const ServerBase& place) {
  std::string attributes = "DSN=" + dsn.str();
  attributes.push_back('\0');
  attributes += "DESCRIPTION=" + description.str();
  attributes.push_back('\0');
  attributes += place.Attributes("Schema");
  attributes.push_back('\0');
  return SQLConfigDataSource(nullptr, ODBC_ADD_DSN, driver, attributes.data()) != FALSE;
}

bool CompactBase(const CString& driver, const CString& file, const ServerBase& place) {
  // The name twice, each quoted (compaction in place; a name with blanks stays one name); a schema's
  // server entries go with it.
  ServerBase target = place;
  const CString name = place.IsServer() ? place.schema : file;
  // The schema member is borrowed to carry the doubled name. For the file C:/a b.mdb the entry
  // becomes COMPACT_DB="C:/a b.mdb" "C:/a b.mdb".
  target.schema = "\"" + name + "\" \"" + name + "\"";
  std::string attributes = place.IsServer() ? target.Attributes("COMPACT_DB")
                                            : "COMPACT_DB=" + target.schema.str() + std::string(1, '\0');
  // Ends the list with its second null. The null before it comes from Attributes for a server, or
  // from std::string(1, '\0') for a file.
  attributes.push_back('\0');
  if (SQLConfigDataSource(nullptr, ODBC_ADD_DSN, driver, attributes.data())) return true;
  FalsornMessage(FalsornText(IDS_NOT_COMPACTED, (const char*)name, InstallerError().c_str()),
                 MB_OK | MB_ICONEXCLAMATION);
  return false;
}

// Creates the schema first, then lets the outside program ulmcopydb fill it from the data source
// from. place supplies the server entries, and schema replaces its schema name. The result is true
// only when the tool started and ended with code 0.
bool CopyServerBase(const CString& driver, const CString& from, const ServerBase& place,
                    const CString& schema, const CString& directory, CWnd* parent) {
  ServerBase target = place;
  target.schema = schema;
  // The driver's set-up makes the schema with its tables of stored queries and links; it refuses
  // one that exists.
  std::string create = target.Attributes("CREATE_DB");
  create.push_back('\0');
  if (!SQLConfigDataSource(nullptr, ODBC_ADD_DSN, driver, create.data())) {
    FalsornMessage(FalsornText(IDS_SERVER_COPY_FAILED, (const char*)schema, InstallerError().c_str()),
                   MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // The copy reaches the new schema by a connection string: its data source is written after.
  CString connect = "DRIVER={" + driver + "}";
  const std::pair<const char*, const CString*> entries[] = {{"Server", &target.server},
                                                            {"Port", &target.port},
                                                            {"Database", &target.database},
                                                            {"Service", &target.service},
                                                            {"Schema", &target.schema}};
  // Empty entries are left out, as in Attributes. With server h and schema base12 alone, the
  // string is the driver part followed by ;Server=h;Schema=base12.
  for (const auto& [key, value] : entries)
    if (!value->IsEmpty()) connect += CString(";") + key + "=" + *value;
  CStringArray arguments;
  // The tool is given the source first and the target second.
  arguments.Add(from);
  arguments.Add(connect);
  return RunToolAndWait(directory, "ulmcopydb", arguments, parent) == 0;
}

// Both kinds of slash count and the later one decides, so D:\bases/net.mdb gives net.mdb. A path
// without a slash comes back whole.
CString FileNameOfPath(const CString& path) {
  int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  return slash < 0 ? path : path.Mid(slash + 1);
}

// Finds the extension without regard to case: "Net.MDB" gives 3, which is valid in the original
// name too. Callers have to test for a result above 0, since -1 means none was found and 0 means
// there is no name before it.
int ExtensionPosition(const CString& name) {
  CString lower = name;
  lower.MakeLower();
  int at = lower.Find(".mdb");
  if (at <= 0) at = lower.Find(".accdb");
  return at;
}

// ---- files and folders of the new bases

bool FolderExists(const CString& folder) {
  DWORD a = GetFileAttributes(folder);
  // A path whose attributes cannot be read counts as missing. FileExists rejects directories in
  // the same way as this rejects files.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const CString& file) {
  DWORD a = GetFileAttributes(file);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Asks before it overwrites; a No returns false just like a failed copy. In the first branch
// CopyFile is told to fail if the target exists, so a file that appears after the check is not
// overwritten without a question.
bool CopyBaseFile(const CString& from, const CString& to) {
  if (!FileExists(to)) return CopyFile(from, to, TRUE) != FALSE;
  if (FalsornMessage(to + FalsornText(IDS_FILE_EXISTS), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  return CopyFile(from, to, FALSE) != FALSE;
}

bool TakeTargetFolder(CString& folder) {
  folder.Trim();
  if (folder.IsEmpty()) {
    FalsornMessage(FalsornText(IDS_NO_FOLDER), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (!FolderExists(folder)) {
    FalsornMessage(FalsornText(IDS_FOLDER_MISSING), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // The folder leaves here with a closing separator, because callers put a file name directly
  // behind it: "D:/bases" becomes "D:/bases/".
  if (folder.Right(1) != "\\" && folder.Right(1) != "/") folder += "/";
  return true;
}

void BrowseFolderInto(CWnd* dialog, int editId) {
  BROWSEINFO bi = {};
  bi.hwndOwner = dialog->GetSafeHwnd();
  // bi holds only a pointer to the text, so title must stay alive until SHBrowseForFolder returns.
  CString title = FalsornText(IDS_BROWSE_TITLE);
  bi.lpszTitle = title;
  // Null means the user cancelled, and the edit field keeps its text. A chosen item without a file
  // system path leaves it alone too, but its list is still freed, since the caller owns it.
  if (LPITEMIDLIST pidl = SHBrowseForFolder(&bi)) {
    char path[4096] = {};
    if (SHGetPathFromIDList(pidl, path)) dialog->SetDlgItemText(editId, path);
    CoTaskMemFree(pidl);
  }
}

// ---- registration

namespace {
// A data source's name as the driver manager compares it: without regard to case.
std::string SourceKey(const CString& dsn) {
  CString key = dsn;
  key.MakeLower();
  return std::string(key.GetString());
}
}  // namespace

CBaseRegistrar::CBaseRegistrar(Variant variant) : m_variant(variant) {}

// Works in a fixed order: data source, nregion row, link row, server record, meta description. The
// first result other than 1 is returned at once and the earlier steps stay, so the caller undoes
// them with RemoveBase. An empty path makes no source: the rows then refer to one that exists, as
// for an image base that shares the network's file.
int CBaseRegistrar::RegisterBase(CString dsn, CString description, CString path, int numreg, int group,
                                 const Row& row) {
  // A source of the user's keeps its own file: a new base registered on it would name another
  // base, and the undo of a failure would take the user's source away.
  if (!path.IsEmpty() && SourceTaken(dsn)) {
    FalsornMessage(FalsornText(IDS_SOURCE_USED) + "'" + dsn + "'", MB_OK | MB_ICONEXCLAMATION);
    // Remembered for the RemoveBase call that follows a failure, so that it leaves this source in
    // place.
    m_refusedSources.insert(SourceKey(dsn));
    return 0;
  }
  if (!path.IsEmpty() && row.server.IsServer()) {
    // A base on a server: its data source names the server and the schema `path`.
    ServerBase place = row.server;
    place.schema = path;
    if (!WriteServerSource(m_serv.m_strDriver, dsn, description, place)) return 0;
    // From here on SourceTaken treats the name as this object's own, so another base registered
    // through it may use the same source.
    m_madeSources.insert(SourceKey(dsn));
    // Reloads the list of sources that SourceTaken and RemoveBase search.
    m_serv.FillDSNs();
  } else if (!path.IsEmpty()) {
    CString chosen = path;
    int r = m_serv.newsrc(dsn, description, &chosen, path, m_hOwner);
    if (r != 1) return r;
    m_madeSources.insert(SourceKey(dsn));
  }
  int result = 0;
  try {
    CNRegionG rs(m_pMainDb);
    if (sOpen(&rs, 2) != 1) return 0;
    rs.AddNew();
    rs.m_NUMREG = numreg;
    rs.m_NAMREG = description;
    rs.m_PATH = dsn;
    rs.m_GRUPREG = BYTE(group);
    if (rs.m_hasTypbase) {
      if (row.typbase >= 0)
        rs.m_TYPBASE = BYTE(row.typbase);
      else
        rs.SetFieldNull(&rs.m_TYPBASE);
    }
    if (rs.m_hasParent) {
      // INT_MIN marks a number that was not given and is written as null, so every other value,
      // negative ones included, is stored. For typbase any negative value means null instead.
      if (row.parent != INT_MIN)
        rs.m_PARENT = row.parent;
      else
        rs.SetFieldNull(&rs.m_PARENT);
    }
    if (rs.m_hasRootParent) {
      if (row.rootParent != INT_MIN)
        rs.m_RootParent = row.rootParent;
      else
        rs.SetFieldNull(&rs.m_RootParent);
    }
    if (rs.m_hasComment) {
      if (row.hasComment)
        rs.m_Comment = row.comment;
      else
        rs.SetFieldNull(&rs.m_Comment);
    }
    result = rs.UpdateNet(0);
    rs.Close();
    // The later rows belong to this nregion row, so nothing more is written without it.
    if (result != 1) return result;
    // 2 writes a citylink row and 4 a reglink row; any other value adds no link at all.
    if (row.link == 2) {
      CCityLinkG link(m_pMainDb);
      if (sOpen(&link, 2) != 1) return 0;
      link.AddNew();
      link.m_NUMREG = numreg;
      link.m_NUMCNREG = row.linkCn;
      link.m_NUMGRREG = row.linkTw;
      link.m_TYPSYS = BYTE(row.typsys);
      if (link.m_hasRect) {
        link.m_XMAX = row.xmax;
        link.m_XMIN = row.xmin;
        link.m_YMAX = row.ymax;
        link.m_YMIN = row.ymin;
        // Without a rectangle the four bounds go in as null, so that placeholder numbers are not
        // taken for real coordinates.
        if (!row.hasRect) {
          link.SetFieldNull(&link.m_XMAX);
          link.SetFieldNull(&link.m_XMIN);
          link.SetFieldNull(&link.m_YMAX);
          link.SetFieldNull(&link.m_YMIN);
        }
      }
      result = link.UpdateNet(0);
      link.Close();
    } else if (row.link == 4) {
      CRegLinkG link(m_pMainDb);
      if (sOpen(&link, 2) != 1) return 0;
      link.AddNew();
      link.m_NUMREG = numreg;
      link.m_NUMCNREG = row.linkCn;
      link.m_NUMTWREG = row.linkTw;
      link.m_TYPSYS = BYTE(row.typsys);
      // One flag empties both the NUMTWREG and TYPSYS columns. The template dialog sets it for
      // image and calculation bases, whose row only points to their network base through linkCn.
      if (row.linkTwNull) {
        link.SetFieldNull(&link.m_NUMTWREG);
        link.SetFieldNull(&link.m_TYPSYS);
      }
      if (link.m_hasCodOff) {
        if (row.codOff != INT_MIN)
          link.m_CodOff = row.codOff;
        else
          link.SetFieldNull(&link.m_CodOff);
      }
      result = link.UpdateNet(0);
      link.Close();
    }
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    return 0;
  }
  if (result != 1) return result;
  // A base on a server: where it lies, for its data source to be written again where it is gone.
  if (!path.IsEmpty() && row.server.IsServer()) {
    ServerBase place = row.server;
    place.schema = path;
    result = RecordServerBase(m_pMainDb, numreg, place);
    if (result != 1) return result;
  }
  // The last step decides the result. metaSource is the region whose description is copied, and it
  // may differ from parent.
  return CopyMetaDescription(m_pMainDb, numreg, row.metaSource);
}

// Sources made through this object do not count as taken. The others are compared without regard
// to case, so NET12 is taken when Net12 is listed.
bool CBaseRegistrar::SourceTaken(const CString& dsn) const {
  if (m_madeSources.count(SourceKey(dsn))) return false;
  for (int i = 0; i < m_serv.m_sources.GetSize(); ++i)
    if (m_serv.m_sources[i].CompareNoCase(dsn) == 0) return true;
  return false;
}

// Undoes RegisterBase: link row, nregion row, server record, meta description, then source and
// file. The first failing statement returns its result and leaves the rest, so source and file
// survive a failure in the main base. A negative numreg skips the rows and removes just the source
// and file. Deleting rows that were never written is expected, since callers also use this after a
// partial registration.
int CBaseRegistrar::RemoveBase(int numreg, CString dsn, CString path, int group) {
  if (numreg >= 0) {
    CString sql;
    // The Template variant always uses REGLINK. Otherwise group 2 uses CITYLINK, group 1 has no
    // link row, and the remaining groups, such as 14, use REGLINK.
    const char* link = m_variant == Template ? "REGLINK"
                       : group == 2          ? "CITYLINK"
                       : group == 1          ? nullptr
                                             : "REGLINK";
    if (link) {
      sql.Format("DELETE FROM %s WHERE NUMREG=%d", link, numreg);
      int r = m_pMainDb->ExecuteSQLNet(sql);
      if (r != 1) return r;
    }
    sql.Format("DELETE FROM NREGION WHERE NUMREG=%d", numreg);
    int r = m_pMainDb->ExecuteSQLNet(sql);
    if (r != 1) return r;
    if (m_pMainDb->isTable("nregsrv") >= 0) {
      sql.Format("DELETE FROM nregsrv WHERE NUMREG=%d", numreg);
      r = m_pMainDb->ExecuteSQLNet(sql);
      if (r != 1) return r;
    }
    r = DeleteMetaDescription(m_pMainDb, numreg);
    if (r != 1) return r;
  }
  // A source that was there before the refused registration is the user's: only the rows and the
  // file the caller made go.
  if (m_refusedSources.erase(SourceKey(dsn))) {
    if (!path.IsEmpty()) DeleteFile(path);
    return 1;
  }
  // On a server the base's schema stays: the driver's set-up removes no schema.
  CString server, file, descr;
  // The entries have to be read before frmdbsrc removes the source. Afterwards nothing would tell
  // a server base from a file base, and path could be a schema's name.
  HKEY key = OpenOdbcIniKey();
  PthDesYn2(key, dsn, 2, &file, &descr, &server, nullptr);
  if (key) RegCloseKey(key);
  const bool onServer = !server.IsEmpty() || ServerBaseOf(dsn).IsServer();
  if (onServer) AfxTrace("falsorn: the schema of data source %s stays on its server\n", (const char*)dsn);
  frmdbsrc(m_serv.m_strDriver, dsn, "", "", ODBC_REMOVE_DSN);
  for (int i = 0; i < m_serv.m_sources.GetSize(); ++i)
    if (m_serv.m_sources[i] == dsn) {
      // Both arrays are indexed alike, so the driver at the same position goes too and m_nSources
      // follows. The loop stops here because the positions behind i have shifted.
      m_serv.m_sources.RemoveAt(i);
      if (i < m_serv.m_sourceDrivers.GetSize()) m_serv.m_sourceDrivers.RemoveAt(i);
      --m_serv.m_nSources;
      break;
    }
  // A schema's name is no file: nothing of that name in the working folder is touched.
  if (!path.IsEmpty() && !onServer) DeleteFile(path);
  return 1;
}
