// Meta recordsets of indexes and relations, their question texts, and the appending of described
// objects to any meta recordset.
#include "db/CFieldExchange.h"
#include "res/resource.h"
#include "tolvar/MetaRecordsets.h"
#include "tolvar/StrFunc.h"
#include "tolvar/StringRc.h"

// ---------------------------------------------------------------- question texts

CString CZerendIndexFields::GetAsk(int nWidth, bool bDescr, bool bID) {
  // Rebuilds m_strAsk from scratch, giving for instance "3. Name (mark). Description". The primary
  // mark wins over the unique one, so an index with both flags shows one mark.
  m_strAsk.Empty();
  if (bID) m_strAsk += str(m_nID, static_cast<BYTE>(nWidth), 0) + ". ";
  m_strAsk += m_strName;
  if (m_bPrimary)
    m_strAsk += " (" + CStringRc(IDS_META_PRIMARY) + ")";
  else if (m_bUnique)
    m_strAsk += " (" + CStringRc(IDS_META_UNIQUE) + ")";
  if (bDescr && !m_strDescr.IsEmpty()) m_strAsk += ". " + m_strDescr;
  return m_strAsk;
}

CString CZerendRelationFields::GetAsk(int nWidth, bool bDescr, bool bID) {
  m_strAsk.Empty();
  // An empty field name means the record describes a whole relation, shown as "7. Name (A,B)" with
  // its two tables. Otherwise it is one pair of columns, shown as "1. (X,Y)" with the field number
  // in place of the relation id; bDescr has no effect there.
  if (m_strFieldName.IsEmpty()) {
    if (bID) m_strAsk += str(m_nID, static_cast<BYTE>(nWidth), 0) + ". ";
    m_strAsk += m_strName + " (" + m_strTableName + "," + m_strForeignTableName + ")";
    if (bDescr && !m_strDescr.IsEmpty()) m_strAsk += ". " + m_strDescr;
  } else {
    if (bID) m_strAsk += str(m_nFieldNumber, static_cast<BYTE>(nWidth), 0) + ". ";
    m_strAsk += "(" + m_strFieldName + "," + m_strForeignFieldName + ")";
  }
  return m_strAsk;
}

// ---------------------------------------------------------------- indexes

bool CRZerendIndexFields::Init(int nRegion, int nTable, int nID, int nFieldNumber, long lInclude, bool bMetaBase,
                               bool bUpdatable, bool bAppend, int nOptions) {
  // Both values must be stored before CRMeta::Init, because that call runs MyPrepare, which builds
  // the conditions from them, and then opens or requeries the recordset.
  m_nTableParam = nTable;
  m_nFieldNumberParam = nFieldNumber;
  return CRMeta::Init(nRegion, nID, lInclude, bMetaBase, bUpdatable, bAppend, nOptions);
}

// Names the table that the conditions are hung on. In the joined forms [Table_ID] and [Index_ID]
// occur in both tables, so an unprefixed name would be ambiguous.
CString CRZerendIndexFields::T() const { return Inc(0x40) || Inc(0x800) ? "[MetaIndex]" : "[MetaIndexField]"; }

