// Names of map squares: a square either is named by its two numbers or lies in a covering map sheet
// (listed in codcod of the town's names base) that is cut into halves level by level (letters of
// each level in plcross of the town base) down to blocks of squares named by letters.
#pragma once

#include "core/CList.h"
#include "core/CString.h"
#include "semvolt/DatabNet.h"

// One covering sheet: its first (lower left) square and its name.
struct ULM_EXPORT CODCOD {
  int SQX = 0;
  int SQY = 0;
  CString CODPL;  // padded on the left with blanks to the name length
};

// The covering sheets of a town (codcod of its names base).
class ULM_EXPORT CCodCod : public CRecordNet {
 public:
  explicit CCodCod(CDatabNet* db);
  ~CCodCod() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  void Move(long nRows, WORD wFetchType = SQL_FETCH_RELATIVE) override;

  CString m_CODPL;
  int m_SQX = 0, m_SQY = 0;
};

// Letters of the cells of one sheet level and the break text written before them (plcross).
class ULM_EXPORT CPlcross : public CRecordNet {
 public:
  explicit CPlcross(CDatabNet* db);
  ~CPlcross() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;
  void Move(long nRows, WORD wFetchType = SQL_FETCH_RELATIVE) override;

  CString m_ABCD, m_Break;
  BYTE m_planshet = 0;
};

// Turns squares into names and names back into squares. The sheet list is read once for all
// objects alive at the same time; the settings are read again at each construction.
class ULM_EXPORT CNameSqPl {
 public:
  CNameSqPl(CDatabNet* townBase, CDatabNet* namesBase);
  CNameSqPl(const CNameSqPl& other);
  CNameSqPl& operator=(const CNameSqPl& other);
  virtual ~CNameSqPl();

  static bool UstCodCod(CDatabNet* townBase, CDatabNet* namesBase);
  // Loads the sheets: their number, 0 without sheets or while other objects live, -1 on failure.
  static int OpenCodCod();
  // Frees the sheets once no object lives; true when it did.
  static bool FreeCodcod();
  static int GetSQNameLen();
  static unsigned char IsPlanshet();

  CString NamePl(int sqx, int sqy);
  CString NameSq(int sqx, int sqy);
  CString NamePlMin(int sqx, int sqy);
  bool SqName(CString name, int* sqx, int* sqy);
  // The region search dialog over a rectangle kept in an ini file: 0 cancelled, else the mode it
  // ended with.
  int UstRegion(CString file, CString section, int mode);

  // Settings as last read (used by the region dialog).
  static int GetSizx();
  static int GetSizy();
  static void GetCover(int& xmin, int& xmax, int& ymin, int& ymax);
  // Squares along a side of a covering sheet.
  static int GetCoverSide();

  static int m_nRefCodCod;
  static int m_nSQNameLen;
  static CTypedPtrList<CPtrList, CODCOD*> m_listCodcod;

 private:
  // The covering sheet of a square, or null.
  static CODCOD* FindSheet(int sqx, int sqy);
  bool AppendsSquareLetters() const;
  bool m_bLoaded = false;
};
