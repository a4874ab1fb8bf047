// The framed table view: each document of a run as a set of HTML frames in a window of its own,
// the headings standing while the data scroll.
#pragma once

#include "core/CArray.h"
#include "core/CString.h"
#include "hesmok/DocResult.h"

extern "C" {
// Writes the seven pages of every document into the working folder and opens one window per
// document; always 1. mode and folder are not read.
ULM_EXPORT int TabView(int mode, int docCount, ListDoc* docs, ParQ* params, DCol* cols, RowHead* heads,
                       ColHead* sideHeads, CArray<Data, Data>* data, SAgreg* totals, CString folder);
// Registers another document template for the windows; the newest is used.
ULM_EXPORT void InitTabView();
// Whether the library found its resources.
ULM_EXPORT BOOL SamlochtLoaded();
// Kept for callers of old: answers -1 and leaves its argument alone.
ULM_EXPORT int Settings(DefParamHtml& params);
}
