-- groups: 4
-- Network base (group 4): what the passport field rules look up for new objects: the feeders of a
-- network (FEEDER, NUMF the first default of a form's feeder column) and the services of two levels
-- (SERV1, and SERV2 whose rows each belong to one SERV1).

CREATE TABLE FEEDER (
  NUMF INTEGER NOT NULL,
  NAMF VARCHAR(50),
  CONSTRAINT PK_FEEDER PRIMARY KEY (NUMF)
);

CREATE TABLE SERV1 (
  NUMS1 INTEGER NOT NULL,
  NAMES1 VARCHAR(50),
  CONSTRAINT PK_SERV1 PRIMARY KEY (NUMS1)
);

CREATE TABLE SERV2 (
  NUMS2 INTEGER NOT NULL,
  NUMS1 INTEGER NOT NULL,
  NAMES2 VARCHAR(50),
  CONSTRAINT PK_SERV2 PRIMARY KEY (NUMS2)
);

-- The subfeeders of a feeder (NUMSF, each belonging to one FEEDER row NUMF) and the balance sites of
-- the operator's offices: a site is numbered within its office (CODOFF, NUMSTR from 1) and shown as
-- the office code, a hyphen and that number.
CREATE TABLE subfeeder (
  NUMSF INTEGER NOT NULL,
  NUMF INTEGER NOT NULL,
  NAMSF VARCHAR(50),
  CONSTRAINT PK_subfeeder PRIMARY KEY (NUMSF)
);

CREATE TABLE BALSITE (
  CODOFF INTEGER NOT NULL,
  NUMSTR INTEGER NOT NULL,
  NAME VARCHAR(50),
  CONSTRAINT PK_BALSITE PRIMARY KEY (CODOFF, NUMSTR)
);
