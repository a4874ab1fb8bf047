-- groups: 4
-- Network base (group 4), what the piezometric graph's table of the path's pipes reads beside the
-- network's own tables: the names of the calculation's edge kinds (Glob49: 1 supply, 2 return
-- pipe) and a pipe section's outer diameter and wall thickness in mm (added to network.sql's site),
-- from which the flow's speed is found; the heads a heat network's graph admits (whole metres
-- above the ground, added to network.sql's compar).

CREATE TABLE Glob49 (
  ClassValueID BYTE NOT NULL,
  ClassValue VARCHAR(50),
  CONSTRAINT PK_Glob49 PRIMARY KEY (ClassValueID)
);

ALTER TABLE site ADD COLUMN OUTD REAL;
ALTER TABLE site ADD COLUMN WPIPE REAL;

ALTER TABLE compar ADD COLUMN piezomheatmin INTEGER;
ALTER TABLE compar ADD COLUMN piezomheatmax INTEGER;
