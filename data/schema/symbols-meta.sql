-- groups: 0
-- Meta and classifier base (group 0): the global symbol table (one symbol text per equipment code
-- and type) and the names of the equipment icons.

CREATE TABLE EquipGl (
  CODEQUIP INTEGER NOT NULL,
  CODTPEQUIP BYTE NOT NULL,
  NTPEQUIP VARCHAR(255),
  PRIMITIV MEMO,
  CONSTRAINT PK_EquipGl PRIMARY KEY (CODEQUIP, CODTPEQUIP)
);

CREATE TABLE TYPEICON (
  CODEQUIP BYTE NOT NULL,
  NAMEQUIP VARCHAR(255),
  CODEQUIPOLD VARCHAR(255),
  CONSTRAINT PK_TYPEICON PRIMARY KEY (CODEQUIP)
);
