// The passport form of a network object: one dialog built at run time from the form description
// of the city base (FORMINP, FORMLINE, formtit, FORMCOL) and the meta description of the region
// (MetaTable, MetaField, MetaIndex, MetaIndexField, MetaRelation). It shows one sublevel of at
// most twenty columns per modal run, keeps every value as text in its field-value list, derives
// the keys of the object's tables from the meta indexes and relations and writes all tables of
// the form in one transaction. The creator runs it once per sublevel (RunPassportForm); every
// member also works without a window.
#pragma once

#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "core/CArray.h"
#include "core/CList.h"
#include "core/CObject.h"
#include "core/CString.h"
#include "oradsy/Address.h"
#include "kulvent/EditCtrls.h"
#include "semvolt/DatabNet.h"
#include "ui/CDialog.h"
#include "ui/CommonControls.h"
#include "ui/Controls.h"

class CRecUniText;
class CRecLocResCls;
class CDialLocRes;
class CDialFont;
class CDialWait;

// One FORMCOL row as the form keeps it.
struct COLDESCR {
  int CodForm = 0;
  BYTE NumCol = 0;
  int TableId = 0;
  int FieldId = 0;
  CString NameCol;
  BYTE TypeCol = 0;
  CString Format;
  BYTE TypeCntrl = 0;
  BYTE WidthCntrl = 0;
  BYTE NumRowList = 0;
  CString QueryVar;
  BYTE NumColQv = 0;
  int TypPar = 0;
  BOOL NoSee = 0;
  CString DefValue;
  BOOL NoCor = 0;
};

// One entry of the field-value list: table and field in capitals, the value as text and its kind
// (the column's data type, or 0 for a plain value). m_bRead marks a value the core itself read from
// the object's row (or set as a key): the table write skips it, so the row keeps its own values.
// Any value a rule or the user puts, of any kind, clears the mark and is written.
class ULM_EXPORT CTableField : public CObject {
 public:
  CString m_sTabl;
  CString m_sField;
  CString m_sVal;
  BYTE m_nKind = 0;
  BYTE m_bRead = 0;
};

// The key description of one table of the form, with the current key values.
class ULM_EXPORT CTableKey : public CObject {
 public:
  int m_nTablId = 0;
  CString m_sTabl;
  BYTE m_nBaseType = 4;  // the database slot of the table, from its meta description
  BYTE m_nKey = 0;
  CString m_asKeyField[10];
  CString m_asKeyVal[10];
  BYTE m_nIndFld = 0;
  CString m_asIndFld[20];
  BYTE m_abKeyType[10] = {};
  CString m_sLeadTabl;
  BYTE m_nRelFld = 0;
  CString m_asLeadFld[10];
  CString m_asThisFld[10];
  int m_bOneToMany = 0;
  BYTE m_nOnUpdate = 0;
  BYTE m_nOnDelete = 0;
  CString m_sFiltrInp;
  BYTE m_nUnicInd = 0;
  BYTE m_abUnicIndFld[10] = {};
  CString m_asUnicIndFld[100];
  CString m_asUnicIndDescr[100];
};

class ULM_EXPORT CInpPaspDlg : public CDialog {
 public:
  enum {
    IDD = 4329,
    kMaxCols = 20,
    kMaxLevels = 20,
    kMaxForms = 50,
    kMaxKeys = 10,
    kMaxTablWrite = 30,
    kMaxAllField = 1000,
    kMaxFullTabl = 50,
    kMaxColAll = 1000,
  };
  explicit CInpPaspDlg(CWnd* pParent = nullptr);
  ~CInpPaspDlg() override;

  // ---- Life cycle
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnButBack();
  afx_msg void OnButFirst();
  afx_msg void OnButfin();
  void NextLevel();

 private:
  // Positions of the shown level and sublevel in their lists; -1 when not there.
  int LevelIndex() const;
  int SubLevelIndex() const;
  // The index of the sublevel that counts as the level's first: the second when the first is
  // finished without being shown.
  int FirstShownSubIndex() const;
  // Shows the sublevel m_nSubLevel (a level without sublevels has no form code).
  void ShowSubLevel();
  // Loads the level and shows its sublevel; false when the level does not load.
  // subLevelIndex -1 is its last sublevel.
  bool EnterLevel(int level, int subLevelIndex);
  // Opens the tables of the level reached and ends this run of the dialog for the next one.
  // stepByStep: a form shown level by level keeps this run open.
  void EndLevelStep(bool stepByStep);

 public:
  // ---- Field-value and key lists
  // A value a rule or the user puts: written by the table write whatever its kind.
  void SetFieldVal(CString table, CString field, CString value, BYTE kind);
  // A value the core reads from the row (or a key it sets): kind 0, not written back.
  void SetFieldRead(CString table, CString field, CString value);
  // Puts an entry with its kind and read mark (restoring one saved before).
  void PutFieldVal(CString table, CString field, CString value, BYTE kind, bool read);
  // TRUE when the list has no entry for the field or only the core's read value.
  BOOL IsFieldValRead(CString table, CString field);
  // Whether the table write sends the entry: a value put by a rule or the user, not one the core
  // only read; a plain value (kind 0) only for a column its table has (a rule may derive values
  // for columns an older base lacks).
  bool WritesField(const CTableField& f);
  // The columns of a table of the network base, read once per dialog (empty: not readable).
  const std::vector<CString>& TablCols(const CString& table);
  // The person and time stamp columns the table has, each with its value: the person's code and
  // the local time now, as an SQL literal or as the text a bound value takes.
  std::vector<std::pair<CString, CString>> ControlFields(const CString& table, bool literal);
  CString GetFieldVal(CString table, CString field);
  BYTE GetFieldValKind(CString table, CString field);
  void SetKeyVal(CString table, CString field, CString value);
  CString GetKeyVal(CString table, CString field);
  CTableKey* FindTablKey(CString table);
  // Adds a table to the tables to write (once); 0 when the list is full (after a message).
  int AddTablWrite(CString table, int tablId);
  // Deletes every entry of both lists (the creator's clean-up).
  void FreeLists();
  // Deletes every entry of the field-value list alone.
  void FreeFieldVals();

  // The measurement units of the person (Selmeas of the network base, person 1 when the person has
  // none) into m_asMeasName and m_afMeasCoef by TYPPAR; 1 when read.
  int ReadSelMeas();

  // ---- Form description
  int LoadFormInp();
  // A branch's site form (input type 2 on a branch and its side, or handed by the branch dialog
  // under equipment code 22): the branch number, the side field and which sides the form writes
  // (m_nSymSite, the direction bytes, the branch's lines); read once, as the form is prepared.
  void TakeBranchSite();
  // A consumer's form: how the base keys its consumers (m_nKeyConsum) and whether the creator hands
  // it as a consumer of a node (equipment code 55, m_bConsHeadPlain); read as the form is prepared.
  void TakeConsumerKeying();
  // A consumer handed by its code and node on a base that keys consumers' tables by node and order.
  bool ConsumerByNode() const {
    return m_nTypInp == 5 && m_nKeyConsum == 2 && m_bConsHeadPlain && !m_bGroupInp;
  }
  int LoadFormDescr();
  int LoadFormLevel();
  void SelectSubLevel();
  int ReadFormCol();
  BOOL GetTablName(int tablId, CString* name);
  int GetTablId(CString table);

  // ---- Keys from the meta description
  int FormKeyList();
  int AddTablKey(int tablId);
  // The level that leads to a level (0 when none), and 1 when some level is led by the level; both
  // read m_abLeadLevel, which FormKeyList fills through SetLeadLevels.
  BYTE GetLevelCode(BYTE level) const;
  BYTE IsLevelCode(BYTE level) const;
  void SetLeadLevels();
  // The field type (MetaField FieldType) of a field of a form table; 0 when unknown. While a write
  // runs (m_pWriteFieldKinds set by WriteTabl), each answer is kept for the rest of that write only.
  BYTE GetFieldKind(CString table, CString field);
  std::map<CString, BYTE>* m_pWriteFieldKinds = nullptr;

  // ---- Key values, filters and the table of the level
  int FormKeyTabl(CString table);
  // A consumer's table keyed by NUMNODE (and NUMORDER) takes the consumer's node and order as its
  // key (ConsumerByNode); CONSUMER itself so keyed is found by the code handed.
  void KeyByConsumerNode(CTableKey* key);
  bool KeyedByConsumerNode(const CTableKey& key) const;
  int KeyConsumerByCode();
  // "FIELD=value AND ..." over the key fields with values; text kinds quoted by SqlText.
  CString FormFilterTabl(CString table);
  int OpenTabl(CString table);
  int OpenFormTabl();
  // An equipment form of a node (input type 3) handed the node without the equipment's own text
  // (the second of two identification texts, or the third of three): the user chooses the
  // equipment through the search of the form's documents, which gives the text, the object's key
  // values and the caption; 0 when the search was left or found nothing (the form then stops).
  BYTE SearchEquipKey();
  BYTE m_bSearchKey = 0;  // this run's form asked the search for its equipment
  BYTE m_bSearchBack = 0, m_bSearchDocOther = 0;
  // On a branch site whose sides are one empty and another filled, the user is asked whether the
  // filled side's sites are copied to the empty one: 1 copied, 0 not asked or refused, -1 the copy
  // failed (told; nothing copied). On 1 and -1 m_bSiteCopyEnd is set and the run ends.
  int OfferSiteCopy();
  int PrepLevelTabl();
  // Next free number of a numeric key field among the rows that share the key values known before
  // it (NumKeyFilter: a site's number within its branch and pipe), read inside the write
  // transaction.
  virtual int NewNumKey(CString table, CString field, long* number);
  CString NumKeyFilter(CString table, CString field);

  // ---- Column rules of the core
  // A field that alone makes a unique index of the table (never on an existing object or input
  // type 9).
  BOOL IsUnicKeyField(CString table, CString field);
  // The key field of the table whose value is the creator's caption, into m_sCaption2.
  void FindCaptionField(CString table);
  // The loads of a consumer from its load-mode columns (MODEHEAT, MODEHW, MODEV) into the table's
  // field values: 0 none, 1 the actual load, 2 the greatest, 4 left alone, another mode the
  // first column; always TRUE.
  BOOL CalcLoadsMode(CString table);
  // The working members the rules need from the row of the level's table (m_sTablLevel), each
  // read where the input type, the table or the system calls for it.
  void ReadObjRowVals();
  // Switches the second and third shown columns: with `first` the second is enabled and the
  // third emptied and disabled, else the reverse.
  void EnableDateCols(BOOL first);
  // Enables or disables the shown columns from position `from` on, each by its kind: disabling
  // empties a text or number, clears a check, a choice or a date; enabling selects a list's first
  // item, and a combo with a single item shows it disabled.
  void EnableColumns(int from, BOOL enable);
  // From the second shown column on: with `inventory` the INVNUMBER column and those after it
  // are enabled and CODOWNER with those after it disabled, else the reverse; the columns before
  // the first of the two are left as they are. Texts are emptied, checks and dates kept.
  void EnableInvOwner(BOOL inventory);
  // The goods type chosen in combo `col`: its NOSORTTG value from the column's query goes to
  // m_asRuleText[kRuleNoSortTg], and the combo of column `dep` is disabled when it is "1".
  void ChngNoSortTg(int col, int dep);
  // Reads the rows of column col's query (`text` when not empty, else its QUERYVAR) into
  // m_colQueryRows with their capitalised names, marks it open and sets the field type and class
  // in hand (the class 0 when the query itself gives the texts); FALSE when it cannot be read.
  BOOL OpenColQuery(int col, CString text);
  std::vector<std::vector<CString>> m_colQueryRows;
  std::vector<CString> m_colQueryNames;
  CString m_sColQueryText;
  BYTE m_abColQueryOpen[kMaxCols] = {};
  BYTE m_bFieldTypeTmp = 0;
  // A TYPETO combo on its first item enables YEARI, DIAM, LENGTH and KOLSEC (showing their
  // values again), on any other item or none empties and disables them.
  void ChngYearI(int col);
  // The order-goods row of the first passed key value: its need-completion flag and whether its
  // last operation is finished (m_abSrcFlag2); FALSE when a query does not open.
  BOOL ReadOrdGoods();
  BOOL ReadOrdNeedComp();
  BOOL ReadOrdLastOp();
  // The pipe assortment of the material and diameter (m_sMatPipe, m_sDiamText) from the column's
  // query, or the assortment query "gosttr" with col -1; the SUBTYPP text stays when the
  // assortment has it, else takes the first row's. FALSE with a message when nothing fits.
  BOOL ChngMatPipe(int col);
  // SUBTYPP from the assortment rows (their fourth column) into the field values.
  void SetSubTypP();

