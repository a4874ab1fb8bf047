-- groups: 3 4
-- Network base (group 4) and city base (group 3): the equipment types the base uses under their
-- figure numbers, the names of the equipment codes, and the equipment usable on each kind of
-- scheme. The city base's types are the pictures of its node and icon types on the map.

CREATE TABLE Equip (
  NUMFIG INTEGER NOT NULL,
  CODEQUIP INTEGER NOT NULL,
  CODTPEQUIP BYTE NOT NULL,
  NTPEQUIP VARCHAR(255),
  NECNAM BIT,
  NECPIPE BIT,
  WHATEQ BYTE,
  NUMMASK BYTE,
  CODTECH BYTE,
  STRUCT BIT,
  PROPORTIONAL BIT,
  CONSTRAINT PK_Equip PRIMARY KEY (NUMFIG)
);

CREATE TABLE TPNAMEQ (
  CODEQUIP INTEGER NOT NULL,
  NAMEQUIP VARCHAR(255),
  CONSTRAINT PK_TPNAMEQ PRIMARY KEY (CODEQUIP)
);

CREATE TABLE EQUIPUSN (
  VIDOBJ BYTE NOT NULL,
  CODEQUIP INTEGER NOT NULL,
  CODTPEQUIP BYTE NOT NULL,
  TYPTROSK BYTE NOT NULL,
  CONSTRAINT PK_EQUIPUSN PRIMARY KEY (VIDOBJ, CODEQUIP, CODTPEQUIP, TYPTROSK)
);
