-- groups: 0
-- Meta base (group 0): the pipe assortment, one row a position (idsort): material CODMATP (1 steel,
-- 3 polyethylene: the town's material codes, 2 cast iron has no positions), subtype SUBTYPP (steel:
-- 1 seamless, 2 welded), nominal diameter DIAM in mm and the outer diameter OUTD in mm.
-- The wall thicknesses of each position are the network base's wpipe.

CREATE TABLE sortPIPE (
  idsort INTEGER NOT NULL,
  CODMATP BYTE,
  SUBTYPP BYTE,
  DIAM REAL,
  OUTD REAL,
  CONSTRAINT PK_sortPIPE PRIMARY KEY (idsort)
);

-- The roughness of a pipe's inside wall in mm by material CODMATP and pipe state SOSTP (1 new,
-- 2 in use, 3 old): the value the hydraulic calculation takes (DELEQ) and the range an engineer
-- may enter (DELEQMN to DELEQMX).
CREATE TABLE DELEQB (
  CODMATP BYTE NOT NULL,
  SOSTP BYTE NOT NULL,
  DELEQ DOUBLE,
  DELEQMN DOUBLE,
  DELEQMX DOUBLE,
  CONSTRAINT PK_DELEQB PRIMARY KEY (CODMATP, SOSTP)
);
