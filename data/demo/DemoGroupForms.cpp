// The group-input forms of the demo town beside the regulator nodes' (DemoPassportKinds.cpp): each a
// level and a column of an object form of the kind, under a program marked for group input.
#include "DemoGroupForms.h"

#include <stdexcept>
#include <string>

#include "DemoFormKinds.h"
#include "OdbcLink.h"

namespace demo {

namespace {

// A group program of one level and one form: the level `level` of program `from` and the column
// `column` of that level's first form.
void GroupProgram(Connection& city, int program, const std::string& name, int vidObj, const std::string& typeTopo,
                  int typInp, int from, int level, int column, const std::string& formName) {
  const std::string p = std::to_string(program), f = std::to_string(from), l = std::to_string(level);
  const std::string codForm = p + "11", fromForm = f + l + "1";
  RunOrThrow(city,
             "INSERT INTO FORMINP (CODPROGRAM, NAMEINP, VIDOBJ, TYPINP, TYPETOPO, SPACEFIND, ONLYGR, COUNTFIRST) "
             "VALUES (" +
                 p + ", '" + name + "', " + std::to_string(vidObj) + ", " + std::to_string(typInp) + ", " +
                 typeTopo + ", 1, 1, 0)");
  RunOrThrow(city,
             "INSERT INTO FORMLINE (CODPROGRAM, NLEVEL, NAMFORMLIN, MAYWRITE, CODDOC, [COUNT], MAYDELETE, "
             "TABLE_ID, INDEX_ID, MAYADD, NUMALG, FICTLEVEL) SELECT " +
                 p +
                 ", 1, NAMFORMLIN, MAYWRITE, 0, [COUNT], 0, TABLE_ID, INDEX_ID, 0, NUMALG, 0 FROM FORMLINE WHERE "
                 "NLEVEL=" +
                 l + " AND CODPROGRAM=" + f);
  RunOrThrow(city,
             "INSERT INTO formtit (CODPROGRAM, NLEVEL, NSUBLEVEL, CODFORM, NAMFORM, TYPFORM, Numalg) VALUES (" + p +
                 ", 1, 1, " + codForm + ", '" + formName + "', 1, NULL)");
  RunOrThrow(city,
             "INSERT INTO FORMCOL (CODFORM, NUMCOL, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, TYPECNTRL, "
             "WIDTHCNTRL, NUMROWLIST, QUERYVAR, NUMCOLQV, TYPPAR, NoSee, DefValue, NoCor) SELECT " +
                 codForm +
                 ", 1, TABLE_ID, FIELD_ID, NAMECOL, TYPECOL, FORMAT, TYPECNTRL, WIDTHCNTRL, NUMROWLIST, QUERYVAR, "
                 "NUMCOLQV, TYPPAR, NoSee, DefValue, NoCor FROM FORMCOL WHERE NUMCOL=" +
                 std::to_string(column) + " AND CODFORM=" + fromForm);
}

}  // namespace

void WriteGroupForms() {
  Connection city;
  if (!city.Open("Ulm_City")) throw std::runtime_error("group forms: " + city.Error());
  // The consumer input's ground level (its node form's second column).
  GroupProgram(city, kConsumerGroupForm, "Отметки вводов потребителей", 3, "5", 1, kConsumerInputForm, 1, 2,
               "Отметка");
  // The branch's length (the branch form's first column).
  GroupProgram(city, kBranchGroupForm, "Длины участков", 0, "NULL", 2, kBranchForm, 1, 1, "Длина");
}

}  // namespace demo
