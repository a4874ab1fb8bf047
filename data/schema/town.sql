-- groups: 2
-- Town base (group 2): the town's own map (streets, quarters, texts) in the screen tables with
-- the suffix "c", and the letters of map-sheet levels.

CREATE TABLE scrc (
  VIDOBJ BYTE NOT NULL,
  NUM INTEGER NOT NULL,
  DLEVEL BYTE,
  TYPE INTEGER,
  NAME VARCHAR(255),
  XCENTER REAL,
  YCENTER REAL,
  SIZEOBJ REAL,
  NUMPOINT INTEGER,
  CONSTRAINT PK_scrc PRIMARY KEY (VIDOBJ, NUM)
);
CREATE TABLE scrcxy (
  VIDOBJ BYTE NOT NULL,
  NUM INTEGER NOT NULL,
  NPOINT INTEGER NOT NULL,
  X REAL,
  Y REAL,
  CONSTRAINT PK_scrcxy PRIMARY KEY (VIDOBJ, NUM, NPOINT)
);
CREATE TABLE scrcsq (
  VIDOBJ BYTE NOT NULL,
  NUM INTEGER NOT NULL,
  SQX INTEGER NOT NULL,
  SQY INTEGER NOT NULL,
  CONSTRAINT PK_scrcsq PRIMARY KEY (VIDOBJ, NUM, SQX, SQY)
);
CREATE INDEX scrcsq_SQ ON scrcsq (SQX, SQY);
CREATE TABLE grafnamc (
  VIDOBJ BYTE NOT NULL,
  NUMSCRIPT INTEGER NOT NULL,
  NUM INTEGER NOT NULL,
  TYPNAM BYTE,
  NUMADD BYTE,
  NCOPY INTEGER,
  NFIRST BYTE,
  NLAST BYTE,
  CONSTRAINT PK_grafnamc PRIMARY KEY (VIDOBJ, NUMSCRIPT)
);
CREATE TABLE grafplc (
  NUMLINE INTEGER NOT NULL,
  TYPBLINE BYTE,
  CLOSEPL BIT,
  SQLINE DOUBLE,
  CONSTRAINT PK_grafplc PRIMARY KEY (NUMLINE)
);
-- The address area a line of the town belongs to (a building's outline).
CREATE TABLE arealine (
  NUMLINE INTEGER NOT NULL,
  NUMAREA INTEGER,
  CONSTRAINT PK_arealine PRIMARY KEY (NUMLINE)
);

-- Letters of the cells of map-sheet level planshet and the break text written before them.
CREATE TABLE plcross (
  planshet BYTE NOT NULL,
  ABCD VARCHAR(64),
  Break VARCHAR(8),
  CONSTRAINT PK_plcross PRIMARY KEY (planshet)
);

-- Placements of raster backgrounds: the map rectangle a picture's guides cover, and the screen's
-- pixels per inch when it was placed (-1 for rows older than the column).
CREATE TABLE rasterb (
  RBID SMALLINT NOT NULL,
  NUMREG SMALLINT,
  BMPFILE VARCHAR(255),
  XN DOUBLE,
  XK DOUBLE,
  YN DOUBLE,
  YK DOUBLE,
  XNPIC INTEGER,
  XKPIC INTEGER,
  YNPIC INTEGER,
  YKPIC INTEGER,
  DPI SMALLINT,
  CONSTRAINT PK_rasterb PRIMARY KEY (RBID)
);
