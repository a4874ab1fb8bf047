// The exchange part of the unattended map tour (ULM_MAP_TOUR): a few objects marked, the visible
// map written as a bitmap page and the whole map as an HTML page, and the marked-lists sheet's
// picture, all into the tour's folder.
#pragma once

class CKrenoltView;

void RunLinksTour(CKrenoltView* view, const char* folder);
