// The regime tables of the graph window: the current point against the working point, the installed
// units, the units in work, the points of the station characteristic and the working range. Each is
// a table of text columns written by the document output into TableA.htm and shown in its viewer.
#include "cwelmar/Cwelmar.h"
#include "cwelmar/Resource.h"
#include "ylmask/Ylmask.h"

namespace {

// A table under construction: its columns' titles and widths and their cells.
struct Table {
  // Entry i of cols describes the cells in cells[i]; Column keeps the two in step.
  CColTInfoArray cols;
  std::vector<CStringArray> cells;
  int rows = 0;
  // A new column gets the current number of rows at once, so columns may be added before or after
  // Rows.
  void Column(const CString& title, int width) {
    CColTInfo c;
    c.title = title;
    c.width = width;
    cols.Add(c);
    cells.emplace_back();
    cells.back().SetSize(rows);
  }
  void Rows(int n) {
    rows = n;
    for (auto& c : cells) c.SetSize(n);
  }
  // Cells beyond the table are dropped silently. Callers rely on this: without a power
  // characteristic the point table has three columns, and its writes to columns 3 to 5 vanish.
  // Indexes must not be negative.
  void Set(int row, int col, const CString& text) {
    if (col < int(cells.size()) && row < rows) cells[size_t(col)][row] = text;
  }
};

CString Str(UINT id) {
  return LoadResString(id);
}

// A command's string may hold further text after a line feed; only the part before it serves as
// the table's title.
CString FirstLine(UINT id) {
  CString s = Str(id);
  int lf = s.Find('\n');
  return lf >= 0 ? s.Left(lf) : s;
}

// Indexed by STATEC, 0 to 4. The units counted as running in the tables are 1 and 4.
const char* const kStates[] = {"Резерв", "Работа", "Ремонт", "АВР", "Регулирование"};
// Indexed by TYPCONTR, 1 to 3; ControlName gives an empty text for 0 and for values outside the
// range.
const char* const kControls[] = {"", "Переключение", "Регулирование частоты", "Дросселирование"};

CString StateName(int s) {
  return s >= 0 && s <= 4 ? kStates[s] : "";
}
CString ControlName(int t) {
  return t >= 1 && t <= 3 ? kControls[t] : "";
}
// The format must take one double. Group numbers are converted on the way in, which is why callers
// pass "%.0f" for them and not "%d".
CString Number(const char* format, double v) {
  CString s;
  s.Format(format, v);
  return s;
}

}  // namespace

// The pointer must be to a Table: that type is local to these functions, so the class declaration
// cannot name it and the cast has no check.
void CGrafDoc::ShowTable(UINT command, void* table) {
  Table& t = *static_cast<Table*>(table);
  const CString title = FirstLine(command);
  CStringArray none;
  CStringArray* columns = t.cells.empty() ? nullptr : t.cells.data();
  // Each table overwrites the same TableA.htm, so it has to be written before the viewer is opened
  // on it.
  Convert_A("TableA.htm", m_nCodePage, title, none, &t.cols, 1, columns, none);
  ViewDocHtml(title, "TableA.htm");
}

