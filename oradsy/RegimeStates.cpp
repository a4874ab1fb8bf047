// The transfer of equipment states between the nominal and the current regime: valves, pump
// units, node equipment, sources and regulators in turn, each counted, copied only where a pair of
// its columns differs, and counted again; with a protocol in ProtOverwrite.txt of the current
// folder (code page 1251, CR LF). The whole transfer is one transaction on the network base: a
// failure leaves every kind as it was.
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "FormRows.h"
#include "ServiceQueries.h"
#include "oradsy/Services.h"
#include "semvolt/CurBases.h"
#include "system/CodePage.h"

namespace {

// One table's share of the transfer: which column pairs to compare and copy, and the protocol
// texts for each outcome. The texts carry their own line ends, so an entry decides the layout of
// its part of the protocol.
struct StateKind {
  const char* table;
  bool vidobj;                                             // only the rows of nodes (VIDOBJ 3)
  // The order inside a pair matters: the direction of the copy is chosen by swapping the two
  // names, so a reversed pair would be copied the wrong way in both directions.
  std::vector<std::pair<const char*, const char*>> pairs;  // current, nominal
  const char* objectName;                                  // NAMOBJ, or null: the node's name only
  const char* head;
  const char* none;
  const char* agree;
  const char* listHead;
  // Printed before the node's name; the closing ">" comes from the listing loop, so these texts
  // end with an open "<".
  const char* line1;
  // Null goes together with a null objectName: the second column then merely repeats the node's
  // name and is not printed.
  const char* line2;
  const char* success;
  const char* incomplete;
};

// The order here is the order of the updates and of the protocol's sections. Another kind needs
// only another entry, as the SQL is built from the table name and the pairs.
const StateKind kKinds[] = {
    {"valve",
     true,
     {{"RES", "RESN"}, {"FROLLV", "PERCOPN"}},
     "NAMOBJ",
     "\r\n---Объект для переустановки состояний: ЗАПОРНАЯ АРМАТУРА:---\r\n",
     "\r\nПереустановка состояний не будет произведена, \r\nт.к. в системе не описан ни один требуемый "
     "объект.\r\n",
     "\r\nПереустановка состояний не будет произведена, \r\nт.к. состояния объектов в обоих режимах "
     "совпадают.\r\n",
     "\r\n Будут установлены состояния следующих объектов :\r\n",
     "\r\n Имя узла: <",
     ">   имя з/а: <",
     "\r\nСостояния всех вышеперечисленных объектов \r\nзапорной арматуры установлены успешно.\r\n",
     "\r\nУстановлены состояния з/а не по всем вышеперечисленным объектам.\r\n"},
    {"pump",
     true,
     {{"VALCONTR", "VALCONTRN"},
      {"HPGR", "HPGRN"},
      {"DH", "DHN"},
      {"PPGR", "PPGRN"},
      {"IPGR", "IPGRN"},
      {"UPGR", "UPGRN"},
      {"COSFI", "COSFIN"}},
     "NAMOBJ",
     "\r\n---Объект для переустановки состояний: НАСОСНЫЕ АГРЕГАТЫ:---\r\n",
     "\r\nУстановка состояний насосных агрегатов не будет произведена, \r\nт.к. в системе не описан ни один "
     "насосный агрегат.\r\n",
     "\r\nУстановка состояний насосных агрегатов не будет произведена, \r\nт.к. состояния н/а в обоих "
     "режимах "
     "совпадают.\r\n",
     "\r\n Будут установлены состояния следующих объектов н/а:\r\n",
     "\r\n Имя узла: <",
     ">   имя н/а: <",
     "\r\nСостояния всех вышеперечисленных объектов \r\nнасосных агрегатов установлены успешно.\r\n",
     "\r\nУстановлены состояния н/а не по всем вышеперечисленным объектам.\r\n"},
    {"stateqp",
     true,
     {{"STATEC", "STATEN"}},
     "NAMOBJ",
     "\r\n---Объект для переустановки состояний: ОБОРУДОВАНИЕ В УЗЛАХ:---\r\n",
     "\r\nУстановка состояний оборудований не будет произведена, \r\nт.к. в системе в соответствующей "
     "таблице "
     "нет ни одной записи.\r\n",
     "\r\nУстановка состояний объектов оборудований не будет произведена, \r\nт.к. состояния оборудований в "
     "обоих режимах совпадают.\r\n",
     "\r\n Будут установлены состояния следующих объектов оборудований:\r\n",
     "\r\n Имя узла: <",
     ">   имя оборудования: <",
     "\r\nСостояния всех вышеперечисленных объектов \r\nоборудований установлены успешно.\r\n",
     "\r\nУстановлены состояния оборудований не по всем вышеперечисленным объектам. "},
    {"source",
     false,
     {{"WHATKC", "WHATK"},
      {"HFIXC", "HFIX"},
      {"QPOINTC", "QPOINT"},
      {"STATEC", "STATEN"},
      {"HMINPSTC", "HMINPST"},
      {"HMAXPSTC", "HMAXPST"},
      {"QMINPSTC", "QMINPST"},
      {"QMAXPSTC", "QMAXPST"}},
     nullptr,
     "\r\n---Объект для переустановки состояний: ИСТОЧНИКИ---\r\n",
     "\r\nУстановка состояний источников не будет произведена, \r\nт.к. в системе не описан ни один "
     "источник.\r\n",
     "\r\nУстановка состояний  источников не будет произведена, \r\nт.к. состояния источников в обоих "
     "режимах "
     "совпадают.\r\n",
     "\r\n Будут установлены состояния следующих источников:\r\n",
     "\r\n Имя источника: <",
     nullptr,
     "\r\nСостояния всех вышеперечисленных источников \r\nустановлены успешно.\r\n",
     "\r\nУстановлены состояния источников не по всем вышеперечисленным объектам. "},
    {"regulat",
     false,
     {{"REGVAL", "REGVALN"}, {"HRCALCC", "HRCALCN"}, {"QRCALCC", "QRCALCN"}, {"RESREGC", "RESREGN"}},
     "NAMOBJ",
     "\r\n---Объект для переустановки состояний: РЕГУЛЯТОРЫ:---\r\n",
     "\r\nУстановка состояний регуляторов не будет произведена, \r\nт.к. в системе не описан ни один "
     "регулятор.\r\n",
     "\r\nУстановка состояний  регуляторов не будет произведена, \r\nт.к. состояния регуляторов в обоих "
     "режимах совпадают.\r\n",
     "\r\n Будут установлены состояния следующих регуляторов:\r\n",
     "\r\n Имя узла: <",
     ">  имя регулятора: <",
     "\r\nСостояния всех вышеперечисленных регуляторов \r\nустановлены успешно.\r\n",
     "\r\nУстановлены состояния регуляторов не по всем вышеперечисленным объектам. "},
};

// The protocol: texts written as they stand (their line ends are CR LF already), in code page 1251.
class Protocol {
 public:
  // Binary mode keeps the CR LF of the texts as written, and "w" empties the protocol of an
  // earlier run. If the file cannot be opened, m_file stays null and the transfer runs on without
  // a protocol.
  explicit Protocol(bool wanted) {
    if (!wanted) return;
    char folder[1000] = ".";
    // After a failed getcwd the buffer's contents are undefined, so it is set back to the relative
    // folder.
    if (!getcwd(folder, sizeof folder)) std::snprintf(folder, sizeof folder, ".");
    m_file = std::fopen((std::string(folder) + "/ProtOverwrite.txt").c_str(), "wb");
  }
  ~Protocol() {
    if (m_file) std::fclose(m_file);
  }
  // A copy would close the same FILE twice.
  Protocol(const Protocol&) = delete;
  Protocol& operator=(const Protocol&) = delete;
  bool On() const { return m_file != nullptr; }
  void Put(const CString& text) {
    if (!m_file) return;
    const std::string out = ulm::ToCodePage(text.str(), 1251);
    std::fwrite(out.data(), 1, out.size(), m_file);
    // Flushed after each piece, so that the file shows how far the transfer came even if the
    // process dies midway.
    std::fflush(m_file);
  }