// Chooses one of four row shapes by the include bits, with 0x800 ahead of the others.
// GetDefaultSQL and DoFieldExchange test the bits in the same order, and the three must stay in
// step: m_nFields has to equal the number of output columns exchanged, and m_nParams the number of
// parameters.
void CRZerendIndexFields::MyPrepare() {
  bool gen = Inc(0x800), heads = Inc(0x40), cols = Inc(0x20);
  m_nParams = 0;
  if (gen) {
    // Two key columns plus the three that CMetaObject::DFX adds.
    m_nFields = 5;
    m_strSort = "[MetaIndex].[Table_ID], [MetaIndex].[Index_ID]";
  } else if (heads && cols) {
    m_nFields = 10;
    m_strSort = "[MetaIndex].[Table_ID], [MetaIndex].[Index_ID], MetaIndexField.[FieldNumber]";
  } else if (heads) {
    m_nFields = 7;
    m_strSort = "[Index_ID]";
  } else if (cols) {
    // The main base carries one more column, [NUMREG], which DoFieldExchange reads under the same
    // test.
    m_nFields = m_bMetaBase ? 4 : 5;
    m_strSort = "[Table_ID], [Index_ID], [FieldNumber]";
  } else {
    m_nFields = 0;
  }
  // Has to follow the choice of m_strSort, as AddDESC does nothing on an empty sort.
  AddDESC();
  if (m_nRegionParam != -1 && m_bRegionFilter) {
    AddAND(T() + ".[NUMREG]=?");
    ++m_nParams;
  }
  // The filters are nested: an index id counts only together with a table, and a field number only
  // together with both. Table 12 with index 3 and field number -1 gives two markers here, while
  // index 3 with table -1 gives none.
  if (m_nTableParam != -1) {
    AddAND(T() + ".[Table_ID]=?");
    ++m_nParams;
    if (m_lIDParam != -1) {
      AddAND(T() + ".[Index_ID]=?");
      ++m_nParams;
      if (m_nFieldNumberParam != -1) {
        AddAND("MetaIndexField.[FieldNumber]=?");
        ++m_nParams;
      }
    }
  }
  // [MetaGen] holds rows for several kinds of object, and 4 selects those of indexes. The value is
  // written into the text, so it takes no parameter.
  if (gen) AddAND("[ObjectType]=4");
}

CString CRZerendIndexFields::GetDefaultSQL() {
  if (Inc(0x800))
    return "[MetaIndex]\nINNER JOIN [MetaGen] ON  [MetaIndex].[Table_ID] = [MetaGen].[Object_ID] AND "
           "[MetaIndex].[Index_ID] = [MetaGen].[SubObject_ID] ";
  // The join to [MetaField] goes by table and field id together and supplies the column name,
  // which MetaIndexField does not hold for this query.
  if (Inc(0x40) && Inc(0x20))
    return "([MetaIndex]\nINNER JOIN MetaIndexField ON  [MetaIndex].[Table_ID]=MetaIndexField.[Table_ID] AND "
           "[MetaIndex].[Index_ID]=MetaIndexField.[Index_ID]) \nINNER JOIN [MetaField] ON  MetaIndexField.[Table_ID] = "
           "[MetaField].[Table_ID] AND MetaIndexField.[Field_ID] = [MetaField].[Field_ID]";
  if (Inc(0x40)) return "[MetaIndex]";
  if (Inc(0x20)) return "MetaIndexField";
  return CString();
}