  // ---- Head text, dependent columns and classifier rows
  // The head text of the form (m_sHeadText): caption, branch side, consumer code, level pairs.
  void FormHeadText();
  // Runs the rules of the columns that depend on the changed column c and keeps its error flag.
  void ChngDepCols(int c);
  // The MetaGlobNam rows of class m_nCodClas (meta base) into m_globNamRows; FALSE with a
  // message when the class has none.
  BOOL OpenGlobNamClass();
  // The codtech rows of class m_nCodClas (city base) into m_codTechRows; 0 with a message when the
  // class has none.
  BYTE OpenCodTechClass();
  // Combo and list boxes of classifier columns, the stored code selected; 1 filled.
  int FillComboCodTech(int k);
  int FillListCodTech(int k);
  int FillComboGlobNam(int k);
  int FillListGlobNam(int k);
  // The code text of the classifier value the user chose into m_asColVal[k] (empty: not found).
  void ColValCodTech(int k, CString text);
  void ColValGlobNam(int k, CString text);
  // The classifier of column k by its field's meta type: 4 codtech, 8 MetaGlobNam (a combo
  // filled, a chosen text turned into its code); 0 when the column has no classifier.
  int FillComboClassifier(int k);
  void ColValClassifier(int k, CString text);
  void SetConsModeCode(CString field, BYTE code);

  // ---- Field rules the core calls (their own files fill them; until then they answer "go on")
  virtual BOOL ChngTypReg(int col, CString field);
  virtual BOOL ChngPipe(int col, CString field);
  virtual BOOL ChngConsumer(int col, CString field);
  virtual void ReadSiteVals();
  virtual void ReadConsVals();
  virtual BOOL ReadArea(CString area);
  // The number in the edit of the named column (0 when absent or not a number).
  float GetColFloat(CString field);
  // Puts the value into the named column's edit when it is a real column shown as an integer.
  void SetColInt(CString field, int value);
  // The value of column F of the loaded row of the table: FALSE when the row has no such column.
  BOOL FindRowVal(CString table, CString field, CString* value);

  // ---- Local resistances of a site
  // The site's compensator (NFORM 2) or the counts of its local resistances (NFORM 3, systems 2
  // and 3) entered in their dialogs; the coefficients into the LOCPOT and LOCRES columns and the
  // SITELR rows written now (form mode 1) or with the form. False when a read fails or a dialog
  // is cancelled (the columns are then left as they were).
  bool InputSiteLocRes();
  // Runs the compensator choice and the count grid (DoModal).
  virtual INT_PTR RunLocResDlg(CDialLocRes& dlg);
  virtual INT_PTR RunCountGrid(CDialFont& dlg);
  // Puts a number into the edit of the named real column (as its format shows it).
  void SetColReal(CString field, float value);
  // Appends every row of m_pRecLocRes from the current one to the four lists, then a blank entry
  // for systems 1 and 2; the number appended.
  int ReadLocResList();
  // The system-3 list for a site of the diameter: per resistance type of LOCRESG the row of that
  // diameter, else the last one below it, then the blank entry; the number appended, -1 when a
  // read fails.
  int ReadLocResByDiam(int diam);
  // Writes the site's SITELR rows from the lists (on both pipe sides of a symmetric heating site in
  // form mode 1), replacing the rows there, in one transaction (the caller's when one is open).
  bool WrSiteLR();
  // Deletes the site's SITELR rows.
  bool DelSiteLR();
  // At most five names of a codtech class (city base) or texts of a MetaGlobNam class (meta base),
  // in code order, the class kept in m_nCodClas; 0 with a message when the class has none.
  int ReadCodTechNames(int classId, CString* names);
  int ReadGlobNamTexts(int classId, CString* texts);

  // ---- Browse columns (a push button of kind 20 on a level of algorithm 27)
  // The browse mode of column col: the value of the nearest free combo column before it (no table,
  // kind 4), 1 when there is none or nothing is chosen; 1 a file, any other value a folder. The
  // ISPRIOR check box is unchecked and disabled for mode 2 and enabled for any other.
  BYTE ChngIsPrior(int col);
  // Lets the user choose a file or a folder for column col by its mode, with the finish and cancel
  // buttons disabled meanwhile; a chosen path is also shown in the next column when that is a text
  // edit. The path, or the empty text when a file choice was cancelled (a cancelled folder choice
  // gives the column's value back).
  CString OnBrowse(int col);
  // The file dialog ("Обзор файлов", save mode, every file), opened in the folder of the column's
  // value; the full path chosen, empty when cancelled. The current directory is kept.
  CString BrowseFile(int col);
  // The folder browser ("Выберите папку") opened on the column's value; the folder chosen, else
  // the column's value as it was.
  CString BrowseFolder(int col);

  // ---- Deletion of the object (form mode 2)
  // Deletes the object's rows of the table and their dependent rows in one transaction on the
  // network base; the addresses of the deleted rows go after the commit. TRUE when committed.
  int DelObject(CString table);
  // The cascade deletion of the table's rows, once or once per side of a branch site.
  int DelObjTabl(CString table);

  // ---- Columns
  int CreateColumns(int codForm);
  // Column k's caption and control: placed by the layout values (stacked under its caption,
  // beside it, or a check box right of its centred caption), created with the id of its position
  // and kind, its rectangle kept in m_anCtrlX..m_anCtrlH and m_nNextY moved below it; 0 when its
  // list cannot be filled.
  int CreateColCtrl(int rows, int k, int widestCaption, int widestControl);
  // The dialog's width, position and height for `rows` rows and the caption and control parts
  // (characters): centred in the full-screen area.
  void CalcDlgRect(int rows, int captionPart, int controlPart, int* dlgWidth, int* x, int* y, int* width,
                   int* height);
  // The dialog moved to that rectangle (at least 6 rows), its buttons, head text and frame placed.
  void SizeDlg(int rows, int captionPart, int controlPart);
  // The columns' controls moved to their rectangles, last first, so that Tab goes in column order.
  void PlaceColCtrls(int count);
  // The ids of column k's caption and control by its position (0-based) and kind: the check box
  // 4073 for a check box at the first position, 4066 for the column shown in the fixed combo; -1
  // where the position has none (a push button past the ninth position, any column past the 12th).
  static int ColCaptionIdAt(int k);
  int ColCtrlId(int k) const;
  // The shown column whose control has the id (the fixed combo only for its column); -1 for none.
  int ColOfCtrlId(int id) const;
  // Whether column k shows in one of the template's fixed controls (4073, 4066).
  bool IsFixedColCtrl(int k) const;
  // Column k's control window by its kind (null when it has none).
  CWnd* ColWnd(int k);
  // The rows, the stacked columns, the widest captions and controls and the caption and control
  // parts of the shown columns (the layout of a sublevel), the row height, gap and top set by
  // them and the dialog sized to them when it has a window; the rows.
  int LayOutColumns();
  // The fixed check box 4073 clicked: the columns after the first on or off as the form's
  // algorithm says (the whole rest, the inventory/owner pair, or the date pair).
  void OnCheckEnable();
  // The fixed combo 4066 lost the focus: on a regulator's node form (input type 1, algorithm 9)
  // the node typed there refills the branch choice of the first NBRANCH column after it.
  void OnKillFocusCol();
  // Column k's caption with the regulator value's unit for a regulator of type typReg.
  CString RegValCaption(int k, long typReg) const;
  // FALSE when a special column's reading failed (the pump passport, told by the base): the form
  // is not built.
  BOOL InitColVals();
  // The opening values of a regulator, a source or a pump group read from the object's row,
  // before the columns take their first values.
  void ReadOpeningVals();
  int FindCol(CString field);
  // The date of a date column from a text of year, month, day (hour and minute may follow); an
  // empty or unreadable text gives 1800-01-01 00:00, the empty date.
  void SetColDate(int col, CString text);
  // The date of a date column as the table stores it ("%Y-%m-%d %H:%M:%S").
  CString GetColDate(int col);
  void DestroyColumns();
  // The edit that holds column col's text: the integer, exponent or real masked edit of a real
  // column, the text edit of any other.
  CEdit& ColEdit(int col);
  // A real column's value shown in its masked edit (an empty text leaves the edit empty).
  void SetColNumber(int col, const CString& text);
  // A text a rule puts into column col's edit, shown as it is: a masked edit takes it without
  // its check of typed text (which cut it to the format, wherever the caret stood).
  void ShowColText(int col, const CString& text);
  // A real column's value as its masked edit holds it; the exponent edit's in the column's format.
  CString GetColNumber(int col);
  // The person's unit factor of a number column (1 for none): a stored value divided by it is
  // the value the column shows, the shown one times it the value the finish stores.
  double ColUnitFactor(int col) const;
  // A value in the stored unit put into its column in the person's unit, and a column's shown
  // value taken back to the stored unit: the rules that set a column from a stored or worked-out
  // value go through these, so the finish stores the value itself.
  void SetColStored(CString field, double stored);
  double GetColStored(CString field);
  // The longest text the column's field takes in its table (0: not known or unbounded).
  int FieldMaxLength(int col);
  // TRUE when a path chosen for column col fits its field; else a message and FALSE.
  bool PathFits(int col, const CString& path);

  // ---- Network readers (the form's network base m_pDBNet, each recordset read once and closed)
  // The node at the other end of the first branch leaving nNode, else of the first one arriving
  // there; 0 when the node has no branch.
  bool ReadBranchNodes(long nNode, long* pOther);
  // The same for m_nObjNum, arriving branches first; false (pNode unchanged) without a branch.
  bool ReadObjAdjNode(long* pNode);
  bool ReadNodeName(long nNode, CString& sName);
  // Clears the INPUT mark of the table's rows the filter selects.
  bool ResetInputFlag(CString table, CString filter);
  // CLOADLIN, CLOADCIRC and COEFEL of the compar table (0 where absent or NULL); nothing is read
  // while the base wants no hydraulic recalculation (m_nVospra 0).
  bool ReadComparHReg(float* pLoadLin, float* pLoadCirc);
  // The branches arriving at m_nObjNum, else those leaving it, at most kMaxCols; a node without
  // any ends the dialog as Cancel after message 4315.
  bool CheckBranchEnds(BYTE* pCount, long* aBranch, BYTE* aFlagB);
  bool ReadBranchRow(long nBranch, BYTE* pFlagB);

  // ---- Query helpers
  // m_pRecQuery on a table or stored query: the consumers of the object's node (key pair
  // CODCONS) or the rows of the key pair.
  BOOL ReadConsQuery(CString query);
  // m_pRecQuery with the filter and sort given; while it is open (m_bQueryOpen) it is requeried
  // with them and keeps its first query.
  BOOL OpenQueryUni(CString query, CString filter, CString sort);
  // A new m_pRecQuery without filter or sort.
  BOOL OpenQueryUni1(CString query);
  // Closes and destroys m_pRecQuery.
  void FreeQuery();
  // The name of the node across a branch at m_sNodeNum; empty without one.
  CString ReadNodeBranches();
  // The node of the consumer m_sCodCons (m_strConsNode) and another consumer at that node (the last
  // m_asPumpText; m_sCodCons when there is none).
  BOOL ReadConsNode();
  // The name source (DESCRDOC.QUERYDATA) of the level's document into m_sNameSource.
  BOOL ReadDocQuery();
  // After writing: the object's name source has a NAME column and the query of the object's row
  // opens (a message when not); always TRUE but when the document cannot be read.
  BOOL CheckName();
  // The object's name from the name source on m_sRowWhere into m_sNameRead; FALSE when the source
  // has no NAME column or the query does not open.
  BOOL GetNameSql();
  // ORDOP has rows of the order-goods code m_asRuleText[kRuleCodTgo].
  BOOL CountOrdop();
  // The input forms (FORMINP) that fit an object kind (and a node's technology code): at most
  // five into m_asInpKind and m_abInpKind, their count (every code into m_anInpKindAll); -1 after
  // closing the dialog.
  int LoadFormInpKind(BYTE objectKind, BYTE techCode);