void CGrafDoc::OnTablePoint() {
  const CCwelmarW& st = m_station;
  Table t;
  t.Column(Str(5110), 15);
  t.Column(Str(5111) + st.m_unitQ.Sign, 15);
  t.Column(Str(5113) + st.m_unitH.Sign, 15);
  if (st.bPowerChar) {
    t.Column(Str(5112) + st.m_unitN.Sign, 15);
    t.Column(Str(5114) + st.m_unitEff.Sign, 15);
    t.Column(Str(5148) + st.m_unitN.Sign + " час", 15);
  }
  t.Rows(2);
  float q = 0, n = 0, eff = 0, nel = 0;
  // GetPoint starts from the head and fills in the flow, power, efficiency and nel belonging to
  // it.
  m_station.GetPoint(&q, m_fPointHout, &n, &eff, &nel);
  // In optimisation mode the flow is the entered one, not the one the characteristic gives at this
  // head; the power and efficiency still come from the characteristic.
  if (m_bOptPSt) q = m_fPointQ;
  t.Set(0, 0, Str(5115));
  t.Set(0, 1, st.m_unitQ.FormatValue(q));
  t.Set(0, 2, st.m_unitH.FormatValue(m_fPointHout));
  t.Set(0, 3, st.m_unitN.FormatValue(n));
  t.Set(0, 4, st.m_unitEff.FormatValue(eff));
  t.Set(0, 5, st.m_unitN.FormatValue(nel));
  // Only n and nel of this call are used; the flow and efficiency of the second row are the stored
  // QOpt and EffOpt.
  m_station.GetPoint(&q, st.HOpt, &n, &eff, &nel);
  t.Set(1, 0, Str(5116));
  t.Set(1, 1, st.m_unitQ.FormatValue(st.QOpt));
  t.Set(1, 2, st.m_unitH.FormatValue(st.HOpt));
  t.Set(1, 3, st.m_unitN.FormatValue(n));
  t.Set(1, 4, st.m_unitEff.FormatValue(st.EffOpt));
  t.Set(1, 5, st.m_unitN.FormatValue(nel));
  ShowTable(ID_CW_TABLE_POINT, &t);
}

void CGrafDoc::OnTableEquipment() {
  const CCwelmarW& st = m_station;
  // The names of the characteristic kinds, by kind (1 head, 2 power) and code.
  CString kinds[2][5];
  CTypeMod types(m_pDB);
  types.m_strFilter = "TypeTP=1 Or TypeTP=2";
  try {
    if (types.OpenNet("", CRecordset::readOnly, "", UINT(-1)) == 1) {
      for (; !types.IsEOF(); types.MoveNext())
        if ((types.TypeTP == 1 || types.TypeTP == 2) && types.CodMod <= 4)
          kinds[types.TypeTP - 1][types.CodMod] = types.Model;
      types.Close();
    }
  } catch (CDBException* e) {
    // A failed read leaves names of the characteristic kinds empty, and the table is still shown.
    e->Delete();
  }
  // Here tp is TypeTP less one: 0 for head, 1 for power. Codes outside 0 to 4 give an empty name.
  auto kind = [&](int tp, int code) { return code >= 0 && code <= 4 ? kinds[tp][code] : CString(); };
  Table t;
  t.Column(Str(5117), 3);
  t.Column(Str(5118), 15);
  t.Column(Str(5119), 5);
  t.Column(Str(5133), 10);
  t.Column(Str(5120), 10);
  t.Column(Str(5121) + st.m_unitQ.Sign, 10);
  t.Column(Str(5122) + st.m_unitQ.Sign, 10);
  t.Column("Вид модели HQ", 10);
  t.Column("HF", 10);
  t.Column("SF", 10);
  t.Column("BET", 5);
  if (st.bPowerChar) {
    t.Column("Вид модели NQ", 10);
    t.Column("P0", 10);
    t.Column("P1", 10);
    t.Column("ALF", 8);
  }
  // One row a unit; this fits as long as each unit's NGROUP occurs once in Groups. Columns 11 to
  // 14 exist only with a power characteristic, and Set drops their cells otherwise.
  t.Rows(int(st.Pumps.GetSize()));
  CPasPumpSet passports(m_pDB);
  bool open = false;
  try {
    open = passports.OpenNet("", CRecordset::readOnly, "", UINT(-1)) == 1;
  } catch (CDBException* e) {
    e->Delete();
  }
  int row = 0;
  for (int gi = 0; gi < st.Groups.GetSize(); ++gi) {
    const PGROUPREC& g = st.Groups[gi];
    // Declared inside the loop so that a group whose passport is missing or cannot be read shows
    // an empty model, not the previous group's.
    CString label;
    if (open) {
      // The recordset stays open and is queried anew with each group's filter, so the passport
      // found is that group's own.
      passports.m_strFilter.Format("NLABEL=%d", g.NLABEL);
      try {
        if (passports.RequeryNet() == 1 && !passports.IsEOF()) label = passports.LABPUMP;
      } catch (CDBException* e) {
        e->Delete();
      }
    }
    for (int i = 0; i < st.Pumps.GetSize(); ++i) {
      const PUMPREC& u = st.Pumps[i];
      if (u.NGROUP != g.NGROUP) continue;
      t.Set(row, 0, Number("%.0f", g.NGROUP));
      t.Set(row, 1, label);
      t.Set(row, 2, u.NAMOBJ);
      t.Set(row, 3, StateName(u.STATEC));
      t.Set(row, 4, ControlName(g.TYPCONTR));
      t.Set(row, 5, st.m_unitQ.FormatValue(g.QMIN));
      t.Set(row, 6, st.m_unitQ.FormatValue(g.QMAX));
      t.Set(row, 7, kind(0, g.CodModHQ));
      t.Set(row, 8, Number("%f", g.HF));
      t.Set(row, 9, Number("%g", g.SF));
      t.Set(row, 10, Number("%f", g.BET));
      t.Set(row, 11, kind(1, g.CodModNQ));
      t.Set(row, 12, Number("%f", g.P0));
      t.Set(row, 13, Number("%g", g.P1));
      t.Set(row, 14, Number("%f", g.ALF));
      ++row;
    }
  }
  if (open) passports.Close();
  ShowTable(ID_CW_TABLE_EQUIP, &t);
}