 private:
  FILE* m_file = nullptr;
};

// Selects the rows where every pair matches. In SQL a comparison with NULL is not true, so two
// NULLs need a branch of their own. For valve it gives "VIDOBJ = 3 AND ((RES = RESN) OR (RES IS
// NULL AND RESN IS NULL)) AND ..." and the same for FROLLV and PERCOPN.
CString AgreeCondition(const StateKind& k) {
  CString c;
  for (const auto& [cur, nom] : k.pairs) {
    CString one;
    one.Format("((%s = %s) OR (%s IS NULL AND %s IS NULL))", cur, nom, cur, nom);
    c += (c.IsEmpty() ? "" : " AND ") + one;
  }
  return k.vidobj ? "VIDOBJ = 3 AND " + c : c;
}

// The complement of AgreeCondition: at least one pair differs. "<>" gives unknown when one side is
// NULL, hence the two branches for a NULL on one side only. The two functions must change
// together, or the counts would no longer describe the rows that are updated. The prefix is
// "valve." and the like for the joined listing, empty for the UPDATE.
CString ChangedCondition(const StateKind& k, const char* prefix) {
  CString c;
  for (const auto& [cur, nom] : k.pairs) {
    CString one;
    one.Format("(%s%s <> %s%s) OR (%s%s IS NULL AND %s%s IS NOT NULL) OR (%s%s IS NOT NULL AND %s%s IS NULL)",
               prefix, cur, prefix, nom, prefix, cur, prefix, nom, prefix, cur, prefix, nom);
    c += (c.IsEmpty() ? "" : " OR ") + one;
  }
  // AND binds tighter than OR: without these parentheses VIDOBJ = 3 would limit the first
  // alternative alone.
  c = "(" + c + ")";
  if (k.vidobj) c = CString(prefix) + "VIDOBJ = 3 AND " + c;
  return c;
}

// The results of SetInitStates. kNoCount also covers a missing base, a transaction that did not
// begin and a failed listing; kUpdateFailed also covers a failed commit. kIncomplete is returned
// after a successful finish, so its changes stand.
enum { kDone = 1, kBadDirection = 2, kNoCount = 3, kUpdateFailed = 4, kIncomplete = 5 };

}  // namespace

