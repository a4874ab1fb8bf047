// The export that removes a node's inner structure: its inner edges, their map objects and the
// binding of its valves, pumps and regulators to them. Equipment without an identity of its own
// (no equipment code, not an input) goes with its states; other equipment stays, detached from
// its edge. All of it in one transaction over the network and graphics bases (one connection where
// the graphics base joins the network's).
#include <vector>

#include "StructTransaction.h"
#include "pelkad/Pelkad.h"
#include "pelkad/Recordsets.h"
#include "pelkad/WorkingSet.h"
#include "ui/CWinApp.h"

namespace {

// A statement with bound values (numbers as whole numbers, texts as texts).
bool RunBound(CDatabNet* db, const CString& sql, std::initializer_list<CString> values,
              std::initializer_list<int> asNumber) {
  CStringArray v;
  CArray<int, int> n;
  for (const CString& s : values) v.Add(s);
  for (int b : asNumber) n.Add(b);
  return db->ExecuteBoundNet(sql, v, n) == 1;
}

CString Num(long value) {
  CString s;
  s.Format("%ld", value);
  return s;
}

// Whether a piece of equipment exists only because of the structure.
template <class T, class C, class I>
bool WithoutIdentity(T& rs, C& code, I& input) {
  return (rs.IsFieldNull(&code) || code == 0) && (rs.IsFieldNull(&input) || input == 0);
}

// Pumps or regulators of the node on the deleted edges: deleted with their states, or detached.
template <class T>
bool DetachOrDelete(T& rs, CDatabNet* net, long node, const std::vector<long>& edges) {
  if (rs.OpenNet(rs.m_strSelect, 0, CString(), UINT(-1)) != 1) return false;
  bool ok = true;
  for (; ok && !rs.IsEOF(); rs.MoveNext()) {
    for (long e : edges) {
      if (rs.m_nNEdgeField < 0 || rs.IsFieldNull(&rs.m_NEDGE) || rs.m_NEDGE != e) continue;
      if (WithoutIdentity(rs, rs.m_CODEQUIP, rs.m_INPUT)) {
        ok = rs.DeleteNet() == 1 &&
             RunBound(net, "DELETE FROM STATEQP WHERE VIDOBJ=3 AND NUMNODE=? AND NEDGE=?",
                      {Num(node), Num(e)}, {1, 1});
      } else {
        rs.Edit();
        rs.SetFieldNull(&rs.m_NEDGE);
        ok = rs.UpdateNet(0) == 1 &&
             RunBound(net, "UPDATE STATEQP SET NEDGE=NULL WHERE VIDOBJ=3 AND NUMNODE=? AND NEDGE=?",
                      {Num(node), Num(e)}, {1, 1});
      }
      break;
    }
  }
  rs.Close();
  return ok;
}

bool DeleteStructure(CDatabNet* net, CDatabNet* graphics, long node) {
  // 1-2: the inner edges, their numbers kept.
  std::vector<long> edges;
  bool pumps = false, regulators = false;
  {
    Tb_edge rs(net, "EDGE");
    rs.m_strFilter.Format("EDGE.NUMNODE=%ld", node);
    if (rs.OpenNet(CString(), 0, CString(), UINT(-1)) != 1) return false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      edges.push_back(rs.m_NEDGE);
      const int code = rs.m_nWhatEqField > -1 ? rs.m_WHATEQ : 1;
      if (code == 10) pumps = true;
      if (code == 41) regulators = true;
      if (rs.DeleteNet() != 1) return false;
    }
  }
  // 3: their map objects.
  const bool scrxy = graphics->isTable("SCRXY") >= 0;
  for (long e : edges) {
    for (const char* sql :
         {"DELETE FROM SCRSQ WHERE VIDOBJ=4 AND NUM=?", "DELETE FROM SCRXY WHERE VIDOBJ=4 AND NUM=?",
          "DELETE FROM SCR WHERE VIDOBJ=4 AND NUM=?"}) {
      if (!scrxy && CString(sql).Find("SCRXY") >= 0) continue;
      if (!RunBound(graphics, sql, {Num(e)}, {1})) return false;
    }
  }
  // 4-5: the valves.
  const bool stateEdge = Tb_steq(net, "STATEQP").m_nNEdgeField > -1;
  {
    Tb_valv rs(net, "VALVE");
    rs.m_nParams = 0;
    rs.m_strFilter.Format("NUMNODE=%ld", node);
    if (rs.m_nVidObjField > -1) rs.m_strFilter = "VIDOBJ=3 AND " + rs.m_strFilter;
    if (rs.OpenNet(CString(), 0, CString(), UINT(-1)) != 1) return false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const CString name = rs.m_NAMOBJ;
      for (long e : edges) {
        if (rs.IsFieldNull(&rs.m_NEDGE) || rs.m_NEDGE != e) continue;
        bool ok;
        if (WithoutIdentity(rs, rs.m_CODEQUIP, rs.m_INPUT)) {
          ok = rs.DeleteNet() == 1 &&
               (stateEdge
                    ? RunBound(net, "DELETE FROM STATEQP WHERE VIDOBJ=3 AND NUMNODE=? AND NEDGE=?",
                               {Num(node), Num(e)}, {1, 1})
                    : RunBound(net,
                               "DELETE FROM STATEQP WHERE VIDOBJ=3 AND NUMNODE=? AND WHATEQ=1 AND NAMOBJ=?",
                               {Num(node), name}, {1, 0}));
        } else {
          rs.Edit();
          rs.SetFieldNull(&rs.m_NEDGE);
          ok = rs.UpdateNet(0) == 1 &&
               (!stateEdge ||
                RunBound(net, "UPDATE STATEQP SET NEDGE=NULL WHERE VIDOBJ=3 AND NUMNODE=? AND NEDGE=?",
                         {Num(node), Num(e)}, {1, 1}));
        }
        if (!ok) return false;
        break;
      }
    }
  }
  // 6-7: pumps and regulators, where an edge carried one.
  if (pumps) {
    Tb_pump rs(net, "PUMP", 0);
    rs.m_strFilter.Format("PUMP.NUMNODE=%ld", node);
    if (!DetachOrDelete(rs, net, node, edges)) return false;
  }
  if (regulators) {
    Tb_regul rs(net, "REGULAT", 0);
    rs.m_strFilter.Format("REGULAT.NUMNODE=%ld", node);
    if (!DetachOrDelete(rs, net, node, edges)) return false;
  }
  return true;
}

}  // namespace

extern "C" ULM_EXPORT int DelInstrN(CDatabNet* net, CDatabNet* graphics, long node) {
  if (!PelkadLoaded() || !net || !graphics) return -1;
  CWaitCursor wait;
  StructTransaction transaction;
  CDatabNet* const objects = transaction.JoinGraphics(net, graphics, false);
  if (!objects) return -1;
  if (!DeleteStructure(net, objects, node)) return -1;
  return transaction.Commit() ? 0 : -1;
}
