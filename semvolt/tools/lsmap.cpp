// lsmap: opens the current bases of the current folder's mnevo.ini, loads the drawing types, lists
// the town's map sheets and one map square by name: its objects as the map reads them (CQueryScr),
// named by the network's look-ups, and the states of the valves of its nodes.
//   lsmap [SQUARE]   (a square's name; default: the square of the first heat chamber)
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "core/MessageBox.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "semvolt/MapTables.h"
#include "semvolt/NameSqPl.h"
#include "semvolt/NetObjects.h"
#include "semvolt/ScrQuery.h"
#include "ui/CWinApp.h"

namespace {
// Prints a text picture of one map square, with message boxes sent to the standard error so that a
// run never waits for a click. Control runs straight through main: open the bases, load the
// drawing types, settle the square, list its objects, then list valves. The order matters, because
// type names come from the loaded drawing types and the valve list is narrowed by the node numbers
// gathered while listing objects. Exits after the bases are open go through DoneCurBases.
int PrintBox(HWND, const char* text, const char*, UINT type) {
  std::fprintf(stderr, "%s\n", text ? text : "");
  UINT buttons = type & 0xF;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

// Takes the object kind of a CQueryScr row. A code without a case of its own, such as 6, is shown
// as a label.
const char* KindName(int kind) {
  switch (kind) {
    case 0: return "branch";
    case 1: return "line";
    case 2: return "text";
    case 3: return "node";
    case 4: return "edge";
    case 5: return "node name";
    case 7: return "symbol";
    case 15: return "contour";
    default: return "label";
  }
}
}  // namespace

int main(int argc, char** argv) {
  AfxInitUserInterface();
  AfxSetMessageBoxHandler(&PrintBox);
  // The program's own argument is a square's name, so it is not passed on as a choice of base.
  SetCurBasesCommandLine("");
  // The mask is 0xFFFFFFFE, every bit but the lowest. Only 1 means success; other results,
  // negative ones included, end the program.
  if (InitCurBases2(0xFFFFFFFFUL & ~(1UL << 0), nullptr) != 1) {
    std::printf("the current bases could not be opened\n");
    return 1;
  }
  CDatabNet* net = GetCurDB(4);
  CDatabNet* scr = GetCurDB(14);
  // A network base can exist without a graphics base, and the square's objects are read from the
  // latter, so both are required.
  if (!net || !scr) {
    std::printf("no network base with its graphics base\n");
    DoneCurBases();
    return 1;
  }
  CNPARAMS params;
  ReadAllCn(params);
  std::printf("drawing types: %d node, %d line, %d label, %d font, %d line primitives\n", int(RTpnode.GetCount()),
              int(RTpline.GetCount()), int(RTpname.GetCount()), int(RTpfont.GetCount()),
              int(RTplinePrim.GetCount()));
  // Passed with each FindLevels call below to pick the set of drawing types.
  int cn = -1;
  GetCnNum(GetCurBaseNum(), cn);

  // The sizes and the sheet list used below are static members of the class, read only after this
  // object has been built.
  CNameSqPl names(GetCurDB(2), GetCurDB(1));
  const int sizx = CNameSqPl::GetSizx(), sizy = CNameSqPl::GetSizy();
  if (CNameSqPl::IsPlanshet()) {
    int side = CNameSqPl::GetCoverSide();
    std::printf("map sheets: %d, each %d x %d squares of %d x %d m\n", int(CNameSqPl::m_listCodcod.GetCount()), side,
                side, sizx, sizy);
    for (POSITION pos = CNameSqPl::m_listCodcod.GetHeadPosition(); pos;) {
      CODCOD* sheet = CNameSqPl::m_listCodcod.GetNext(pos);
      // Squares are lettered from the sheet's upper left corner to its lower right one.
      CString first = names.NameSq(sheet->SQX, sheet->SQY + side - 1);
      // Square rows count upwards: with a side of 10, a sheet at 20,30 runs from square 20,39 to
      // square 29,30.
      CString last = names.NameSq(sheet->SQX + side - 1, sheet->SQY);
      CString sheetName = sheet->CODPL;
      sheetName.TrimLeft();
      first.TrimLeft();
      last.TrimLeft();
      std::printf("  sheet %-6s squares %s ... %s (from square %d,%d)\n", sheetName.str().c_str(),
                  first.str().c_str(), last.str().c_str(), sheet->SQX, sheet->SQY);
    }
  } else {
    std::printf("squares of %d x %d m named by their numbers\n", sizx, sizy);
  }

  int sqx = 0, sqy = 0;
  if (argc >= 2) {
    // A name as typed: the sheet part may lack the blanks that pad it to its field.
    CString name = argv[1];
    name.Trim();
    CString sample = names.NameSq(0, 0);
    // A generated name gives the full width. If that is 6 and 4 characters were typed, two blanks
    // go in front.
    if (name.GetLength() < sample.GetLength()) name = CString(' ', sample.GetLength() - name.GetLength()) + name;
    // Exit code 2 tells an unknown square apart from a failure with the databases, which gives 1.
    if (!names.SqName(name, &sqx, &sqy)) {
      std::printf("no square is named %s\n", argv[1]);
      FreeCnDraw();
      DoneCurBases();
      return 2;
    }
  } else {
    CReNode chamber;
    chamber.m_strFilter = "TYPENODE=3";
    chamber.m_strSort = "NUMNODE";
    // Sorting by number makes the first row the lowest-numbered chamber. Without a chamber the
    // square stays 0,0.
    if (sOpen(&chamber, 1) == 1 && !chamber.IsEOF()) {
      sqx = chamber.m_SQX;
      sqy = chamber.m_SQY;
    }
  }
  CString squareName = names.NameSq(sqx, sqy), sheetName = names.NamePl(sqx, sqy);
  squareName.TrimLeft();
  sheetName.TrimLeft();
  std::printf("square %s (sheet %s; square %d,%d: %d m from %d,%d)\n", squareName.str().c_str(),
              sheetName.str().c_str(), sqx, sqy, sizx, sqx * sizx, sqy * sizy);

  CQueryScr q(scr, 4);
  // The rectangle holds square numbers, not metres; equal edges select exactly one square.
  RECT r{sqx, sqy, sqx, sqy};
  q.m_strFilter = GetSQFilter(&r, false, false);
  q.SetRowsetSize(100);
  if (q.OpenNet("", CRecordset::readOnly | CRecordset::useMultiRowset, "", CRecordset::forwardOnly) != 1) {
    DoneCurBases();
    return 1;
  }
  Tb_node nodes(net, "NODE");
  Qu_brnam branches(net, "BRANCH");
  // Both flags are handed by address to the name look-ups and must keep their values from one
  // object to the next, so they live outside the loop.
  int nodeOpen = 0, branchOpen = 0;
  std::set<long> squareNodes;
  long lastKind = -1, lastNum = -1;
  int objects = 0;
  for (; !q.IsEOF(); q.MoveNext()) {
    // Only neighbouring rows are compared, so an object's rows must arrive together. Kind and
    // number are both needed: rows (1,7), (1,7), (3,7) are two objects.
    if (q.m_VIDOBJ == lastKind && q.m_NUM == lastNum) continue;  // one row per outline point
    lastKind = q.m_VIDOBJ;
    lastNum = q.m_NUM;
    ++objects;
    CString name = q.m_NAME;
    CString type;
    if (q.m_VIDOBJ == 3) {
      name = nodes.Namend(q.m_NUM, &nodeOpen);
      CORRESP c;
      LEVELS* lev = nullptr;
      // Without a matching level the type stays empty and the object is still listed.
      if (FindLevels(cn, 3, q.m_TYPE, lev)) type = lev->name;
      squareNodes.insert(q.m_NUM);
    } else if (q.m_VIDOBJ == 0) {
      // Nodes and branches take their names from the network base; other kinds keep the name in
      // the graphics row.
      name = branches.FormatBranchName(int(q.m_NUM), &branchOpen);
      LEVELS* lev = nullptr;
      if (FindLevels(cn, 0, q.m_TYPE, lev)) type = lev->name;
    }
    std::printf("  %-9s %6ld  %-40s %s (%d points)\n", KindName(q.m_VIDOBJ), q.m_NUM, name.str().c_str(),
                type.str().c_str(), q.m_NUMPOINT);
  }
  std::printf("%d objects\n", objects);

  CSelState states(false, net, GetTypsys(true, -1), 0);
  CReEqustate stateNames(net);
  // If the states cannot be opened, the valve list is left out and the object list still stands.
  if (sOpen(&states, 1) == 1) {
    Qu_edvl valve(net);
    for (; !states.IsEOF(); states.MoveNext()) {
      // The states are not limited to the square by the query, so the node set collected above
      // does it here.
      if (states.IsFieldNull(&states.m_WHATEQ) || !squareNodes.count(states.m_NUMNODE)) continue;
      CString valveName, stateName;
      GetValveName(states.m_NEDGE, valveName);
      stateNames.Rd(1, states.m_STATE, stateName);
      std::printf("  valve %-44s %s (colour %06lX)\n", valveName.str().c_str(), stateName.str().c_str(),
                  (unsigned long)states.m_COLOR);
    }
  }
  // The drawing types are released while the bases are still open, the reverse of the order in
  // which they were set up.
  FreeCnDraw();
  DoneCurBases();
  return 0;
}