  // ---- Finishing and writing
  BOOL ContrValUnicKey(CString table);
  int WriteTabl();
  // rowsChanged, when given, receives the rows the statement changed (-1: no statement ran).
  int WrTabl(int index, long* rowsChanged = nullptr);
  // The other sides of a branch's site with its site symbol (the other pipe of a heating branch,
  // the other lines on networks of lines), written like the shown one; a side without the site's
  // row gets a new one only when insertMissing is set.
  int WriteOtherSide(bool insertMissing);
  // The lines of a branch (NLINE of its ends at its first node), in order; false when unread.
  bool BranchLines(long branch, std::vector<long>* lines);
  // Group input: the tables written for every object of m_pGroupObj that has its row in m_sTabl
  // (the others are left out), keyed by the first key field of m_sTabl (NUMNODE for consumers);
  // the form goes on with its own object. 1 written, else WrTabl's failure.
  int WriteGroup();
  // A group of nodes over a table keyed otherwise (consumers by their codes): every row of the
  // nodes, each under its own key, with the other tables of the write list.
  int WriteGroupRows(CTableKey& key, const CString& field);
  // Each object a group write changed: its number and the key values of m_sTabl its row was
  // written under, for its recalculation once the group is committed.
  struct GroupWritten {
    long object = 0;
    std::vector<CString> keys;
  };
  std::vector<GroupWritten> m_groupWritten;
  void NoteGroupWritten(long object);
  // After a group's commit: every object written recalculated as its own write would be, under its
  // own number and keys; where the rule compares with the values the form read for its own object,
  // another object counts as changed. A failure is told for its object and the others still run;
  // the form goes on with its own object.
  void RecalcGroup(const CString& table);
  // The form's rows list, key values, field values, object number and first identification text,
  // taken when made and put back whole by Put (a write rolled back, each object of a group).
  struct HeldValues {
    explicit HeldValues(CInpPaspDlg& dlg);
    void Put();
    struct Field {
      CString table, field, value;
      BYTE kind;
      bool read;
    };
    CInpPaspDlg& dlg;
    CStringList rowTabl;
    std::vector<std::vector<CString>> keys;
    std::vector<Field> fields;
    int objNum;
    CString keyIn;
  };
  void SavePrevFilter(CString table);

  // A text between apostrophes for a filter, each apostrophe inside doubled.
  static CString SqlText(const CString& value);

  // ---- Data members (public: the rules and entry points reach them directly)
  CDatabNet* m_pDBNet = nullptr;
  CDatabNet* m_pDBCity = nullptr;
  CDatabNet* m_pDBMain = nullptr;
  CDatabNet* m_pDBMeta = nullptr;
  CDatabNet* m_pDBNames = nullptr;
  CDatabNet* m_pDBTown = nullptr;

  CTypedPtrList<CPtrList, CTableField*> m_listField;
  CTypedPtrList<CPtrList, CTableKey*> m_listKey;

  CArray<COLDESCR, COLDESCR&> m_aColAll;
  CArray<COLDESCR, COLDESCR&> m_aColLevel;

  BYTE m_nCodProgram = 0;
  BYTE m_nTypInp = 0;
  BYTE m_nInpNumAlg = 0;
  BYTE m_nCountFirst = 0;
  CString m_sTablIn;
  BYTE m_nFormMode = 0;
  BYTE m_bOneTabl = 0;
  BYTE m_bGroupInp = 0;                      // the values are written for every object of a group
  CArray<long, long>* m_pGroupObj = nullptr;  // the group's object numbers (not owned)
  CString m_sGroupWhere;  // while set, the filter of a group's update in place of the object's own
  BYTE m_bFormFail = 0;
  BYTE m_bStop = 0;
  BYTE m_bStopRules = 0;
  int m_bInitBegun = 0;
  int m_bEndCreatForm = 0;
  int m_bWritten = 0;
  int m_bRowFound = 0;
  int m_bNew = 0;
  int m_bPrepare = 0;
  int m_nLevelStep = 0;
  BYTE m_nTablBase = 4;  // the database slot of the level table (FormKeyTabl)
  // A run of the forms through the equipment tree: the run is one, it is the line-object entry's,
  // the tree comes next whatever else holds, the last choice changed the program.
  BYTE m_bTreeRun = 0, m_bLineCall = 0, m_bTreeNext = 0, m_bProgChanged = 0;
  int m_nNumReg = 0;
  int m_bYesDefault = 1;
  int m_nQuickExit = 1;
  int m_nSqlResult = 1;
  int m_nOrdBoule = 0;
  BYTE m_bUnicDup = 0;
  BYTE m_bFinErr = 0;
  BYTE m_bBackStep = 0;

  // The network and the object in hand.
  BYTE m_nSystem = 1;  // SYSTEM key value: 1 heating (TFB sides), 4 heights, 5 and 9 NLINE sides
  int m_nObjNum = 0;   // number of the object in hand (NUMNODE, NBRANCH ...)
  int m_nVospra = 0;   // VOSPRA key value: hydraulic recalculation after writing
  CString m_sMess2;
  BYTE m_bHasCLoadLin = 0;
  BYTE m_bHasCLoadCirc = 0;
  // Query helpers.
  CRecUniText* m_pRecQuery = nullptr;
  BYTE m_bQueryOpen = 0;
  BYTE m_bConsChanged = 0;
  CString m_sKeyField1;
  CString m_sNodeNum;
  CString m_sCodCons;
  CString m_asPumpText[5];
  CString m_sNameSource;
  CString m_sNameRead;
  CString m_sRowWhere;
  enum { kRuleCodTgo = 1 };
  CString m_asRuleText[8];
  enum { kEntryName = 0 };
  BYTE m_abEntry[3] = {};
  int m_nSpecWhat = 0;
  int m_nCodFormSel = 0;
  BYTE m_nWhatEq = 0;
  CString m_asInpKind[5];
  BYTE m_abInpKind[5] = {};
  std::vector<BYTE> m_anInpKindAll;  // every program code LoadFormInpKind found, in order

  // Deletion.
  int m_nKeyConsum = 1;
  BYTE m_bUseFilter = 0;  // the creator allows the object's row filter to select what is deleted
  int m_nDelResult = 0;   // result of the last cascade deletion (0 done, 6 no row, ...)
  int m_nBackLevel = 0;
  int m_nBackTarget = 0;
  int m_nLevelTexts = 0;
  BYTE m_bOrder = 0;
  BYTE m_bOrderStop = 0;
  BYTE m_nPart = 1;      // 2: the branch form works on a site
  int m_nSymSite = 0;    // a site symbol: every side of the branch
  BYTE m_bNoSiteCopy = 0;  // set by a creator: the opening offers no copy of a branch's sites
  // The user chose to copy the branch's sites to its empty side as the form opened (copied, or
  // told that nothing was): the run ends there.
  BYTE m_bSiteCopyEnd = 0;
  CString m_sSideField;  // "TFB" (heating) or "NLINE" (systems 5 and 9)
  CString m_sTfb;
  BYTE m_nNodExtSide = 0;
  BYTE m_abNodExtSide[20] = {};
  BYTE m_nNodeSides = 0;
  int m_anSiteKey[20] = {};  // per side: the site rows there (-1 not counted)
  BYTE m_bOtherBase = 0;
  BYTE m_nDbSlotForm = 4;
  CString m_sObjNodeText;
  CArray<CAdrObj*, CAdrObj*> m_apAdrDel;  // addresses of the rows deleted, taken after the commit

  // Address rows written with the object (the address sub-form sets m_bAddrWrite).
  BYTE m_bAddrWrite = 0;
  CAreaStat m_areaStat;

  // Local resistances of a site: per entry its count, code, name and coefficient text.
  CArray<int, int> m_anLocRes1;
  CArray<int, int> m_anLocRes2;
  CStringArray m_asLocResVal1;
  CStringArray m_asLocResVal2;
  int m_nLocResCode = 0;
  int m_nCodClas = 0;
  CRecLocResCls* m_pRecLocRes = nullptr;
  // Bytes of the site and source forms (NFORM: the site's form, 2 compensator, 3 resistance list).
  struct SrcBytes {
    BYTE NFORM = 0;
  } m_aSrcByte;
  BYTE m_nKnet = 1;        // the network kind of the loss in hand
  float m_fLocPot = 0;     // the compensator's coefficient chosen
  BYTE m_nLocResFlag = 0;  // the highest resistance type of the system-3 class table
  CString m_asLocResHead[5];
  CString m_asLocResText[5];
  BYTE m_bSubFormData = 0;  // the site's resistances are written with the form

  // Working values of the field rules (the rules add theirs).
  struct RuleValues {
    float COEFEL = 0;
  } m_aRuleVal;

  // Working values the core's rules read from the object's row.
  BYTE m_nTypeKz = 0;
  enum { kSrcWatTake = 0 };
  BYTE m_abSrcFlag[4] = {};
  enum { kOrdNeedComp = 0, kOrdLastOpDone = 1 };
  BYTE m_abSrcFlag2[4] = {};
  struct RegValues {
    long TYPREG = 0;
    long WHEREBR = 0;
    long ASSORT = 0;  // the assortment filter value
  } m_aRegVal;
  long m_aRegVal2 = 0;  // the regulator's branch
  BYTE m_bHeatLay = 0;
  BYTE m_bExpOrg = 0;
  int m_bArea = 0;
  CString m_sNumArea;
  BYTE m_abOwner[2] = {};
  BYTE m_abPumpFlag[4] = {};
  enum { kRulePrior = 2, kRuleNode34 = 3, kRuleName34 = 4, kRuleNoSortTg = 0 };
  // Enable state of the columns (a rule switched them).
  BYTE m_abEnable[kMaxCols] = {};
  // Pipe assortment.
  CString m_sMatPipe;
  CString m_sDiamText;
  CString m_sPipeFilter;
  CString m_sAssortQuery;
  CString m_asPipeText[2];
  int m_nPipeStep = 0;
  int m_nAssortState = 0;
  // Head text and dependent columns.
  CString m_sHeadText;
  CString m_asLevelHeadName[10];
  CString m_asLevelHeadVal[10];
  BYTE m_bConsHeadPlain = 0;
  int m_anColIdx[kMaxCols] = {};
  BYTE m_bResRegSet = 0;
  BYTE m_bDiamRegSet = 0;
  CString m_sResReg;
  CString m_sRegVal = "REGVAL";
  CString m_sSiteTabl;
  int m_anBack[2] = {};
  // Classifier columns: the class of each column, the combo filled last, the consumer modes.
  int m_anColClass[kMaxCols] = {};
  BYTE m_abColItems[kMaxCols] = {};
  BYTE m_abColFixedCombo[kMaxCols] = {};
  int m_nComboSel = -1;
  BYTE m_nModeHeat = 0, m_nModeHw = 0, m_nModeV = 0, m_nModeC = 0, m_nModeT = 0;
  // Classifier rows of the class in hand (code, text), read by OpenCodTechClass or
  // OpenGlobNamClass.
  std::vector<std::pair<int, CString>> m_codTechRows;
  std::vector<std::pair<int, CString>> m_globNamRows;
  // The assortment rows ChngMatPipe read (all columns as texts).
  std::vector<std::vector<CString>> m_assortRows;

  // Levels.
  BYTE m_nLevel = 1;
  BYTE m_nLevelPrev = 0;
  BYTE m_nLevels = 0;
  BYTE m_nBackCnt = 0;
  BYTE m_abLevel[kMaxLevels] = {};
  CString m_asLevelName[kMaxLevels];
  BOOL m_abLevelMayWrite[kMaxLevels] = {};
  int m_anLevelDoc[kMaxLevels] = {};
  BOOL m_abLevelCount[kMaxLevels] = {};
  BOOL m_abLevelMayDelete[kMaxLevels] = {};
  int m_anLevelTabl[kMaxLevels] = {};
  int m_anLevelIndex[kMaxLevels] = {};
  BOOL m_abLevelMayAdd[kMaxLevels] = {};
  BYTE m_abLevelAlg[kMaxLevels] = {};
  BOOL m_anFictLevel[kMaxLevels] = {};
  BYTE m_abLeadLevel[kMaxLevels] = {};
  int m_nLevelTablId = 0;
  int m_nMainTablId = 0;
  int m_nLevelDoc = 0;
  int m_nTablIdCur = 0;
  CString m_sTablLevel;
  CString m_sNamFormLin;
  int m_bNotFirstLevel = 0;
  BOOL m_bWriteAtLevelEnd = 0;
  int m_nWrModeNew = 0;

