-- groups: 11
-- AsuValues: the current values the process-control system writes, one row a measuring point.
CREATE TABLE AsuValues (
  KEYASU INTEGER,
  NUMNODE INTEGER,
  VALUETP DOUBLE
);
