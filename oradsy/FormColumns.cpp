// The columns of a passport form's sublevel: their descriptions read, the layout decided (each
// column on a row beside its caption or stacked under it), the dialog sized to the rows and
// centred, and a caption and control made for each column with the ids of its position.
#include <algorithm>
#include <cstdlib>
#include <map>

#include <vector>

#include "FormRows.h"
#include "oradsy/InpPaspDlg.h"
#include "oradsy/Resource.h"
#include "semvolt/CurBases.h"

namespace {

CString StringRc(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// The ids of the shown positions 1 to 12 by control class; push buttons have ids for the first
// nine positions only.
constexpr int kShownMax = 12;
constexpr int kCaptionIds[kShownMax] = {4060, 4061, 4103, 4104, 4105, 4132, 4133, 4134, 4135, 4136, 4137, 4187};
constexpr int kEditIds[kShownMax] = {4106, 4107, 4108, 4109, 4110, 4121, 4122, 4123, 4138, 4139, 4140, 4188};
constexpr int kListIds[kShownMax] = {4111, 4112, 4113, 4114, 4115, 4141, 4142, 4143, 4144, 4145, 4173, 4189};
constexpr int kComboIds[kShownMax] = {4116, 4117, 4118, 4119, 4120, 4146, 4147, 4148, 4149, 4150, 4151, 4190};
constexpr int kCheckIds[kShownMax] = {4152, 4153, 4154, 4155, 4156, 4157, 4158, 4159, 4160, 4161, 4162, 4191};
constexpr int kDateIds[kShownMax] = {4162, 4163, 4164, 4165, 4166, 4167, 4168, 4169, 4170, 4171, 4172, 4192};
constexpr int kButtonIds[9] = {4178, 4179, 4180, 4186, 4181, 4182, 4183, 4184, 4185};

// A caption's width in characters of the unit cw from its width in pixels: one more when the
// remainder is above half a unit, and one more for the margin.
int CaptionChars(int pixels, int cw) {
  int chars = pixels / cw;
  if (pixels % cw * 10 / cw > 5) ++chars;
  return chars + 1;
}

}  // namespace

int CInpPaspDlg::ColCaptionIdAt(int k) { return k >= 0 && k < kShownMax ? kCaptionIds[k] : -1; }

bool CInpPaspDlg::IsFixedColCtrl(int k) const {
  if (k < 0 || k >= kMaxCols) return false;
  return (k == 0 && m_abColCtrl[0] == 2) || m_abColFixedCombo[k];
}

int CInpPaspDlg::ColCtrlId(int k) const {
  if (k < 0 || k >= kShownMax) return -1;
  switch (m_abColCtrl[k]) {
    case 2:
      return k == 0 ? IDC_OR_ENABLE : kCheckIds[k];
    case 4:
    case 41:
      return m_abColFixedCombo[k] ? IDC_OR_NODE : kComboIds[k];
    case 5:
      return kListIds[k];
    case 19:
      return kDateIds[k];
    case 9:
    case 20:
      return k < 9 ? kButtonIds[k] : -1;
    default:
      return kEditIds[k];
  }
}

int CInpPaspDlg::ColOfCtrlId(int id) const {
  if (id < 0) return -1;
  // Date pickers send no commands (4162 is also the date id of the first position).
  for (int k = 0; k < m_nColCount && k < kShownMax; ++k)
    if (m_abColCtrl[k] != 19 && ColCtrlId(k) == id) return k;
  return -1;
}

CWnd* CInpPaspDlg::ColWnd(int k) {
  if (k < 0 || k >= kMaxCols) return nullptr;
  CWnd* w = nullptr;
  switch (m_abColCtrl[k]) {
    case 1:
    case 18:
      w = &ColEdit(k);
      break;
    case 2:
      w = &m_aCheck[k];
      break;
    case 4:
    case 41:
      w = &m_aCombo[k];
      break;
    case 5:
      w = &m_aList[k];
      break;
    case 19:
      w = &m_aDateTime[k];
      break;
    case 9:
    case 20:
      w = &m_aBrowse[k];
      break;
    default:
      w = &m_aEdit[k];
      break;
  }
  return w->m_hWnd ? w : nullptr;
}

CString CInpPaspDlg::RegValCaption(int k, long typReg) const {
  if (k < 0 || k >= kMaxCols) return CString();
  CString caption = m_asColLabel[k];
  caption.Trim();
  // The unit of parameter kind 1 for a regulator of type 3, else of kind 2; none when the person's
  // units were not read.
  const CString& unit = m_asMeasName[typReg == 3 ? 1 : 2];
  if (!unit.IsEmpty()) caption += " (" + unit + ")";
  return caption;
}

int CInpPaspDlg::CreateColumns(int codForm) {
  DestroyColumns();
  // The template's check box and combo box show only for the columns that take them.
  if (m_hWnd)
    for (int id : {IDC_OR_ENABLE, IDC_OR_NODE})
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  m_aColLevel.RemoveAll();
  for (int i = 0; i < m_aColAll.GetSize(); ++i) {
    COLDESCR& c = m_aColAll[i];
    if (c.CodForm != codForm || !ColShown(c)) continue;
    if (m_aColLevel.GetSize() >= kMaxCols) {
      m_sMess.Format(StringRc(IDS_OR_TOO_MANY_COLUMNS), static_cast<int>(kMaxCols));
      CString form;
      form.Format(" CODFORM=%d", codForm);
      AfxMessageBox(m_sMess + form, MB_ICONSTOP);
      return 0;
    }
    m_aColLevel.Add(c);
  }
  // The positions have ids for twelve columns: the rest are not shown.
  if (m_aColLevel.GetSize() > kShownMax) {
    AfxMessageBox(StringRc(IDS_OR_MORE_THAN_12), MB_ICONEXCLAMATION);
    m_aColLevel.SetSize(kShownMax);
  }
  m_nColCount = static_cast<int>(m_aColLevel.GetSize());
  if (m_nColCount == 0) {
    m_sMess.Format(StringRc(IDS_OR_NONE_SHOWN), codForm);
    AfxMessageBox(m_sMess, MB_ICONSTOP);
    return 0;
  }
  // The columns' font: the dialog's of the same height, half as wide plus 2 (the character unit).
  if (m_hWnd) SetColFont();
  if (m_nCharW < 1) m_nCharW = 1;
  for (int i = 0; i < m_nColCount; ++i) {
    COLDESCR& c = m_aColLevel[i];
    m_anColClass[i] = 0;
    CString table;
    if (c.TableId && !GetTablName(c.TableId, &table)) return 0;
    CString field;
    if (c.TableId) {
      // The fields of the sublevel's tables, each table's read once for the dialog.
      const auto* fields = TableMetaFields(c.TableId);
      if (!fields) return 0;
      const auto at = fields->find(c.FieldId);
      if (at != fields->end()) {
        field = at->second.name;
        m_abColFldType[i] = at->second.type;
        // Classifier fields: codtech (type 4) or MetaGlobNam (type 8).
        if (at->second.type == 4 || at->second.type == 8) m_anColClass[i] = at->second.classId;
      } else {
        // A column of a table whose field the meta description lacks has nowhere to keep its
        // value: the sublevel is not built (the reader names the column and its table).
        BYTE type = 0;
        if (!ReadMetaField(c.TableId, c.FieldId, &field, &type)) return 0;
        m_abColFldType[i] = type;
      }
    }
    field.MakeUpper();
    m_asColName[i] = field;
    m_anColTablId[i] = c.TableId;
    m_asColLabel[i] = c.NameCol;
    m_asColCaption[i] = c.NameCol;
    m_asColCaption[i].Trim();
    // A regulator's value names its unit, which follows the regulator's type.
    table.MakeUpper();
    const bool regVal = m_nNumAlg == 8 && table == "REGULAT" && (field == "REGVAL" || field == "REGVALN");
    if (regVal) m_asColCaption[i] = RegValCaption(i, m_aRegVal.TYPREG);
    m_asColMask[i].Empty();
    m_anColIntEdit[i] = m_anColIntDigits[i] = 0;
    m_abColType[i] = c.TypeCol;
    m_anColNoCor[i] = c.NoCor;
    m_anColUnit[i] = (c.TypeCol == 2 && m_nMeas && c.TypPar > 0 && c.TypPar < 120) ? c.TypPar : 0;
    m_abColErr[i] = m_abColFinErr[i] = 0;
    m_abColFixedCombo[i] = 0;
    m_asColItems[i].RemoveAll();
    // The control by data type and control kind.
    switch (c.TypeCol) {
      case 4:
        m_abColCtrl[i] = 2;
        break;
      case 5:
        m_abColCtrl[i] = c.TypeCntrl == 5 ? 5 : (c.TypeCntrl == 41 ? 41 : 4);
        break;
      case 7:  // a push button that starts an input of its own; its caption is the column's value
        m_abColCtrl[i] = 9;
        break;
      case 8:  // a push button that chooses a file or folder
        m_abColCtrl[i] = 20;
        break;
      case 2:
        m_abColCtrl[i] = 18;
        break;
      case 3:
        m_abColCtrl[i] = 19;
        break;
      default:
        m_abColCtrl[i] = 1;
        break;
    }
    // The first item-data combo shows in the template's combo box.
    if (m_abColCtrl[i] == 41) {
      bool taken = false;
      for (int j = 0; j < i; ++j) taken = taken || m_abColFixedCombo[j];
      m_abColFixedCombo[i] = !taken;
    }
    // Layout flags: a single-line field, or a drop-down combo (the other choice controls of TYPECOL
    // 5 count as drop-down combos).
    const BYTE t = c.TypeCol;
    m_abColLine[i] = t != 4 && t != 5 && t != 7 && t != 8;
    m_nColCntrl[i] = m_abColCtrl[i] == 4 ? BYTE(4) : c.TypeCntrl;
    m_abColCombo[i] = !m_abColLine[i] && m_nColCntrl[i] == 4;
    m_nColListRows[i] = c.NumRowList;
    // The control's width; a text, choice or button column must have one.
    m_anColWidth[i] = c.WidthCntrl;
    if (!c.WidthCntrl && t != 4 && t != 2) {
      m_sMess.Format(StringRc(IDS_OR_NO_CTRL_WIDTH), c.TableId);
      AfxMessageBox(m_sMess + " - " + c.NameCol, MB_ICONEXCLAMATION);
      return 0;
    }
    const bool memo = t == 9 || (m_nNumAlg == 27 && i > 0 && m_abColCtrl[i - 1] == 20 && m_abColCtrl[i] == 1);
    if (m_anColWidth[i] > 70 && !memo) m_anColWidth[i] = 70;
    if (t == 2) {
      // Width, point and decimals; an "E" asks for the exponent form. Without a point the
      // column cannot be shown.
      CString mask = c.Format;
      mask.Trim();
      mask.MakeUpper();
      const int point = mask.Find('.');
      if (point <= 0) {
        CString where;
        where.Format(", FIELD_ID=%d, TABLE_ID=%d", c.FieldId, c.TableId);
        AfxMessageBox(StringRc(IDS_OR_BAD_REAL_FORMAT) + ": '" + c.NameCol + "'  " + where,
                      MB_ICONEXCLAMATION);
        return 0;
      }
      const int digits = std::atoi(mask.Left(point));
      const int decimals = std::atoi(mask.Mid(point + 1));
      m_asColMask[i] = mask;
      m_anColIntEdit[i] = decimals == 0;
      m_anColIntDigits[i] = digits;
      if (!c.WidthCntrl) m_anColWidth[i] = digits + 1;
      m_asColFormat[i].Format(mask.Find('E') >= 0 ? "%%.%de" : "%%.%df", decimals);
    } else {
      m_asColFormat[i] = c.Format;
      m_asColFormat[i].TrimRight();
    }
    m_nColWidth[i] = m_anColWidth[i];
    // The caption's width in the label font (measured on the dialog's screen).
    CString label = c.NameCol;
    label.TrimRight();
    // The regulator value's caption has room for either unit its type may name.
    if (regVal) label = RegValCaption(i, m_asMeasName[1].GetLength() > m_asMeasName[2].GetLength() ? 3 : 1);
    m_nColLabelWidth[i] = m_hWnd ? CaptionChars(CalcTextWidth(label), m_nCharW) : 0;
    if (m_nAllField < kMaxAllField && !field.IsEmpty()) {
      m_asAllField[m_nAllField] = field;
      m_abAllFieldType[m_nAllField] = m_abColFldType[i];
      ++m_nAllField;
    }
  }
  if (m_nNumAlg == 8) {
    m_strRegValCol = FindCol("REGVAL") < 0 && FindCol("REGVALN") >= 0 ? "REGVALN" : "REGVAL";
    m_sRegVal = m_strRegValCol;
  }
  if (m_hWnd) {
    // The layout, the dialog sized to it, then the captions and controls made from the first
    // column down and placed last first.
    const int rows = LayOutColumns();
    for (int k = 0; k < m_nColCount; ++k)
      if (!CreateColCtrl(rows, k, m_nMaxLabelW, m_nMaxCtrlW)) return 0;
    PlaceColCtrls(m_nColCount);
  }
  if (!OpenColumnTables()) return 0;
  // Lists from the column queries: the text of each row its first column, the value the column
  // NUMCOLQV, as the rules' own refills (FillComboCol) show them. The lists the field rules hold
  // back are filled by the rules once the values are in (FillDepCombos).
  std::vector<int> dependent;
  for (int i = 0; i < m_nColCount; ++i) {
    if (m_abColCtrl[i] != 4 && m_abColCtrl[i] != 41 && m_abColCtrl[i] != 5) continue;
    const COLDESCR& c = m_aColLevel[i];
    if (c.QueryVar.IsEmpty()) {
      // A classifier column without a query of its own shows the texts of its class.
      if (!m_anColClass[i]) continue;
      m_nCodClas = m_anColClass[i];
      const bool codTech = m_abColFldType[i] == 4;
      const int filled = m_abColCtrl[i] == 5 ? (codTech ? FillListCodTech(i) : FillListGlobNam(i))
                                             : FillComboClassifier(i);
      if (!filled) return 0;
      continue;
    }
    // The field rules decide whether the list is filled now and with which filter.
    CString query;
    if (!ColListQuery(i, &query)) {
      dependent.push_back(i);
      continue;
    }
    oradsy::Rows rows;
    if (!oradsy::ReadRows(m_pDBNet, query, 0, rows)) return 0;
    for (auto& row : rows) {
      const size_t at = c.NumColQv > 0 && c.NumColQv <= row.size() ? c.NumColQv - 1 : 0;
      CString value = row[at];
      value.Trim();
      CString text = row.empty() ? CString() : row[0];
      text.Trim();
      m_asColItems[i].Add(value);
      if (!m_hWnd) continue;
      if (m_abColCtrl[i] == 5) {
        m_aList[i].AddString(text);
      } else {
        const int at = m_aCombo[i].AddString(text);
        // An item-data combo keeps each entry's value beside its text.
        if (m_abColCtrl[i] == 41) m_aCombo[i].SetItemData(at, static_cast<DWORD_PTR>(std::atol(value)));
      }
    }
  }
  if (m_hWnd) m_edHead.SetWindowText(m_sHeadLine);
  // Columns left half filled would write their empty values over the object's row.
  if (!InitColVals()) return 0;
  for (int i : dependent)
    if (!FillDepCombos(i)) return 0;
  return 1;
}

int CInpPaspDlg::LayOutColumns() {
  const int n = m_nColCount;
  const int cw = m_nCharW;
  m_nMinDlgW = m_nBtnCount * m_nBtnW * cw + 100 + 5 * m_nBtnGap;
  m_nRightCol = 0;
  GetKeyValue(-1, "", "RightColumn", 0, m_nRightCol);
  // The form's width for the layout: the dialog's client area as its template makes it, at least
  // the dialog's least width.
  if (m_hWnd) {
    CRect client;
    GetClientRect(&client);
    m_nFormWidth = std::max<int>(client.Width() - 2 * m_nMarginW, m_nMinDlgW);
  }
  // Labels beside or above by their widths, or, with RightColumn, every single-line field and
  // drop-down combo beside its caption.
  if (!m_nRightCol) {
    LayoutCols(n);
  } else {
    for (int i = 0; i < n; ++i) {
      m_bColLabelBeside[i] = m_abColCombo[i];
      m_bColLabelAbove[i] = 0;
    }
  }
  auto stacked = [&](int i) { return m_abColLine[i] && m_bColLabelAbove[i]; };
  auto beside = [&](int i) { return m_abColCombo[i] && m_bColLabelBeside[i]; };
  // The rows, the stacked columns and the widest captions and controls.
  int rows = 0, standAlone = 0, fixedCombos = 0;
  bool side = false;
  m_nStackedCols = m_nMaxLabelW = m_nMaxCtrlW = m_nMaxCheckW = m_nCheckCols = 0;
  m_nStackLabelW = m_nStackCtrlW = 0;
  m_nMemoRows = 0;
  m_bMemoAfterBtn = 0;
  for (int k = 0; k < n; ++k) {
    const BYTE t = m_abColType[k];
    const BYTE kind = m_abColCtrl[k];
    const int label = m_nColLabelWidth[k];
    const int width = m_anColWidth[k];
    const int listRows = m_nColListRows[k];
    if (t == 5) ++standAlone;
    if (stacked(k)) ++standAlone;
    if (t == 4) {
      ++m_nCheckCols;
      m_nMaxCheckW = std::max(m_nMaxCheckW, label);
    }
    const bool afterBtn = kind == 1 && m_nNumAlg == 27 && k > 0 && m_abColCtrl[k - 1] == 20;
    if (kind == 1) {
      m_bMemoAfterBtn = afterBtn;
      if (afterBtn) {
        // A text under a browse button: as many rows as its length needs at its width.
        if (m_asColFormat[k].IsEmpty()) m_asColFormat[k].Format("%d", width);
        const int length = std::atoi(m_asColFormat[k]);
        const int w = std::max(width, 1);
        m_nMemoRows = std::max((length + w - 1) / w, 1);
        rows += m_nMemoRows / 2;
      }
    }
    if (t == 9) {
      m_nMemoRows = std::min(std::max(listRows, 1), 25);
      rows += m_nMemoRows / 2;
    }
    if (kind == 4 && beside(k)) --standAlone;
    if ((t == 5 && !beside(k)) || stacked(k)) {
      m_nStackLabelW = std::max(m_nStackLabelW, label);
      m_nStackCtrlW = std::max(m_nStackCtrlW, width);
    } else if (!afterBtn && t != 4) {
      m_nMaxLabelW = std::max(m_nMaxLabelW, label);
      if (kind != 20) m_nMaxCtrlW = std::max(m_nMaxCtrlW, width);
    }
    ++rows;
    if (stacked(k) || (m_abColCombo[k] && !beside(k))) ++m_nStackedCols;
    if (kind == 41) {
      ++fixedCombos;
      int extra = listRows / 2;
      if (extra >= 5 && extra <= 9)
        extra += 1;
      else if (extra >= 10)
        extra += 4;
      if (listRows % 2) ++extra;
      rows += extra;
    } else if (kind == 5) {
      int extra = listRows / 2;
      if (extra >= 5) ++extra;
      if (listRows % 2) ++extra;
      rows += extra;
    }
    if (m_abColLine[k] || beside(k)) side = true;
  }
  rows += m_nStackedCols / 2 + (m_nStackedCols % 2 || m_nStackedCols >= 4 ? 1 : 0);
  if (fixedCombos > 1) ++rows;
  // The caption part and the control part of the dialog's width, in characters.
  if (m_nRightCol) m_nMaxLabelW = std::max(m_nMaxLabelW, m_nMaxCheckW);
  int captionPart = m_nMaxLabelW, controlPart = m_nMaxCtrlW;
  auto alonePart = [&] {
    captionPart = m_nStackLabelW > m_nStackCtrlW ? m_nStackLabelW : 0;
    controlPart = m_nStackLabelW > m_nStackCtrlW ? 0 : m_nStackCtrlW;
  };
  if (m_nCheckCols == n) {
    captionPart = m_nMaxCheckW;
    controlPart = 0;
  } else if (side && standAlone) {
    if (!m_nRightCol) m_nStackLabelW = std::max(m_nStackLabelW, m_nMaxCheckW);
    const int room = (m_nMaxLabelW + m_nMaxCtrlW) * cw + m_nMarginW;
    if (m_nStackLabelW * cw > room || m_nStackCtrlW * cw > room) alonePart();
  } else if (side) {
    if (!m_nRightCol && captionPart + controlPart < m_nMaxCheckW) captionPart = controlPart = m_nMaxCheckW / 2;
  } else if (standAlone) {
    alonePart();
  } else {
    captionPart = std::max(m_nMaxLabelW, m_nMaxCheckW);
  }
  m_nCaptionPart = captionPart;
  m_nControlPart = controlPart;
  m_nRowH = cw > 10 ? 29 : 26;
  m_nRowGap = rows <= 8 ? 20 : 12;
  m_nTopY = (rows <= 8 ? 30 : 20) + 3 * m_nRowH;
  if (m_hWnd) SizeDlg(rows, captionPart, controlPart);
  return rows;
}

int CInpPaspDlg::CreateColCtrl(int rows, int k, int widestCaption, int widestControl) {
  (void)rows;
  (void)widestControl;
  if (!m_hWnd || k < 0 || k >= kShownMax) return 1;
  m_pColFont = GetFont();
  CRect client;
  GetClientRect(&client);
  const int W = client.Width();
  const int cw = m_nCharW;
  const BYTE kind = m_abColCtrl[k];
  const BYTE t = m_abColType[k];
  const bool stacked = m_abColLine[k] && m_bColLabelAbove[k];
  const bool beside = m_abColCombo[k] && m_bColLabelBeside[k];
  const bool afterBtn = kind == 1 && m_nNumAlg == 27 && k > 0 && m_abColCtrl[k - 1] == 20;
  const bool memo = t == 9 || afterBtn;
  int ctrlW = cw * m_anColWidth[k];
  int h = m_nRowH;
  int captionW = 0, captionX = 0, ctrlX = 0;
  const bool standsUnder = (kind == 4 && !beside) || stacked || kind == 41 || kind == 5;
  if (standsUnder) {
    captionW = cw * m_nColLabelWidth[k];
    ctrlX = (W - ctrlW) / 2;
    captionX = (W - captionW) / 2;
  } else if (kind == 2 && !m_nRightCol) {
    // A check box left of its caption, the widest check-box caption centred.
    captionW = cw * m_nMaxCheckW;
    if (!m_nMaxLabelW) m_nMaxLabelW = m_nMaxCheckW;
    const int b = (W - captionW) / 2;
    ctrlX = b + 2 * cw;
    captionX = b + m_nRowH + 2 * cw;
  } else {
    captionW = cw * widestCaption;
    const int gap = (W - m_nMaxLabelW * cw - m_nMaxCtrlW * cw) / 5;
    captionX = 2 * gap;
    ctrlX = 2 * gap + captionW + gap;
  }
  if (memo) {
    ctrlX = (W - ctrlW) / 2;
    m_nMemoX = ctrlX;
  }
  int y = k == 0 ? client.top + m_nTopY : m_nNextY + m_nRowGap;
  m_aStatic[k].Create(m_asColCaption[k], WS_CHILD | WS_VISIBLE | (standsUnder ? SS_CENTER : SS_LEFT),
                      CRect(captionX, y + (kind == 2 ? m_nRowH / 4 : 0), captionX + captionW,
                            y + (kind == 2 ? m_nRowH / 4 : 0) + m_nRowH),
                      this, ColCaptionIdAt(k));
  if (m_pColFont) m_aStatic[k].SetFont(m_pColFont);
  const int id = ColCtrlId(k);
  auto rect = [&] { return CRect(ctrlX, y, ctrlX + ctrlW, y + h); };
  switch (kind) {
    case 2:
      ctrlW = h = m_nRowH;
      if (k == 0) {
        // The first column's check box is the template's: its clicks switch the other columns.
        m_aCheck[0].SubclassDlgItem(IDC_OR_ENABLE, this);
        m_aCheck[0].SetWindowText("");
        m_aCheck[0].MoveWindow(rect());
        m_aCheck[0].ShowWindow(SW_SHOW);
      } else {
        m_aCheck[k].Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, rect(), this, id);
      }
      break;
    case 4:
      if (!beside) y += m_nRowH;
      h = m_nRowH * m_nColListRows[k] + m_nRowH;  // with its open list
      m_aCombo[k].Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL,
                         rect(), this, id);
      break;
    case 41: {
      y += m_nRowH;
      h = m_nRowH * std::max(m_nColListRows[k] - 1, 1);
      if (m_abColFixedCombo[k]) {
        // The first such column shows in the template's combo box.
        m_aCombo[k].SubclassDlgItem(IDC_OR_NODE, this);
        m_aCombo[k].ResetContent();
        m_aCombo[k].MoveWindow(rect());
        m_aCombo[k].ShowWindow(SW_SHOW);
      } else {
        m_aCombo[k].Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_SIMPLE, rect(), this, id);
      }
      break;
    }
    case 5:
      y += m_nRowH;
      h = m_nRowH * std::max<int>(m_nColListRows[k], 1);
      m_aList[k].Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOTIFY, rect(), this,
                        id);
      break;
    case 9:
    case 20:
      ctrlW = 10 * cw;
      m_aBrowse[k].Create(StringRc(kind == 9 ? IDS_OR_BTN_INPUT : IDS_OR_BTN_BROWSE),
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, rect(), this, id);
      break;
    case 19: {
      if (stacked) y += m_nRowH;
      m_aDateTime[k].Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_UPDOWN, rect(), this, id);
      CString shown = m_asColFormat[k];
      shown.Trim();
      m_aDateTime[k].SetFormat(shown.IsEmpty() ? CString("dd.MM.yyyy HH:mm") : shown);
      break;
    }
    case 18: {
      if (stacked) y += m_nRowH;
      // A real column: the integer, exponent or real masked edit, negative values allowed.
      CEdit* edit = &m_aEditReal[k];
      m_aEditReal[k].m_bNegative = 1;
      if (m_anColIntEdit[k]) {
        edit = &m_aEditInt[k];
        m_aEditInt[k].m_bNegative = 1;
      } else if (m_asColMask[k].Find('E') >= 0 && !m_editRealE.m_hWnd) {
        edit = &m_editRealE;
        m_editRealE.m_bNegative = 1;
      }
      edit->CreateEx(WS_EX_CLIENTEDGE, "EDIT", nullptr,
                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, rect(), this, id);
      if (edit == &m_editRealE) m_editRealE.SetFormat(m_asColMask[k]);
      break;
    }
    default: {
      if (stacked && !afterBtn) y += m_nRowH;
      DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
      if (afterBtn) {
        style |= ES_MULTILINE;
        h = m_nMemoRows * m_nRowH;
      } else if (t == 9) {
        style |= WS_VSCROLL | ES_MULTILINE;
        h = m_nMemoRows * 19;
      } else {
        style |= ES_AUTOHSCROLL;
      }
      m_aEdit[k].CreateEx(WS_EX_CLIENTEDGE, "EDIT", nullptr, style, rect(), this, id);
      const int limit = std::atoi(m_asColFormat[k]);
      if (t != 9 && limit > 0) m_aEdit[k].SetLimitText(limit);
      break;
    }
  }
  m_nNextY = kind == 4 ? y + m_nRowH : y + h;
  m_anCtrlX[k] = ctrlX;
  m_anCtrlY[k] = y;
  m_anCtrlW[k] = ctrlW;
  m_anCtrlH[k] = h;
  return 1;
}

