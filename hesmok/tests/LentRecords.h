// The record arrays of one documents run, as the documents entry point lends them to the documents
// dialog (with fixed capacities), for the tests, the tour's picture and the benchmark.
#pragma once

#include <vector>

#include "core/CArray.h"
#include "hesmok/DialDoc.h"
#include "hesmok/DocResult.h"
#include "hesmok/LazyRecords.h"

struct LentRecords {
  std::vector<ListDoc> docs = std::vector<ListDoc>(30);
  std::vector<ParQ> params = std::vector<ParQ>(300);
  std::vector<DCol> cols = std::vector<DCol>(3000);
  // Made only as the builder writes them, as the entry point lends them.
  LazyRecords<RowHead> heads{30 * 400};
  LazyRecords<ColHead> sides{3 * 10000};
  std::vector<SAgreg> totals = std::vector<SAgreg>(30);
  CArray<Data, Data> data;
  CStringArray lines;
  LentRecords() { data.SetSize(0, 50); }
  void Lend(CDialDoc& dlg) {
    dlg.m_pListDoc = docs.data();
    dlg.m_pParQ = params.data();
    dlg.m_pDCol = cols.data();
    dlg.m_pRowHead = heads.data();
    dlg.m_pColHead = sides.data();
    dlg.m_pHeadRoom = &heads;
    dlg.m_pSideRoom = &sides;
    dlg.m_pSAgreg = totals.data();
    dlg.m_pData = &data;
    dlg.m_pLines = &lines;
  }
};