  // Sublevels.
  BYTE m_nSubLevel = 1;
  BYTE m_nSubLevels = 0;
  BYTE m_abSubLevel[kMaxCols] = {};
  BYTE m_abSubAlg[kMaxCols] = {};
  int m_anSubFinish[kMaxCols] = {};
  int m_nSubFinish = 0;
  int m_anFormCod[kMaxForms] = {};
  int m_nFormCods = 0;
  int m_nCodForm = 0;
  CString m_sNamForm;
  BYTE m_nTypForm = 0;
  BYTE m_nNumAlg = 0;
  BYTE m_nNumAlg2 = 0;
  // The sublevel's algorithm is one of those its object kind treats specially (SelectSubLevel).
  BYTE m_bSpecAlg = 0;

  // Tables of the form and their keys.
  int m_anFullTablId[kMaxFullTabl] = {};
  CString m_asFullTablName[kMaxFullTabl];
  int m_nFullTabl = 0;
  CString m_sTabl;
  CString m_sTablOpen;
  CString m_sTablLast;
  // The table of the level last finished with the finish button (a line-form run on a new object
  // ends when its level's table was not).
  CString m_sLastTabl;
  CString m_sFilter;
  CString m_sObjFilter;
  // The table and key filter whose row OpenFormTabl has just read, for the PrepLevelTabl that
  // follows it at once when the form opens (it takes that row as read); empty otherwise.
  CString m_sRowJustRead;
  CString m_sPrevFilterSect;
  CString m_asKeyIn[200];
  CString m_asKeyField[kMaxKeys];
  CString m_asKeyVal[kMaxKeys];
  int m_nKeys = 0;
  CString m_asMainKey[kMaxKeys];
  BYTE m_nMainKey = 0;
  CString m_sKeyVal1;
  CString m_sCaption;
  CString m_sCaption2;  // the key field holding the caption
  CString m_sObjName;
  CString m_sHeadLine;
  CString m_sTitle;

  // Tables to write.
  CString m_asTablWrite[kMaxTablWrite];
  int m_anTablWrId[kMaxTablWrite] = {};
  int m_anTablWrMode[kMaxTablWrite] = {};
  // The algorithm number in force when each table was listed: m_nNumAlg while it is written.
  BYTE m_abTablWrAlg[kMaxTablWrite] = {};
  BYTE m_nTablWrite = 0;
  // Puts each listed table after the table of the list that leads it (the write's order).
  void OrderTablWrite();
  // After a failed write the list is empty; the tables it held come back with the next listing
  // (a Cancel drops them).
  BYTE m_nTablWriteHeld = 0;
  BYTE m_nTablWriteMax = 20;
  CString m_sTablSql;

  // Columns of the sublevel shown.
  int m_nColCount = 0;
  CString m_asColVal[kMaxCols];
  CString m_asColValOld[kMaxCols];
  CString m_asColName[kMaxCols];
  CString m_asColLabel[kMaxCols];
  CString m_asColCaption[kMaxCols];
  CString m_asColFormat[kMaxCols];
  CString m_asColMask[kMaxCols];
  BYTE m_abColErr[kMaxCols] = {};
  BYTE m_abColFinErr[kMaxCols] = {};  // the column's finishing rules refused it at the last finish
  BYTE m_abColCtrl[kMaxCols] = {};
  BYTE m_abColType[kMaxCols] = {};
  BYTE m_abColFldType[kMaxCols] = {};
  int m_anColTablId[kMaxCols] = {};
  int m_anColWidth[kMaxCols] = {};
  int m_anColNoCor[kMaxCols] = {};
  int m_anColUnit[kMaxCols] = {};
  int m_anColIntEdit[kMaxCols] = {};    // a real column without decimals: the integer edit
  int m_anColIntDigits[kMaxCols] = {};  // its digits before the point
  CString m_asAllField[kMaxAllField];
  BYTE m_abAllFieldType[kMaxAllField] = {};
  int m_nAllField = 0;
  CString m_sIniFile = "./rizire.ini";
  CString m_sIniSect = "SETUP";
  int m_nMeas = 0;
  CString m_asMeasName[120];
  float m_afMeasCoef[120] = {};
  int m_nPerson = 1;

  CStatic m_aStatic[kMaxCols];
  CEdit m_aEdit[kMaxCols];
  CButton m_aCheck[kMaxCols];
  CComboBox m_aCombo[kMaxCols];
  CListBox m_aList[kMaxCols];
  CDateTimeCtrl m_aDateTime[kMaxCols];
  CButton m_aBrowse[kMaxCols];  // push-button columns (TYPECOL 7 and 8)
  CEditInt m_aEditInt[kMaxCols];
  CEditReal m_aEditReal[kMaxCols];
  CEditRealE m_editRealE;  // the one exponent edit of a sublevel
  CEdit m_edHead;
  CStatic m_stHead;  // the frame about the columns (4102)
  CButton m_btnFin;
  CButton m_btnFirst;
  CButton m_btnBack;
  CString m_sMess;
  HICON m_hIcon = nullptr;

  // ---- Field rules: column machinery (one-value queries, value sources and access, switches)
  // One-value queries: the statement's first column of its first row. GetSqlValue gives -1 when
  // the statement does not open, 0 without a row; the others are true when it opened (GetSqlStr
  // only with a row) and give 0 or the empty text without a row.
  long GetSqlValue(CDatabNet* db, CString sql);
  bool GetSqlStrDb(CDatabNet* db, CString sql, CString* text);
  bool GetSqlLong(CString sql, long* value);
  bool GetSqlFloat(CDatabNet* db, CString sql, float* value);
  bool GetSqlByteDb(CDatabNet* db, CString sql, BYTE* value);
  bool GetSqlStr(CString sql, CString* text);
  // The id of a form table named exactly so (names are kept in capitals); false when none.
  bool GetTablId(CString table, int* id);
  // A field of the object's row (the level table's row as read) as a byte, long or float; false
  // when the row has no such column (the value is then 0). Text that is no number reads as 0.
  bool ReadUniByte(CString field, BYTE* value);
  bool ReadUniLong(CString field, long* value);
  bool ReadUniFloat(CString field, float* value);
  // Whether a sublevel of the algorithm is skipped for the object at hand (form types 1, 2, 3, 5).
  int IsSubLevelSkipped(BYTE typInp, BYTE subAlg);
  // m_abSubSkip of every sublevel of the level loaded last; a skipped sublevel is finished without
  // being shown (m_anSubFinish).
  void MarkSkippedSubLevels();
  // The other tables that the level's finished sublevels before the one in hand stored values
  // of, added to the write list (a sublevel the object skips adds none).
  void AddEarlierSubLevelTables();
  // The person's input formats (INSTMEAS of the network base) in place of the numeric columns'
  // formats; false when a query fails.
  bool ReadPersonFormats();
  // The name and meta type of a field of a form table; 0 with a message when it is not described
  // (or a classifier field has no class).
  int ReadMetaField(int tablId, int fieldId, CString* name, BYTE* type);
  // The filter of column col's query from the level's key values (quoted and checked), the
  // person filter when the query has a PERSON column; empty when the query has no key column.
  CString ColQueryFilter(int col);
  // Column col's query (its QUERYVAR) read with the filter; FALSE when it cannot be read.
  BOOL OpenColQueryFilter(int col, CString filter);
  // The column's combo or list filled from the rows OpenColQuery read, the stored value chosen.
  int FillComboCol(int col);
  void FillListCol(int col);
  // The value of the shown text of column col from the query rows into m_asColVal[col].
  void ColValFromQuery(int col, CString shown);
  // The value of the choice column col from its control through its query; 0 without a choice.
  int GetColVal(int col, CString filter);
  void SetColDouble(CString field, double value);
  // A number column's edit enabled or disabled; disabling an integer column empties it but for
  // LENSITE, KOLOK, KOLBACK, PRIOR, DFACT and ELP.
  void SetColText(CString field, BOOL enable);
  // Number columns: a value put and locked, cleared and locked, unlocked.
  void SetNumColRO(int col, float value);
  void ClearNumCol(int col);
  void ClearNumColByName(CString field);
  void EnableNumCol(int col);
  // Every combo of the field on or off (on chooses the first entry when none is chosen).
  void EnableComboCol(CString field, BOOL enable);
  // The NUMNODE and NBRANCH choices on or off.
  void EnableNodeBranchCols(BOOL enable);

  // ---- Field rules: writing one table, stamps, numbered fields, site rows
  // A value as an SQL literal of its kind: texts quoted with every apostrophe doubled (stored as
  // typed), numbers only when they are numbers, dates as {ts '...'}; false (and a message) when
  // the value cannot be a literal of its kind.
  BOOL FormValSql(CString field, CString value, BYTE kind, CString* sql);
  // The UPDATE or INSERT of the table from the field-value list into m_strSql; 0 when nothing is
  // to be written or a value or a numbered field failed.
  int WrTabl(CString table);
  // The person and time stamp columns the table has, into the statement being built.
  void AddControlFields(CString table);
  int FindTablWrite(CString field);
  // A field whose next free number among the rows of the filter the write draws; marked again, it
  // takes the new filter.
  void MarkTablWrite(CString field, CString filter);
  // The field is no longer numbered at the write (it keeps the value it has).
  void UnmarkTablWrite(CString field);
  // The marked fields with their next free numbers, into the statement being built.
  bool AddNumFields(CString table);
  void SetTfbDir();
  // The site rows of each pipe of the branch m_nObjNum; false when a count fails.
  bool CountSiteBranch();
  // The rows of the pipe that has them copied to the pipes that have none, in one transaction
  // through a scratch table of the connection; false when a statement failed (nothing copied).
  bool CopySiteRows();
  // The cadastral number of a contour form: the statements binding it are queued in
  // m_asPreWriteSql for the form's write; the outcome in m_nCadastRes.
  bool WrCadastContour();
  // A number of the first row of the query (its field) with the column's format.
  bool ReadQueryValue(int col, CString query, CString filter, CString field, double* value, CString* text);
  // The field-value list's value as an SQL literal of a number; false when it is no number.
  static bool SqlNumber(CString value, CString* sql);
  // An SQL literal of a text or a checked number (the one routine filters and statements use).
  static CString SqlValue(const CString& value, bool number);

  // ---- Field rules: layout of the columns (one row with the label beside, two with it above)
  // The dialog's font with a character width of half its height plus 2 (into m_nCharW).
  void SetColFont();
  // The width in pixels of a text in the label font (Arial 12, the character unit wide); 0 when
  // it cannot be measured.
  int CalcTextWidth(CString text);
  // The rows n columns need as they are laid out now.
  int CountFormRows(int n);
  // Decides for each column whether its label goes beside or above its control.
  void LayoutCols(int n);
  // Puts two-row columns back to one row until the form fits its row limit; the rows.
  int FitColRows(int n, const int* order);
  // Per column (beside m_abColType, TYPECOL, and m_abColCtrl, the control kind): label and
  // control widths in characters, TYPECNTRL,
  // NUMROWLIST; the decisions.
  int m_nColLabelWidth[kMaxCols] = {};
  int m_nColWidth[kMaxCols] = {};
  BYTE m_nColCntrl[kMaxCols] = {};
  int m_nColListRows[kMaxCols] = {};
  BYTE m_bColLabelAbove[kMaxCols] = {};
  BYTE m_bColLabelBeside[kMaxCols] = {};
  int m_nCharW = 8;
  int m_nFormWidth = 480;
  // The column layout in pixels (row height 26, 29 for a character unit above 10; the gap and top
  // by the row count), the widest captions and controls in characters, the stacked and check-box
  // columns, the multi-line text's rows and x, the buttons' width (characters), gap and count,
  // the dialog's least width, the per-base setting RightColumn and the font given to the columns.
  int m_nRowH = 26;
  int m_nRowGap = 20;
  int m_nTopY = 108;
  int m_nNextY = 0;
  int m_nMarginW = 10;
  int m_nMaxLabelW = 0;
  int m_nMaxCtrlW = 0;
  int m_nMaxCheckW = 0;
  int m_nCheckCols = 0;
  int m_nStackedCols = 0;
  int m_nStackLabelW = 0;  // widest caption and control of the columns standing alone
  int m_nStackCtrlW = 0;
  int m_nMemoRows = 0;
  int m_nMemoX = 0;
  BYTE m_bMemoAfterBtn = 0;
  int m_nBtnW = 10;
  int m_nBtnGap = 5;
  int m_nBtnCount = 4;
  int m_nMinDlgW = 0;
  int m_nRightCol = 0;
  CFont* m_pColFont = nullptr;
  int m_nCaptionPart = 0;  // the dialog width's caption and control parts (characters)
  int m_nControlPart = 0;
  BYTE m_bCheckRule = 0;  // the check box 4073 switches a pipe form's columns (algorithm 15)
  // Per shown column: a single-line field (TYPECOL not 4, 5, 7, 8); a drop-down combo of those
  // four; the control's rectangle in client pixels.
  BYTE m_abColLine[kMaxCols] = {};
  BYTE m_abColCombo[kMaxCols] = {};
  int m_anCtrlX[kMaxCols] = {};
  int m_anCtrlY[kMaxCols] = {};
  int m_anCtrlW[kMaxCols] = {};
  int m_anCtrlH[kMaxCols] = {};
  int m_nGap = 10;
  int m_nListRows = 0;
  int m_nRowAdjust = 0;

