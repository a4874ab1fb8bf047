// lsmap: the map of the current network base as the map program finds it: the town's map sheets
// with the names of their corner squares, then the objects of one square (by its name, or the
// square of the first heat chamber) read through the screen-object query, named by the name look-ups,
// with the states of the valves in the square.
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "core/MessageBox.h"
#include "semvolt/CurBases.h"
#include "semvolt/MapTables.h"
#include "semvolt/NameSqPl.h"
#include "semvolt/NetObjects.h"
#include "semvolt/ScrQuery.h"
#include "ui/CWinApp.h"

namespace {
int PrintBox(HWND, const char* text, const char*, UINT type) {
  std::fprintf(stderr, "%s\n", text ? text : "");
  UINT buttons = type & 0xF;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

const char* KindName(int vidobj) {
  switch (vidobj) {
    case 0: return "branch";
    case 3: return "node";
    case 5: return "node name";
    case 15: return "contour";
    default: return "object";
  }
}

// The square of the first heat chamber of the network base.
bool ChamberSquare(int& sqx, int& sqy) {
  CReNode chamber;
  chamber.m_strFilter = "TYPENODE=3";
  chamber.m_strSort = "NUMNODE";
  if (sOpen(&chamber, 1) != 1 || chamber.IsEOF()) return false;
  sqx = chamber.m_SQX;
  sqy = chamber.m_SQY;
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  AfxInitUserInterface();
  AfxSetMessageBoxHandler(&PrintBox);
  SetCurBasesCommandLine("");
  if (int r = InitCurBases2(0xFFFFFFFFUL & ~(1UL << 0), nullptr); r != 1) {
    std::printf("InitCurBases2 failed: %d\n", r);
    return 1;
  }
  int rc = 0;
  {
    CNameSqPl names(GetCurDB(2), GetCurDB(1));
    int side = CNameSqPl::GetCoverSide();
    std::printf("map sheets: %d (sheets of %d x %d squares)\n", int(CNameSqPl::m_listCodcod.GetCount()), side, side);
    for (POSITION pos = CNameSqPl::m_listCodcod.GetHeadPosition(); pos;) {
      CODCOD* c = CNameSqPl::m_listCodcod.GetNext(pos);
      std::printf("  sheet '%s' at square %d,%d: squares '%s' to '%s'\n", c->CODPL.GetString(), c->SQX, c->SQY,
                  names.NameSq(c->SQX, c->SQY + side - 1).GetString(),
                  names.NameSq(c->SQX + side - 1, c->SQY).GetString());
    }
    CDatabNet* scr = GetCurDB(14);
    CDatabNet* net = GetCurDB(4);
    int sqx = 0, sqy = 0;
    bool haveSquare = argc > 1 ? names.SqName(argv[1], &sqx, &sqy) : ChamberSquare(sqx, sqy);
    if (!scr || !net || !haveSquare) {
      std::printf("no square to list\n");
      rc = 1;
    } else {
      std::printf("square '%s' (%d,%d):\n", names.NameSq(sqx, sqy).GetString(), sqx, sqy);
      CQueryScr rs(scr, 4);
      RECT sq = {sqx, sqy, sqx, sqy};
      rs.m_strFilter = GetSQFilter(&sq, false, false);
      std::set<std::pair<int, long>> seen;
      std::set<long> nodes;
      Tb_node nodeName(net, "node");
      Qu_brnam branchName(net, "");  // its own join of the branch with its two nodes
      int nodeOpened = 0, branchOpened = 0;
      if (rs.OpenNet(rs.GetDefaultSQL(), CRecordset::readOnly, "", CRecordset::forwardOnly) == 1) {
        for (; !rs.IsEOF(); rs.MoveNext()) {
          if (!seen.insert({rs.m_VIDOBJ, rs.m_NUM}).second) continue;
          CString name;
          if (rs.m_VIDOBJ == 3) {
            name = nodeName.Namend(rs.m_NUM, &nodeOpened);
            nodes.insert(rs.m_NUM);
          } else if (rs.m_VIDOBJ == 0) {
            name = branchName.FormatBranchName(int(rs.m_NUM), &branchOpened);
          } else {
            name = rs.m_NAME;
          }
          std::printf("  %-9s %6ld  %s\n", KindName(rs.m_VIDOBJ), rs.m_NUM, name.GetString());
        }
      }
      CSelState states(false, net, GetTypsys(true, -1), 0);
      CReEqustate stateNames(net);
      if (sOpen(&states, 1) == 1) {
        for (; !states.IsEOF(); states.MoveNext()) {
          if (states.IsFieldNull(&states.m_WHATEQ) || !nodes.count(states.m_NUMNODE)) continue;
          CString valveName, stateName;
          GetValveName(states.m_NEDGE, valveName);
          stateNames.Rd(1, states.m_STATE, stateName);
          std::printf("  valve %-44s %s (colour %06lX)\n", valveName.GetString(), stateName.GetString(),
                      (unsigned long)states.m_COLOR);
        }
      }
    }
  }
  DoneCurBases();
  return rc;
}
