// The map document as one HTML page of VML shapes: lines as polylines, texts as lines with a text
// path, nodes as circles, each carrying the object's number or text, at the view's current zoom.
#include <cmath>
#include <string>

#include "core/CFile.h"
#include "krenolt/KrenoltApp.h"
#include "krenolt/KrenoltDoc.h"
#include "krenolt/KrenoltView.h"
#include "krenolt/MapEnv.h"
#include "krenolt/MapExport.h"
#include "krenolt/ScrObj.h"
#include "krenolt/ViewCommands.h"
#include "semvolt/CurBases.h"
#include "semvolt/DrawTypes.h"
#include "tolvar/StrFunc.h"
#include "ui/CWinApp.h"
#include "../res/exchange.h"

// COLORREF keeps red in its lowest byte, so the parts are taken out one by one: 0x000080FF becomes
// "#FF8000".
CString HtmlColor(COLORREF color) {
  CString s;
  s.Format("#%02X%02X%02X", unsigned(GetRValue(color)), unsigned(GetGValue(color)), unsigned(GetBValue(color)));
  return s;
}

// Works in one pass over the characters, so the ampersands it adds are not escaped again: "A<B &
// C" becomes "A&lt;B &amp; C". Both quote marks are covered because the result is placed inside
// attribute values.
CString HtmlEscape(CString text) {
  std::string out;
  for (char c : text.str()) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c; break;
    }
  }
  return CString(out.c_str());
}

namespace {

CString Num(double v) { return str(v, 0, 0); }

// The page point of a stored point (thousandths of a map unit): pixels of the whole map at the
// view's zoom, y from the map's upper edge.
CPoint PagePoint(CKrenoltView* v, int H, const CPoint& p) {
  // The view's y grows northwards and the page's downwards: with H = 800, a logical y of 300 lands
  // at 500.
  return CPoint(v->WorldToLogicalX(p.x / 1000.0), H - v->WorldToLogicalY(p.y / 1000.0));
}

CString LineShape(CKrenoltView* v, int H, const CScrObj* o, const TPLINE& type) {
  CString s = "\n\n<v:polyline ALT=\"" + Num(o->m_NUM) + "\"\n";
  s += "style=\"position:absolute; top:0; left:0\"\n";
  s += "StrokeWeight=\"" + Num(type.WIDTH) + "px\" ";
  // For this one value the attribute is left out and the stroke colour falls to the viewer's
  // default.
  if (type.ICOLBOUM != 0xFFFFFFFFu) s += "strokecolor=\"" + HtmlColor(type.ICOLBOUM) + "\"\n";
  const bool closed = o->IsClosed();
  // Only a closed line with a fill colour other than -1 is filled; an open one is marked unfilled
  // whatever its type says.
  if (closed && type.ICOLOUR != -1)
    s += "fillcolor=\"" + HtmlColor(COLORREF(type.ICOLOUR)) + "\"";
  else
    s += "filled=\"false\"";
  s += "\npoints=\"\n";
  // The smaller count wins, so a stored number larger than the points actually held can't lead
  // past the end of m_XY.
  const int n = std::min<int>(o->m_NUMPOINT, o->GetPointCount());
  for (int i = 0; i < n; ++i) {
    CPoint p = PagePoint(v, H, o->m_XY[i]);
    s += Num(p.x) + "," + Num(p.y);
    if (i + 1 < n) s += ", ";
    s += "\n";
  }
  if (closed) s += " x";
  s += "\" />";
  return s;
}

// The first two points are the ends of the text's base line, and the x of the third is the text
// height. An object with fewer than three points gives no shape.
CString TextShape(CKrenoltView* v, int H, const CScrObj* o, const TPNAME& type) {
  if (o->GetPointCount() < 3) return CString();
  const CPoint p0 = PagePoint(v, H, o->m_XY[0]), p1 = PagePoint(v, H, o->m_XY[1]);
  // A stored height of 2500 at a scale of 4 gives 10 pixels.
  const int s = int(o->m_XY[2].x / 1000.0 * v->GetScale());
  const double theta = std::atan2(double(p1.y - p0.y), double(p1.x - p0.x));
  // The shift is s pixels at right angles to the base line; for a level text running to the right
  // it points up the page, as y grows downwards.
  const int x0 = int(p0.x + s * std::sin(theta)), y0 = int(p0.y - s * std::cos(theta));
  const int x1 = int(p1.x + s * std::sin(theta)), y1 = int(p1.y - s * std::cos(theta));
  // The text path runs halfway between the base line and its shifted copy, through the middle of
  // the letters. With ends (100,200) and (200,200) and s = 20 it goes from (100,190) to (200,190).
  const int fx = (p0.x + x0) / 2, fy = (p0.y + y0) / 2, tx = (p1.x + x1) / 2;
  int ty = (p1.y + y1) / 2;
  // Keeps the two ends at different heights, so that the line's box never has zero height; the
  // example above ends at (200,191).
  if (fy == ty) ++ty;
  const CString c = "\"" + HtmlColor(COLORREF(type.ICOLOUR)) + "\"";
  const CString text = HtmlEscape(o->m_NAME);
  CString out = "<v:line ALT=\"" + text + "\" " + "style=\"position:absolute; top:0; left:0\"\n";
  out += " from=\"" + Num(fx) + "," + Num(fy) + "\" to=\"" + Num(tx) + "," + Num(ty) + "\">\n";
  out += "  <v:fill on=\"True\" color=" + c + " />\n";
  out += "  <v:stroke on=\"True\" color=" + c + " />\n";
  out += "  <v:path textpathok=\"True\"/>\n";
  out += "  <v:textpath on=\"True\"\n    string=\"" + text + "\"\n";
  out += "    style=\"v-text-align:stretch-justify; font-size:" + Num(s) + "px\"/>\n</v:line>\n";
  return out;
}

CString SymbolShape(CKrenoltView* v, int H, const CScrObj* o, const CORRESP& type) {
  const CPoint p = PagePoint(v, H, o->GetRefPoint());
  // The object's size serves as the radius: a centre of (50,60) with r = 8 gives left 42, top 52
  // and a box of 16 by 16.
  const int r = int(o->CalcSizeObj() * v->GetScale());
  CString out = "<v:arc ALT=\"" + Num(o->m_NUM) + "\" TITLE=\"" + Num(o->m_NUM) + "\"\n";
  out += "  style=\"position:absolute; left:" + Num(p.x - r) + "; top:" + Num(p.y - r) + "; width:" + Num(2 * r) +
         "; height:" + Num(2 * r) + "\" startangle=\"0\" endangle=\"360\">\n";
  out += "  <v:fill on=\"True\" color=\"" + HtmlColor(COLORREF(type.ICOLOUR)) + "\" />\n";
  out += "  <v:stroke on=\"True\" color=\"" + HtmlColor(COLORREF(type.ICOLBOUM)) + "\" />\n</v:arc>\n";
  return out;
}

// The shape of one object; empty when the object has no drawing here.
CString ShapeOf(CKrenoltView* v, int H, const CScrObj* o) {
  CNameLev level;
  // An object whose level is not found is left out; the level's data has no other use here.
  if (!GetLevelStruct(o->m_DLEVEL, level)) return CString();
  if (o->m_VIDOBJ == VID_BRANCH || o->m_VIDOBJ == VID_LINE) {
    TPLINE type;
    BYTE mode = 0;
    // Both lookups must succeed and the mode must not be zero, otherwise the line is not exported.
    if (!FindTpline(o->m_CNNUM, o->m_VIDOBJ, o->m_TYPE, type) ||
        !FindTplineModeadr(o->m_CNNUM, o->m_VIDOBJ, o->m_TYPE, &mode) || !mode)
      return CString();
    return LineShape(v, H, o, type);
  }
  if (IsVidobjText(o->m_VIDOBJ)) {
    TPNAME type;
    if (!FindTpname(o->m_CNNUM, o->m_VIDOBJ, o->m_TYPE, type)) return CString();
    return TextShape(v, H, o, type);
  }
  if (o->m_VIDOBJ == VID_NODE) {
    CORRESP type;
    if (!FindCorresp(o->m_CNNUM, o->m_TYPE, type)) return CString();
    return SymbolShape(v, H, o, type);
  }
  return CString();
}

void RunExportHtml(CKrenoltView* view, UINT) {
  CKrenoltDoc* doc = view->GetDocument();
  if (!doc) return;
  CWaitCursor wait;
  CString status;
  status.LoadString(IDS_EXPORT_HTML_WRITING);
  view->ShowStatusText(status, 0);
  // The name has no folder, so the page goes to the process's current directory. The result can be
  // ignored because WriteMapHtml reports a failed write itself.
  WriteMapHtml(view, FileTitleOf(doc->BuildTitle()) + ".html");
  view->ClearStatusText();
}

const ViewCommandRow kHtmlRows[] = {{ID_EXPORT_HTML_VML, ID_EXPORT_HTML_VML, &RunExportHtml, nullptr}};
const bool kHtmlRowsAdded = AddViewCommands(kHtmlRows, 1);

}  // namespace