// The order of the calls fixes which column lands in which member, so a column added here also
// needs a higher m_nFields in MyPrepare.
void CRZerendIndexFields::DoFieldExchange(CFieldExchange* pFX) {
  bool gen = Inc(0x800), heads = Inc(0x40), cols = Inc(0x20);
  pFX->SetFieldType(CFieldExchange::outputColumn);
  if (gen) {
    RFX_Int(pFX, "[MetaIndex].[Table_ID]", m_nTable);
    RFX_Int(pFX, "[MetaIndex].[Index_ID]", m_nID);
    CMetaObject::DFX(pFX);
  } else if (heads && cols) {
    RFX_Int(pFX, "[MetaIndex].[Table_ID]", m_nTable);
    RFX_Int(pFX, "[MetaIndex].[Index_ID]", m_nID);
    RFX_Text(pFX, "[MetaIndex].[IndexName]", m_strName, 255);
    RFX_Bool(pFX, "[MetaIndex].[IsPrimary]", m_bPrimary);
    RFX_Bool(pFX, "[MetaIndex].[IsUnique]", m_bUnique);
    RFX_Bool(pFX, "[MetaIndex].[IgnoreNulls]", m_bIgnoreNulls);
    RFX_Byte(pFX, "[MetaIndex].[DefaultGen]", m_nDefaultGen);
    RFX_Byte(pFX, "MetaIndexField.[FieldNumber]", m_nFieldNumber);
    RFX_Int(pFX, "MetaIndexField.[Field_ID]", m_nField);
    RFX_Text(pFX, "[MetaField].[FieldName]", m_strFieldName, 255);
  } else if (heads) {
    RFX_Int(pFX, "[Table_ID]", m_nTable);
    RFX_Int(pFX, "[Index_ID]", m_nID);
    RFX_Text(pFX, "[IndexName]", m_strName, 255);
    RFX_Bool(pFX, "[IsPrimary]", m_bPrimary);
    RFX_Bool(pFX, "[IsUnique]", m_bUnique);
    RFX_Bool(pFX, "[IgnoreNulls]", m_bIgnoreNulls);
    RegionOrDefault(pFX, "");
  } else if (cols) {
    RFX_Int(pFX, "[Table_ID]", m_nTable);
    RFX_Int(pFX, "[Index_ID]", m_nID);
    RFX_Byte(pFX, "[FieldNumber]", m_nFieldNumber);
    RFX_Int(pFX, "[Field_ID]", m_nField);
    if (!m_bMetaBase) RFX_Int(pFX, "[NUMREG]", m_nRegion);
  }
  // ODBC matches parameters to question marks by position, not by the names given here. The order
  // of region, table, index id and field number must therefore follow the order in which MyPrepare
  // adds its conditions.
  pFX->SetFieldType(CFieldExchange::param);
  if (m_nRegionParam != -1 && m_bRegionFilter) RFX_Int(pFX, "[NumregParam]", m_nRegionParam);
  if (m_nTableParam != -1) {
    RFX_Int(pFX, "[TableIDParam]", m_nTableParam);
    if (m_lIDParam != -1) {
      RFX_Long(pFX, "[IDParam]", m_lIDParam);
      if (m_nFieldNumberParam != -1) RFX_Int(pFX, "[FieldNumberParam]", m_nFieldNumberParam);
    }
  }
}

// ---------------------------------------------------------------- relations

bool CRZerendRelationFields::Init(int nRegion, int nTable, int nForeignTable, int nID, int nFieldNumber,
                                  long lInclude, bool bMetaBase, bool bUpdatable, bool bAppend, int nOptions) {
  // Stored first for the same reason as in the index recordset: CRMeta::Init calls MyPrepare,
  // which reads all three.
  m_nTableParam = nTable;
  m_nForeignTableParam = nForeignTable;
  m_nFieldNumberParam = nFieldNumber;
  return CRMeta::Init(nRegion, nID, lInclude, bMetaBase, bUpdatable, bAppend, nOptions);
}

