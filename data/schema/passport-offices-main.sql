-- groups: 6
-- Main base (group 6): a user's office (CODOFF, an OFFICE row of the city base) and access level
-- over offices (AccOf: 0 every office, 1 the offices under a main office, 2 those under the
-- user's own main office, 3 the user's own office only), added to main.sql's person.

ALTER TABLE person ADD COLUMN CODOFF LONG;
ALTER TABLE person ADD COLUMN AccOf BYTE;
