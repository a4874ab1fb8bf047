// The map document: the screen objects of one map window (a range of map squares of the current
// region and its linked regions), a uniform-grid spatial index over them, the node map, the change
// and selected lists, and the settings of the graphic buffer that the window shows.
#pragma once

#include <vector>

#include "core/CList.h"
#include "core/CMap.h"
#include "krenolt/ScrObj.h"
#include "ui/DocView.h"

class CDC;
class CKrenoltView;
class CQueryScr;
class CSelNameNode;
class Cgrafstr;
class CDatabNet;

using CScrObjList = CTypedPtrList<CObList, CScrObj*>;

// The settings of one graphic buffer (the keys of its section of the settings file).
struct FASQ_INI_NREG_1_1 {
  double Masc = 1.0;
  double XTek = 0.0, YTek = 0.0;
  double SIZEOBJ = 0.0;
  double KoefPlMI = 2.0;
  int PrKoefPlMI = 1;
  int PrPoint = 1;
  int m_LevelOn[1000];
  int m_LevelLoaded[1000];
  int sq0_x = 0, sq0_y = 0, sqk_x = 0, sqk_y = 0;
  int sqr0_x = 0, sqr0_y = 0, sqrk_x = 0, sqrk_y = 0;
  bool IsNamed = false;
  CMap<int, int, int, int> m_RegRegime;
  bool m_bMovingBusy = false;

  FASQ_INI_NREG_1_1();
  // Stores zoom and centre; false (nothing changed) when all three are as stored.
  bool SetMascPos(double masc, double x, double y);
  bool IsLevelOn(int level) const { return level >= 0 && level < 1000 && m_LevelOn[level] == 1; }
};

// The screen objects of a kind of characteristic set (2 nodes, 3 branches, 4 buildings, 9 lines,
// 10 plots) of a region over a square range with two extra conditions, opened and ordered by
// number; null when the region has no graphics base or the set cannot be opened. The caller owns it.
CSelNameNode* OpenRegionObjSet(int region, int kind, RECT squares, CString filter1, CString filter2);

class CKrenoltDoc : public CDocument, public FASQ_INI_NREG_1_1 {
  DECLARE_DYNCREATE(CKrenoltDoc)
 public:
  CKrenoltDoc();
  ~CKrenoltDoc() override;

  BOOL OnNewDocument() override;
  void OnCloseDocument() override;
  virtual bool IsSheetIndexDoc() const { return false; }
  virtual bool IsMultiScreen() const { return true; }

  // ---- objects
  void AddScrObj(CScrObj* obj) { m_ObjList.AddTail(obj); }
  void RemoveScrObjAt(POSITION pos, CKrenoltView* view);
  CScrObj* FindScrObj(int region, int kind, int num, POSITION* pos = nullptr, CScrObjList* list = nullptr,
                      bool forward = true);
  int RemoveSameObjs(CScrObj* obj, CScrObjList* list, bool bDelete, int maxCount);
  void CloseOutlines();
  int BuildNodeMap();
  CScrObj* FindNode(int num) const;
  // Releases every object (the block as a whole), the index and the node map.
  void ReleaseAllObjects();
  // Allocates the block of n objects that a reading fills first.
  void AllocBlock(int n);
  void SetPositions(CScrObjList* list = nullptr);
  int ClearVisChecked(CKrenoltView* view);

  // ---- graphic buffer
  CString BuildTitle();
  CString GetBufFilePath();
  bool SaveGbuFile();
  // Reads the buffer file; false (nothing kept, the damage named) when it cannot be used.
  bool LoadGbuFile();
  void LoadSaveBufSettings(bool load);
  int LoadFromBufferFile();
  // Whether the linked regions' objects in the file came from the graphics bases they have now.
  bool IsBufferFileCurrent();

  // ---- square range and extent
  void SetSquareRange(int x0, int y0, int xk, int yk);
  void GetSquareRect(RECT* r) const;
  CKrenoltView* GetFirstView() const;
  void UpdateViews(bool statusOnly);

  // ---- spatial index
  bool IsScrIndexOn() const;
  void CalcIndexCellSize();
  int AllocScrIndex();
  std::vector<CScrObj*>* GetIndexCell(int col, int row);
  int GetIndexCellRange(double x0, double x1, double y0, double y1, int& c0, int& c1, int& r0, int& r1) const;
  bool FreeScrIndex();
  int AddToIndex(CScrObj* obj);
  int RemoveFromIndex(CScrObj* obj);
  std::vector<CScrObj*>* GetIndexExtraList();
  int AddAllToIndex();
  bool BuildScrIndex();
  int MoveToIndexExtra(CScrObj* obj);

