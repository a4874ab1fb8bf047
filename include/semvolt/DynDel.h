// Cascade deletion and key replacement along the relations of the meta description: an object's
// rows go with the rows of every table that depends on it (deleted, key set to NULL or to its
// default, or the deletion refused), by each relation's rule on deletion.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/CArray.h"
#include "core/CObject.h"
#include "semvolt/DatabNet.h"
#include "ui/Controls.h"

class SrcDescr;
struct DynDelNames;

// The list of objects a deletion will remove, for the user to confirm.
class ULM_EXPORT Dlobj_dlg : public CDialog {
 public:
  explicit Dlobj_dlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  CStringArray m_descriptions, m_names;
  CListCtrl m_list;
};

// One table reached by one relation.
class ULM_EXPORT TabRel : public CObject {
 public:
  ~TabRel() override = default;
  int level = 0;
  int rule = 1;
  int parent = -1;
  int nameMode = -1;
  CString table, description, filter;
  CStringArray columns, defaults, values;
  CStringArray leading, keys;
  CArray<int, int> keyTypes;
  CArray<int, int> keyInPrimary;
  std::vector<std::vector<CString>> keyRows;
  std::vector<std::vector<CString>> newKeyRows;
  int ColumnIndex(const CString& name) const;
  void AddColumn(const CString& name, const CString& def);
};

class ULM_EXPORT DynDel : public CRecordNet {
 public:
  DynDel();
  DynDel(bool byRegion, int number, CString table, CArray<CString, CString>* keys);
  DynDel(CDatabNet* dataBase, CDatabNet* metaBase, CString table, CArray<CString, CString>* keys);
  ~DynDel() override;

  int Init(bool byRegion, int number, CString table, CArray<CString, CString>* keys);
  int ReadRelations(bool byRegion, int number, CString table, CArray<CString, CString>* keys,
                    int& relationId);
  void Init0();
  // Reads and writes the rows through `db`, the connection the data base is joined into for the
  // caller's transaction (BasesTransaction::Join), instead of the data base's own; the tables the
  // relations reach stay those of the data base, each under the name `nameOn` gives it on `db`
  // (where `db` has a table of its own by its name), or its own. Called before the first DelNest or
  // RepNest.
  void ReachThrough(CDatabNet* db, std::function<CString(const CString&)> nameOn = {});
  // The connection the rows are read and written through (the data base's own, or ReachThrough's).
  CDatabNet* DataBase() const { return m_pData; }
  int DelNest(CArray<CString, CString>* values, int mode);
  int RepNest(CArray<CString, CString>* oldValues, CArray<CString, CString>* newValues, int unused);

  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  CString m_strError;
  // The statements written by the last run, in order (for the debug trace and the tests).
  CStringArray m_written;
  // The confirmation list of the last DelNest with a question: descriptions and names.
  CStringArray m_confirmDescr, m_confirmNames;

  int NodeCount() const { return int(m_nodes.size()); }
  const TabRel& Node(int i) const { return *m_nodes[i]; }

 protected:
  void Addidfld(TabRel* node);
  void FormparNam(TabRel* node);
  void FormparVal(int row, TabRel* node, bool useNew = false);
  void Addrec(int node, int columns);
  void Addrecup(int node, int columns, int row);

 private:
  int ReadNode(int index, int row, bool useNew, bool& anyRow, bool forReplace);
  int Execute(const char* run, const CString& sql, const CStringArray& values,
              const CArray<int, int>& numbers);
  CString NameOf(TabRel* node);
  // The name of the node's table on the connection the rows are read and written through.
  CString TableOn(const TabRel* node) const;
  bool OnPath(int node, const CString& table) const;
  void ResetRun();

  CDatabNet* m_pData = nullptr;
  std::function<CString(const CString&)> m_nameOn;
  int m_nReadResult = 1;
  std::vector<TabRel*> m_nodes;
  int m_nLevels = 0;
  SrcDescr* m_pTables = nullptr;
  std::vector<char> m_found, m_pending, m_affected;
  bool m_bAffectedDone = false;
  // The table being read: its node and its parameter values.
  TabRel* m_pCur = nullptr;
  std::vector<CString> m_paramText;
  std::vector<long> m_paramLong;
  // The name look-ups of nodes, branches, edges, outer nodes, areas and names, made on first use.
  std::unique_ptr<DynDelNames> m_pNames;
  DynDelNames& Names();
};
