// Passports of the selected or marked objects and the characteristic labels that show their values.
// The passport library is reached through the entries of PassportLink(), which start as the
// library's own commands (tests may set others); an empty entry means the command is not part of
// the library, and the commands say so.
#pragma once

#include "core/CArray.h"
#include "core/CString.h"
#include "core/wintypes.h"
#include "oradsy/Address.h"
#include "oradsy/InpCom.h"

class CKrenoltView;
class CStringList;

// The passport library's commands on a filled command object.
bool LibraryInpPasp(CInpCom& obj);
bool LibraryInpConsum(CInpCom& obj);

struct PASSPORTLINK {
  bool (*inpPasp)(CInpCom& obj) = &LibraryInpPasp;
  bool (*inpConsum)(CInpCom& obj) = &LibraryInpConsum;
  int (*inpComVidobj)(BYTE kind, BYTE b1, BYTE b2, long* number, BYTE depth, CString name) = &InpComVidobj;
  bool (*groupInpPasp)(BYTE kind, BYTE topology, CArray<long, long>* numbers) = &GroupInpPasp;
  // The address-area service (mode, town, address kind, area): non-zero when the user confirmed,
  // then the area chosen, its district, street and address texts and whether it existed.
  int (*workArea)(BYTE mode, BYTE town, BYTE kind, long area, long* areaOut, CString* district,
                  CString* street, CString* address, int* existing) = &WorkArea;
  // Deletes the address of an object of a table (its name as the address kind) in a town.
  bool (*delAddress)(long area, int town, CString table) = &DelObjectAddress;
};
PASSPORTLINK& PassportLink();

// Whether a passport can be opened for the one selected object (kind -1: any kind).
bool CanPassportSelection(CKrenoltView* view, int kind);
// The passport of the selected object (mode 2: of texts); its characteristic labels are refreshed
// after a passport was entered. The library's answer, false when none opened.
int PassportOfSelection(CKrenoltView* view, int mode);
// The values of the selected object's characteristic query into values, and with runSheet the
// text sheet for a new characteristic label: 1 done, 0 no row, -1 a failure or another kind.
int CharacteristicFromQuery(CKrenoltView* view, bool runSheet, CStringList& values);
// Group passport of the marked objects of a kind (nodes: of a topology); the library's answer, or
// -1 when nothing was marked.
int GroupPassportMarked(int kind, int topology);
bool HasLinePassports();
