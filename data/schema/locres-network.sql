-- groups: 4
-- Network base (group 4): the local resistances of each site (SITELR): the branch, the pipe side
-- (TFB, heating networks only), the resistance class and how many of it the site has.

CREATE TABLE SITELR (
  NBRANCH INTEGER NOT NULL,
  TFB BYTE,
  CODLR INTEGER NOT NULL,
  NUMLR SMALLINT
);
