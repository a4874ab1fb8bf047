-- groups: 3
-- The descriptions of the documents besides descrdoc: their columns (result column, heading,
-- width, data type, format, alignment, shown, unit kind, total kind; classifier, hidden total
-- column, running total), their parameters and their total rows.
CREATE TABLE DESCRCOL (
  CODDOC SMALLINT NOT NULL,
  NUMCOL BYTE NOT NULL,
  NAMSQLCOL TEXT(255),
  NAMECOL TEXT(255),
  WIDTHCOL BYTE,
  TYPDATA BYTE,
  FORMAT TEXT(255),
  TYPCENTR BYTE,
  SEE BIT,
  TYPPAR SMALLINT,
  TYPEAGR BYTE,
  ClassID SMALLINT,
  FieldType BYTE,
  NoSeeAgr BIT,
  TypeReform BYTE,
  CONSTRAINT PK_DESCRCOL PRIMARY KEY (CODDOC, NUMCOL)
);

CREATE TABLE VARIABLE (
  CODDOC SMALLINT NOT NULL,
  CODVAR TEXT(50),
  NUMVAR BYTE NOT NULL,
  NAMEVAR TEXT(255),
  TYPVAR BYTE,
  FORMAT TEXT(255),
  TYPECNTRL BYTE,
  WIDTHCNTRL SMALLINT,
  NUMCOLLIST BYTE,
  NUMROWLIST BYTE,
  QUERYVAR TEXT(255),
  NVARQUERY BYTE,
  CONDITION TEXT(255),
  NCOLQUERY BYTE,
  HEAD BIT,
  ORDERVAR BYTE,
  NoData BIT,
  DEFVAL TEXT(255),
  CONSTRAINT PK_VARIABLE PRIMARY KEY (CODDOC, NUMVAR)
);

CREATE TABLE DESCRAGR (
  CODDOC SMALLINT NOT NULL,
  NUMAGR SMALLINT NOT NULL,
  NAMEAGR TEXT(255),
  TYPEAGR BYTE,
  NROWLAST SMALLINT,
  NROWFIRST SMALLINT,
  CalcZero BIT,
  nColKey SMALLINT,
  FORMAT TEXT(255),
  NCOL_HEAD BYTE,
  CONSTRAINT PK_DESCRAGR PRIMARY KEY (CODDOC, NUMAGR)
);

-- The highlight styles of the selection documents: a value of the [select] column of a document's
-- result, the name shown for it and the style the map marks its objects with.
CREATE TABLE DESSEL (
  CODDOC SMALLINT NOT NULL,
  NAMSELECT TEXT(255),
  VALSELECT INTEGER,
  DSELECT INTEGER
);
