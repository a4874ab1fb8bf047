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
-- A site's balance belonging CODBAL with the inventory number INVNUMBER, the price list NAMPRICE,
-- the organisation NAMORG, the other side's inventory number INVNUMBERV and the owner CODOWNER;
-- a sewer site's carrying capacity CarCpt. A valve's type TYPVAL with its label CODLABV and drive
-- CODROLLV, and its link to another valve (TYPLINK, NUMLINK). A source's heat scheme: the heating
-- system SETH, the hot-water system CODSYSTH (1 closed, 2 open), the scheme of a closed system
-- TROSKA or of an open one TROSKAOP, and the scheme's number CODNUMS; its owner kind CODOW with the
-- owner's documents (NUMDOCOW, KEMOW, DATOW, NUMCADA), the person's or organisation's name (NAMEJP,
-- NAMEJA) and the operating organisation CODTO; its use form CODFORMUSE with the registration
-- (NUMOWZ, KEMOWZ, DATOWZ) or the contract (CKEM, NUMDOG, DATDOG, DATBEGDOG, ENDDATDOG, SQZ,
-- NUMCADAZ). The comparison's factor groups of the water network's consumer loads (alfMin ...
-- Kmax) and of the sewers' carrying capacity (AmaxQ, WmaxQ, RmaxQ, K1n, K2n for diameters up to
-- and above Dn): every network base has them, the water and sewer networks fill them.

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

ALTER TABLE site ADD COLUMN CODBAL BYTE;
ALTER TABLE site ADD COLUMN INVNUMBER VARCHAR(30);
ALTER TABLE site ADD COLUMN NAMPRICE VARCHAR(80);
ALTER TABLE site ADD COLUMN NAMORG VARCHAR(80);
ALTER TABLE site ADD COLUMN INVNUMBERV VARCHAR(30);
ALTER TABLE site ADD COLUMN CODOWNER BYTE;
ALTER TABLE site ADD COLUMN CarCpt REAL;

ALTER TABLE valve ADD COLUMN TYPVAL BYTE;
ALTER TABLE valve ADD COLUMN CODLABV BYTE;
ALTER TABLE valve ADD COLUMN CODROLLV BYTE;
ALTER TABLE valve ADD COLUMN TYPLINK BYTE;
ALTER TABLE valve ADD COLUMN NUMLINK INTEGER;

ALTER TABLE source ADD COLUMN SETH BYTE;
ALTER TABLE source ADD COLUMN CODSYSTH BYTE;
ALTER TABLE source ADD COLUMN TROSKA BYTE;
ALTER TABLE source ADD COLUMN TROSKAOP BYTE;
ALTER TABLE source ADD COLUMN CODNUMS BYTE;
ALTER TABLE source ADD COLUMN CODOW BYTE;
ALTER TABLE source ADD COLUMN NUMDOCOW VARCHAR(30);
ALTER TABLE source ADD COLUMN KEMOW VARCHAR(80);
ALTER TABLE source ADD COLUMN DATOW DATETIME;
ALTER TABLE source ADD COLUMN NUMCADA VARCHAR(30);
ALTER TABLE source ADD COLUMN NAMEJP VARCHAR(80);
ALTER TABLE source ADD COLUMN NAMEJA VARCHAR(80);
ALTER TABLE source ADD COLUMN CODTO BYTE;
ALTER TABLE source ADD COLUMN CODFORMUSE BYTE;
ALTER TABLE source ADD COLUMN NUMOWZ VARCHAR(30);
ALTER TABLE source ADD COLUMN KEMOWZ VARCHAR(80);
ALTER TABLE source ADD COLUMN DATOWZ DATETIME;
ALTER TABLE source ADD COLUMN CKEM VARCHAR(80);
ALTER TABLE source ADD COLUMN NUMDOG VARCHAR(30);
ALTER TABLE source ADD COLUMN DATDOG DATETIME;
ALTER TABLE source ADD COLUMN DATBEGDOG DATETIME;
ALTER TABLE source ADD COLUMN ENDDATDOG DATETIME;
ALTER TABLE source ADD COLUMN SQZ REAL;
ALTER TABLE source ADD COLUMN NUMCADAZ VARCHAR(30);

ALTER TABLE compar ADD COLUMN CLOADLIN REAL;
ALTER TABLE compar ADD COLUMN alfMin REAL;
ALTER TABLE compar ADD COLUMN alfMax REAL;
ALTER TABLE compar ADD COLUMN betMin REAL;
ALTER TABLE compar ADD COLUMN betMax REAL;
ALTER TABLE compar ADD COLUMN Kmin REAL;
ALTER TABLE compar ADD COLUMN Kmax REAL;
ALTER TABLE compar ADD COLUMN AmaxQ REAL;
ALTER TABLE compar ADD COLUMN WmaxQ REAL;
ALTER TABLE compar ADD COLUMN RmaxQ REAL;
ALTER TABLE compar ADD COLUMN K1n REAL;
ALTER TABLE compar ADD COLUMN K2n REAL;
ALTER TABLE compar ADD COLUMN Dn INTEGER;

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

-- The assortment query of pipe forms without a subtype column: each position's material,
-- diameter, name and subtype (the subtype the fourth column).
CREATE VIEW gosttr AS SELECT CODMATP, DIAM, NAMESUB, SUBTYPP FROM pipesubtyp;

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
