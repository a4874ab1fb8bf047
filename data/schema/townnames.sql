-- groups: 1
-- Names base of a town (group 1): the covering map sheets of the town.

CREATE TABLE codcod (
  CODPL VARCHAR(4) NOT NULL,
  SQX INTEGER,
  SQY INTEGER,
  CONSTRAINT PK_codcod PRIMARY KEY (CODPL)
);

-- Names of the town's name lists that are not streets: each row a name (NAME) of a list (TYPNAM,
-- the list's NUMTPNAM in tplistnm of the main base).
CREATE TABLE listname (
  NUMNAME INTEGER NOT NULL,
  TYPNAM BYTE,
  NAME VARCHAR(80),
  CONSTRAINT PK_listname PRIMARY KEY (NUMNAME)
);