void CInpPaspDlg::CalcDlgRect(int rows, int captionPart, int controlPart, int* dlgWidth, int* x, int* y,
                              int* width, int* height) {
  const int w = std::max((captionPart + controlPart) * m_nCharW + 5 * m_nMarginW + 40, m_nMinDlgW);
  int h = (m_nRowGap + m_nRowH) * (rows - 1) + 171 + 3 * m_nRowH;
  if (m_nStackedCols > 5) h += 26;
  if (rows - m_nStackedCols < 3) h += 2 * m_nCharW;
  const int screenW = GetSystemMetrics(SM_CXFULLSCREEN);
  const int screenH = GetSystemMetrics(SM_CYFULLSCREEN);
  *dlgWidth = *width = w;
  *height = h;
  *x = screenW / 2 - w / 2;
  *y = screenH / 2 - h / 2;
}

void CInpPaspDlg::SizeDlg(int rows, int captionPart, int controlPart) {
  if (!m_hWnd) return;
  if (rows < 6) rows = 6;
  int dlgW = 0, x = 0, y = 0, w = 0, h = 0;
  CalcDlgRect(rows, captionPart, controlPart, &dlgW, &x, &y, &w, &h);
  MoveWindow(x, y, w, h);
  CRect c;
  GetClientRect(&c);
  // The buttons in a row at the foot, right-aligned: to the first, back, finish, cancel.
  const int btnW = m_nBtnW * m_nCharW;
  const int btnY = c.bottom - 35;
  int btnX = c.left + dlgW - (m_nBtnCount * btnW + 5 * m_nBtnGap);
  for (int id : {IDC_OR_FIRST, IDC_OR_BACK, IDC_OR_FIN, IDCANCEL}) {
    if (CWnd* b = GetDlgItem(id)) b->MoveWindow(btnX, btnY, btnW, m_nRowH);
    btnX += btnW + m_nBtnGap;
  }
  if (m_edHead.m_hWnd) m_edHead.MoveWindow(c.left + 8, c.top + 6, c.Width() - 16, 2 * m_nRowH);
  const int frameTop = c.top + 6 + 2 * m_nRowH + 15;
  if (m_stHead.m_hWnd) m_stHead.MoveWindow(c.left + 8, frameTop, c.Width() - 16, btnY - 15 - frameTop);
}

