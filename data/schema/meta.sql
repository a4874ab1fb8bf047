-- groups: 0 6
-- The meta description. In the meta base (group 0) it describes every kind of database once:
-- BaseType is the group code of the kind a table belongs to, DefaultGen the generation default of
-- an object, NUMREG stays empty. The main base (group 6) holds the per-region copy: every row
-- carries NUMREG, the region whose database it describes. Both forms have both columns, so that
-- a meta base and a main base may share one database file. The classifiers belong to the meta base.

-- MetaTable: tables and stored queries.
CREATE TABLE MetaTable (
  Table_ID LONG NOT NULL,
  TableName TEXT(255),
  TableDescr TEXT(255),
  IsTable BIT,
  IsBlock BIT,
  TableType INTEGER,
  BaseType BYTE,
  Condition TEXT(255),
  DefaultGen BYTE,
  NUMREG LONG,
  Comment MEMO,
  ModeName INTEGER,
  NoClean BIT
);
CREATE INDEX MetaTable_Key ON MetaTable (Table_ID);

-- MetaBlock: blocks of fields of a table.
CREATE TABLE MetaBlock (
  Table_ID LONG NOT NULL,
  Block_ID LONG NOT NULL,
  BlockNumber LONG,
  BlockName TEXT(255),
  DefaultGen BYTE,
  NUMREG LONG
);
CREATE INDEX MetaBlock_Key ON MetaBlock (Table_ID, Block_ID);

-- MetaField: fields of tables.
CREATE TABLE MetaField (
  Table_ID LONG NOT NULL,
  Block_ID BYTE,
  Field_ID LONG NOT NULL,
  FieldNumber LONG,
  FieldName TEXT(255),
  FieldDescr TEXT(255),
  FieldType INTEGER,
  FieldLen BYTE,
  FieldMaxLen BYTE,
  ClassID LONG,
  Mandatory BIT,
  DefaultValue TEXT(255),
  Condition TEXT(255),
  Comment TEXT(255),
  DefaultGen BYTE,
  NUMREG LONG
);
CREATE INDEX MetaField_Key ON MetaField (Table_ID, Field_ID);

-- MetaIndex: indexes of tables.
CREATE TABLE MetaIndex (
  Table_ID LONG NOT NULL,
  Index_ID LONG NOT NULL,
  IndexName TEXT(255),
  IsPrimary BIT,
  IsUnique BIT,
  IgnoreNulls BIT,
  DefaultGen BYTE,
  NUMREG LONG
);
CREATE INDEX MetaIndex_Key ON MetaIndex (Table_ID, Index_ID);

-- MetaIndexField: columns of an index (no generation default).
CREATE TABLE MetaIndexField (
  Table_ID LONG NOT NULL,
  Index_ID LONG NOT NULL,
  FieldNumber BYTE NOT NULL,
  Field_ID LONG,
  NUMREG LONG
);
CREATE INDEX MetaIndexField_Key ON MetaIndexField (Table_ID, Index_ID, FieldNumber);

-- MetaRelation: relations between a leading (Table_ID) and a foreign table.
CREATE TABLE MetaRelation (
  Relation_ID LONG NOT NULL,
  Table_ID LONG,
  ForeignTable_ID LONG,
  RelationName TEXT(255),
  RelationDescr TEXT(255),
  IsOneToOne BIT,
  OnUpdate BYTE,
  OnDelete BYTE,
  Filtr TEXT(255),
  Filtr1 TEXT(255),
  FiltrInp TEXT(255),
  DefaultGen BYTE,
  NUMREG LONG
);
CREATE INDEX MetaRelation_Key ON MetaRelation (Relation_ID);

-- MetaRelationField: key column pairs of a relation.
CREATE TABLE MetaRelationField (
  NUMREG LONG,
  Relation_ID LONG NOT NULL,
  FieldNumber BYTE NOT NULL,
  Field_ID LONG,
  ForeignField_ID LONG
);
CREATE INDEX MetaRelationField_Key ON MetaRelationField (Relation_ID, FieldNumber);