  // ---- Field rules: water norms and loads of consumers, office rights and balance sites
  // The water-use norm of a consumer function (funccons.normw; an empty code is "1").
  bool ReadNormW(CString codFunc);
  // The norm load NUMINHAB x normw of CODFUNC; ChngNumInhab also puts it into LOADNORM (and
  // LOADMAX for a new object).
  bool CalcLoadNorm();
  bool ChngNumInhab();
  // The regime and the factor groups of COMPAR (not on heat networks).
  bool ReadCompar();
  bool ChngSupplWat(int peopleCol, CString field);
  // LOADMIN and LOADMAX from the people, the supply kind's norm and the COMPAR factors; on
  // sewerage SEWRMIN and SEWRMAX from the hot-water share PARTHW.
  bool CalcSupplWat(CString field, long people, CString kind);
  // The offices the person may choose: m_nAccOf and the office filter m_strColFilter.
  bool ReadOffRights();
  // The office chosen for a balance site: its next number within the office, shown as
  // "<office>-<number>".
  bool ChngBalSite(int col);
  float m_fNormW = 0;
  int m_nNumInhab = 0;
  CString m_strCodFunc;
  float m_fLoadNorm = 0;
  BYTE m_bComparAlf = 0;
  float m_fAlfMin = 0, m_fAlfMax = 0, m_fBetMin = 0, m_fBetMax = 0, m_fKmax = 0, m_fKmin = 0;
  BYTE m_bComparAmax = 0;
  float m_fAmaxQ = 0, m_fWmaxQ = 0, m_fRmaxQ = 0, m_fK1n = 0, m_fK2n = 0;
  int m_nDn = 0;
  BYTE m_nRegime = 0, m_nTypDat = 0, m_nHCalc = 0;
  BYTE m_nAccOf = 3;
  CString m_strColFilter;
  BYTE m_bOffFilter = 1;
  CString m_strCodOff;
  int m_nCodOffOld = 0;
  int m_nNumStrOld = 0;
  CString m_strNumStrOld;

  // ---- Field rules: node loads, hourly load, next numbers, equipment states, regulators
  // The loads (currents on system 5), the largest HKNOWN and, on system 2, the combined resistance
  // of the consumers at the node, the form's own consumer with its entered values.
  bool ReadConsElVals();
  // The load of the calculation hour from the day kind's daily load and its hourly graph (HG).
  bool CalcHourLoad(CString table);
  // The next free priority of the level's table and measurement id of STATEQP.
  bool GetNextPrior(long* prior);
  bool GetNextIdMeas(CString* text);
  // The object's equipment-state row added (with the next IDMEAS) and its rows deleted.
  bool InsStateQp(CString table);
  bool DelStateQp(CString unused);
  // The local loss of the site's diameter m_strDiam (the last matching LOCLOSS row; heat networks
  // without LOCPOT only).
  bool ReadLocLoss();
  // The initial value of a regulator column (forms of algorithm 8).
  void InitRegulVal(CString field, int col, CString* value);
  // Opening values: the object's stored values copied into members when its form is built.
  void ReadRegulVals();
  bool ReadObjState();
  void ReadPumpVals();
  void ReadSourceVals();
  CString m_strRegResCol = "RESREG";
  CString m_strRegValCol = "REGVAL";
  long m_nRegEdge = -1;
  float m_fRegValOld = 0;
  double m_dRegRes = 0, m_dRegResOld = 0;
  long m_nTypRegOld = 0, m_nModeReg = 0, m_nModeRegOld = 0, m_nWhereBr = 0, m_nWhereBrOld = 0;
  long m_nRegBranch = 0, m_nRegBranchOld = 0;
  BYTE m_bRegStateFixed = 0;
  CString m_strNumOrder;
  BYTE m_nCodFunc = 0;
  BYTE m_bNamConn = 0;
  CString m_strNodeName, m_strCodHigh;
  float m_fVolBuild = 0, m_fLoadHw = 0, m_fLoadCirc = 0, m_fQhwMax = 0, m_fQhwFact = 0, m_fCldCirc = 0,
        m_fLoadH = 0;
  long m_nYearBuild = 0, m_nSqBuild = 0, m_nNumFloor = 0;
  BYTE m_nCodHPost = 0, m_nCodGivLoad = 0, m_nCodSchHw = 0, m_nCodSchHwOp = 0, m_nCodSchem = 0;
  CString m_strNLabel, m_strPumpLabel, m_strPasPump;
  float m_fDFact = 0, m_fRFact = 0, m_fElp = 0;
  BYTE m_bDFactOne = 0, m_nTypContr = 0;
  float m_fQMin = 0, m_fQMax = 0, m_fHF = 0, m_fSF = 0;
  BYTE m_nWhatOld = 0, m_nWhat = 0, m_nTypeWatTake = 0, m_nStateNOld = 0, m_nStateCOld = 0;
  float m_fQWorkOld = 0, m_fPOutOld = 0, m_fFixFlowOld = 0, m_fFixPressOld = 0, m_fVoltOld = 0;
  float m_fPstOld[7] = {};
  double m_dLoadCalc = 0;
  float m_fHKnown = 0;
  float m_fNodeRes = 0;
  float m_fVolt = 0;
  BOOL m_bLoadsChanged = FALSE;
  float m_fRegLoad = 0;
  CString m_strStateFilter;
  CString m_strDiam;
  float m_fLocLo = 0;
  float m_fRegVal = 0;
  double m_dRegDiamFactor = 0;
  BYTE m_nStateObj = 0;
  BYTE m_bStateRow = 0;

  // ---- Field rules: first values of the columns by form type, feeders and services
  // The value the rules propose for column col (its table and field) as the column is filled; the
  // empty text when none does. 0 when a rule failed (the value is then left as it was).
  int ChngCoord(int col, CString table, CString field, CString* value);
  // A coordinate of the object's row as whole degrees ("%3.0f", the fraction dropped toward zero)
  // and minutes ("%6.3f"); false when the row has no such value.
  bool SplitDegrees(CString degreesField, CString* degrees, CString* minutes);
  // The first feeder (NUMF) of a new object; false when the network has none.
  bool DefNumF(CString field, CString* value);
  // The first service of a new object, that of the object's second service, the second service
  // itself with its choices filtered by the first; false when a service is not found.
  bool DefNumS(int col, CString field, CString* value);
  // The second services refilled for the first service chosen; false when none is chosen then.
  bool ChngNumS1(int col, CString field);
  CString m_strXMin, m_strYMin;
  CString m_strRegNode;
  float m_fPaspDiam = 0, m_fPaspRoll = 0;
  CString m_strDiamV;
  CString m_strStreet, m_strAddress;
  CString m_strArcNumNode, m_strArcNamObj;
  CString m_strNumS2;
  // The members a few columns set as they are filled (material, subtype, diameter, entry mode of
  // the pipe, counts and regime), and whether data are present for the form's enable check; the
  // empty subtype or diameter takes the one in hand. Always TRUE here (the pump passport is not
  // read by it).
  BOOL InitSpecCols(int col, CString table, CString field);
  CString m_strSubTypPSel;
  BOOL m_bEnableCheck = FALSE;
  int m_nFirstCheckCol = 0;
  BYTE m_bCodCaseCol = 0;
  long m_nKolOk = 0, m_nKolBack = 0;
  BYTE m_nHRegime = 0;

  // ---- Field rules: column visibility, list filters, person-dependent columns, regulator sites
  // Whether the column of the form description in m_colCur gets a control: never the priority of
  // a source's priority form or a NoSee column, a site's length only for an existing site.
  bool IsColShown(CString field);
  // Whether the list of column col is filled now (m_bOpenColQuery) and with which extra filter
  // (m_strColFilter, m_strColQueryPerson), by form type and algorithm; always TRUE.
  BOOL InitNewObjVals(CString table, CString field, int col);
  // The core's question for a column of the description: shown or not (a hidden NoSee column's
  // DefValue becomes its field value).
  bool ColShown(const COLDESCR& c);
  // The statement that fills column col's list now, with the rules' filters; false when the list
  // is not filled now.
  bool ColListQuery(int col, CString* query);
  // The person-dependent columns refilled for the space chosen in column col: the person alone
  // for space 0 or none, else the person and the space; false when a column cannot be refilled.
  BOOL ChngPerson(int col);
  // Before a form table of the object is written: a regulator's values read from its row (form
  // type 1), a site's calculation edges (form type 2, input algorithm 4); false when a read fails.
  BOOL OpenRegulSite(CString table);
  // The calculation edges of the form's site in LEDGE (LEDGEC) into m_nLedgeNode, m_nLedgeNodeC and
  // m_fRes; FALSE when a read fails, TRUE without an edge.
  virtual BOOL ReadSiteLedge();
  // The next number of the numbered field i among the rows of its filter, read in the write's
  // transaction; false when it cannot be read.
  virtual bool NextNumField(CString table, int i, long* number);
  COLDESCR m_colCur;
  BOOL m_bOpenColQuery = TRUE;
  CString m_strColQueryPerson;
  CString m_strNode2;
  BYTE m_bColByPerson[kMaxCols] = {};
  // A field of a form table as the meta description gives it: its name (trimmed, upper case),
  // type and class.
  struct MetaFieldInfo {
    CString name;
    BYTE type = 0;
    int classId = 0;
  };
  std::map<int, std::map<int, MetaFieldInfo>> m_colFieldNames;  // per form table: field id -> field
  std::map<CString, std::vector<CString>> m_mapTablCols;  // the columns of each table written, read once
  // The fields of a form table, read once for the dialog; null when they cannot be read.
  const std::map<int, MetaFieldInfo>* TableMetaFields(int tableId);