// Returns false without a document or after a write error, which has by then been shown to the
// user. An existing file of that name is overwritten without a question.
bool WriteMapHtml(CKrenoltView* view, CString path) {
  CKrenoltDoc* doc = view ? view->GetDocument() : nullptr;
  if (!doc) return false;
  const int W = view->m_logicalWidth, H = view->m_logicalHeight;
  // The page is built whole first, so that a failed write leaves no part of it behind.
  CString page = "<html xmlns:v=\"urn:schemas-microsoft-com:vml\">\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n<style> v\\:* { behavior: url(#default#VML); } "
                 "</style>\n</head>\n<body>\n";
  // The paper rectangle comes first so that the shapes after it lie on top.
  page += "<v:rect fillcolor=\"" + HtmlColor(MapEnv().paperColor) +
          "\"\nstyle=\"position:absolute; left:0; top:0; width:" + Num(W) + "; height:" + Num(H) + "\"/>\n";
  // Objects are added in list order, so later ones cover earlier ones; those without a shape add
  // an empty string.
  for (POSITION pos = doc->m_ObjList.GetHeadPosition(); pos;) page += ShapeOf(view, H, doc->m_ObjList.GetNext(pos));
  page += "\n</body>\n</html>";
  // Line ends are converted once over the finished page, so the shape builders can use a plain
  // "\n".
  page.Replace("\n", "\r\n");
  try {
    CFile out(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    // The length is counted in bytes, which for UTF-8 text can exceed the number of characters.
    out.Write(page.GetString(), UINT(page.GetByteLength()));
    out.Close();
  } catch (CFileException* e) {
    e->ReportError();
    e->Delete();
    return false;
  }
  return true;
}
