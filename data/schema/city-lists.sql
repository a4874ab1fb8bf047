-- groups: 3
-- Names of the document lists of the city base (list number, name, whether the lists of that
-- number share their parameters).
CREATE TABLE namlistd (
  LISTDOC INTEGER NOT NULL,
  NAMELIST TEXT(255),
  SAMEPARAM BIT,
  CONSTRAINT PK_namlistd PRIMARY KEY (LISTDOC)
);