  // ---- Field rules: pipe section values and assortment lookups
  // A field of the object's row as a double (WPIPE also into m_strWPipe as "%4.1f").
  bool ReadUniDouble(CString field, double* value);
  // The assortment position of material, diameter and subtype: idsort and outer diameter.
  int ReadSortPipe();
  // The first wall thickness of the position.
  bool ReadWPipeBySort();
  // The position and subtype of the pipe m_nIdPipe.
  int ReadSortByIdPipe();
  // The equivalent roughness of material and pipe state with its bounds.
  int ReadDelEqRange();
  // The wall thicknesses of the position m_nIdSort in the WPIPE list column col, the column's
  // value chosen (else the first, taken into m_strWPipe); 0 when they cannot be read.
  int FillWPipeList(int col);
  // The thickness chosen in the list with its pipe id and pressure; 0 when the list is not open.
  int SelWPipe(int col);
  // The position of material, diameter and subtype: its outer diameter into the OUTD columns
  // (locked), its thicknesses into the list (which alone is on in assortment mode).
  int ShowSortPipe(int unused);
  // The WPIPE list column on with listOn, the WPIPE number columns (showing m_strWPipe) with
  // numberOn.
  void EnableWPipeCols(BYTE listOn, BYTE numberOn);
  void EnableOutDPPipe(int enable);
  // A number column's value text shown in its edit, which is then enabled or disabled.
  void ShowNumber(int col, BOOL enable);
  // The first column of the field with the TYPECOL; -1 when none.
  int FindColOfType(CString field, BYTE type);
  // The thickness rows of the position (read again on each use) and their position.
  bool ReadWPipeRows();
  void ForgetWPipeRows();
  std::vector<std::vector<CString>> m_wpipeRows;
  int m_nWPipeRowsSort = -1;
  // The material form (ff) of NFORMMAT, else of the material: KRAS, DEGR, PRAS.
  BOOL ReadMatForm();
  // A sublevel of algorithm 5 on a source form: whether its form has one column and, for a new
  // source, its next priority (drawn again by the write).
  bool PrepNewPrior(int codForm);
  // The contract of the chosen order-goods operation into the field values (forms of type 15).
  void ChngCodTgop(int col);
  double m_dKras = 0, m_dPras = 0;
  float m_fSiteDegr = 0;
  CString m_strCodMatP = "1";
  CString m_strSubTypP;
  int m_nIdSort = 0;
  int m_nIdPipe = 0;
  CString m_strIdPipe;
  BYTE m_nModeDefD = 2;
  CString m_strWPipe;
  float m_fWPipeVal = 0;
  float m_fPPipeNum = 0;
  CString m_strPPipe;
  float m_fOutD = 0;
  CString m_strOutD;
  float m_fLength = 0;
  CString m_strSostP;
  double m_dDelEq = 0, m_dDelEqMin = 0, m_dDelEqMax = 0;
  CString m_strDelEq;
  float m_fDelEq = 0;
  double m_dYdRes = 0;
  BYTE m_nNForm = 0;
  BYTE m_nNFormGC = 0;
  CString m_strNFormMat;
  float m_fRes = 0, m_fRoughS = 0, m_fLocRes = 0;
  float m_fKL = 1, m_fKH = 1, m_fKY = 1;
  BYTE m_nCodBal = 0, m_nCodExpOrg = 0;
  CString m_strNumSf;

  CString m_strSql;
  CString m_strSqlValues;
  CString m_strWhere;
  CString m_strUpdateHead;
  BOOL m_bKeepUpdate = FALSE;
  BOOL m_bConnExisting = FALSE;
  BOOL m_bNodeKey = FALSE;
  CString m_strCodConsOld;
  int m_nKeyCount = 0;
  int m_nNumFields = 0;
  CString m_strNumFieldName[5];
  CString m_strNumFieldFilter[5];
  CString m_strNewKeyField;
  CString m_strNewKeyFilter;
  // Statements the form's write runs first inside its transaction (then empties).
  CStringArray m_asPreWriteSql;
  // Site rows of a branch.
  int m_nTfb = 0;
  int m_nTfbDir[20] = {};
  int m_nLines = 1;
  BOOL m_bTfbFirst = FALSE;
  BYTE m_nTypeTopo = 0;
  // The identification texts as the field rules name them: the same texts the creator hands.
  CString (&m_asKeyValText)[200] = m_asKeyIn;
  int m_nSiteRows[20] = {};
  int m_nSiteMissing[20] = {};
  int m_nFirstMissing = -1;
  CString m_strFirstMissing;
  BOOL m_bSiteFound = FALSE;
  CString m_strSiteFilter;
  CString m_strTfbText;
  // Cadastral contours.
  int m_nCadastRes = -2;
  CString m_strIdContour;
  BOOL m_bContourForm = FALSE;
  // The plot's cadastre number, given by the creator or found by its contour as the form opens.
  CString m_strCodCadast;
  BYTE m_bTablOpened = 0;  // the cadastre number was looked up by the contour
  // A cadastre form's object: a plot or quarter (input type 31) is keyed by its cadastre number,
  // found by the contour the creator hands when it has none; 0 when the lookup fails.
  int KeyCadastre();
  // A land line's (input type 33) caption: the cadastre number of its row.
  void CaptionCadastre();
  // Sublevel skipping: the state of the object the rules set.
  BYTE m_abSubSkip[kMaxCols] = {};
  // Per sublevel of the level in hand: the other tables whose columns its last finishing stored,
  // with the algorithm they were met under; the level's last sublevel adds them to the write list.
  struct SubTablMet {
    CString table;
    int id;
    BYTE numAlg;
  };
  std::vector<SubTablMet> m_aSubTablMet[kMaxCols];
  BOOL m_bOneColForm = FALSE;
  int m_nTypReg = 0;
  int m_nCodOw = 0;
  int m_nCodHLay = 0;
  int m_nCodULay = 0;
  BOOL m_bIsGF = FALSE;
  int m_nCodPriv = 0;
  int m_nCodSysTh = 0;
  BOOL m_bNodeCall = FALSE;
  // The entry that runs the form: a line form's entry (m_bEntryLine), the equipment tree's
  // (m_nEntryMode 1). A source's priority sublevel is prepared for them.
  BOOL m_bEntryLine = FALSE;
  int m_nEntryMode = 0;
  // Meta description of the field read last.
  int m_nClassId = 0;
  BYTE m_nFieldType = 0;
  CString m_strFieldDescr;
  BOOL m_bMetaError = FALSE;
  CString m_strPersonFilter;
  CString m_strPrevColVal;

  // ---- Field rules: first values of site and consumer forms, consumer loads of the load library
  // The first values of a site form's columns (form type 2) and of a consumer form's (types 5
  // and 7), as ChngCoord proposes them; 0 when a rule failed.
  int ChngCoordSite(int col, CString table, CString field, CString* value);
  int ChngCoordCons(int col, CString table, CString field, CString* value);
  // The consumer's loads computed by the load library written into CONSUMER by their modes (4:
  // the load and its maximum; heating mode 6: LOADH alone), all in one transaction; FALSE when
  // the library, the key or a statement fails (nothing then written).
  BOOL WrConsLoads();
  // The given load of GH, GHW, GHV or GHC as the load library computes it.
  BOOL GetConsGVal(CString field, float* pValue);
  // The key values of a table's key fields that have values (at most ten); their count.
  int GetKeyFieldVals(CString table, CString* values);
  // Names and values the entry that opened the form handed in, in step (DIAM1, DIAM2, LENSITE).
  CStringArray m_asInField, m_asInValue;
  float m_fDiam1 = 0, m_fDiam2 = 0, m_fLenSite = 0;
  int m_nModeInDiam = 0;
  BYTE m_bResToSite = 0;
  // Consumer forms: the node end of the entry, the search squares of the node choice, the load
  // state and the load sums of a heat post.
  int m_nNodeEnd = 0;
  BYTE m_bSqSearch = 0;
  CString m_strSearchSq[4];
  CString m_strNodeColFilter;
  int m_nLState = 1, m_nLStateOrig = 1;
  // (the hot-water sums go to m_fQhwMax and m_fQhwFact)
  float m_fQhMax = 0, m_fQhFact = 0, m_fQhvMax = 0, m_fQhvFact = 0, m_fQhcMax = 0, m_fQhcFact = 0, m_fQhtMax = 0,
        m_fQhtFact = 0;
  float m_fCompLoadLin = 0, m_fCLoadCirc = 0;
  // The six loads handed to the load library and the six it gives: circulation, heating, hot
  // water, ventilation, T, C; the given loads entered on the form are used by one write.
  CArray<float, float> m_arLoadGiven, m_arLoadCalc;
  float m_fGivenCirc = 0, m_fGivenH = 0, m_fGivenHw = 0, m_fGivenV = 0, m_fGivenT = 0, m_fGivenC = 0;

  // ---- Field rules: columns enabled by the choice of another column
  // The rules a column's change runs wherever it is changed, by a choice or by an edit left with
  // a new text (use, office, person, norms, calculation form, number chains, second services,
  // owner documents); FALSE marks the column failed.
  BOOL ChngColRules(int col);
  // The change rules of a choice column the form's dispatch runs after those (the first column's,
  // heat scheme, balance belonging, pipe lists, addresses, the rules by form type).
  BOOL ChngChoiceRules(int col);
  // The regulator, source and consumer rules of a choice column (the dispatch by form type).
  BOOL ChngObjectRules(int col);
  // The rules of the first column (a heat regime's WASCUR, the pump's fill from its passport, the
  // node's filter of the next choice): run on a choice in that column and when its edit is left
  // with a text other than the one they last ran on. FALSE marks the column failed.
  BOOL ChngFirstColRules(int col);
  // A consumer's node: lists the node's consumers in the column after it and marks the consumer
  // changed when the one shown there is another.
  BOOL ChngConsNode(int col);
  // Each edit column's text when its rules last ran or the level was filled: leaving an edit
  // without typing runs no rule.
  CString m_asColRuled[kMaxCols];
  // A number column's text as the form showed it from the value it holds (empty otherwise), and
  // that value: a finish that finds the same text keeps the value rather than the rounded text.
  CString m_asColShown[kMaxCols], m_asColShownVal[kMaxCols];
  // The text a number column shows for a stored value (in the person's unit, in its format).
  CString ShownNumber(int col, const CString& stored);
  bool KeepsStoredNumber(int col, const CString& table, const CString& field, const CString& text);
  // The text of an edit column as the dispatch takes it over (a number edit's as it formats it).
  CString ColEditText(int col);
  // Whether each keystroke of an edit is taken over, or only the text the edit is left with.
  bool TypingCounts() const;
  // A consumer's typed people count or load limit (input types 5 and 7, algorithm 2): the norm and
  // water loads that follow from it; FALSE marks the column failed.
  BOOL ChngLoadNorms(int col);
  // CODUSE 2: DEVELONING chosen and on, USE off; any other use the reverse. FALSE without a choice.
  BOOL ChngDeveloning(int col);
  // SETH 2 opens CODSYSTH and TROSKA, CODSYSTH 1 TROSKA and 2 TROSKAOP, TROSKA 2 or 3 CODNUMS.
  BOOL ChngSetH(int col, CString field);
  // The same chain walked from SETH down as the form is first enabled.
  BOOL InitSetH();
  // WASCUR unchecked and off under the hot-water regime 2, else on.
  void ChngWasCur(BOOL fromControl);
  // The inventory, price, organisation and owner columns by the balance belonging (forms of
  // algorithm 23, 29 and 34).
  void EnableByCodBal(BYTE code);
  // A choice on a form of algorithm 55 filters the next column's choices ("PrevColVal=").
  BOOL ChngComboPrev(int col);
  // A column's text edit on or off (emptied when off); nothing for -1.
  void EnableEditCol(int col, BOOL enable);
  // The value of a choice column taken from its control as a number; -1 without a choice.
  int TakeChoiceVal(int col);
  BYTE m_nSetHVal = 0, m_nCodSysThVal = 0, m_nTroskaVal = 0;
  BYTE m_bKeepUseSel = 0;
  CString m_strPrevComboText, m_strComboText;

  // ---- Field rules: pipe material, diameter, dimension mode, subtype and wall thickness
  // The form is put into assortment mode: the subtype list of the material and diameter, the
  // wall-thickness list on and OUTD and PPIPE locked; 0 when a read fails.
  int InitAssortMode(int subTypCol);
  // The permitted pressure of the wall thickness chosen in column col shown (locked) in PPIPE; 0
  // when the form has no PPIPE column or the choice cannot be read; 1 for col -1.
  int ShowPPipe(int col);
  // The choices that depend on column col refilled (pipe diameter, wall thickness and subtype
  // lists, material forms and states, a consumer's node, a choice filtered by the column before);
  // 0 when a query or a rule fails.
  int FillDepCombos(int col);
  // The assortment rows of material, diameter and subtype in hand for column col (-1: "gosttr").
  BOOL ReadAssortFor(int col);
  CString m_strMatName;
  CString m_strPipeFilter;

