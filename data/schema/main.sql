-- groups: 6
-- The main base of an installation: the list of all bases and their links, the drawing layers and
-- levels, the users with their rights and the shell's menu. The meta description tables of the
-- per-region copy (rows carry NUMREG, the region they describe) are in meta-region.sql.

CREATE TABLE nregion (
  NUMREG LONG NOT NULL,
  GRUPREG INTEGER,
  NAMREG TEXT(255),
  PATH TEXT(255),
  TYPBASE BYTE,
  PARENT LONG,
  comment TEXT(255),
  CONSTRAINT PrimaryKey PRIMARY KEY (NUMREG)
);

-- Links of network, graphics and calculation bases: a network base row names its city (NUMCNREG)
-- and town (NUMTWREG); a graphics or calculation base row names its network base in NUMCNREG.
CREATE TABLE reglink (
  NUMREG LONG NOT NULL,
  NUMCNREG LONG NOT NULL,
  NUMTWREG LONG,
  TYPSYS BYTE,
  UPPER LONG,
  NUMREG9 LONG,
  NUMREG11 LONG,
  NUMREG12 LONG,
  NUMARCHREG LONG,
  NOEDIT INTEGER,
  CONSTRAINT PrimaryKey PRIMARY KEY (NUMREG, NUMCNREG)
);

-- Links of towns: the city base (NUMCNREG), the names base (NUMGRREG) and the map cover.
CREATE TABLE citylink (
  NUMREG LONG NOT NULL,
  NUMCNREG LONG,
  NUMGRREG LONG,
  TYPSYS BYTE,
  XMIN LONG,
  YMIN LONG,
  XMAX LONG,
  YMAX LONG,
  CONSTRAINT PrimaryKey PRIMARY KEY (NUMREG)
);

CREATE TABLE layer (
  CODLAY BYTE NOT NULL,
  NAMELAY TEXT(255),
  TYPSYS BYTE,
  CONSTRAINT PrimaryKey PRIMARY KEY (CODLAY)
);

-- Drawing levels of the layers.
CREATE TABLE sublay (
  CODLAY BYTE NOT NULL,
  NAMELEV TEXT(255),
  DLEVEL BYTE NOT NULL,
  USEORDER LONG,
  CONSTRAINT PrimaryKey PRIMARY KEY (DLEVEL)
);

-- Users and their rights; NUMREG and NUMREG14 restrict a user to one base and one graphics base.
CREATE TABLE person (
  PERSON LONG NOT NULL,
  NAME TEXT(255),
  SURNAME TEXT(255),
  PATRONYM TEXT(255),
  PAROL TEXT(255),
  ACCESS0 BYTE,
  ISSW BIT,
  ISPRINT BIT,
  ISPERMISSORD BIT,
  ISPERMISSDEF BIT,
  ISMODSW BIT,
  ISARHSW BIT,
  ISCORCONS BIT,
  ISCORSITE BIT,
  ISPATH BIT,
  ISDYNOBJ BIT,
  NUMREG LONG,
  NUMREG14 LONG,
  CONSTRAINT PrimaryKey PRIMARY KEY (PERSON)
);

-- The shell's menu: an item of menu CODMENU (0 the menu bar) at position NUMITEM, opening the
-- submenu CODITEM (0: a leaf, which starts the command chain CODCOMM). Several leaves of one menu
-- all have CODITEM 0, so a menu's items are told apart by their position.
CREATE TABLE itemmenu (
  CODMENU LONG NOT NULL,
  CODITEM LONG NOT NULL,
  NAMEITEM TEXT(255),
  NUMITEM LONG NOT NULL,
  CODCOMM LONG,
  CODICON LONG,
  HELPITEM TEXT(255),
  WRJOURN BYTE,
  ACCESS0 BYTE,
  CONSTRAINT PrimaryKey PRIMARY KEY (CODMENU, NUMITEM)
);

-- The shell's command chains: their names, and their commands in order (TYPCOMM a command type of
-- general classifier 1901, up to three parameters and a working folder).
CREATE TABLE ListComm (
  CODCOMM LONG NOT NULL,
  NAMECOMM TEXT(255),
  CONSTRAINT PrimaryKey PRIMARY KEY (CODCOMM)
);

CREATE TABLE command (
  CODCOMM LONG NOT NULL,
  NUMCOMM LONG NOT NULL,
  TYPCOMM BYTE,
  PAR1 TEXT(255),
  PAR2 TEXT(255),
  PAR3 TEXT(255),
  PATHWORK TEXT(255),
  CONSTRAINT PrimaryKey PRIMARY KEY (CODCOMM, NUMCOMM)
);

-- Label lists of the towns' map (which list of names a label type draws from).
CREATE TABLE tplistnm (
  NUMTPNAM INTEGER NOT NULL,
  NAME VARCHAR(255),
  TYPSYS INTEGER,
  TYPADR INTEGER,
  CONSTRAINT PK_tplistnm PRIMARY KEY (NUMTPNAM)
);
