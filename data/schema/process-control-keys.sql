-- groups: 3
-- KeyFieldParamASU: the key fields of the process-control parameters (the columns of the value
-- table that find a window's value), with the stored query that lists each field's values.
CREATE TABLE KeyFieldParamASU (
  NameKey TEXT(255),
  FieldKey TEXT(255),
  IsKey BIT,
  QueryList TEXT(255)
);

-- AsuPoint: the measuring points of the process-control system, the source of the key lists.
CREATE TABLE AsuPoint (
  NAMEPOINT TEXT(255),
  KEYASU INTEGER,
  NUMNODE INTEGER
);
CREATE VIEW qAsuKeys AS SELECT NAMEPOINT, KEYASU FROM AsuPoint;
CREATE VIEW qAsuNodes AS SELECT NAMEPOINT, NUMNODE FROM AsuPoint;