  // ---- Field rules: address columns and values from column queries
  // The houses of the street chosen in the column before col refilled; FALSE when none is chosen.
  BOOL ChngStreet(int col);
  // The flats of the area of the address chosen in col refilled into the NUMFLAT column after it;
  // without an address the flats are emptied and NUMAREA is 1 (FALSE).
  BOOL ChngNumFlat(int col);
  // CODSTREET 3 closes STATESTREET, another code opens it.
  BOOL ChngStateStreet(int col);
  // The further values of the chosen row of a special combo column (WHEREBR, NUMAREA ...) into
  // the field values; 1 when the column was served here.
  BYTE ColValsFromQuery(int col, int sel);
  // The combo of depField refilled by keyField = the value of col; emptied and closed without a
  // choice.
  BYTE ChngComboDep(int col, CString keyField, CString depField);
  // The value of column of the chosen query row (ColValFromQuery's); FALSE when it has none.
  BOOL ChosenRowValue(CString column, CString* value);
  CString m_strStreetFilter;
  CString m_strChosenNode;
  CString m_strNodeText;
  CString m_strConsFilter;
  BYTE m_bConsNodeChanged = 0;

  // ---- Field rules: node-connection readers and the object's query row
  // The heights of a branch's node connections (a single one: the second 0); 0 without a row.
  BYTE ReadNodExtBranch(long nbranch, float* geodh1, float* geodh2);
  // Every branch connected at the object's node (m_nObjNum) into the growing array; 0 without one.
  BYTE ReadNodExtNode(int* count, CArray<long, long>* nbranches);
  // The object's row of a table by one key value (quoted as a text, else a checked number) into
  // m_pRecObj; 0 when it cannot be read or the key is no number.
  BYTE OpenObjQuery(CString table, CString keyField, BYTE quoted, CString keyValue);
  void FreeObjQuery();
  CRecUniText* m_pRecObj = nullptr;
  CString m_strObjFilter;

  // ---- Field rules: the hydraulic resistance settings of a site
  // The resistance columns a heat site's form NFORM (1 resistance, 2 roughness and compensator,
  // 3 roughness and local resistances) and a water site's NFORMGC (1 resistance, 2 specific
  // resistance, 3 pipe state, 4 material form) leave open.
  void EnableByNForm();
  void EnableByNFormGC();
  // The resistance rules of a site's column change; 0 when a read fails or a roughness is not
  // positive.
  int ChngSiteRes(int col, CString field);
  // The site's resistance recomputed after the form was written (every site of the branch
  // m_nObjNum with everySite, as a sewer node's height moves them); false when it cannot be.
  bool CalcSiteRes(bool everySite = false);
  // The deletion of the site's local resistances a change of NFORM asks for waits for the form's
  // write (kept when the form is cancelled or a new list is entered).
  void QueueSiteLRDelete(bool queue);
  BYTE m_nNFormOpen = 0, m_bNFormOpenKnown = 0;
  BYTE m_bSiteHasKL = 0;
  CString m_strSiteLRDelete;
  // The six roughness parameters of COMPAR (ROl, ROm, ROh and Nl, Nm, Nh); false with a message
  // when one of them is missing, false when compar has no row.
  bool ReadComparRo();
  float m_fRo[3] = {}, m_fN[3] = {};

  // ---- Field rules: insulation, number chains, channel, balance, organisation, laying, pump control
  // The rules of those columns' changes (the first branches of ChngPipe); 0 when a read fails or a
  // chained choice is left empty.
  int ChngPipeCols(int col, CString field);
  // The channel type's sizes: entered (LOTOK 0) or the type's own, locked.
  void ChngChannelType(int col);
  // CODORG open for the organisation code 3 only (forms of algorithm 34).
  void EnableByCodExpOrg(BYTE code);
  // The laying code list of the laying kind (1 CODUPLAY, 2 CODULAY, 3 CODPLAY, 8 CODINLAY), TYPOP
  // for kind 1, CODEF for kind 2.
  void EnableByCodHLay(BYTE kind);
  void InitCodHLay(BYTE numAlg);
  void DisableComboCol(int col);
  // The pump group's control columns: TYPCONTR 3 opens CODCALCV, CODCALCV 2 or 3 opens CODPOW.
  int ChngMeter(int col, CString field);
  // A consumer's heat post: CODGIVLOAD for codes 1 and 2, CODHIGH for 4 and 5.
  void EnableByCodHPost();
  CString m_strLotok;

  // ---- Field rules: pump characteristic and working range from the pump passport
  // The passport curve of the label rescaled to the group's impeller and speed into PGROUP's field
  // values, with the flow limits of the motor power and of the head; false when the passport
  // cannot be read, has no row (message) or a check fails (message).
  bool CalcPumpCurve(CString label);
  // DFACT and RFACT of the current table from the passport of the label; false without a row
  // (message) or when the user declines a passport without a diameter.
  bool ReadPaspDiam(CString label);
  // A pump's motor chosen from the catalogue (input type 1, algorithm 18): its power, voltage and
  // efficiency into ELP, UENG and KPDENG. True when the choice ends the change's rules (a motor
  // found, or the catalogue unread); false with no motor chosen.
  bool ChngMotor(int col);
  // The pump form's first column: a working range given by two points offers to fill it.
  bool IsByTwo();
  bool AskFillCols();
  // QMIN, QMAX and the heads at them from the pump's own characteristic or the passport.
  bool ReadPasPump();
  BYTE m_bCodModNQ = 0, m_bCodModHQ = 0, m_nCodModNQ = 0;
  float m_fHMin = 0, m_fHMax = 0;
  float m_fPasCol[4] = {};

  // ---- Field rules: valve labels, links, name types, the calculation form
  // A valve of type 17 has no label and roller choices.
  BOOL ChngCodLabV(int col);
  // A link of type 4 closes every column after it.
  BOOL ChngEnableFrom(int col);
  // TYPNAM of the drawing name type m_nNumTpNam (the town's city base); false without it.
  BOOL ReadTypNam();
  // A change of the calculation form between the full forms and the rest finishes the form at once
  // when the user agrees, else the choice goes back.
  void ChngFormNCalcG(int col);
  // After the write: the calculation scheme formed or recalculated for the new form, and said.
  void AfterFormNCalcG(int unused);
  BYTE m_nNumTpNam = 0, m_nNumTpNamOld = 0, m_nTypNam = 0;
  BYTE m_nFormNCalcG = 0, m_nFormNCalcGNew = 0;
  int m_nFormNCalcGSel = -1;

  // ---- Field rules: owner documents and the use form of a property passport
  // CODOW decides the owner-document and name columns, CODFORMUSE the registration (1) or
  // contract (2, 3) columns; FALSE when the choice cannot be taken.
  BOOL ChngCodOw(int col, CString field);
  void EnableOwnerCols();
  void EnableOwnerDocCols(BYTE kind);
  void EnableFormUseCols(BYTE use);
  void EnableOwnerZCols(BOOL on);
  void EnableContractCols(BOOL on);
  BYTE m_nCodFormUse = 0;
  CString m_strChosenText;
  long m_nComboData = 0;
  long m_colQueryRow = -1;  // the row of the column query ColValFromQuery matched last

  // ---- The state the line-form runs keep in the engine between the forms of one object
  // An equipment form opened in a special mode on an object whose row exists with INPUT other
  // than 1 (OpenFormTabl sets it, clears it otherwise): no level list, the run ends after the form.
  BYTE m_bFreeInput = 0;
  BYTE m_bBackFirst = 0;  // the form was left backwards from its first sublevel
  // Marks of the object search inside the form: leave the run (result 2), stop it, an object
  // found, a search that wrote.
  BYTE m_bSearchExit = 0, m_bSearchStop = 0, m_bSearchHit = 0, m_bSearchWrite = 0;
  // Key trail: for each level passed its bracketed key field, value and caption.
  enum { kMaxTrail = 10 };
  int m_nTrailCount = 0;
  CString m_sTrailField[kMaxTrail], m_sTrailVal[kMaxTrail], m_sTrailName[kMaxTrail];
  CString m_sTitleLine;  // the object's title line in the level lists
  // The name entry chosen in the record list of a name list (input type 4) and its labels.
  CString m_sNameEntry;
  BYTE m_nNameList = 0;
  int m_nNameNum = 0;
  std::vector<long> m_anLabelScript;
  std::vector<BYTE> m_abLabelFirst, m_abLabelLast;

  // ---- Write steps of the form's tables and the recalculation after writing
  // The step a table needs inside the write's transaction, right after its own statement: a pump
  // station's scheme mark, a source's change kind (and a new heat source's equipment state);
  // FALSE rolls the write back.
  BOOL SpecAlgWrTabl(CString table);
  // The COORD mark of the pump station's scheme row in OPRINO; FALSE when a read or the update fails.
  BOOL WrCoordPstat();
  // After a source's row was deleted and committed: its equipment-state rows deleted.
  BOOL ChngSourceCalc(CString table);
  // After the form's tables were committed: the dependent rows and the calculation graph brought
  // in step with the object (the hooks now with m_bCorrNow, else only m_bCorrPending marked);
  // FALSE when a step or a hook failed (the correction then stays pending).
  BOOL CalcAfterWrTabl(CString table);
  // Whether a sublevel of algorithm numAlg holds a site's calculation data (its every changed
  // column a change of the graph: m_bLineForm while it is shown).
  bool IsSiteCalcAlg(BYTE numAlg) const;
  // The deferred correction of a line object's forms: the hooks of the object; FALSE (after a
  // message) when one failed, the correction then left pending.
  BOOL CorrGlcompAfter(CString table);
  // Networks of lines (systems 3 to 5): every calculation edge of the branch re-formed, one on
  // each line it runs on (m_nLedgeNode the first); false when the edges cannot be read.
  bool ReformBranchEdges(long branch);
  // The branch of the form's site (its key, else its field value), else the fallback.
  long SiteBranch(long fallback);
  // m_fRes (and, in a water base, m_fSiteDegr) into the calculation edges of the form's site (both
  // pipe sides of a symmetric heating site); a missing edge is passed over, the others written.
  BOOL WrSiteLedgeRes();
  // Every calculated component marked for calculation and the regimes calculated automatically.
  BOOL MarkGlcompRecalc();
  // One writer of a site's resistance into its calculation edges serves the finishing's queue, the
  // recalculation and the corrections: the statements of one pipe side (LEDGE, and LEDGEC in a
  // heating base; DEGR too with degr), of the form's site (m_fRes; the other pipe of a symmetric
  // heating site as well with bothSides; false when the site's keys are no numbers), the base
  // the edges lie in, and the statements run there in one transaction (the caller's when open).
  void SideLedgeResSql(long branch, int flagb, float res, bool degr, CStringArray& out);
  bool SiteLedgeResSql(bool bothSides, CStringArray& out);
  CDatabNet* LedgeDb();
  bool RunLedgeResSql(const CStringArray& sql);
  // Opens the wait window for a block of hooks and closes it.
  void OpenHookWait();
  void CloseHookWait();
  // Notes a hook's answer: a failure is remembered (m_strHookFailed) for the one report.
  void HookAnswer(const char* hook, bool ok);
  // The recalculation of the write that just committed, its failure reported; the write stands.
  void RecalcAfterWrite(CString table);
  BYTE m_bCorrNow = 0;      // the hooks run at once rather than being left pending
  BYTE m_bCorrPending = 0;  // a correction of the calculation graph is due
  BYTE m_bRecalcDone = 0;   // a hook or a recalculation ran
  BYTE m_nSourceChange = 0;  // how the source written changed: 0 none, 1-4 (see SpecAlgWrTabl)
  int m_nPriorOld = 0;       // the source's PRIOR as the form opened
  BYTE m_bSiteCarCpt = 0;    // SITE has CARCPT
  BYTE m_bKeyChangedTabl[4] = {};
  BYTE m_bKeyChanged = 0;
  long m_nLedgeNode = 0, m_nLedgeNodeC = 0;
  CString m_strCurTabl;     // the table the recalculation serves
  CString m_strFormTitle;   // the caption of the wait window
  BYTE m_nExistBuilds = 0;  // the columns built for an existing row so far
  BYTE m_bWrSiteLR = 0;     // a sub-form's data wait to be written after the tables
  CStringArray m_arSubHours;  // the hourly-graph sub-form's values (its graph code, then 24 hours)
  CDialWait* m_pWait = nullptr;
  CString m_strHookFailed;  // the hooks that failed in the last recalculation

