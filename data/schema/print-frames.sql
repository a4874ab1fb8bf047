-- groups: 4
-- scrframes: the drawing objects of print frames (border, title-block cells, lines and texts), one
-- row an object of frame NUMFRAME of printframeslist, its points as XY text as on schemes; FCODNODE
-- 25 marks the frame's border, 26 a rectangle that is not printed.
CREATE TABLE scrframes (
  NUMFRAME INTEGER NOT NULL,
  IDOBJ SMALLINT,
  VIDOBJGED BYTE,
  CODOBJ BYTE,
  NUMFIG SMALLINT,
  NUMRING BYTE,
  NAME TEXT(255),
  XY LONGTEXT,
  FCODNODE BYTE
);