void CInpPaspDlg::PlaceColCtrls(int count) {
  for (int k = std::min(count, static_cast<int>(kShownMax)) - 1; k >= 0; --k) {
    CWnd* w = ColWnd(k);
    if (!w) continue;
    if (m_pColFont) w->SetFont(m_pColFont);
    const bool memo = m_abColType[k] == 9 || (m_abColCtrl[k] == 1 && m_nNumAlg == 27 && k > 0 && m_abColCtrl[k - 1] == 20);
    w->SetWindowPos(nullptr, memo ? m_nMemoX : m_anCtrlX[k], m_anCtrlY[k], m_anCtrlW[k], m_anCtrlH[k], 0);
  }
}

void CInpPaspDlg::OnCheckEnable() {
  const BOOL on = m_aCheck[0].m_hWnd && m_aCheck[0].GetCheck() == 1;
  const BYTE a = m_nNumAlg, t = m_nTypInp;
  if (a == 33 || ((t == 1 || t == 2 || t == 5) && a == 21) || (t == 5 && a == 22) || (t == 1 && a == 22) ||
      (t == 2 && a == 15 && m_bCheckRule))
    EnableColumns(1, on);
  if (t == 2 && a == 22) EnableInvOwner(on);
  if ((t == 13 || t == 15) && a == 2) EnableDateCols(on);
}