void CGrafDoc::OnTableWorking() {
  const CCwelmarW& st = m_station;
  Table t;
  t.Column(Str(5117), 5);
  t.Column(Str(5119), 5);
  t.Column(Str(5120), 15);
  t.Column("Состояние", 5);
  t.Column("Число оборотов", 5);
  t.Column("Потеря напора," + st.m_unitH.Sign, 5);
  // The rows are counted first with the same conditions as the loop that fills them. A change to
  // one must be made in the other, or rows stay blank or are dropped by Set.
  int rows = 0;
  for (int gi = 0; gi < st.Groups.GetSize(); ++gi)
    for (int i = 0; st.Groups[gi].nRunning && i < st.Pumps.GetSize(); ++i)
      rows +=
          st.Pumps[i].NGROUP == st.Groups[gi].NGROUP && (st.Pumps[i].STATEC == 1 || st.Pumps[i].STATEC == 4);
  t.Rows(rows);
  int row = 0;
  for (int gi = 0; gi < st.Groups.GetSize(); ++gi) {
    const PGROUPREC& g = st.Groups[gi];
    if (!g.nRunning) continue;
    for (int i = 0; i < st.Pumps.GetSize(); ++i) {
      const PUMPREC& u = st.Pumps[i];
      if (u.NGROUP != g.NGROUP || (u.STATEC != 1 && u.STATEC != 4)) continue;
      CString speed = Number("%5.0f", g.RFACT), loss = "0";
      // For a speed-controlled unit VALCONTR is a fraction of RFACT: 1450 at 0.8 shows 1160. Other
      // units show RFACT itself.
      if (u.STATEC == 4 && g.TYPCONTR == 2) speed = Number("%5.0f", g.RFACT * u.VALCONTR);
      // The loss is the unit's head above its axle level less the header head above its own level.
      // With DH 40, GEODAXLE 100, HoutCur 120 and GeodPKol 5 it is 140 - 125 = 15. Other units
      // keep "0".
      if (u.STATEC == 4 && g.TYPCONTR == 3 && g.CODCALCV == 4)
        loss = st.m_unitH.FormatValue(u.DH + g.GEODAXLE - (st.HoutCur + st.GeodPKol));
      t.Set(row, 0, Number("%.0f", u.NGROUP));
      t.Set(row, 1, u.NAMOBJ);
      t.Set(row, 2, ControlName(g.TYPCONTR));
      t.Set(row, 3, u.STATEC == 1 ? "В работе" : "Регулирование");
      t.Set(row, 4, speed);
      t.Set(row, 5, loss);
      ++row;
    }
  }
  ShowTable(ID_CW_TABLE_WORK, &t);
}

