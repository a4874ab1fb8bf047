// The load cut off by a damaged branch of a heat network: the consumers that stay joined to the
// damaged place once it is cut off from every source, and the sum of their loads.
#include <set>

#include "Calc.h"
#include "core/MessageBox.h"
#include "nostrel/CalcSums.h"
#include "nostrel/Localiz.h"
#include "nostrel/Nostrel.h"
#include "res/localiz.h"
#include "semvolt/DatabNet.h"
#include "tolvar/StrFunc.h"

long CLocaliz::SumLoadCutOff() {
  m_dLoad = 0;
  m_nLoadNodes = 0;
  m_nLoadRows = 0;
  if (m_starts.empty()) return 1;
  // Consumer nodes still in the start node's component; a terminal consumer, whose connection the
  // search has cut, is in a component of its own and adds nothing.
  long comp = m_comp[size_t(m_starts[0])];
  std::set<long> consumers;
  for (long k = 0; k < m_nNodes; ++k)
    if (m_nodes[size_t(k)].kind == 5 && m_comp[size_t(k)] == comp) consumers.insert(m_nodes[size_t(k)].NUMNODE);
  if (consumers.empty()) return 1;
  CSumCons cons(m_pNetDB, 1);
  for (long numnode : consumers) {
    // A load that cannot be read would make the sum too small: the run fails instead.
    if (cons.OpenCons(numnode) != 1) return -1;
    if (cons.IsEOF()) continue;
    ++m_nLoadNodes;
    for (; !cons.IsEOF(); cons.MoveNext()) {
      m_dLoad += cons.GetSumLoad();
      ++m_nLoadRows;
    }
  }
  return 1;
}

int LoadBr(CWnd* owner, long person, long, long nbranch, double*) {
  CMMap<long, long> branches, edges;
  branches[nbranch] = 0;
  CLocaliz run(owner, person, 1, 1, true, false, false, 3, &branches, &edges);
  long r = run.Run();
  if (r == 1)
    AfxMessageBox(NostrelText(IDS_LOC_LOAD, Fixed(run.GetLoad(), 6).GetString(), int(run.GetLoadNodeCount()),
                              int(run.GetLoadRowCount())),
                  MB_ICONINFORMATION);
  return int(r);
}
