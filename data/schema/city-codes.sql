-- groups: 3
-- Technical codes of the city base (class, subclass, name).
CREATE TABLE codtech (
  CODCLAS LONG NOT NULL,
  CODSCLAS LONG NOT NULL,
  NAME TEXT(255),
  CONSTRAINT PrimaryKey PRIMARY KEY (CODCLAS, CODSCLAS)
);
