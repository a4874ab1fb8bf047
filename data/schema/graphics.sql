-- groups: 14
-- Graphics base (group 14): the screen objects of a network base's map, their outlines, map
-- squares, label scripts, line parts and symbols.

-- A screen object: kind VIDOBJ (0 branch, 1 line, 2 text, 3 node, 4 edge, 5 node name, 6 line name,
-- 7 symbol, 8 symbol name, 9-12 characteristic labels, 15 contour) and number NUM.
CREATE TABLE scr (
  VIDOBJ BYTE NOT NULL,
  NUM INTEGER NOT NULL,
  DLEVEL BYTE,
  TYPE INTEGER,
  NAME VARCHAR(255),
  XCENTER REAL,
  YCENTER REAL,
  SIZEOBJ REAL,
  NUMPOINT INTEGER,
  CONSTRAINT PK_scr PRIMARY KEY (VIDOBJ, NUM)
);

-- The outline points of a screen object, NPOINT from 1.
CREATE TABLE scrxy (
  VIDOBJ BYTE NOT NULL,
  NUM INTEGER NOT NULL,
  NPOINT INTEGER NOT NULL,
  X REAL,
  Y REAL,
  CONSTRAINT PK_scrxy PRIMARY KEY (VIDOBJ, NUM, NPOINT)
);

-- The map squares a screen object covers.
CREATE TABLE scrsq (
  VIDOBJ BYTE NOT NULL,
  NUM INTEGER NOT NULL,
  SQX INTEGER NOT NULL,
  SQY INTEGER NOT NULL,
  CONSTRAINT PK_scrsq PRIMARY KEY (VIDOBJ, NUM, SQX, SQY)
);
CREATE INDEX scrsq_SQ ON scrsq (SQX, SQY);

-- Label scripts: the label object NUMSCRIPT of kind VIDOBJ names the object NUM.
CREATE TABLE grafnam (
  VIDOBJ BYTE NOT NULL,
  NUMSCRIPT INTEGER NOT NULL,
  NUM INTEGER NOT NULL,
  TYPNAM BYTE,
  NUMADD BYTE,
  NCOPY INTEGER,
  NFIRST BYTE,
  NLAST BYTE,
  CONSTRAINT PK_grafnam PRIMARY KEY (VIDOBJ, NUMSCRIPT)
);
CREATE INDEX grafnam_NUM ON grafnam (VIDOBJ, NUM);

-- Line parts of line objects (kind 1).
CREATE TABLE grafpl (
  NUMLINE INTEGER NOT NULL,
  TYPBLINE BYTE,
  CLOSEPL BIT,
  SQLINE DOUBLE,
  CONSTRAINT PK_grafpl PRIMARY KEY (NUMLINE)
);

-- Symbols (kind 7): the figure and the line type that draws it.
CREATE TABLE icon (
  NUMICON INTEGER NOT NULL,
  NUMFIG BYTE,
  TYPBLINE BYTE,
  NAMEICON VARCHAR(80),
  CONSTRAINT PK_icon PRIMARY KEY (NUMICON)
);

-- The address area a line belongs to.
CREATE TABLE arealine (
  NUMLINE INTEGER NOT NULL,
  NUMAREA INTEGER,
  CONSTRAINT PK_arealine PRIMARY KEY (NUMLINE)
);

-- Graphic spaces: a person's own areas of the map. TypSpace 0 circle (centre point 1 through
-- point 2), 1 rectangle, 2 polygon (closed: the last point repeats the first); CRIT how an object
-- is found inside (1 its centre, 2 all its points, 3 any of its points).
CREATE TABLE desspace (
  Person INTEGER NOT NULL,
  NumSpace INTEGER NOT NULL,
  NameSpace VARCHAR(255),
  TypSpace BYTE,
  NUMPOINT INTEGER,
  CRIT BYTE,
  CONSTRAINT PK_desspace PRIMARY KEY (Person, NumSpace)
);

-- The outline points of a space, NUMPOINT from 1, in map units.
CREATE TABLE spacexy (
  Person INTEGER NOT NULL,
  NumSpace INTEGER NOT NULL,
  NUMPOINT INTEGER NOT NULL,
  x REAL,
  y REAL,
  CONSTRAINT PK_spacexy PRIMARY KEY (Person, NumSpace, NUMPOINT)
);

-- The screen objects found in a space.
CREATE TABLE spacelist (
  PERSON INTEGER NOT NULL,
  NUMSPACE INTEGER NOT NULL,
  VIDOBJ INTEGER NOT NULL,
  NUM INTEGER NOT NULL,
  CONSTRAINT PK_spacelist PRIMARY KEY (PERSON, NUMSPACE, VIDOBJ, NUM)
);