  // ---- Sub-forms of a level: the address form and the hourly load graph
  // Whether the level shown is edited in a sub-form (the address on algorithm 13 of the node,
  // consumer and classifier forms, the hourly graph on input type 6 algorithm 1).
  bool IsSpecLevel() const;
  // Runs the level's sub-form and carries out the user's choice (first, back, write, cancel), the
  // address form again after a failed write; false when the sub-form failed or was cancelled.
  BOOL RunSpecForm();
  // The user's choice of the sub-form: 2 carried out, 3 the write failed.
  int EndSpecForm();
  // The address form of the object (its NUMAREA); true when it ended with OK.
  virtual bool RunAreaForm();
  // The hourly graph of the form's HGSORT code; true when it ended with OK, written tells whether
  // the user chose to write it.
  virtual bool RunHourGraphForm(bool* written);
  // The address kind of a table for the address form (consumer 2, source 6 ... any other 10).
  static BYTE AddressKind(CString table);
  BYTE m_bSpecLevelChanged = 0, m_bSpecRecalc = 0, m_bSpecNextLevel = 0, m_bSpecLastLevel = 0;
  BYTE m_bSpecFirst = 0, m_bSpecBack = 0, m_bSpecWrite = 0, m_bSpecCancel = 0;
  BYTE m_bSubFormCancel = 0;
  CStringArray m_arSubKeyField, m_arSubKeyVal, m_arSubOutField, m_arSubOutVal, m_arSubAreaList;

  // ---- Field rules: finishing a level, column by column and for the whole form
  // The finishing rules of one column (its value already in the field values); 0 stops the
  // finishing and keeps the form open with its values.
  int SpecButFinField(CString table, CString field, int col);
  // Node and equipment columns (form types 1 and 3); 0 stops.
  BYTE ButFinNodeEquip(CString table, CString field, int col);
  // The control value of a pump in a state under the group's control type.
  static CString PumpValContr(BYTE typContr, CString state);
  // The object's key filter (m_strStateFilter, else the keys the form was opened with).
  CString ObjStateFilter();
  // The resistance m_fRes (and on a water base m_fSiteDegr) into the site's calculation edges in
  // LEDGE and LEDGEC, both pipes of a site with its symbol, queued for the form's write.
  bool QueueSiteLedgeRes();
  // Name rows (form type 4): a kind moved onto a taken key, the labels of a renamed name; 0 stops.
  int ButFinName(CString table, CString field, int col);
  // The label records and the labels' screen objects of the name brought to its new kind, text
  // and ranges: their statements wait in the label queue; 1 queued.
  BYTE UpdGrafNam(CString field);
  // The base of the name's labels: the town base (its labels grafnamc/scrc) or the graphics base.
  CDatabNet* LabelBase(bool* town);
  BYTE UpdScrName(CString field);
  // The finishing rules of the whole form by form type, then the electrical tail; 0 stops.
  int SpecButFinForm(CString strTabl);
  int ButFinNodeForm(CString& strTabl);
  int ButFinSiteForm(CString strTabl);
  int ButFinConsForm(CString strTabl);
  // The load of the current regime of a consumer (water, system 3, electrical) into the load
  // field and, with a calculation graph, shown with the node's sums; 0 stops.
  int ButFinRegLoad(CString strTabl);
  // A consumer code of the rows of query under filter other than the form's consumer (the last
  // row's when all are its own) into m_strNodeCodCons and m_asPumpText[4]; FALSE without a row.
  BOOL ReadConsCode(CString query, CString filter);
  // The form's consumer attached to the form's node and written there (the dialog ends); 0.
  BYTE WrConsNode(CString strTabl);
  BYTE m_bConnWritten = 0;
  // Whether the generic store takes column col (1), or the column was stored here or is left out.
  int ButFinChannel(CString table, CString field, int col);
  // Change flags the recalculation after writing reads; FALSE when a consumer's building load
  // was refused by its rule (told), which stops the write.
  BOOL MarkChanged(CString strTabl);
  int ConsDataChanged();
  BOOL m_bBuildLoadRefused = FALSE;
  // Loads by their mode columns and by the heat norms of the building's floors.
  bool CalcLoadsByMode(CString table);
  bool CalcBuildLoads(CString field);
  bool ReadHeatNorm(CString modeField, float* load);
  static float CalcNormLoad(const std::vector<CString>& names, const std::vector<CString>& row,
                            CString modeField, int numInhab, long sqBuild);
  // Order certificates, boules and operations.
  bool WrOrdCertRange(int first, int last);
  void SetOrdCertKeyVals();
  bool WrOrdOp();
  bool WrOrdBoule();

  // Statements the finishing rules make: they wait for the form's write and run first inside its
  // transaction on the object's base (RunFinishSql), after m_asPreWriteSql; values are bound. The
  // statements of one finishing that was refused are dropped when the level is finished again.
  struct CFinishSql {
    CString sql;
    CStringArray values;
  };
  void QueueFinishSql(CString sql, std::initializer_list<CString> values = {});
  int RunFinishSql();
  // Label statements of the graphics or town base, and edges of a calculation base the object's base
  // does not reach: run right after the form's commit (RunLabelSql), in one transaction where the
  // driver joins the further bases' tables into the first base's; a failure is reported and the
  // labels keep their old texts.
  struct CLabelSql {
    CDatabNet* db = nullptr;
    CString sql;
    CStringArray values;
  };
  void QueueLabelSql(CDatabNet* db, CString sql, std::initializer_list<CString> values = {});
  bool RunLabelSql();
  bool JoinLabelBase(CDatabNet* into, CDatabNet* other);
  // The statements of the finishing in hand dropped (a refused or repeated finishing); kept.
  void DropFinishQueue();
  void KeepFinishQueue();
  void ClearFinishQueue();
  std::vector<CFinishSql> m_finishSql;
  std::vector<CLabelSql> m_labelSql;
  size_t m_nFinishKept = 0, m_nLabelKept = 0;
  CString m_strFinTabl;      // the table the finishing served last
  CString m_strLoadText;     // a column's value as the generic store put it (units converted)
  CString m_strObjKeyField;  // the object's key field and value
  CString m_strObjKeyVal;
  // Remembered by the per-column finishing for the form's finishing, write and recalculation
  // (the consumer's node m_strConsNode is read as the form opens, and the hooks take it).
  CString m_strNumNode, m_strConsNode, m_strNodeCodCons, m_strConsNodeOld, m_strNamObj, m_strWhatEq;
  long m_nInputBranch = 0;
  BYTE m_nNeedComp = 0, m_bGeoHChanged = 0, m_bTypContrChanged = 0, m_bRegValNeeded = 0, m_bRegResEntered = 0;
  BYTE m_bLineForm = 0;
  int m_nConsCheck = 0, m_nExReg = 0, m_nMatChng = 0, m_nGostCol = -1;
  BOOL m_bSiteChanged = FALSE, m_bRegime2Changed = FALSE, m_bRegLoad = FALSE, m_bRegLoadNew = FALSE;
  BOOL m_bCertErr = FALSE;
  // Name forms: the labels of the name (given by whatever opens the form), their ranges as shown
  // and as the queued statements make them, the map bases of the labels.
  enum { kMaxLabels = 50 };
  int m_nLabels = 0;
  long m_anLabelNum[kMaxLabels] = {};
  BYTE m_anLabelFirst[kMaxLabels] = {}, m_anLabelLast[kMaxLabels] = {};
  BYTE m_anLabelFirstNew[kMaxLabels] = {}, m_anLabelLastNew[kMaxLabels] = {};
  BYTE m_bLabelRangesNew = 0;
  BYTE m_nScrBase = 0;
  int m_nScrBaseTown = -1;
  CDatabNet* m_pDBGraph = nullptr;
  CString m_strName, m_strNameOld;
  CString m_strNumName;  // the name row's NUMNAME as the form opened
  long m_nNumNameOld = 0;

  // ---- Field rules: regulators, a source's operation kind, consumer load pages, the enabling pass
  // The regulator's state (m_nStateObj) applied to its value: state 1 asks for a positive value
  // (an opening 0 or -1 becomes 1) and opens the column, 2 and 3 give 0 and -1 and close it.
  void ApplySostReg();
  // The branches of the node m_strChosenNode in column col's choice, the entry named like the
  // column's value chosen; FALSE when the query fails or gives no branch.
  BOOL ChngNumNode(int col);
  // The operation kind of a source (m_nWhat) from the WHATW choice: entry 0 gives 1, entry 1 2.
  void ChngSelFlag(int col, CString field);
  // The hot-water scheme columns and the circulation load by CODSYSTH, CODSCHHWOP and MODEHW.
  BOOL EnableConsScheme();
  // Every column enabled or disabled as the values on the form call for (the level's first pass).
  void EnableByVals();
  void EnableByFormType();
  // A consumer's load columns after its mode column by the mode m (0 closes and empties them).
  void LoadModeBlock(CString mode, BYTE m, CString load, CString max, CString fact, CString graph,
                     bool keepOnExisting);
  // COEFEL shown from the regime comparison, open for entry where that gives none; false when
  // the comparison cannot be read.
  bool EnableCoefEl();
  // The regulator's diameter rule run on opening where a diameter is entered.
  void EnableRegDiam();
  // A consumer's load mode from its column (1 without the column, or unchanged with
  // keepWhenAbsent); false when the choice cannot be taken.
  bool ReadConsMode(CString field, BYTE* mode, bool keepWhenAbsent);
  // A maximum below its actual load is shown (the value stands).
  void CheckConsMax(CString maxField, CString factField, float* max, float* fact);
  // Mode 3 under given loads of a heat post refused: the previous mode chosen again.
  bool RefuseGivenMode(int col, BYTE* mode, BYTE previous);
  // The hot-water load the circulation load follows: QHWFACT under mode 1, QHWMAX under 2.
  void TakeHotWaterBase();
  float m_fQhwBase = 0;
  float m_fCoefEl = 0;

  DECLARE_MESSAGE_MAP()

 private:
  // Reads the row of a table on its key filter into the field-value list; 1 found, 0 none, -1 failed.
  int LoadTablRow(CString table);
  // The pump group table's optional characteristic columns, looked up as the form first opens it:
  // m_bCodModNQ and m_bCodModHQ tell which it has, and a missing one is told once.
  void ProbePGroupColumns();
  BYTE m_bPGroupProbed = 0;
  // Reads the object's row of every other table the sublevel's columns show, its keys led from
  // the form's table, so that an existing row is shown and updated, never inserted again; 0 on a
  // failed read.
  int OpenColumnTables();
  // "FIELD=value AND ..." over the key's fields with values (the quoting of FormFilterTabl).
  static CString KeyFilter(const CTableKey& key);
  // The values of the row last written in the table (its key values saved in rizire.ini) as the
  // new object's values, keys left out; 1 read, 0 none, -1 failed.
  int ReadPrevRow(CString table);
  // The deletion dialogue of form mode 2 (the run is then cancelled).
  void DeleteDialogue();
  // The site rows of each side of the branch into m_anSiteKey.
  bool CountSiteSides(CString table, int sides);
  void FreeAdrDel();
  // 0 (after a message) when a primary or unique index of the table has no fields, or a field the
  // meta description does not describe.
  int CheckIndexFields(int tablId, const CString& table);
  // The unique indexes of a table from its index fields (index id, field name, description).
  int ReadUnicKeys(CTableKey* key, const std::vector<std::vector<CString>>& rows);
  BYTE FieldIsReal(CString table, CString field);
  // The formtit rows of the level LoadFormLevel read last (NSUBLEVEL, Numalg, CODFORM, NAMFORM,
  // TYPFORM), for SelectSubLevel.
  std::vector<std::vector<CString>> m_subRows;
  int m_subRowsProgram = -1;
  int m_subRowsLevel = -1;
  // The last key number generated for an insert (its table and field).
  CString m_sGenTabl, m_sGenField;
  CString m_sGenFilter;  // the rows among which a field marked by the rules is numbered
  long m_nGenNum = 0;
  CStringList m_lstRowTabl;             // tables whose row of the object exists
  CStringArray m_asColItems[kMaxCols];  // per list column: the value of each item
};

// The least creator of the form until the entry points land: runs the dialog again while a step
// asks for it; IDOK after the form was written, IDCANCEL otherwise.
ULM_EXPORT INT_PTR RunPassportForm(CInpPaspDlg& dlg);