void CRZerendRelationFields::MyPrepare() {
  // The first matching test decides m_form, on which the SQL text and the field exchange both
  // rely. The read-only kRows needs m_lInclude to be exactly 0x80; 0x88 goes on to kNames, 0xA8 to
  // kPairsNames and 0x880 to kGen. An updatable recordset with 0x80 or 0x20 stays on a single
  // table.
  if (m_bRsUpdatable && Inc(0x80))
    m_form = kRowsEdit;
  else if (m_bRsUpdatable && Inc(0x20))
    m_form = kPairsEdit;
  else if (!m_bRsUpdatable && m_lInclude == 0x80)
    m_form = kRows;
  else if (!Inc(0x20) && !Inc(0x800))
    m_form = kNames;
  else if (!Inc(0x800))
    m_form = kPairsNames;
  else
    m_form = kGen;
  bool joined = m_form == kNames || m_form == kPairsNames || m_form == kGen;
  m_nParams = 0;
  // The region names the joined copies of MetaTable on the meta base; forms without them take
  // no region there.
  m_bRegionCond = m_nRegionParam != -1 && (!m_bMetaBase || joined);
  if (m_bRegionCond) {
    if (m_bMetaBase) {
      AddAND("[MetaTable].[BaseType]=? AND [MetaTable_1].[BaseType]=?");
      // Both ends of the relation must belong to the region, so one region value fills two
      // markers.
      m_nParams += 2;
    } else {
      AddAND("MetaRelation.[NUMREG]=?");
      ++m_nParams;
    }
  }
  // A foreign table of -2 asks for the relations that touch the given table at either end. Without
  // a table it adds no condition.
  m_bForeignBoth = m_nTableParam != -1 && m_nForeignTableParam == -2;
  if (m_nTableParam != -1) {
    if (m_bForeignBoth) {
      AddAND("(MetaRelation.[Table_ID]=? OR MetaRelation.[ForeignTable_ID]=?)");
      m_nParams += 2;
    } else {
      AddAND("MetaRelation.[Table_ID]=?");
      ++m_nParams;
    }
  }
  // Kept as a flag because DoFieldExchange later overwrites the -2 in m_nForeignTableParam, after
  // which the case could no longer be recognised from the parameter.
  m_bForeignCond = m_bForeignBoth || (m_nForeignTableParam != -1 && m_nForeignTableParam != -2);
  if (m_nForeignTableParam != -1 && m_nForeignTableParam != -2) {
    AddAND("MetaRelation.[ForeignTable_ID]=?");
    ++m_nParams;
  }
  if (m_lIDParam != -1) {
    // kPairsEdit selects from MetaRelationField alone, so without 0x80 the condition has to name
    // that table.
    AddAND(Inc(0x80) ? "MetaRelation.[Relation_ID]=?" : "MetaRelationField.[Relation_ID]=?");
    ++m_nParams;
  }
  if (m_nFieldNumberParam != -1) {
    AddAND("MetaRelationField.[FieldNumber]=?");
    ++m_nParams;
  }
  // Option 0x10 sorts by the two table names, otherwise by ids. The names exist just where
  // [MetaTable] is joined, which is why kRows and kPairsEdit set their own sort.
  CString s = (m_nOptions & 0x10)
                  ? "[MetaTable].[TableName], [MetaTable_1].[TableName], MetaRelation.[Relation_ID]"
                  : "MetaRelation.[Table_ID], MetaRelation.[ForeignTable_ID], MetaRelation.[Relation_ID]";
  switch (m_form) {
    case kRowsEdit:
      m_nFields = 12;
      break;
    case kPairsEdit:
      m_nFields = m_bMetaBase ? 4 : 5;
      if (m_nOptions & 0x4) m_strSort = "MetaRelationField.[FieldNumber]";
      break;
    case kRows:
      m_nFields = 12;
      m_strSort = "[Relation_ID]";
      break;
    case kNames:
      // Twelve columns come from the relation itself. With 0x8 the names and base types of both
      // tables make it sixteen.
      m_nFields = Inc(0x8) ? 16 : 12;
      m_strSort = s;
      break;
    case kPairsNames:
      // The twelve relation columns plus seven: two table names, the field number, two field ids
      // and two field names.
      m_nFields = 19;
      m_strSort = s + ", MetaRelationField.[FieldNumber]";
      break;
    case kGen:
      m_nFields = 6;
      m_strSort = s;
      // 5 selects the [MetaGen] rows of relations, and SubObject_ID 0 leaves those of the relation
      // as a whole.
      AddAND("[ObjectType]=5 AND [SubObject_ID]=0");
      break;
  }
  AddDESC();
}

