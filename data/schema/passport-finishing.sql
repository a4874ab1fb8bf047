-- groups: 4
-- Network base (group 4): what the passport's finishing rules read and write: the reservoirs of a
-- node (RES, numbered NUMRES within it), the protection states (PROTECTSTAT), the wells of a source
-- (GHOLE, dropped when its water intake is no longer by wells), the rows of an object handed to the
-- archive of transport (ARCTRANSP), and the heat norms by the floors of a building (heatnorm,
-- read through the stored query consHeatNorm).

CREATE TABLE RES (
  NUMNODE INTEGER NOT NULL,
  NUMRES INTEGER NOT NULL,
  NAMOBJ VARCHAR(50),
  VIDOBJ BYTE,
  INPUT BYTE,
  VOLUME REAL,
  CONSTRAINT PK_RES PRIMARY KEY (NUMNODE, NUMRES)
);

CREATE TABLE PROTECTSTAT (
  NUMNODE INTEGER NOT NULL,
  NAMOBJ VARCHAR(50) NOT NULL,
  TYPEKZ BYTE,
  CONSTRAINT PK_PROTECTSTAT PRIMARY KEY (NUMNODE, NAMOBJ)
);

CREATE TABLE GHOLE (
  NUMNODE INTEGER NOT NULL,
  NUMHOLE INTEGER NOT NULL,
  NAMOBJ VARCHAR(50),
  DEPTH REAL,
  CONSTRAINT PK_GHOLE PRIMARY KEY (NUMNODE, NUMHOLE)
);

CREATE TABLE ARCTRANSP (
  NUMARC INTEGER NOT NULL,
  NUMNODE INTEGER,
  VIDOBJ BYTE,
  NAMOBJ VARCHAR(50),
  CODHLAY BYTE,
  CONSTRAINT PK_ARCTRANSP PRIMARY KEY (NUMARC)
);

CREATE TABLE heatnorm (
  NUMFLOOR INTEGER NOT NULL,
  NormW REAL,
  kW REAL,
  NormH REAL,
  kH REAL,
  CONSTRAINT PK_heatnorm PRIMARY KEY (NUMFLOOR)
);

CREATE VIEW consHeatNorm AS SELECT NUMFLOOR, NormW, kW, NormH, kH FROM heatnorm;
