// The editing settings: defaults, and the application's values when there is an application.
#include "krenolt/EditEnv.h"

#include "krenolt/KrenoltApp.h"

// Keeps one process-wide set of editing settings, built on the first EditEnv() call, and
// overwrites it with the application's values when SyncEditEnvFromApp runs.
EDITENV& EditEnv() {
  static EDITENV env;
  return env;
}

void SyncEditEnvFromApp() {
  CKrenoltApp* app = GetKrenoltApp();
  // Without an application the set keeps what it already holds.
  if (!app) return;
  EDITENV& e = EditEnv();
  e.AskInput = app->AskInput;
  e.PrivNode = app->PrivNode;
  e.NoNodeMove = app->NoNodeMove;
  e.NoLineMove = app->NoLineMove;
  e.FlDrawOut = app->FlDrawOut;
  e.VidBr = app->VidBr;
  e.FLDelBrAfterNode = app->FLDelBrAfterNode;
  // A negative MAIN is stored as 0: -1 gives 0, 2 stays 2.
  e.MAIN = app->MAIN < 0 ? 0 : app->MAIN;
  e.VOSPRA = app->VOSPRA;
  e.arcBreak = app->IsArcBreakOn();
  e.planshet = app->planshet;
  e.TitleRazd = app->TitleRazd;
  e.NumSqlNode = app->NumSqlNode;
  e.NumSqlBr = app->NumSqlBr;
  e.IconName = app->IconName;
  e.MarkBrNode = app->MarkBrNode;
  e.HDrawText = app->HDrawText;
  e.NumSqlLine = app->NumSqlLine;
  e.NumSqlLine_TOWN = app->NumSqlLine_TOWN;
  e.NumSqlBl = app->NumSqlBl;
  e.NumSqlPlot = app->NumSqlPlot;
  e.DESEQUIP = app->DESEQUIP;
  e.SCHEMBR = app->SCHEMBR;
  e.DESLINE = app->DESLINE || app->DESLINE_TOWN;
  e.Building = app->Building;
  // True only for filter 0; a filter of 3 gives false.
  e.FormsGroup = app->m_FormsFilter == 0;
}
