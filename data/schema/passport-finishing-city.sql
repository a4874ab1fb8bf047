-- groups: 3
-- City base (group 3): the operation list of each goods type (listoptg), copied into the operations
-- of a new order's boule in its order.

CREATE TABLE listoptg (
  CODTG INTEGER NOT NULL,
  NUMOP INTEGER NOT NULL,
  CODOP INTEGER,
  CODREC INTEGER,
  CONSTRAINT PK_listoptg PRIMARY KEY (CODTG, NUMOP)
);