void CInpPaspDlg::OnKillFocusCol() {
  if (m_nTypInp != 1 || m_nNumAlg != 9) return;
  // The node column before the first branch column; a form without one does nothing.
  int node = -1;
  for (int k = 0; k < m_nColCount; ++k) {
    if (m_asColName[k] == "NUMNODE") node = k;
    if (m_asColName[k] != "NBRANCH") continue;
    if (node < 0) return;
    m_strColFilter.Empty();
    // A typed text selects the entry it names, as the list under a simple combo's edit follows it.
    CComboBox& nodes = m_aCombo[node];
    if (nodes.m_hWnd) {
      CString typed;
      nodes.GetWindowText(typed);
      typed.Trim();
      const int at = typed.IsEmpty() ? -1 : nodes.FindStringExact(-1, typed);
      if (at >= 0 && at != nodes.GetCurSel()) {
        nodes.SetCurSel(at);
        if (at < m_asColItems[node].GetSize()) m_asColVal[node] = m_asColItems[node][at];
      }
    }
    if (!GetColVal(node, m_strColFilter)) {
      m_abColErr[node] = 1;
      return;
    }
    m_abColErr[node] = 0;
    // The branches of the node listed already stay, with the one chosen among them.
    const bool listed = m_aCombo[k].m_hWnd && m_aCombo[k].GetCount() > 0;
    if (listed && m_asColVal[node] == m_strChosenNode) return;
    m_strChosenNode = m_asColVal[node];
    m_abColErr[k] = ChngNumNode(k) ? 0 : 1;
    return;
  }
}