// Reads m_form, so MyPrepare must have run before the recordset is opened.
CString CRZerendRelationFields::GetDefaultSQL() {
  switch (m_form) {
    case kRowsEdit:
    case kRows:
      return "MetaRelation";
    case kPairsEdit:
      return "MetaRelationField";
    case kNames:
      if (!Inc(0x8)) return CString();
      // LEFT JOIN keeps a relation in the result even when one of its tables has no row in
      // [MetaTable]; the names are then Null. A region condition on the meta base still drops such
      // a row, since Null matches no BaseType.
      return "((MetaRelation\nLEFT JOIN [MetaTable] \nON MetaRelation.[Table_ID]=[MetaTable].[Table_ID])\nLEFT JOIN "
             "[MetaTable] AS [MetaTable_1] \nON MetaRelation.[ForeignTable_ID]=[MetaTable_1].[Table_ID])\n ";
    case kPairsNames:
      // A column pair is matched by field id and, through MetaRelation, by table id as well. The
      // field id alone would not do if the same number were used in several tables. The second
      // copies, with _1 in their names, serve the foreign end.
      return "\nMetaRelation\nINNER JOIN ((MetaRelationField\nINNER JOIN ([MetaTable]\nINNER JOIN [MetaField] \nON  "
             "[MetaTable].[Table_ID]=[MetaField].[Table_ID]) \nON  MetaRelationField.[Field_ID] = [MetaField].[Field_ID]) "
             "\nINNER JOIN ([MetaTable] AS [MetaTable_1] \nINNER JOIN [MetaField] AS [MetaField_1] \nON  "
             "[MetaTable_1].[Table_ID]=[MetaField_1].[Table_ID]) \nON  MetaRelationField.[ForeignField_ID] = "
             "[MetaField_1].[Field_ID]) \nON  MetaRelation.[ForeignTable_ID] = [MetaTable_1].[Table_ID] \nAND "
             "MetaRelation.[Table_ID] = [MetaTable].[Table_ID] \nAND MetaRelation.[Relation_ID] = "
             "MetaRelationField.[Relation_ID]\n ";
    case kGen:
      return "\n(((MetaRelation\nINNER JOIN [MetaTable] \nON MetaRelation.[Table_ID]=[MetaTable].[Table_ID]) \nINNER "
             "JOIN [MetaTable] AS [MetaTable_1] \nON MetaRelation.[ForeignTable_ID]=[MetaTable_1].[Table_ID]) \nINNER "
             "JOIN [MetaGen] \nON MetaRelation.[Relation_ID]=[MetaGen].[Object_ID]) ";
  }
  return CString();
}

