// Draws the equipment symbols of a region and its line types into a PNG sheet: every figure of
// the symbol catalogue by number with its name, at two scales and four angles, then the line types
// of the map and the special lines through the line painter.
//
//   drawsymbols OUT.png [NETWORK_DSN META_DSN CITY_DSN]   (defaults: Ulm_Net Ulm_Meta Ulm_City)
#include <cstdio>
#include <string>

#include "jentrup/LineInfo.h"
#include "jentrup/LineTypeInfo.h"
#include "jentrup/Options.h"
#include "ostevan/PrimitivArray.h"
#include "semvolt/DatabNet.h"
#include "ui/CDC.h"
#include "ui/CWinApp.h"

// Opens the three databases, loads the symbol catalogue and line information, counts what will be
// drawn to size the image, then paints from top to bottom with y as the running position. Wrong
// arguments return 2, a source that does not open or a picture that cannot be written returns 1,
// and success returns 0.
int main(int argc, char** argv) {
  if (argc != 2 && argc != 5) {
    std::fprintf(stderr, "usage: drawsymbols OUT.png [NETWORK_DSN META_DSN CITY_DSN]\n");
    return 2;
  }
  AfxInitUserInterface();
  std::string net = argc == 5 ? argv[2] : "Ulm_Net", meta = argc == 5 ? argv[3] : "Ulm_Meta",
              city = argc == 5 ? argv[4] : "Ulm_City";
  CDatabNet netDb, metaDb, cityDb;
  if (netDb.OpenNet(("ODBC;DSN=" + net).c_str(), 1) != 1 || metaDb.OpenNet(("ODBC;DSN=" + meta).c_str(), 1) != 1 ||
      cityDb.OpenNet(("ODBC;DSN=" + city).c_str(), 1) != 1) {
    std::fprintf(stderr, "drawsymbols: cannot open the data sources %s, %s, %s\n", net.c_str(), meta.c_str(),
                 city.c_str());
    return 1;
  }
  CPrimitivArray symbols;
  symbols.CreateFromEquip(&netDb, &metaDb);
  SetAllInfo(&cityDb, &cityDb);
  CTPLineInfo lines(&cityDb, &cityDb, true, 1);
  // The line information is fetched after SetAllInfo and used until the last special line is
  // drawn, so DelAllInfo has to stay behind that loop.
  lines.m_pLineInfo = GetLineInfo();

  const int cell = 90, rowHeight = 100, label = 220;
  const int angles[4] = {0, 90, 45, -90};
  // Counted ahead because the image cannot grow later. The test must match the one in the drawing
  // loop, or rows would run off the sheet or leave it blank.
  int figures = 0;
  for (int n = 1; n < symbols.GetSize(); ++n) figures += symbols.IsValid(n);
  int lineRows = 0;
  for (int key = 0; key < 16 * 256; ++key) lineRows += lines.IsValid(key);
  // Ten figures and five line types give 100 * 10 + 60 * ((5 + 3) / 4) + 80 = 1200 pixels; the
  // last 80 hold the special lines.
  const int width = label + cell * 8, height = rowHeight * figures + 60 * ((lineRows + 3) / 4) + 80;
  CImageDC dc(width, height);
  CFont font;
  font.CreateFont(-14, 0, 0, 0, 400, 0, 0, 0, 204, 0, 0, 0, 0, "Arial");
  CFont* old = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  int y = 0;
  for (int n = 1; n < symbols.GetSize(); ++n) {
    if (!symbols.IsValid(n)) continue;
    CString caption;
    caption.Format("%d. %s", n, symbols.GetNumfigName(n).GetString());
    CRect text(6, y + 6, label - 6, y + rowHeight - 6);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.DrawText(caption, &text, DT_WORDBREAK);
    // The first four cells use one scale and the next four two unequal ones, at the same angles.
    // For i = 0 the centres lie at x = 220 + 45 = 265 and 220 + 360 + 45 = 625.
    for (int i = 0; i < 4; ++i) {
      symbols.Draw(n, &dc, CPoint(label + cell * i + cell / 2, y + rowHeight / 2), 40.0, angles[i], RGB(200, 0, 0),
                   RGB(0, 0, 160), RGB(255, 255, 200));
      symbols.Draw(n, &dc, CPoint(label + cell * (4 + i) + cell / 2, y + rowHeight / 2), 30.0, 15.0, angles[i],
                   RGB(0, 128, 0), RGB(0, 0, 0), RGB(220, 220, 255));
    }
    y += rowHeight;
  }
  // The font is declared after the context and so destroyed before it; it must not still be
  // selected then.
  dc.SelectObject(old);
  int i = 0;
  for (int key = 0; key < 16 * 256; ++key) {
    if (!lines.IsValid(key)) continue;
    // i counts only valid keys, so gaps in the key range leave no empty cells: the sixth line type
    // (i = 5) goes to column 1 of row 1.
    int col = i % 4, row = i / 4;
    lines.Preview(&dc, CRect(col * (width / 4), y + row * 60, (col + 1) * (width / 4), y + row * 60 + 60), key);
    ++i;
  }
  y += 60 * ((lineRows + 3) / 4) + 10;
  for (int style = 0; style < 8; ++style) {
    // Eight strips of 940 / 8 = 117 pixels, each with a margin of 10: style 0 runs from 10 to 107,
    // style 1 from 127 to 224.
    int xs[2] = {10 + style * (width / 8), (style + 1) * (width / 8) - 10}, ys[2] = {y + 30, y + 30};
    GetLineInfo()->Line(&dc, xs, ys, style, 2, RGB(0, 0, 0), 1);
  }
  DelAllInfo();
  if (!dc.SavePng(argv[1])) {
    std::fprintf(stderr, "drawsymbols: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("drawsymbols: %d symbols and %d line types drawn into %s\n", figures, lineRows, argv[1]);
  return 0;
}