void CGrafDoc::OnTableCharacteristic() {
  const CCwelmarW& st = m_station;
  // One flag decides both the column and its cells, so the two cannot disagree.
  const bool net = m_bHarNet && m_bShowNetChar;
  Table t;
  t.Column(Str(5113) + st.m_unitH.Sign, 10);
  t.Column(Str(5123) + st.m_unitQ.Sign, 10);
  if (st.bPowerChar) {
    t.Column(Str(5112) + st.m_unitN.Sign, 10);
    t.Column(Str(5114) + st.m_unitEff.Sign, 10);
  }
  if (net) t.Column(Str(IDS_CW_NETCHAR) + st.m_unitH.Sign, 10);
  // The table covers the first nMain points even when the options draw the curves over the whole
  // flow range.
  t.Rows(st.nMain);
  for (int i = 0; i < st.nMain; ++i) {
    // The running column index lets the network head land in column 2 without a power
    // characteristic and in column 4 with one.
    int c = 0;
    t.Set(i, c++, st.m_unitH.FormatValue(st.HSt[i]));
    t.Set(i, c++, st.m_unitQ.FormatValue(st.QSt[i]));
    if (st.bPowerChar) {
      t.Set(i, c++, st.m_unitN.FormatValue(st.NSt[i]));
      t.Set(i, c++, st.m_unitEff.FormatValue(st.EffSt[i]));
    }
    if (net) t.Set(i, c, st.m_unitH.FormatValue(st.HNet[i]));
  }
  ShowTable(ID_CW_TABLE_CHAR, &t);
}

void CGrafDoc::OnTableRange() {
  CCwelmarW& st = m_station;
  Table t;
  t.Column("", 0);
  t.Column(Str(5124), 10);
  t.Column(Str(5125), 10);
  t.Column(Str(5126), 10);
  // The row count is fixed: without a power characteristic rows 2 to 4 stay empty.
  t.Rows(5);
  t.Set(0, 0, Str(5113) + " " + st.m_unitH.Sign);
  t.Set(0, 1, st.m_unitH.FormatValue(st.HZoneDown));
  t.Set(0, 2, st.m_unitH.FormatValue(st.HOpt));
  t.Set(0, 3, st.m_unitH.FormatValue(st.HZoneUp));
  t.Set(1, 0, Str(5123) + " " + st.m_unitQ.Sign);
  t.Set(1, 1, st.m_unitQ.FormatValue(st.QZoneDown));
  t.Set(1, 2, st.m_unitQ.FormatValue(st.QOpt));
  t.Set(1, 3, st.m_unitQ.FormatValue(st.QZoneUp));
  if (st.bPowerChar) {
    t.Set(2, 0, Str(5114) + " " + st.m_unitEff.Sign);
    t.Set(3, 0, Str(5112) + " " + st.m_unitN.Sign);
    t.Set(4, 0, Str(5148) + " " + st.m_unitN.Sign + "/час");
    // The order matches columns 1 to 3, lower limit, optimum and upper limit; column 0 holds the
    // row titles, hence c + 1 below.
    const float heads[3] = {st.HZoneDown, st.HOpt, st.HZoneUp};
    for (int c = 0; c < 3; ++c) {
      float q = 0, n = 0, eff = 0, nel = 0;
      st.GetPoint(&q, heads[c], &n, &eff, &nel);
      // The middle column shows the stored optimum efficiency, as the point table does, and not
      // the value GetPoint finds at that head.
      t.Set(2, c + 1, st.m_unitEff.FormatValue(c == 1 ? st.EffOpt : eff));
      t.Set(3, c + 1, st.m_unitN.FormatValue(n));
      t.Set(4, c + 1, st.m_unitN.FormatValue(nel));
    }
  }
  ShowTable(ID_CW_TABLE_RANGE, &t);
}
