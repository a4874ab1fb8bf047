// The inner edges of a node drawn on the map: each edge to be drawn becomes a map object of kind
// 4 numbered by its edge, a straight line between its two ends. Exits lie at the node end of their
// branches; inner points at the node's position, or where the node's scheme places them, scaled
// into the box the exits span.
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "OpenForward.h"
#include "Outline.h"
#include "StructRun.h"
#include "pelkad/Recordsets.h"
#include "pelkad/WorkingSet.h"
#include "semvolt/Grafstr.h"
#include "semvolt/MapTables.h"

namespace {

struct Box {
  double minX = -1, maxX = 0, minY = -1, maxY = 0;
  void Widen(double x, double y) {
    if (minX < 0 || x < minX) minX = x;
    if (x > maxX) maxX = x;
    if (minY < 0 || y < minY) minY = y;
    if (y > maxY) maxY = y;
  }
  bool Empty() const { return minX < 0 || minY < 0; }
};

// The decimal number of a text, as far as it reads.
double Decimal(const CString& text) {
  return std::strtod(text, nullptr);
}

// Every point of the exits' branches in order, read by one statement for each group of
// kListParams branches; false when a statement cannot be opened.
bool ReadBranchPoints(BranchPoints& rs, const CArray<long, long>& exitBranches,
                      std::map<long, std::vector<std::pair<float, float>>>& points) {
  CArray<long, long> branches;
  std::set<long> seen;
  for (INT_PTR i = 0; i < exitBranches.GetSize(); ++i)
    if (seen.insert(exitBranches[i]).second) branches.Add(exitBranches[i]);
  if (branches.GetSize() == 0) return true;
  for (INT_PTR start = 0; start < branches.GetSize();) {
    start = FillListParams(branches, start, rs.m_NUMList);
    if (OpenForwardAgain(rs) != 1) return false;
    for (; !rs.IsEOF(); rs.MoveNext()) points[long(rs.m_NUM)].emplace_back(rs.m_X, rs.m_Y);
  }
  if (rs.IsOpen()) rs.Close();
  return true;
}

}  // namespace

