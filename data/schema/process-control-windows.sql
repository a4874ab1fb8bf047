-- groups: 4
-- ParamASU: the process-control windows of schemes, one row a window, with its key values (one
-- column a row of KeyFieldParamASU), parameter type, display format and colours; the order number
-- tells the windows of one consumer's scheme (object kind 35) from another's.
CREATE TABLE ParamASU (
  NumNode INTEGER,
  IDOBJ SMALLINT,
  VidObj BYTE,
  Sxem BYTE,
  FieldKey TEXT(255),
  FieldKey1 TEXT(255),
  FieldKey2 TEXT(255),
  FieldKey3 TEXT(255),
  FieldKey4 TEXT(255),
  TypPar INTEGER,
  Format TEXT(255),
  BGColor INTEGER,
  TextColor INTEGER,
  NUMORDER INTEGER
);
