-- groups: 4
-- Network base (group 4): what the passport's pipe, channel, laying and consumer-load rules read.
-- A pipe section's dimension mode MODEDEFD (1 from the assortment, 2 entered as numbers), its
-- assortment subtype SUBTYPP, the permitted pressure PPIPE and the assortment pipe IDPIPE (wpipe);
-- its channel type TYPC with the channel's height, width and wall; the laying kind CODHLAY with the
-- laying code of each kind (1 overhead CODUPLAY, 2 underground CODULAY, 3 in premises CODPLAY,
-- 8 inside buildings CODINLAY), the support kind TYPOP and the sleeve mark CODEF; on networks of
-- system 2 the way the resistance is given NFORMGC (1 the resistance, 2 a specific resistance
-- YDRES, 3 the equivalent roughness DELEQ of the pipe state SOSTP, 4 the material's formula
-- NFORMMAT) (added to network.sql's site). The comparison's hot-water share of the supply line
-- CLOADLIN (added to network.sql's compar).

ALTER TABLE site ADD COLUMN MODEDEFD BYTE;
ALTER TABLE site ADD COLUMN SUBTYPP BYTE;
ALTER TABLE site ADD COLUMN PPIPE REAL;
ALTER TABLE site ADD COLUMN IDPIPE INTEGER;
ALTER TABLE site ADD COLUMN TYPC INTEGER;
ALTER TABLE site ADD COLUMN HEIGHTC INTEGER;
ALTER TABLE site ADD COLUMN WIDTHC INTEGER;
ALTER TABLE site ADD COLUMN THICKNESSC INTEGER;
ALTER TABLE site ADD COLUMN CODHLAY BYTE;
ALTER TABLE site ADD COLUMN CODUPLAY BYTE;
ALTER TABLE site ADD COLUMN CODULAY BYTE;
ALTER TABLE site ADD COLUMN CODPLAY BYTE;
ALTER TABLE site ADD COLUMN CODINLAY BYTE;
ALTER TABLE site ADD COLUMN TYPOP BYTE;
ALTER TABLE site ADD COLUMN CODEF BIT;
ALTER TABLE site ADD COLUMN NFORMGC BYTE;
ALTER TABLE site ADD COLUMN YDRES DOUBLE;
ALTER TABLE site ADD COLUMN DELEQ REAL;
ALTER TABLE site ADD COLUMN SOSTP BYTE;

ALTER TABLE compar ADD COLUMN CLOADLIN REAL;

-- The two dimension modes of a pipe, in the order the form offers them.
CREATE TABLE dimmode (
  MODEDEFD BYTE NOT NULL,
  NAMEMODE VARCHAR(30),
  CONSTRAINT PK_dimmode PRIMARY KEY (MODEDEFD)
);

-- The subtypes of the assortment by material and nominal diameter (one row a position of the
-- meta base's sortPIPE), which the pipe form's subtype list filters by material and diameter.
CREATE TABLE pipesubtyp (
  idsort INTEGER NOT NULL,
  NAMESUB VARCHAR(30),
  SUBTYPP BYTE,
  CODMATP BYTE,
  DIAM REAL,
  CONSTRAINT PK_pipesubtyp PRIMARY KEY (idsort)
);

-- Channel types: LOTOK 0 when the channel's sizes are entered by hand, else the fixed sizes
-- S1 (width), S2 (height) and S3 (wall) in mm.
CREATE TABLE typchannel (
  TYPC INTEGER NOT NULL,
  NAMETYPC VARCHAR(40),
  LOTOK BYTE,
  S1 INTEGER,
  S2 INTEGER,
  S3 INTEGER,
  CONSTRAINT PK_typchannel PRIMARY KEY (TYPC)
);

-- Laying kinds of a pipe section (CODHLAY).
CREATE TABLE kindlay (
  CODHLAY BYTE NOT NULL,
  NAMEHLAY VARCHAR(40),
  CONSTRAINT PK_kindlay PRIMARY KEY (CODHLAY)
);

-- Modes of a consumer's load (MODEHEAT, MODEHW, MODEV ...): how the load is obtained.
CREATE TABLE loadmode (
  CODMODE BYTE NOT NULL,
  NAMEMODE VARCHAR(40),
  CONSTRAINT PK_loadmode PRIMARY KEY (CODMODE)
);

-- The ways of giving a site's resistance on networks of system 2 (NFORMGC).
CREATE TABLE formgc (
  NFORMGC BYTE NOT NULL,
  NAMEFORMGC VARCHAR(40),
  CONSTRAINT PK_formgc PRIMARY KEY (NFORMGC)
);

-- The pipe states of each material (SOSTP of DELEQB), as the resistance form offers them.
CREATE TABLE sostpipe (
  CODMATP BYTE NOT NULL,
  SOSTP BYTE NOT NULL,
  NAMESOST VARCHAR(40),
  CONSTRAINT PK_sostpipe PRIMARY KEY (CODMATP, SOSTP)
);
