-- groups: 4
-- Network base (group 4), what the passport library's object services read beside network.sql's
-- tables (added to them): a heat site's resistance inputs (how its local resistances are given,
-- their share or coefficient sum, the roughness and its factor, the overgrowth in per cent; the
-- diameters OUTD and WPIPE come from piezom.sql), a source's special-flow row and the winter and
-- summer values the calculation's working columns are copied from, a consumer's winter and summer
-- load and inlet pressure.

ALTER TABLE site ADD COLUMN LOCPOT REAL;
ALTER TABLE site ADD COLUMN LOCRES REAL;
ALTER TABLE site ADD COLUMN ROUGHS REAL;
ALTER TABLE site ADD COLUMN kLocPot REAL;
ALTER TABLE site ADD COLUMN KRGH REAL;
ALTER TABLE site ADD COLUMN OBLITE SMALLINT;

ALTER TABLE source ADD COLUMN CODSPF BYTE;
ALTER TABLE source ADD COLUMN QWINTER REAL;
ALTER TABLE source ADD COLUMN POUTW REAL;
ALTER TABLE source ADD COLUMN QSUMMER REAL;
ALTER TABLE source ADD COLUMN POUTS REAL;

ALTER TABLE consumer ADD COLUMN QWINTER REAL;
ALTER TABLE consumer ADD COLUMN PINW REAL;
ALTER TABLE consumer ADD COLUMN QSUMMER REAL;
ALTER TABLE consumer ADD COLUMN PINS REAL;

-- The nominal regime's values of a pump unit beside the current ones (the regime state transfer
-- copies between them).
ALTER TABLE pump ADD COLUMN HPGRN REAL;
ALTER TABLE pump ADD COLUMN DHN REAL;
ALTER TABLE pump ADD COLUMN PPGRN REAL;
ALTER TABLE pump ADD COLUMN IPGRN REAL;
ALTER TABLE pump ADD COLUMN UPGRN REAL;
ALTER TABLE pump ADD COLUMN COSFIN REAL;
