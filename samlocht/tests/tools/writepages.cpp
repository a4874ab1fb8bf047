// A program that builds the framed view's pages of one document in its working folder and ends:
// the pages it wrote go with the library when the process ends.
#include <QApplication>
#include <cstdio>

#include "samlocht/Samlocht.h"
#include "samlocht/TabView.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ListDoc doc;
  doc.docNum = 1;
  doc.docTitle = "Узлы";
  doc.colCount = 2;
  doc.dataRowCount = 1;
  DCol cols[2];
  cols[0].colTitle = "Узел";
  cols[1].colTitle = "Тип";
  CArray<Data, Data> data;
  for (int k = 0; k < 2; ++k) {
    Data d;
    d.cellRow = 1;
    d.cellCol = k + 1;
    d.cellText = k ? "3" : "ТК-1";
    data.Add(d);
  }
  ParQ params;
  RowHead heads;
  ColHead sides;
  SAgreg totals;
  TabView(1, 1, &doc, &params, cols, &heads, &sides, &data, &totals, ".");
  printf("%d\n", int(TabViewPages().size()));
  return 0;
}
