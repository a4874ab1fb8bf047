// lsmap: the map of the current network base as the map program finds it: the town's map sheets
// with the names of their corner squares, then the objects of one square (by its name, or the
// square holding most objects) read through the screen-object query, named by the name look-ups,
// with the states of the valves in the square.
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "core/MessageBox.h"
#include "semvolt/CurBases.h"
#include "semvolt/MapTables.h"
#include "semvolt/NameSqPl.h"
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

// The square holding most screen objects of the graphics base.
bool BusiestSquare(CDatabNet* scr, int& sqx, int& sqy) {
  CRecordNet rs(scr, "SELECT SQX, SQY, count(*) AS N FROM scrsq GROUP BY SQX, SQY ORDER BY count(*) DESC, SQX, SQY");
  if (rs.OpenNet(rs.m_strTableOrSql, CRecordset::readOnly, "", CRecordset::forwardOnly) != 1 || rs.IsEOF())
    return false;
  CString x, y;
  rs.GetFieldValueNet(short(0), x);
  rs.GetFieldValueNet(short(1), y);
  sqx = atoi(x);
  sqy = atoi(y);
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
    bool haveSquare = argc > 1 ? names.SqName(argv[1], &sqx, &sqy) : (scr && BusiestSquare(scr, sqx, sqy));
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
      int own = 0, town = 0;
      GetTypsys(own, town, -1);
      CSelState states(false, net, own, 1);
      if (sOpen(&states, 1) == 1) {
        for (; !states.IsEOF(); states.MoveNext())
          if (nodes.count(states.m_NUMNODE))
            std::printf("  valve on edge %ld of node %ld (%s): state %d, colour %06lX\n", states.m_NEDGE,
                        states.m_NUMNODE, nodeName.Namend(states.m_NUMNODE, &nodeOpened).GetString(),
                        int(states.m_STATE), states.m_COLOR);
      }
    }
  }
  DoneCurBases();
  return rc;
}
