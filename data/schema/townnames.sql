-- groups: 1
-- Names base of a town (group 1): the covering map sheets of the town.

CREATE TABLE codcod (
  CODPL VARCHAR(4) NOT NULL,
  SQX INTEGER,
  SQY INTEGER,
  CONSTRAINT PK_codcod PRIMARY KEY (CODPL)
);

-- Names of the town's name lists: each row a name (NAME) of a list (TYPNAM, the list's NUMTPNAM in
-- tplistnm of the main base; the list's TYPADR tells streets 1, districts 2, main lines 3). Linked
-- into every network base.
CREATE TABLE listname (
  NUMNAME INTEGER NOT NULL,
  TYPNAM BYTE,
  NAME VARCHAR(80),
  CONSTRAINT PK_listname PRIMARY KEY (NUMNAME)
);

-- Addresses: a house (ADDRESS) of a street (STREET) in a district (DISTRICT), both rows of
-- listname. Linked into the town base and every network base.
CREATE TABLE area (
  NUMAREA INTEGER NOT NULL,
  STREET INTEGER,
  DISTRICT INTEGER,
  ADDRESS VARCHAR(20),
  CONSTRAINT PK_area PRIMARY KEY (NUMAREA)
);

-- Addresses in use: the address NUMAREA (an area of the network base) used by an object of base
-- NUMREG as kind TYPADR (1 a building's outline of the town base, 2 a consumer ...), the object's
-- number EXGRAFOBJ and the count of its uses NUMADR. Linked into the town base.
CREATE TABLE useadr (
  NUMAREA INTEGER NOT NULL,
  NUMREG INTEGER NOT NULL,
  TYPADR BYTE NOT NULL,
  EXGRAFOBJ INTEGER,
  NUMADR BYTE,
  CONSTRAINT PK_useadr PRIMARY KEY (NUMAREA, NUMREG, TYPADR)
);

-- Administrative districts of the town, by which the consumer editor groups consumers (NREGADM).
CREATE TABLE adm (
  NREGADM INTEGER NOT NULL,
  NAMADM VARCHAR(80),
  CONSTRAINT PK_adm PRIMARY KEY (NREGADM)
);
