-- groups: 3
-- Names of the document lists of the city base (list number, name, whether the lists of that
-- number share their parameters).
CREATE TABLE namlistd (
  LISTDOC INTEGER NOT NULL,
  NAMELIST TEXT(255),
  SAMEPARAM BIT,
  CONSTRAINT PK_namlistd PRIMARY KEY (LISTDOC)
);

-- Documents (code, name, number of header columns, data and heading queries, kinds of use, kind of
-- object they describe, transposition, totals, least column width, heading font, page break, cross
-- table; then the optional columns: parameters of references, row numbers, side-heading query,
-- title query, hook library and function) and the numbered lists of documents offered after an
-- operation (list, position, document).
CREATE TABLE descrdoc (
  CODDOC INTEGER NOT NULL,
  NAMEDOC TEXT(255),
  NCOL_HEAD BYTE,
  QUERYDATA TEXT(255),
  QUERYHEAD TEXT(255),
  REPORT BIT,
  SEARCH BIT,
  REFER BIT,
  DSELECT BIT,
  TYPETOPO BYTE,
  CODTECH BYTE,
  VIDOBJ BYTE,
  WHATEQ BYTE,
  TRANS BIT,
  ExistAgr BIT,
  MinWidCol BYTE,
  HFont BYTE,
  BreakPage BIT,
  CrossTab BIT,
  ISREFPARAM BIT,
  IsNumRec BIT,
  NCol_SideHead BYTE,
  QuerySideHead TEXT(255),
  QueryTitle TEXT(255),
  DLLNAME TEXT(255),
  FUNCNAME TEXT(255),
  CONSTRAINT PK_descrdoc PRIMARY KEY (CODDOC)
);

CREATE TABLE listdocs (
  LISTDOC SMALLINT NOT NULL,
  NUMDOC BYTE NOT NULL,
  CODDOC SMALLINT,
  CONSTRAINT PK_listdocs PRIMARY KEY (LISTDOC, NUMDOC)
);
