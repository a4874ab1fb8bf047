-- groups: 4
-- Network base (group 4), the readings a pump station's process-control system leaves in the
-- network base, a table per kind of reading, which the stored queries of the analysis's import
-- (CopyDataASU) bring into the parts' heads and flow and the units' measured power, head and current:
-- a part's inlet and outlet heads and flow (asupart), a unit's power, head and current (asuunit).
CREATE TABLE asupart (NUMNODE INTEGER NOT NULL, NUMPART SMALLINT NOT NULL, HIN REAL, HOUT REAL, Q REAL,
  DATMEAS DATETIME, CONSTRAINT PK_asupart PRIMARY KEY (NUMNODE, NUMPART));
CREATE TABLE asuunit (NUMNODE INTEGER NOT NULL, NAMOBJ VARCHAR(50) NOT NULL, P REAL, H REAL, I REAL,
  DATMEAS DATETIME, CONSTRAINT PK_asuunit PRIMARY KEY (NUMNODE, NAMOBJ));
