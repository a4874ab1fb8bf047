// Methods of the settings records: selection tables and feature tests.
#include "krenolt/Settings.h"

#include "tolvar/SysPred.h"

namespace {
// Guards the selection tables of patterns and colours, four classes by eight states, and derives
// yes-or-no answers from stored flags. A read outside the tables gives pattern 1 or white, and a
// write outside them is dropped.
bool InSelRange(int cls, BYTE state) { return cls >= 0 && cls < 4 && state < 8; }
}  // namespace

bool FASQGLOBAL::IsHeatSystem() const { return IsSystemHeat(SYSTEM); }

BYTE FASQ_INI_NREG_1::GetTypSel(int cls, BYTE state) const {
  return InSelRange(cls, state) ? m_TypSel[cls][state] : 1;
}
void FASQ_INI_NREG_1::SetTypSel(int cls, BYTE state, BYTE value) {
  if (InSelRange(cls, state)) m_TypSel[cls][state] = value;
}
COLORREF FASQ_INI_NREG_1::GetColorSel(int cls, BYTE state) const {
  return InSelRange(cls, state) ? m_ColorSel[cls][state] : 0xFFFFFF;
}
void FASQ_INI_NREG_1::SetColorSel(int cls, BYTE state, COLORREF value) {
  if (InSelRange(cls, state)) m_ColorSel[cls][state] = value;
}

bool GENGEN_INI::IsPassportKind(int kind) const {
  if (kind == 3) return DESEQUIP;
  if (kind == 0) return DESEQUIP && SCHEMBR;
  return false;
}
bool GENGEN_INI::IsArcBreakOn() const { return m_HasArcBreakA && (ArcBreak || Ord_Brk); }
// Mode 2 shows each pipe kind, and kind 3 shows in each mode. Otherwise mode 0 adds kind 1 and
// mode 1 adds kind 2, so kind 1 in mode 1 gives false.
bool GENGEN_INI::IsPipeShown(BYTE pipeKind) const {
  if (m_PipeShowMode == 2 || pipeKind == 3) return true;
  if (m_PipeShowMode == 0) return pipeKind == 1;
  if (m_PipeShowMode == 1) return pipeKind == 2;
  return false;
}

bool FASQALL::IsHeatOutvalve() const { return IsHeatSystem() && Outvalve == 1; }
