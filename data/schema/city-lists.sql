-- groups: 3
-- Names of the document lists of the city base (list number, name, whether the lists of that
-- number share their parameters).
CREATE TABLE namlistd (
  LISTDOC INTEGER NOT NULL,
  NAMELIST TEXT(255),
  SAMEPARAM BIT,
  CONSTRAINT PK_namlistd PRIMARY KEY (LISTDOC)
);

-- Documents (least columns the calculation uses: code, name, kind of object they describe) and
-- the numbered lists of documents offered after an operation (list, position, document).
CREATE TABLE descrdoc (
  CODDOC INTEGER NOT NULL,
  NAMEDOC TEXT(255),
  VIDOBJ BYTE,
  CONSTRAINT PK_descrdoc PRIMARY KEY (CODDOC)
);

CREATE TABLE listdocs (
  LISTDOC BYTE NOT NULL,
  NUMDOC BYTE NOT NULL,
  CODDOC SMALLINT,
  CONSTRAINT PK_listdocs PRIMARY KEY (LISTDOC, NUMDOC)
);
