// The passport commands of the passport library: the command object the map program and the
// scheme editor fill for one object and the entries they reach by name.
#pragma once

#include "core/CArray.h"
#include "core/CList.h"
#include "core/CString.h"
#include "core/wintypes.h"
#include "semvolt/DatabNet.h"

// One passport command: the caller builds it on its stack, fills in the object and calls one
// operation. The members and their order are part of the interface between the programs.
class CInpPaspDlg;

class ULM_EXPORT CInpCom {
 public:
  CInpCom();
  CInpCom(const CInpCom& other);
  CInpCom& operator=(const CInpCom& other);
  ~CInpCom();

  // Whether the fields a passport command needs are filled in (a stop message for the first
  // that is not).
  bool ContrInpCom();
  // The passport of a node, a branch or a piece of equipment of a node: false when no form was
  // reached.
  bool CallInpPasp();
  // The passport of the consumer of a consumer node: false when the object is not filled in or
  // its consumer cannot be read.
  bool CallInpConsum();
  // The search of an object through the search documents of SearchList: true with the text found.
  bool FormCallSearch(long number, CString& found, int& count);
  // The sites of the two branches a branch was split into (the site corrections).
  bool CorrNewSite(long branch, long newBranch);

  CDatabNet* DbNet;
  CDatabNet* DbCity;
  CDatabNet* DbMain;
  CDatabNet* DbMeta;
  CDatabNet* DbTownNames;
  CString GenPath;
  CString NameNumNode;
  BYTE VidObj;
  BYTE CodTech;
  BYTE TypeTopo;
  bool UseCodTech;
  long NumNode;
  CString NamObj;
  BYTE WhatEq;
  CString SearchList;
  BYTE SearchFlag;
  BYTE SearchState;
};

// The count of search lists (namlistd rows of LISTDOC 222) of the city base; 0 when it cannot be
// read.
ULM_EXPORT long CountSearchLists(CDatabNet* city);

// Runs the passport forms of an object through its equipment-description tree: the tree, the form
// chosen (another program's description read into the same form engine), the record list of a list
// level, and the tree again while the object has its rows. Arguments: key values
// and their count, the object's name, the special mode (equipment kind or mode code), the
// equipment's object kind, the topology kind (200: a line-object run), the technology code and
// whether forms are chosen by it, the two lists of field values and names, and the forms offered
// (count, names, program codes, input types, algorithm numbers). 0 nothing written or abandoned,
// 1 ended, 10/11 the same with tables written, 2 left through the object search, -1 stop asked by
// an equipment form.
extern "C" ULM_EXPORT int LineFormTree(CString* keys, BYTE keyCount, CString name, BYTE specMode, BYTE vidObj,
                                       BYTE typeTopo, BYTE codTech, bool byCodTech, CStringList* values,
                                       CStringList* fields, BYTE forms, CString* formNames, BYTE* programs,
                                       BYTE* inputTypes, BYTE* algorithms);

// The passport of one object of any kind (kind, topology kind, technology code, its numbers and
// their count, its name); a consumer node's passport is CInpCom::CallInpConsum's. Always 1.
extern "C" ULM_EXPORT int InpComVidobj(BYTE vidObj, BYTE typeTopo, BYTE codTech, long* numbers, BYTE count,
                                       CString name);
// The passport input of a group of objects of one kind (the map's marked nodes of a topology kind, or
// branches): the forms marked for group input, each shown once for the first object and written
// for every object of the group that has its row. False when no such form was chosen or the first
// branch's pipe could not be settled.
extern "C" ULM_EXPORT bool GroupInpPasp(BYTE vidObj, BYTE typeTopo, CArray<long, long>* numbers);
// Runs one given form of a line object; the form run's result.
extern "C" ULM_EXPORT int CallLineForm(CString* keys, BYTE keyCount, CString name, BYTE program,
                                       BYTE specMode, BYTE inputType, CString formName, BYTE vidObj,
                                       BYTE codTech, BYTE algorithm);
// The passport form of a line object level by level: the form, then the form-level list, the
// record list of a list level and the form again as the user chooses (key values and their count,
// object name, program code, special mode, input type, caption, field values and their names).
// 0 nothing written or left, 1 ended, 10/11 the same with tables written.
extern "C" ULM_EXPORT int LineFormN(CString* keys, BYTE keyCount, CString name, BYTE program, BYTE specMode,
                                    BYTE inputType, CString caption, CStringList* values,
                                    CStringList* fields);
// The same run under its second name.
extern "C" ULM_EXPORT int LineForm(CString* keys, BYTE keyCount, CString name, BYTE program, BYTE specMode,
                                   BYTE inputType, CString caption, CStringList* values, CStringList* fields);
// How a line-form run shows its form (tests may replace it): IDOK when the form was written.
using LineFormShower = INT_PTR (*)(CInpPaspDlg& engine);
ULM_EXPORT LineFormShower& LineFormShow();
// A new record of a list level: the number the record list offered becomes the field's value and
// the field is numbered again among the rows of the filter inside the form's write transaction.
ULM_EXPORT void TakeNewRecordNumber(CInpPaspDlg& engine, const CString& table, const CString& field,
                                    const CString& offered, const CString& filter);
// 1 when line objects of the technology code have input forms.
extern "C" ULM_EXPORT int IsInpLine(BYTE codTech);
// Whether the object has a row in the first table of any of its forms.
extern "C" ULM_EXPORT bool IsPaspObj(CDatabNet* net, CDatabNet* city, CDatabNet* main, BYTE specMode,
                                     BYTE vidObj, BYTE unused, BYTE codTech, long* numbers, BYTE count,
                                     CString name);