void CRZerendRelationFields::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  // Exchanges the relation's own twelve columns, with a prefix where other tables are joined. The
  // last one is [DefaultGen] when defaultGen is set, and otherwise whichever column
  // RegionOrDefault picks for the base, so the count stays the same.
  auto relation = [&](const CString& p, bool defaultGen) {
    RFX_Int(pFX, p + "[Relation_ID]", m_nID);
    RFX_Int(pFX, p + "[Table_ID]", m_nTable);
    RFX_Int(pFX, p + "[ForeignTable_ID]", m_nForeignTable);
    RFX_Text(pFX, p + "[RelationName]", m_strName, 255);
    RFX_Text(pFX, p + "[RelationDescr]", m_strDescr, 255);
    RFX_Bool(pFX, p + "[IsOneToOne]", m_bOneToOne);
    RFX_Byte(pFX, p + "[OnUpdate]", m_nOnUpdate);
    RFX_Byte(pFX, p + "[OnDelete]", m_nOnDelete);
    RFX_Text(pFX, p + "[Filtr]", m_strFiltr, 255);
    RFX_Text(pFX, p + "[Filtr1]", m_strFiltr1, 255);
    RFX_Text(pFX, p + "[FiltrInp]", m_strFiltrInp, 255);
    if (defaultGen)
      RFX_Byte(pFX, p + "[DefaultGen]", m_nDefaultGen);
    else
      RegionOrDefault(pFX, p);
  };
  const CString P = "MetaRelation.";
  switch (m_form) {
    case kRowsEdit:
    case kRows:
      relation("", false);
      break;
    case kPairsEdit:
      if (!m_bMetaBase) RFX_Int(pFX, "[NUMREG]", m_nRegion);
      RFX_Int(pFX, "[Relation_ID]", m_nID);
      RFX_Byte(pFX, "[FieldNumber]", m_nFieldNumber);
      RFX_Int(pFX, "[Field_ID]", m_nField);
      RFX_Int(pFX, "[ForeignField_ID]", m_nForeignField);
      break;
    case kNames:
      relation(P, false);
      if (Inc(0x8)) {
        RFX_Text(pFX, "[MetaTable  ].[TableName]", m_strTableName, 255);
        RFX_Text(pFX, "[MetaTable_1].[TableName]", m_strForeignTableName, 255);
        RFX_Byte(pFX, "[MetaTable  ].[BaseType]", m_nBaseType);
        RFX_Byte(pFX, "[MetaTable_1].[BaseType]", m_nForeignBaseType);
      }
      break;
    case kPairsNames:
      relation(P, true);
      RFX_Text(pFX, "[MetaTable  ].[TableName]", m_strTableName, 255);
      RFX_Text(pFX, "[MetaTable_1].[TableName]", m_strForeignTableName, 255);
      RFX_Byte(pFX, "MetaRelationField.[FieldNumber]", m_nFieldNumber);
      RFX_Int(pFX, "[MetaField  ].[Field_ID ]", m_nField);
      RFX_Int(pFX, "[MetaField_1].[Field_ID ]", m_nForeignField);
      RFX_Text(pFX, "[MetaField  ].[FieldName]", m_strFieldName, 255);
      RFX_Text(pFX, "[MetaField_1].[FieldName]", m_strForeignFieldName, 255);
      break;
    case kGen:
      RFX_Int(pFX, P + "[Relation_ID]", m_nID);
      RFX_Int(pFX, P + "[Table_ID]", m_nTable);
      RFX_Int(pFX, P + "[ForeignTable_ID]", m_nForeignTable);
      CMetaObject::DFX(pFX);
      break;
  }
  pFX->SetFieldType(CFieldExchange::param);
  if (m_bRegionCond) {
    RFX_Int(pFX, "[NumregParam]", m_nRegionParam);
    if (m_bMetaBase) {
      // The second marker gets a variable of its own holding the same region.
      m_nRegion2 = m_nRegionParam;
      RFX_Int(pFX, "[FNumregParam]", m_nRegion2);
    }
  }
  if (m_nTableParam != -1) RFX_Int(pFX, "[TableIDParam]", m_nTableParam);
  if (m_bForeignCond) {
    // For the either-end case the second marker takes the same table: with table 12 and foreign
    // table -2, both sides of the OR are bound to 12.
    if (m_bForeignBoth) m_nForeignTableParam = m_nTableParam;
    RFX_Int(pFX, "[ForeignTableIDParam]", m_nForeignTableParam);
  }
  if (m_lIDParam != -1) RFX_Long(pFX, "[IDParam]", m_lIDParam);
  if (m_nFieldNumberParam != -1) RFX_Int(pFX, "[FieldNumberParam]", m_nFieldNumberParam);
}

// ---------------------------------------------------------------- appending

namespace {

template <class RS, class REC>
void AddNewRow(RS& rs, int nRegion, const REC& rec) {
  rs.AddNew();
  static_cast<REC&>(rs) = rec;
  static_cast<CMetaObject&>(rs) = static_cast<const CMetaObject&>(rec);
  // Set after the copies, so nRegion stands whatever region rec carried.
  rs.m_nRegion = nRegion;
  // A null pointer addresses all output columns. Marking them changed and not Null sends each
  // value to the insert, including one that equals the blank value a new row starts with.
  rs.SetFieldDirty(nullptr);
  rs.SetFieldNull(nullptr, FALSE);
}

}  // namespace

// These overloads pair each recordset with its record type. The template slices the recordset to
// that type, so the members belonging to the cursor itself are left alone.
void MetaAddNew(CRZerendTables& rs, int nRegion, const CZerendTables& rec) { AddNewRow(rs, nRegion, rec); }
void MetaAddNew(CRZerendBlocks& rs, int nRegion, const CZerendBlocks& rec) { AddNewRow(rs, nRegion, rec); }
void MetaAddNew(CRZerendFields& rs, int nRegion, const CZerendFields& rec) { AddNewRow(rs, nRegion, rec); }
void MetaAddNew(CRZerendIndexFields& rs, int nRegion, const CZerendIndexFields& rec) { AddNewRow(rs, nRegion, rec); }
void MetaAddNew(CRZerendRelationFields& rs, int nRegion, const CZerendRelationFields& rec) {
  AddNewRow(rs, nRegion, rec);
}
