// One transaction over the bases an edit of a node's structure writes (see BasesTransaction). The
// graphics base is joined into the network connection where the driver can (BasesTransaction::Join),
// so that the edges and their map objects are written, committed and rolled back as one transaction
// of one connection; elsewhere (a server, another driver) it is a transaction of its own beside it.
#pragma once

#include <initializer_list>

#include "semvolt/BasesTransaction.h"

class StructTransaction : public BasesTransaction {
 public:
  StructTransaction() = default;
  ~StructTransaction() { ForgetJoinedTables(); }

  // False when a base could not begin (those begun are rolled back on leaving).
  bool Begin(std::initializer_list<CDatabNet*> bases) {
    for (CDatabNet* db : bases)
      if (!BasesTransaction::Begin(db)) return false;
    return true;
  }

  // Begins the network base with the graphics base in the same transaction. Gives the connection
  // the edit reads and writes the graphics base's tables through: the network connection where the
  // graphics base is joined into it, else the graphics connection, begun beside it (a graphics base
  // already in its caller's transaction stays there); null when a base could not begin. While
  // joined, the network connection's table list (isTable) holds the graphics base's tables too,
  // until the transaction ends, so that what asks it finds them where the statements reach them.
  // `everyTable` joins every table of the graphics base (an edit whose cascade follows the graphics
  // base's relations wherever they lead), one whose name the network base has (its own, or a link
  // to another base's) under another name that TableName gives, for the cascade; else only the map
  // objects' own tables (fewer names to make for each node of a run).
  CDatabNet* JoinGraphics(CDatabNet* net, CDatabNet* graphics, bool everyTable) {
    CDatabNet* through = nullptr;
    if (!graphics)
      through = Join(net, graphics);
    else if (everyTable)
      through = JoinEvery(net, graphics, m_renamed);
    else if (graphics->isTable("SCRXY") >= 0)
      through = Join(net, graphics, {"SCR", "SCRXY", "SCRSQ"});
    else
      through = Join(net, graphics, {"SCR", "SCRSQ"});
    if (through && through == net && net != graphics) AddJoinedTables(net, graphics, everyTable);
    return through;
  }

  // The name a graphics table has on the network connection where it was joined under another name
  // (the network base has an object of its own by its name); empty otherwise.
  CString TableName(const CString& table) const {
    for (const Renamed& r : m_renamed)
      if (!r.table.CompareNoCase(table)) return r.name;
    return CString();
  }

  // As BasesTransaction::Commit; the joined tables leave the network connection's table list.
  bool Commit() {
    const bool ok = BasesTransaction::Commit();
    ForgetJoinedTables();
    return ok;
  }

 private:
  // The graphics base's tables joined (every one, or the map objects' own) that the network base
  // has no object of its own by that name (the driver leaves those names to the network base).
  void AddJoinedTables(CDatabNet* net, CDatabNet* graphics, bool everyTable) {
    m_pJoined = net;
    m_nOwnObjects = net->m_tableNames.GetSize();
    for (INT_PTR i = 0; i < graphics->m_tableNames.GetSize(); ++i) {
      const CString& name = graphics->m_tableNames[i];
      if (graphics->m_tableTypes[i] != "TABLE") continue;
      if (!everyTable && name != "SCR" && name != "SCRXY" && name != "SCRSQ") continue;
      CString joined = TableName(name);
      joined.MakeUpper();
      if (!joined.IsEmpty()) {
        net->m_tableNames.Add(joined);
        net->m_tableTypes.Add(graphics->m_tableTypes[i]);
        continue;
      }
      bool own = false;
      for (INT_PTR k = 0; k < m_nOwnObjects && !own; ++k) own = net->m_tableNames[k] == name;
      if (own) continue;
      net->m_tableNames.Add(name);
      net->m_tableTypes.Add(graphics->m_tableTypes[i]);
    }
  }
  void ForgetJoinedTables() {
    if (!m_pJoined) return;
    if (m_pJoined->m_tableNames.GetSize() > m_nOwnObjects) {
      m_pJoined->m_tableNames.SetSize(m_nOwnObjects);
      m_pJoined->m_tableTypes.SetSize(m_nOwnObjects);
    }
    m_pJoined = nullptr;
    m_renamed.clear();
  }

  CDatabNet* m_pJoined = nullptr;
  INT_PTR m_nOwnObjects = 0;
  std::vector<Renamed> m_renamed;
};
