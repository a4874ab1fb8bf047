-- groups: 4
-- The documents associated with nodes and branches (the reference documents' associated files):
-- a row per document of an object, its file (pathass) and whether it comes first (IsPrior).
CREATE TABLE assnode (
  NUMNODE INTEGER NOT NULL,
  NUMASS SMALLINT NOT NULL,
  NAMEASS VARCHAR(255),
  pathass VARCHAR(255),
  IsPrior BIT,
  CONSTRAINT PK_assnode PRIMARY KEY (NUMNODE, NUMASS)
);

CREATE TABLE assbranch (
  NBRANCH INTEGER NOT NULL,
  NUMASS SMALLINT NOT NULL,
  NAMEASS VARCHAR(255),
  pathass VARCHAR(255),
  IsPrior BIT,
  CONSTRAINT PK_assbranch PRIMARY KEY (NBRANCH, NUMASS)
);
