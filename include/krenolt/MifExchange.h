// Map exchange with interchange files through the library Tarquel: export of the current region's
// map, import into temporary map objects placed by the user and then stored.
#pragma once

#include "core/CString.h"
#include "krenolt/KrenoltDoc.h"
#include "semvolt/DatabNet.h"

struct IMPORTPARAMS;
class CWnd;

// Procedures of the library, in the order of its binding; each takes the exchange record and
// answers 0 for success.
enum TARQUELPROC { TQ_MifToDbf, TQ_MifToDbfEx, TQ_DbfToMdb, TQ_ScrToMif, TQ_ScrToMifEx };
typedef int (*PFN_Tarquel)(IMPORTPARAMS* record);

// Commands of the map view.
#define ID_EXPORT_MIF_0 33439
#define ID_EXPORT_MIF_1 33440
#define ID_IMPORT_MIF_TOWN 33356
#define ID_IMPORT_MIF_NET 33362

// The process's current folder.
CString CurrentFolder();
// Calls a procedure of the library (bound on first use); -1 when the library is missing.
int TarquelCall(int proc, IMPORTPARAMS* record);
// Export of the current region's map (flag 0 or 1 of the two export commands): the library's
// answer, -1 when it is missing.
int ExportMif(int flag);

// The state of the current import: enabled, the placement dialog shown, town base, objects present,
// the imported objects, the reference points of the placement (a counter, 0 when inactive, and
// points 2 to 5 clicked), the placement dialog.
struct IMPORTSTATE {
  bool enabled = false, dialogShown = false, town = false, present = false;
  CScrObjList objects;
  int refCount = 0;
  double refX[4] = {}, refY[4] = {};
  CWnd* dialog = nullptr;
};
IMPORTSTATE& ImportState();

// The library's two dBase tables joined: objects (scrt) and their points (scrxyt), every column
// read as text and converted after each move.
class CRScrDBF : public CRecordNet {
 public:
  explicit CRScrDBF(CDatabNet* db);
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  // The row's texts as numbers: false when one of them is not a number of its column's range.
  bool Convert();

  CString m_sVIDOBJ, m_sNUM, m_sTYPE, m_sDLEVEL, m_sNUMPOINT, m_sNAME, m_sX, m_sY;
  BYTE m_VIDOBJ = 0, m_TYPE = 0, m_DLEVEL = 0;
  int32_t m_NUM = 0;
  int m_NUMPOINT = 0;
  double m_X = 0, m_Y = 0;
};

// Reads the lines and texts (kinds 1 and 2) of the tables into new objects appended to `into`;
// an object with a damaged row or with fewer points than it declares is refused whole (counted in
// `refused`). The number of objects read, -1 when the tables cannot be opened.
int ReadImportedObjects(CDatabNet* source, CScrObjList& into, bool* missingLevel, int* refused);
// A point of an imported object (source coordinates times 1000) through the first and second
// stage; a text's size point scales alone. False when the result is no 32-bit number.
bool TransformImportedPoint(const IMPORTPARAMS& r, bool textSize, double X, double Y, CPoint& out);
// The preview: every object's points through the record's transforms, its bounds renewed or
// marked unusable.
void PreviewImported(const IMPORTPARAMS& r, CScrObjList& objects);
// The placement's notification to the main frame (preview, store, cancel).
int OnImportParams(IMPORTPARAMS* r);
// Deletes the imported objects and the placement dialog.
void ClearImportedObjects();
// The import into the town base or the current network base (source: the tables' database, null
// for the working folder's): 1 when objects wait for placement, negative codes on failure.
int ImportMif(bool town, CDatabNet* source = nullptr);
