// Inside the documents library: the document result records of one call, sized by section DOCUM
// of ./Fasq.ini, as the documents and the reference entry points lend them to their dialogs.
#pragma once

#include <memory>
#include <new>

#include "Started.h"
#include "core/CArray.h"
#include "core/MessageBox.h"
#include "hesmok/DialDoc.h"
#include "hesmok/DocResult.h"
#include "hesmok/LazyRecords.h"
#include "hesmok/Resource.h"

// The record arrays of one call, sized by section DOCUM of ./Fasq.ini.
struct DocRunRecords {
  int maxDoc = 0, maxPar = 0, maxRow = 0, maxCol = 0, maxRowName = 0, maxColName = 0, maxRowAgr = 0;
  std::unique_ptr<ListDoc[]> docs;
  std::unique_ptr<ParQ[]> params;
  std::unique_ptr<DCol[]> cols;
  // The headings' records are made only as the builder writes them (their rooms are large).
  LazyRecords<RowHead> heads;
  LazyRecords<ColHead> sides;
  std::unique_ptr<SAgreg[]> totals;
  CArray<Data, Data> data;
  CStringArray lines;

  // False (after message 3061) when the arrays cannot be made. A reference takes `factor` times
  // the documents and their columns.
  bool Allocate(int factor = 1) {
    ReadDocumLimits(maxDoc, maxPar, maxRow, maxCol, maxRowName, maxColName, maxRowAgr);
    auto count = [](int a, int b = 1) {
      return static_cast<size_t>(a > 0 ? a : 0) * static_cast<size_t>(b > 0 ? b : 0);
    };
    docs.reset(new (std::nothrow) ListDoc[count(maxDoc, factor)]);
    const bool sidesMade = sides.Reserve(count(maxDoc, maxColName));
    params.reset(new (std::nothrow) ParQ[count(maxDoc, maxPar)]);
    cols.reset(new (std::nothrow) DCol[count(maxDoc, factor) * static_cast<size_t>(maxCol > 0 ? maxCol : 0)]);
    const bool headsMade = heads.Reserve(count(maxDoc, maxRowName));
    totals.reset(new (std::nothrow) SAgreg[count(maxRowAgr)]);
    if (!docs || !sidesMade || !params || !cols || !headsMade || !totals) {
      AfxMessageBox(HesmokString(IDS_HM_NO_MEMORY), MB_OK);
      return false;
    }
    data.SetSize(0, 50);
    lines.SetSize(0, 5);
    return true;
  }
};