// Direction 1 writes the current columns from the nominal ones, 2 the nominal from the current.
extern "C" int SetInitStates(int direction, int protocolWanted) {
  // Tested before the protocol is opened, so a wrong call does not empty an existing one.
  if (direction != 1 && direction != 2) return kBadDirection;
  CDatabNet* net = GetCurDB(CBS_NET);
  if (!net) return kNoCount;
  Protocol prot(protocolWanted != 0);
  if (prot.On()) {
    CString head = "\r\nПРОТОКОЛ   УСТАНОВКИ   ИСХОДНЫХ   СОСТОЯНИЙ\r\nОБЪЕКТОВ  ";
    head += direction == 2 ? "НОМИНАЛЬНОГО   РЕЖИМА   ПО   ТЕКУЩЕМУ\r\n"
                           : "ТЕКУЩЕГО   РЕЖИМА   ПО   НОМИНАЛЬНОМУ\r\n";
    char when[200] = "";
    const std::time_t now = std::time(nullptr);
    std::strftime(when, sizeof when, "Открыт:   %d/%m/%Y     время:  %H:%M\r\n", std::localtime(&now));
    head += when;
    head += "Источник : " + GetCurRegDSN(CBS_NET) + " - " + GetCurRegName(CBS_NET) + "\r\n";
    prot.Put(head);
  }
  // Everything is one transaction: a failure takes back the kinds set before it, which the
  // protocol has already told of, so its end says that nothing was set.
  auto fail = [&prot](int code) {
    prot.Put("\r\nСостояния объектов не установлены: все изменения отменены.\r\n");
    return code;
  };
  // Declared after the protocol, so on a failed return the closing text is written first, then the
  // destructor rolls back a transaction begun here, and the file closes last. Inside a caller's
  // transaction the rollback is left to that caller.
  oradsy::OwnTransaction tx(net);
  if (!tx.Begun()) return fail(kNoCount);
  bool incomplete = false;
  for (const StateKind& k : kKinds) {
    prot.Put(k.head);
    long total = 0, agree = 0;
    // The total must cover the same rows as AgreeCondition. If rows of another VIDOBJ were
    // counted, agree could never reach total.
    CString where = k.vidobj ? " WHERE VIDOBJ = 3" : "";
    if (!oradsy::ValueLong(net, CString("SELECT COUNT(*) AS [VALUE] FROM ") + k.table + where, &total))
      return fail(kNoCount);
    // An empty kind is no failure: the next kinds are still transferred.
    if (total == 0) {
      prot.Put(k.none);
      continue;
    }
    // Kept for two uses, before the update to see whether there is work and after it to check the
    // result.
    const CString agreeSql =
        CString("SELECT COUNT(*) AS [VALUE] FROM ") + k.table + " WHERE " + AgreeCondition(k);
    if (!oradsy::ValueLong(net, agreeSql, &agree)) return fail(kNoCount);
    // With 10 rows of which 7 agree, the 3 others are listed and updated; with 10 agreeing the
    // kind is skipped without an UPDATE.
    if (agree == total) {
      prot.Put(k.agree);
      continue;
    }
    // The listing has to be read before the UPDATE, since afterwards the rows no longer differ and
    // the condition would not find them. Without a protocol the query is not run at all.
    if (prot.On()) {
      prot.Put(k.listHead);
      const CString t = CString(k.table) + ".";
      CString sql;
      // Column names are qualified because of the join with node. Two columns are selected in
      // either case, as ReadRows is asked for two: for source the list reads "node.NAMENODE,
      // node.NAMENODE".
      sql.Format(
          "SELECT node.NAMENODE, %s%s FROM %s INNER JOIN node ON %sNUMNODE = node.NUMNODE WHERE %s ORDER BY "
          "%sNUMNODE",
          k.objectName ? t.GetString() : "node.", k.objectName ? k.objectName : "NAMENODE", k.table,
          t.GetString(), ChangedCondition(k, t).GetString(), t.GetString());
      oradsy::Rows rows;
      if (!oradsy::ReadRows(net, sql, 2, rows)) return fail(kNoCount);
      for (const auto& r : rows) {
        prot.Put(k.line1);
        prot.Put(r[0]);
        if (k.line2) {
          prot.Put(k.line2);
          prot.Put(r[1]);
        }
        prot.Put(">");
      }
      prot.Put("\r\n");
    }
    CString set;
    for (const auto& [cur, nom] : k.pairs) {
      CString one;
      // For valve, direction 2 gives "RESN = RES, PERCOPN = FROLLV" and direction 1 "RES = RESN,
      // FROLLV = PERCOPN". A selected row gets all its pairs copied, which leaves the already
      // equal ones as they were.
      if (direction == 2)
        one.Format("%s = %s", nom, cur);
      else
        one.Format("%s = %s", cur, nom);
      set += (set.IsEmpty() ? "" : ", ") + one;
    }
    if (net->ExecuteSQLNet(CString("UPDATE ") + k.table + " SET " + set + " WHERE " +
                           ChangedCondition(k, "")) != DBNET_DONE)
      return fail(kUpdateFailed);
    // The total is not read again: the UPDATE neither adds rows nor touches VIDOBJ.
    if (!oradsy::ValueLong(net, agreeSql, &agree)) return fail(kNoCount);
    if (agree == total) {
      prot.Put(k.success);
    } else {
      // Rows that still differ do not stop the run. The remaining kinds follow, the changes are
      // committed, and only the result code tells of it.
      prot.Put(k.incomplete);
      incomplete = true;
    }
  }
  // Until this succeeds the success texts already in the protocol are provisional; a refused
  // commit adds the closing text that takes them back.
  if (!tx.Finish(true)) return fail(kUpdateFailed);
  return incomplete ? kIncomplete : kDone;
}
