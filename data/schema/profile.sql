-- groups: 4
-- Network base (group 4), what the longitudinal profile of a trace reads beside the network's
-- own tables: the wells at the nodes (ground level GEODH, lid level GEODLIDH, bottom GEODBOT, depth
-- DEPTHW, the kind of surface cover CODPLACE), the classifiers of covers (codt18) and of pipe
-- materials (cod9), cable brands (cncable), the heights of the supports of overhead lines
-- (suppnode), and the material and cable brand of a pipe section.

CREATE TABLE well (
  NUMNODE INTEGER NOT NULL,
  GEODH REAL,
  GEODLIDH REAL,
  GEODBOT REAL,
  DEPTHW REAL,
  CODPLACE INTEGER,
  CONSTRAINT PK_well PRIMARY KEY (NUMNODE)
);

CREATE TABLE codt18 (
  CODSCLAS INTEGER NOT NULL,
  NAME VARCHAR(50),
  CONSTRAINT PK_codt18 PRIMARY KEY (CODSCLAS)
);

CREATE TABLE cod9 (
  CODSCLAS INTEGER NOT NULL,
  NAME VARCHAR(50),
  CONSTRAINT PK_cod9 PRIMARY KEY (CODSCLAS)
);

CREATE TABLE cncable (
  NUMMARKA INTEGER NOT NULL,
  MARKA VARCHAR(50),
  CONSTRAINT PK_cncable PRIMARY KEY (NUMMARKA)
);

CREATE TABLE suppnode (
  NUMNODE INTEGER NOT NULL,
  HSUPP REAL,
  CONSTRAINT PK_suppnode PRIMARY KEY (NUMNODE)
);

ALTER TABLE site ADD COLUMN CODMAT INTEGER;
ALTER TABLE site ADD COLUMN CODMARKA INTEGER;