-- MetaGen: links between described objects and generation conditions.
CREATE TABLE MetaGen (
  ObjectType INTEGER NOT NULL,
  Object_ID LONG NOT NULL,
  SubObject_ID LONG NOT NULL,
  GenConditionID LONG NOT NULL,
  IsStrict INTEGER,
  IsStrictFalse INTEGER,
  NUMREG LONG
);
CREATE INDEX MetaGen_Key ON MetaGen (ObjectType, Object_ID, SubObject_ID);

-- MetaGenCondition: generation conditions.
CREATE TABLE MetaGenCondition (
  GenConditionID LONG NOT NULL,
  GenConditionName TEXT(255),
  GenConditionDescr TEXT(255),
  GenConditionExpr MEMO,
  NUMREG LONG
);
CREATE INDEX MetaGenCondition_Key ON MetaGenCondition (GenConditionID);

-- MetaQuery: SQL texts of stored queries by database system.
CREATE TABLE MetaQuery (
  Table_ID LONG NOT NULL,
  ACCESS_SQL MEMO,
  MSSQL_SQL MEMO,
  MSSQL_PARAMS MEMO,
  NUMREG LONG
);
CREATE INDEX MetaQuery_Key ON MetaQuery (Table_ID);

-- MetaGlobTit: titles of the general classifiers.
CREATE TABLE MetaGlobTit (
  ClassID LONG NOT NULL,
  ClassName TEXT(255)
);
CREATE INDEX MetaGlobTit_Key ON MetaGlobTit (ClassID);

-- MetaGlobNam: values of the general classifiers.
CREATE TABLE MetaGlobNam (
  ClassID LONG NOT NULL,
  ClassValueID LONG NOT NULL,
  ClassValue TEXT(255)
);
CREATE INDEX MetaGlobNam_Key ON MetaGlobNam (ClassID, ClassValueID);

-- MetaTechTit: titles of the technical classifiers.
CREATE TABLE MetaTechTit (
  ClassID LONG NOT NULL,
  ClassName TEXT(255)
);
CREATE INDEX MetaTechTit_Key ON MetaTechTit (ClassID);

-- MetaTechNam: values of the technical classifiers.
CREATE TABLE MetaTechNam (
  ClassID LONG NOT NULL,
  ClassValueID LONG NOT NULL,
  ClassValue TEXT(255)
);
CREATE INDEX MetaTechNam_Key ON MetaTechNam (ClassID, ClassValueID);

-- DateForm: date formats offered to users: a picture format (Format), the same in the style of the
-- C library's time formatting (FormatW), whether it may be used for input, and its name.
CREATE TABLE DateForm (
  Code BYTE NOT NULL,
  Format TEXT(255),
  FormatW TEXT(255),
  Input BIT,
  NameFormat TEXT(255),
  CONSTRAINT PK_DateForm PRIMARY KEY (Code)
);

-- Types of measuring instruments by measured parameter (the values of classifier 50): sign,
-- channel and picture.
CREATE TABLE typmeas (
  TYPPAR INTEGER NOT NULL,
  TYPMEAS INTEGER NOT NULL,
  SIGNMEAS VARCHAR(50),
  CTRCAN REAL,
  FMEMBER REAL,
  PICTMEAS VARCHAR(255),
  NAMPAR VARCHAR(255),
  CONSTRAINT PK_typmeas PRIMARY KEY (TYPPAR, TYPMEAS)
);

-- digit: types of digitizers the graphic input can read: code, name and the coefficient that
-- bounds the pointing tolerance.
CREATE TABLE digit (
  TYPDIG BYTE NOT NULL,
  NAMEDIG TEXT(255),
  DIGKOEF REAL,
  CONSTRAINT PK_digit PRIMARY KEY (TYPDIG)
);

-- LenFieldText: the declared length of every field of the per-region description, by region,
-- table and field (the editors limit their text fields by it).
CREATE VIEW LenFieldText AS SELECT MetaField.NUMREG, MetaField.Table_ID, MetaField.Field_ID, MetaField.FieldName, MetaField.FieldLen FROM MetaField;
