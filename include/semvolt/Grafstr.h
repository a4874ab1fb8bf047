// The one writer of map objects: creates, changes and deletes an object's screen row, its outline
// points, the map squares it covers and its part row (line, label, symbol, area of a line, node
// square), reporting the first failure by a code and a text.
#pragma once

#include <memory>

#include "core/CArray.h"
#include "core/Geometry.h"
#include "semvolt/DatabNet.h"

class Tb_scr;
class Tb_scrxy;
class Tb_grpl;
class Tb_grfn;
class Tb_icon;
class Tb_arln;
class Tb_node;
class DynDel;

class ULM_EXPORT Cgrafstr {
 public:
  Cgrafstr(CDatabNet* graphics, CString table, DWORD options, CDatabNet* network);
  virtual ~Cgrafstr();
  Cgrafstr(const Cgrafstr&) = delete;
  Cgrafstr& operator=(const Cgrafstr&) = delete;

  int writgraf();
  // Puts every member that describes one object (kind, number, geometry, sizes, names, the
  // squares' size and scale, the operation, the last error) back to a new writer's values, so that
  // a writer kept for a run of objects starts each as a new one would; the tables, the statement
  // texts and the options (m_dwOptions, m_bQuiet) stay.
  void StartObject();
  // Closes the recordsets the writer reads through, at the end of a run of writes on a writer
  // that is kept: an operation that reads through one opens it again. The tables were opened once
  // by the constructor, which is the check that they can be written.
  void CloseTables();
  // Objects written anew (operation 5) to a plain screen table between BeginBatch and EndBatch,
  // while the graphics base is in its caller's transaction, are written together by EndBatch: the
  // old rows, points and squares of all of them deleted by one statement a table for each group of
  // objects, the new ones inserted by multi-row inserts. The rows left are those the objects
  // written one by one would leave; writgraf still checks each object and gives its own failures
  // (geometry, number) at once, EndBatch those of the statements (the same codes). DropBatch
  // forgets what was not written (after a failure, when the caller rolls back).
  void BeginBatch();
  int EndBatch();
  void DropBatch();
  int calcsiz();
  void adlntosq(double x1, double y1, double x2, double y2);
  void adsqtosq(int sqx, int sqy);
  int findsq(int sqx, int sqy);
  double GetSquare();

  BYTE VIDOBJ = 0;
  BYTE NUMADD = 0;
  int m_nSqWidth = 250, m_nSqHeight = 250;
  int m_nState = 0;
  int NUMPOINT = 0;
  int TYPE = 0;
  int m_nNodeForm = 0;
  int m_bDoubles = 0;
  BYTE NFIRST = 0;
  int NCOPY = 0;
  long NUM = 0;
  long m_nParent = 0;
  long NUMAREA = 0;
  double m_dHalf = 0;
  double m_dScale = 1;
  double m_dPosition = 0;
  CArray<CPoint, CPoint&> m_points;
  CString NAME;
  BYTE m_nInvalv = 0;
  BYTE DLEVEL = 0;
  int m_bClosed = 0;
  int m_nOperation = 0;
  CString m_strError;
  CString m_strOther;
  int m_bQuiet = 0;
  DWORD m_dwOptions = 0;
  float XCENTER = 0, YCENTER = 0, SIZEOBJ = 0;
  CString m_strSuffix;
  CDatabNet* m_pGraphics = nullptr;
  CDatabNet* m_pNetwork = nullptr;
  // The connection an edit under way runs a base's tables on (EditTransaction): a cascade deleter
  // whose base is joined into another connection reads and writes through that one, in its
  // transaction. Null: every deleter on its own base.
  CDatabNet* (*m_pRoute)(CDatabNet*) = nullptr;
  // The name a base's table has on the connection m_pRoute gives (empty: its own), for a table
  // joined there under another name.
  CString (*m_pRouteName)(CDatabNet*, const CString&) = nullptr;
  // The cascade deleter of an object of the kind (line 1, label, icon 7, contour 15) whose screen
  // table ends in `suffix`, on the base the meta description names for its table; null for other
  // kinds. The caller owns it.
  static DynDel* NewCascade(int kind, const CString& suffix);
  CArray<double, double> m_x, m_y;
  CArray<double, double> m_fx, m_fy;
  CArray<int, int> m_sqx, m_sqy;

 protected:
  int delgraf();
  int errdiag(int code, int, int messageId, CString text);

 private:
  int Write();
  int WriteParts5();
  int WriteParts1();
  int WriteRow(bool exists);
  int WriteNodeSquare();
  // The current object's rows added to those waiting (m_pPending); the squares worked out first.
  void QueueRow();
  void QueuePoints();
  void WriteSquares();
  int Fail(int code, UINT text, const CString& detail = CString());
  // The screen table's recordset on the object (vidobj, num): requeried, or opened again after
  // CloseTables; 1 when open.
  int ScreenOn(int vidobj, long num);
  DynDel* CascadeFor(int kind);

  // The rows waiting to be written (the current object's, or a batch's) and the texts of the
  // statements that write them, made once for the writer (the connection keeps them prepared).
  struct Pending;
  std::unique_ptr<Pending> m_pPending;
  // Writes what waits: the old rows (the screen rows too where rows), points and squares of the
  // objects deleted, the waiting ones inserted; the first failure's code, nothing left waiting.
  int Flush(bool rows);
  // A batch's rows written over the objects' old ones: the screen rows (where rows) and the points
  // each over the row of its key, points beyond an object's new ones deleted, and only the squares
  // an object no longer covers deleted and those it newly covers inserted. The rows left are those
  // Flush leaves; fewer pages of the base change. -1 where the tables or the rows do not allow it
  // (nothing written; Flush then deletes and inserts), else Flush's result.
  int FlushInPlace(bool rows);
  Tb_scr* m_pScr = nullptr;
  Tb_scrxy* m_pScrxy = nullptr;
  Tb_grpl* m_pGrpl = nullptr;
  Tb_grfn* m_pGrfn = nullptr;
  Tb_icon* m_pIcon = nullptr;
  Tb_arln* m_pArln = nullptr;
  Tb_node* m_pNode = nullptr;
  DynDel* m_pDel[4] = {nullptr, nullptr, nullptr, nullptr};
};

ULM_EXPORT float ResPtClv(CDatabNet* db, int CODTV, int percent, float diameter);
ULM_EXPORT int propen(int opened, int total);
