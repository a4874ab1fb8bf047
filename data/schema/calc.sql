-- groups: 16
-- Calculation base (group 16): the calculation graph of the network (calculation nodes and
-- edges, components, combined consumer loads), in the nominal variant and the current variant
-- (suffix "c"), and the solver's protocol.

CREATE TABLE lnode (
  LNODE INTEGER NOT NULL,
  NUMNODE INTEGER,
  GLCOMP SMALLINT,
  FL INTEGER,
  HEAD REAL,
  RES REAL,
  LOAD REAL,
  NUMPOINT SMALLINT,
  FLTT BYTE,
  TEMPER REAL,
  CONSTRAINT PK_lnode PRIMARY KEY (LNODE)
);
CREATE INDEX lnode_NUMNODE ON lnode (NUMNODE);
CREATE TABLE lnodec (
  LNODE INTEGER NOT NULL,
  NUMNODE INTEGER,
  GLCOMP SMALLINT,
  FL INTEGER,
  HEAD REAL,
  RES REAL,
  LOAD REAL,
  NUMPOINT SMALLINT,
  FLTT BYTE,
  TEMPER REAL,
  CONSTRAINT PK_lnodec PRIMARY KEY (LNODE)
);
CREATE INDEX lnodec_NUMNODE ON lnodec (NUMNODE);

CREATE TABLE ledge (
  NLEDGE COUNTER,
  NBRANCH INTEGER,
  FLAGB SMALLINT,
  LNODE INTEGER,
  ALNODE INTEGER,
  RES REAL,
  DEGR REAL,
  FLOW REAL,
  NLINE INTEGER,
  RESL REAL,
  RESM REAL,
  RESH REAL,
  RESFL REAL,
  RESFM REAL,
  RESFH REAL,
  QLEL REAL,
  QLEM REAL,
  QLEH REAL,
  GLCOMP SMALLINT,
  CONSTRAINT PK_ledge PRIMARY KEY (NLEDGE)
);
CREATE INDEX ledge_LNODE ON ledge (LNODE);
CREATE INDEX ledge_ALNODE ON ledge (ALNODE);
CREATE INDEX ledge_NBRANCH ON ledge (NBRANCH);
CREATE TABLE ledgec (
  NLEDGE COUNTER,
  NBRANCH INTEGER,
  FLAGB SMALLINT,
  LNODE INTEGER,
  ALNODE INTEGER,
  RES REAL,
  DEGR REAL,
  FLOW REAL,
  NLINE INTEGER,
  RESL REAL,
  RESM REAL,
  RESH REAL,
  RESFL REAL,
  RESFM REAL,
  RESFH REAL,
  QLEL REAL,
  QLEM REAL,
  QLEH REAL,
  GLCOMP SMALLINT,
  CONSTRAINT PK_ledgec PRIMARY KEY (NLEDGE)
);
CREATE INDEX ledgec_LNODE ON ledgec (LNODE);
CREATE INDEX ledgec_ALNODE ON ledgec (ALNODE);
CREATE INDEX ledgec_NBRANCH ON ledgec (NBRANCH);
-- Working copy of the inner edges of nodes written by a whole-network forming, loaded into
-- ledge in key slices.
CREATE TABLE ledgecop (
  NLEDGE INTEGER NOT NULL,
  NBRANCH INTEGER,
  FLAGB SMALLINT,
  LNODE INTEGER,
  ALNODE INTEGER,
  RES REAL,
  DEGR REAL,
  FLOW REAL,
  NLINE INTEGER,
  RESL REAL,
  RESM REAL,
  RESH REAL,
  RESFL REAL,
  RESFM REAL,
  RESFH REAL,
  QLEL REAL,
  QLEM REAL,
  QLEH REAL,
  GLCOMP SMALLINT,
  CONSTRAINT PK_ledgecop PRIMARY KEY (NLEDGE)
);

-- Connected components of the calculation graph: CALC 2 calculated; CALCTT thermal state; the
-- zone of the component's sources in a gas (GASTYPE), electric (ELTYPE) or sewer (SEWTYPE)
-- network: 1 high, 2 medium, 3 low (sewer: 1 with a pumped inflow).
CREATE TABLE glcomp (
  GLCOMP SMALLINT NOT NULL,
  CALC BYTE,
  CALCTT BYTE,
  GASTYPE BYTE,
  ELTYPE BYTE,
  SEWTYPE BYTE,
  NAMECOMP VARCHAR(120),
  CONSTRAINT PK_glcomp PRIMARY KEY (GLCOMP)
);
CREATE TABLE glcompc (
  GLCOMP SMALLINT NOT NULL,
  CALC BYTE,
  CALCTT BYTE,
  GASTYPE BYTE,
  ELTYPE BYTE,
  SEWTYPE BYTE,
  NAMECOMP VARCHAR(120),
  CONSTRAINT PK_glcompc PRIMARY KEY (GLCOMP)
);

