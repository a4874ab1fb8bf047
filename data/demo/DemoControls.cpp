/*
 * Concatenates fixed slot lines, each naming an ODBC data source; only GenGenPath depends on the
 * folder passed.
 */
#include "DemoControls.h"

std::string SourceBaseSection(const std::string& folder) {
  return "\n[SourceBase]\nMetkalu0=ODBC;DSN=Ulm_Meta\nMetkalu3=ODBC;DSN=Ulm_City\nMetkalu4=ODBC;DSN=Ulm_Names\n"
         "Metkalu5=ODBC;DSN=Ulm_Main\nMetkalu9=ODBC;DSN=Ulm_Town\nMetkalu12=ODBC;DSN=Ulm_Net\nGenGenPath=" +
         folder + "/city3\n";
}
