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
