-- groups: 15
-- Archive base (group 15): the history of switchings of equipment and of pipe sections' heat losses.

CREATE TABLE arhsw (
  IDSW INTEGER NOT NULL,
  VIDOBJ BYTE,
  NUMNODE INTEGER,
  NAMOBJ VARCHAR(50),
  STATEOLD BYTE,
  STATENEW BYTE,
  DATSW DATETIME,
  PERSON INTEGER,
  REASON VARCHAR(255),
  CONSTRAINT PK_arhsw PRIMARY KEY (IDSW)
);

CREATE TABLE ArcSiteHeatLoss (
  NBRANCH INTEGER NOT NULL,
  TFB BYTE NOT NULL,
  YEAR SMALLINT NOT NULL,
  TemphD REAL,
  TemphI REAL,
  TempEnvir REAL,
  sploss REAL,
  CONSTRAINT PK_ArcSiteHeatLoss PRIMARY KEY (NBRANCH, TFB, YEAR)
);

-- Damage records of branches: a damage (IDDAMAGE) on a branch, at a distance along the branch's
-- passport length (RASTBR); arcbreak registers the damages.
CREATE TABLE arcbreak (
  IDDAMAGE INTEGER NOT NULL,
  DATBRK DATETIME,
  NOTE VARCHAR(255),
  CONSTRAINT PK_arcbreak PRIMARY KEY (IDDAMAGE)
);

CREATE TABLE brk_bran (
  IDDAMAGE INTEGER NOT NULL,
  NBRANCH INTEGER,
  CONSTRAINT PK_brk_bran PRIMARY KEY (IDDAMAGE)
);

CREATE TABLE brk_site (
  IDDAMAGE INTEGER NOT NULL,
  RASTBR REAL,
  CONSTRAINT PK_brk_site PRIMARY KEY (IDDAMAGE)
);
