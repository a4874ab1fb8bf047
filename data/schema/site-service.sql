-- groups: 4
-- Network base (group 4): the service (operation) district of each pipe section (NREGSERV, a row of
-- the city base's service), by which the consumer editor chooses the consumers of a main line
-- within a district (added to network.sql's site).

ALTER TABLE site ADD COLUMN NREGSERV BYTE;