int Qu_seled::WriteInnerGraphics(CDatabNet* graphics, CDatabNet* mainBase, int edgeCount, int* processed,
                                 int countOnly) {
  *processed = 0;
  const bool wholeNode = m_nTypeScr == 1 || m_nTypeScr == 3;
  // The run's recordsets and writer bound to the connection drawn on, where the run has them.
  StructRun::Screens* const run = m_pRun ? m_pRun->ScreensOn(graphics) : nullptr;
  // The branches' objects are read through that connection too: the working set's own recordset,
  // or one of this call's on the connection the graphics base is joined into.
  std::unique_ptr<Tb_scr> ownScreen;
  if (graphics != m_pDbGraph && !m_pScrxy) ownScreen = std::make_unique<Tb_scr>(graphics, "SCR");
  Tb_scr& screen = ownScreen ? *ownScreen : *m_pScr;

  // Exit positions.
  const INT_PTR exits = m_aNODEXT.GetSize();
  CArray<double, double> exitX, exitY;
  exitX.SetSize(exits);
  exitY.SetSize(exits);
  Box box;
  // Without outlines in SCR the branches' points come from SCRXY, all of them at once.
  std::map<long, std::vector<std::pair<float, float>>> branchPoints;
  if (m_pScrxy) {
    // The run's recordset, or this call's own.
    std::unique_ptr<BranchPoints> own;
    auto make = [this, graphics] {
      auto rs = std::make_unique<BranchPoints>(graphics, "SCRXY");
      rs->m_strFilter = "VIDOBJ=0 AND " + ListFilter("NUM");
      rs->m_nParams = kListParams;
      rs->m_strSort = "NUM, NPOINT";
      return rs;
    };
    BranchPoints& rs = run ? m_pRun->Get(run->branchPoints, make) : *(own = make());
    if (!ReadBranchPoints(rs, m_aNBRANCH, branchPoints)) return 1;
  }
  for (INT_PTR i = 0; i < exits; ++i) {
    exitX[i] = exitY[i] = 0;
    const bool fromHere = i < m_aFromHere.GetSize() && m_aFromHere[i] == 1;
    if (m_pScrxy) {
      // The node end is the first point counted from the node; types other than 1 and 3 take the
      // second. A branch without the points taken has no position for its exit.
      const size_t wanted = wholeNode ? 1 : 2;
      auto at = branchPoints.find(long(m_aNBRANCH[i]));
      if (at == branchPoints.end() || at->second.size() < wanted) return 1;
      const auto& p = fromHere ? at->second[wanted - 1] : at->second[at->second.size() - wanted];
      exitX[i] = p.first;
      exitY[i] = p.second;
    } else {
      screen.SetParams(0, m_aNBRANCH[i]);
      if (OpenForward(screen) != 1) return 1;
      CArray<float, float> xs, ys;
      const bool ok = !screen.IsEOF() && ParseOutline(screen, xs, ys) == screen.m_NUMPOINT && xs.GetSize() > 0;
      screen.Close();
      if (!ok) return 1;
      const INT_PTR at = fromHere ? 0 : xs.GetSize() - 1;
      exitX[i] = xs[at];
      exitY[i] = ys[at];
    }
    if (wholeNode) box.Widen(exitX[i], exitY[i]);
  }

  // Inner points.
  std::map<int, std::pair<double, double>> inner;
  const std::pair<double, double> here(m_fNodeX, m_fNodeY);
  if (m_nTypeScr == 6) {
    for (int i = 0; i <= m_nMaxInner1; ++i) inner[2 * i + 1] = here;
    for (int i = 0; i <= m_nMaxInner2; ++i) inner[2 * i + 2] = here;
  } else if (m_nSchemeState < 2) {
    if (m_nMaxInner1 < 2)
      for (int i = 0; i <= m_nMaxInner1; ++i) inner[2 * i + 1] = here;
    if (m_nMaxInner2 < 2)
      for (int i = 0; i <= m_nMaxInner2; ++i) inner[2 * i + 2] = here;
  } else if (m_nSchemeState == 2) {
    // The scheme is scaled into the exits' box: without one (types other than 1 and 3) there is
    // nowhere to put it.
    if (box.Empty()) return 1;
    Tb_scrged scheme(m_pDbNet, "SCRGED");
    if (scheme.isField("XY") < 0) return 1;
    // A structure point is marked by any yes: the scheme editor and the demo write 1, a bound yes
    // is stored as -1, and a file base keeps what it was given, so a comparison with TRUE (-1)
    // would pass over the editor's own schemes.
    scheme.m_strFilter.Format(
        "VIDOBJ=3 AND NUMNODE=%ld AND STRUCT<>0 AND NAME IS NOT NULL AND NUMRING=3 AND TYPEINNODE>0",
        m_nNumNode);
    if (OpenForward(scheme) != 1) return 1;
    Box sbox;
    CArray<double, double> sx, sy;
    CArray<int, int> numbers;
    int line1 = 0, line2 = 0;
    for (; !scheme.IsEOF(); scheme.MoveNext()) {
      const CString xy = scheme.m_XY;
      const int c1 = xy.Find(',');
      const int c2 = c1 < 0 ? -1 : xy.Find(',', c1 + 1);
      if (c1 >= 0) {
        const double x = Decimal(xy.Left(c1));
        sbox.minX = sbox.minX < 0 || x < sbox.minX ? x : sbox.minX;
        sbox.maxX = x > sbox.maxX ? x : sbox.maxX;
        if (scheme.m_TYPEINNODE != 1) sx.Add(x);
      }
      if (c2 >= 0) {
        const double y = Decimal(xy.Mid(c1 + 1, c2 - c1 - 1));
        sbox.minY = sbox.minY < 0 || y < sbox.minY ? y : sbox.minY;
        sbox.maxY = y > sbox.maxY ? y : sbox.maxY;
        if (scheme.m_TYPEINNODE != 1) sy.Add(y);
      }
      if (scheme.m_TYPEINNODE == 2) {
        numbers.Add(std::atoi(scheme.m_NAME));
        if (sy.GetSize() != numbers.GetSize() || sx.GetSize() != numbers.GetSize()) return 1;
        if (scheme.m_nFCodNodeField < 0 || scheme.m_FCODNODE == 1)
          ++line1;
        else
          ++line2;
      }
    }
    scheme.Close();
    if (line1 != m_nMaxInner1 || line2 != m_nMaxInner2) return 1;
    auto scale = [](double v, double smin, double smax, double min, double max) {
      return smax - smin > 0 ? min + (v - smin) * (max - min) / (smax - smin) : min;
    };
    for (INT_PTR k = 0; k < numbers.GetSize(); ++k)
      inner[numbers[k]] = {scale(sx[k], sbox.minX, sbox.maxX, box.minX, box.maxX),
                           scale(sy[k], sbox.minY, sbox.maxY, box.minY, box.maxY)};
  }

  // The edges.
  auto exitAt = [&](int nnode, double& x, double& y) {
    for (INT_PTR i = 0; i < exits; ++i)
      if (m_aNODEXT[i] == nnode) {
        x = exitX[i];
        y = exitY[i];
        return true;
      }
    return false;
  };
  auto innerAt = [&](int nnode, double& x, double& y) {
    auto it = inner.find(nnode);
    if (it == inner.end()) return false;
    x = it->second.first;
    y = it->second.second;
    return true;
  };
  // Every line is placed before the first is written: an end that cannot be found writes nothing.
  struct Line {
    int edge;
    double x1, y1, x2, y2;
  };
  std::vector<Line> lines;
  int handled = 0;
  for (int e = 0; e < edgeCount && e < m_aStatus.GetSize(); ++e) {
    const int status = m_aStatus[e];
    if (status != 5 && status != 1) continue;
    const bool end1Exit = m_aCODDISP1[e] == 1, end2Exit = m_aCODDISP2[e] == 1;
    if (m_nTypeScr == 6) {
      CString name = m_aNAMOBJ[e];
      name.Trim();
      if (name.IsEmpty() || (m_aCODDISP1[e] == 2 && m_aCODDISP2[e] == 2)) continue;
    }
    Line l{e, 0, 0, 0, 0};
    if (!(end1Exit ? exitAt(m_aNNODE1[e], l.x1, l.y1) : innerAt(m_aNNODE1[e], l.x1, l.y1))) return 1;
    if (!(end2Exit ? exitAt(m_aNNODE2[e], l.x2, l.y2) : innerAt(m_aNNODE2[e], l.x2, l.y2))) return 1;
    if (m_nTypeScr == 6) {
      // From the inner point to the exit; between two exits from the node to the first.
      if (end1Exit && end2Exit) {
        l.x2 = l.x1;
        l.y2 = l.y1;
        l.x1 = m_fNodeX;
        l.y1 = m_fNodeY;
      } else if (end1Exit) {
        std::swap(l.x1, l.x2);
        std::swap(l.y1, l.y2);
      }
    }
    ++handled;
    if (status == 5 || m_nTypeScr == 6) lines.push_back(l);
  }
  if (countOnly) {
    *processed = handled;
    return 0;
  }

  // The run's writer serves every chamber of the run (made again where the last one could not open
  // its tables or wrote for another base); without a run, this call's own.
  std::unique_ptr<Cgrafstr> ownWriter;
  auto makeWriter = [&] { return std::make_unique<Cgrafstr>(graphics, "SCR", 0, mainBase); };
  if (run) {
    std::unique_ptr<Cgrafstr>& kept = run->writer;
    if (!kept || kept->m_nState != 0 || kept->m_pGraphics != graphics || kept->m_pNetwork != mainBase)
      kept = makeWriter();
  } else {
    ownWriter = makeWriter();
  }
  Cgrafstr& w = run ? *run->writer : *ownWriter;
  // The chamber's objects are written together at its end (inside the chamber's transaction); a
  // failure drops what waits, and the chamber rolls back.
  w.BeginBatch();
  for (const Line& l : lines) {
    const int e = l.edge;
    // Every object starts from a new writer's values, whatever the last one (of this chamber or
    // another) left.
    w.StartObject();
    w.VIDOBJ = 4;
    w.m_nSqWidth = m_nSizX;
    w.m_nSqHeight = m_nSizY;
    w.m_bDoubles = 1;
    w.NUMPOINT = 2;
    w.m_dScale = 100.0;
    w.m_nOperation = 5;
    if (m_nTypeScr == 4 || m_nTypeScr == 6) {
      double width = 0;
      for (INT_PTR t = 0; t < m_aTYPBLINE.GetSize(); ++t)
        if (m_aTYPBLINE[t] == m_aTPEDGE[e] && t < m_aSIZEVAL.GetSize()) width = m_aSIZEVAL[t];
      if (width <= 0.1) width = 1.0;
      w.m_dHalf = width;
      w.m_dPosition = width * m_fShiftVal;
      w.m_nInvalv = 3;
    } else {
      w.m_nInvalv = BYTE(m_nInvalv);
    }
    w.NUM = m_aNEDGE[e];
    w.DLEVEL = BYTE(m_aLevel[e]);
    w.TYPE = m_aTPEDGE[e];
    w.m_x.SetSize(2);
    w.m_y.SetSize(2);
    w.m_x[0] = l.x1;
    w.m_y[0] = l.y1;
    w.m_x[1] = l.x2;
    w.m_y[1] = l.y2;
    const int r = w.writgraf();
    if (r != 0) {
      w.DropBatch();
      return r;
    }
  }
  if (const int r = w.EndBatch(); r != 0) return r;
  *processed = handled;
  return 0;
}