-- Consumer connections of network nodes with their calculation nodes (heat: supply LNODE and
-- return LNODEI, current regime LNODEC and LNODECI) and the loads and flows they bring (electric:
-- LOADEL the current in amperes, VOLTNOM the highest voltage class).
CREATE TABLE comcons (
  NUMNODE INTEGER NOT NULL,
  NEDGE INTEGER,
  LNODE INTEGER,
  LNODEI INTEGER,
  LNODEC INTEGER,
  LNODECI INTEGER,
  LOAD REAL,
  HKNOWN REAL,
  RES REAL,
  WHATK BYTE,
  CalcLoad REAL,
  QWATERP REAL,
  HBUILD REAL,
  QHW REAL,
  QHWC REAL,
  QHWCC REAL,
  QHWI REAL,
  QHWIC REAL,
  RESC REAL,
  QLEAK REAL,
  QLEAKC REAL,
  LOADEL REAL,
  VOLTNOM BYTE
);
CREATE INDEX comcons_NUMNODE ON comcons (NUMNODE);
-- The results of a component find a calculation node's consumers by it (outlets of water networks).
CREATE INDEX comcons_LNODE ON comcons (LNODE);

-- Messages of the calculation per component, regime variant (suffix "c") apart.
CREATE TABLE vosppro (
  GLCOMP INTEGER,
  MESSLEV BYTE,
  MESSTYPE SMALLINT,
  MESSAGE VARCHAR(255)
);
CREATE TABLE vospproc (
  GLCOMP INTEGER,
  MESSLEV BYTE,
  MESSTYPE SMALLINT,
  MESSAGE VARCHAR(255)
);

-- Flow loops of a component that no known temperature reaches: one row per node of each ring.
CREATE TABLE ttrings (
  GLCOMP INTEGER,
  NUMRING INTEGER,
  USEORDER INTEGER,
  VIDOBJ BYTE,
  NUM INTEGER
);
CREATE INDEX ttrings_GLCOMP ON ttrings (GLCOMP);

-- Stored paths over the calculation graph (pathname/pathobj, current regime pathnamc/pathobjc)
-- and traces over the network (tracname/tracobj, tracnamc/tracobjc), per person. Path numbers and
-- order codes are whole 32-bit numbers (a long path's second nodes go below -32768).
CREATE TABLE pathname (
  NUMPATH INTEGER NOT NULL,
  NAMEPATH VARCHAR(80),
  MODEPATH BYTE,
  PERSON SMALLINT,
  flagb BYTE,
  CONSTRAINT PK_pathname PRIMARY KEY (NUMPATH)
);
CREATE TABLE pathnamc (
  NUMPATH INTEGER NOT NULL,
  NAMEPATH VARCHAR(80),
  MODEPATH BYTE,
  PERSON SMALLINT,
  flagb BYTE,
  CONSTRAINT PK_pathnamc PRIMARY KEY (NUMPATH)
);
CREATE TABLE tracname (
  NUMPATH INTEGER NOT NULL,
  NAMEPATH VARCHAR(80),
  MODEPATH BYTE,
  PERSON SMALLINT,
  flagb BYTE,
  CONSTRAINT PK_tracname PRIMARY KEY (NUMPATH)
);
CREATE TABLE tracnamc (
  NUMPATH INTEGER NOT NULL,
  NAMEPATH VARCHAR(80),
  MODEPATH BYTE,
  PERSON SMALLINT,
  flagb BYTE,
  CONSTRAINT PK_tracnamc PRIMARY KEY (NUMPATH)
);
CREATE TABLE pathobj (
  NUMPATH INTEGER NOT NULL,
  VIDOBJ BYTE,
  NUM INTEGER,
  USEORDER INTEGER
);
CREATE TABLE pathobjc (
  NUMPATH INTEGER NOT NULL,
  VIDOBJ BYTE,
  NUM INTEGER,
  USEORDER INTEGER
);
CREATE TABLE tracobj (
  NUMPATH INTEGER NOT NULL,
  VIDOBJ BYTE,
  NUM INTEGER,
  USEORDER INTEGER
);
CREATE TABLE tracobjc (
  NUMPATH INTEGER NOT NULL,
  VIDOBJ BYTE,
  NUM INTEGER,
  USEORDER INTEGER
);

-- Localised (shut-off) regions of a damage and their objects.
CREATE TABLE locreg (
  LOCALIZ INTEGER NOT NULL,
  ISSOURCE BIT,
  ISOPENVALVE BIT,
  ISINOMAYBELOC BIT,
  PERSON SMALLINT,
  NAMELOC VARCHAR(120),
  REGIME SMALLINT,
  FLAGB BYTE,
  NUMORD INTEGER,
  CONSTRAINT PK_locreg PRIMARY KEY (LOCALIZ)
);
CREATE TABLE locobj (
  LOCALIZ INTEGER NOT NULL,
  VIDOBJ BYTE,
  NUM INTEGER,
  FLAGB BYTE,
  POTDIR BYTE,
  NLINE SMALLINT
);
