-- groups: 11
-- Positioning base (group 11): the receivers' latest positions and the archive of their positions.

CREATE TABLE MoveObjectCurCoor (
  IDGPS INTEGER NOT NULL,
  DateTimeLast DATETIME NOT NULL,
  X DOUBLE,
  Y DOUBLE,
  CONSTRAINT PK_MoveObjectCurCoor PRIMARY KEY (IDGPS, DateTimeLast)
);

-- Every archived position; the previous position of the same receiver, the time since it and the
-- distance travelled are completed afterwards.
CREATE TABLE MotorCoorArchiv (
  DateTimeTake DATETIME NOT NULL,
  IDParam INTEGER NOT NULL,
  ValueTake1 DOUBLE,
  ValueTake2 DOUBLE,
  PrevDateTimeTake DATETIME,
  PrevValueTake1 DOUBLE,
  PrevValueTake2 DOUBLE,
  DateTimeDiff INTEGER,
  DistDiff DOUBLE,
  CONSTRAINT PK_MotorCoorArchiv PRIMARY KEY (IDParam, DateTimeTake)
);
