-- groups: 1
-- Names base of a town (group 1): the covering map sheets of the town.

CREATE TABLE codcod (
  CODPL VARCHAR(4) NOT NULL,
  SQX INTEGER,
  SQY INTEGER,
  CONSTRAINT PK_codcod PRIMARY KEY (CODPL)
);