  // ---- reading from the database
  int ReadScrObjects(int region, CString filter, int reserved, bool quiet, bool dynamicOnly, bool countOnly);
  int ReadScrObjectsQuery(int region, CString filter, int reserved, bool dynamicOnly, bool countOnly);
  // Reads the current region and its linked regions over the square range; the number read or -1.
  int ReadRegionObjs();
  // The objects of one region (by a filter when one is given, else over the square range), with
  // its moving objects wherever they are while the moving-objects switch is on: the number read
  // or counted, -1 when the region cannot be read.
  int ReadRegionObjs(int region, CString filter, bool countOnly, bool quiet);
  // The filter parts the reader builds (kept apart for the callers that show them).
  CString MakeLevelCondition(int typsys, bool* none) const;

  // ---- marks of selections and lookups of the editing tools
  // The active selection over the document's area; true when it found objects or marks changed.
  bool ApplySelection(bool selFlag, bool explicitSel, BYTE selKind, int selNum, CString selText);
  void RefreshSelection(bool selFlag);
  // Marks the objects of the current base and town whose key (NUM x 100 + kind) the map holds
  // with its state (the first object of a key only); true when a mark changed.
  bool MarkSelected(CMap<DWORD, DWORD, int, int>* keys);
  void ClearMarks();
  // Takes the flow directions off the current base's branches (their code words become 0) and
  // clears both directions-shown flags: the document's objects are new or its marks are cleared.
  void ResetBaseObjects();
  // The name-label data of a text object (with markAll every part of the label is marked).
  bool FindGrafName(bool markAll, CScrObj* label, CKrenoltView* view);
  // Fills a text object's label slots (NUMADD, NCOPY, NFIRST, the owner) from its row of the label
  // table, leaving the document's current label alone; false when it has no row.
  bool CompleteLabelData(CScrObj* label);
  POINT GetNodePos(int num);
  POINT GetLineEnd(int num, bool first);
  bool GetNodeFigure(int num, BYTE* figKind, POINT* p0, POINT* p1, POINT* p2);
  // The name label being edited: its copy, owner, added number.
  int m_nNameNcopy = 0, m_nNameNum = 0, m_nNameNumadd = 0, m_nNameOwner = 0;
  // The number last chosen in a choice of numbers: the work area of the line being edited.
  long m_nLastPickNum = 0;
  // The work area just chosen for a line, written with the next line of an addressed type (0 none).
  long m_nPendingArea = 0;
  // Whether the object written by the operation (1 change, 5 new) takes the pending work area: a
  // line of an addressed type.
  bool TakesPendingArea(const CScrObj* obj, int state) const;

  // ---- states after a regime change, edges of a node read again
  // Applies the stored states of the regime to the region's edges of the square filter; the rows
  // walked, -1 when the state query cannot be opened.
  int ApplyRegionStates(int region, CDatabNet* db, int system, int regime, const CString& squares);
  // For every heat network base whose calculation regime changed since its states were applied;
  // the rows walked, -1 when a state query fails.
  int RefreshRegimeStates();
  // Removes a node's edges and reads them again from the current base; the edges read, 0 without
  // edges, -1 when the node is not on the map or its edges cannot be read.
  int RereadNodeEdges(CKrenoltView* view, int node);
  int UpdateEdgeObjs(CKrenoltView* view, int node);
  // Swaps the branch's nodes and reverses its map object: 1 both, 0 without a map object, -1 when
  // the branch cannot be written.
  int ReverseBranch(int nbranch);

  // ---- edits (graphic-input personality)
  CScrObj* SaveForUndo(CScrObj* obj);
  CScrObj* LogChange(CScrObj* obj, bool first, int state, bool copy);
  CScrObj* AddToChangeList(CScrObj* obj, int state, bool copy);
  // Writes every operation not written yet, oldest first, each in one transaction; an operation
  // that fails is rolled back and the map shows what the database holds. The entries written.
  int FlushGraphChanges();
  int WriteChanges(int pass, bool removeWritten);
  int WriteScrObjToBase(bool single, CScrObj* obj, bool syncLive, int state);
  int WriteObject(Cgrafstr* writer, CScrObj* obj, int state);
  bool GetRgrafstr(int mode, int level, Cgrafstr** writer);
  void EndGrafWriter(int which, bool commit);
  int UndoLastChange();

  // ---- objects linked to an edited object (krenolt/tools/LinkedObjects.cpp)
  // Gathers the objects that follow an edited object into m_LinkedList and saves each into the
  // change list (codes from 101 with flags bit value 2, else 1 then 101); the number gathered, -1
  // when a table cannot be read or a branch row is missing.
  int CollectLinkedObjects(CScrObj* obj, CKrenoltView* view, int flags);
  int CollectLinkedObjectsWithWait(CScrObj* obj, CKrenoltView* view, int flags);
  void AddLinkedObject(CScrObj* obj, int& code);
  // Selects the branches whose two nodes are both selected (setting MarkBrNode).
  void SelectBranchesBetweenNodes(CKrenoltView* view);
  // An object taken for editing in the graphic-input personality (logical point; flags: bit value 2
  // records its change, 4 readies a move, 8 keeps the selection).
  void PickForEditing(CKrenoltView* view, int x, int y, CScrObj* obj, int flags);
  CScrObjList m_LinkedList;
  // ---- moving objects
  // Finds the screen objects of moving-object types linked to a receiver: their number, 0 without
  // such types, -1 when the links cannot be read.
  int LoadMoveObjects();
  // Deletes the position marks and trace lines; how many there were.
  int ClearDynObjects();
  // Draws the marks and trace lines (while the last or all positions are shown).
  int DrawDynTraces(CDC* dc, CKrenoltView* view, bool check);
  // The moving objects (objects of m_ObjList) and their marks and traces (owned).
  CScrObjList m_DynList;
  CScrObjList m_TraceList;
  BYTE m_bAllBranchesDrawn = 0, m_bDegreeComplete = 0, m_bNodeHasEdges = 0, m_bUndrawnToDrawn = 0,
       m_bUndrawnToUndrawn = 0, m_bNode1Undrawn = 0, m_bNode2Undrawn = 0;
  long m_linkedNode1 = -1, m_linkedNode2 = -1;

  // ---- drawing
  int DrawAllLists(CDC* dc, CKrenoltView* view, bool check);
  int DrawObjList(bool townBase, CDC* dc, CKrenoltView* view, bool check, CScrObjList* list);
  int DrawObjListByLevels(bool townBase, CDC* dc, CKrenoltView* view, bool check);

  CString m_strExtraFilter;
  int m_nExpectedCount = 0, m_nReadCount = 0;
  int m_bFitOnShow = 1;
  int m_nBufNum = 1;
  int m_nSrcBufNum = -1;
  int m_nReaderState = 0;
  CRect m_rcExtent{0, 0, 500, 500};
  int m_nExtentW = 500, m_nExtentH = 500;
  CScrObjList m_ObjList;
  int m_nIndexCols = 10, m_nIndexRows = 10;
  double m_dCellW = 50, m_dCellH = 50;
  std::vector<std::vector<CScrObj*>>* m_pIndexCells = nullptr;
  CMap<int, int, CScrObj*, CScrObj*> m_NodeMap;
  int m_nBlockCount = 0;
  CScrObj* m_pBlock = nullptr;
  int m_nOpenMode = 0;
  int m_nSelActive = 0;
  bool m_bValuesShown = false, m_bValuesShown2 = false;
  CScrObjList m_ChangeList;
  CScrObjList m_SelList;
  // Takes an object of m_ObjList (at pos) off the map and out of every list that points at it (every
  // view's selection, the document's selected, gathered and moving objects), then deletes it.
  void RemoveLiveObject(CScrObj* live, POSITION pos);
  CQueryScr* m_pQuery = nullptr;
  Cgrafstr* m_pGrafWriter = nullptr;
  Cgrafstr* m_pGrafWriterTown = nullptr;
  // Failures of the last reading that the caller reports (region numbers whose state query failed).
  CString m_strReadError;

 private:
  struct OperationTransaction;
  bool StepDrawProgress(CDC* dc, CKrenoltView* view);
  void RevertEntryOnScreen(CScrObj* entry);
  void DropStaleBufferFile(const CString& path);
  // Set while an undo writes objects back: a restored line keeps its number.
  bool m_bRestoring = false;
  void ForEachDrawnList(bool townBase, CKrenoltView* view, const std::vector<std::vector<CScrObj*>*>& lists,
                        CDC* dc, bool check, int& count);
};
