-- groups: 14
-- Graphics base (group 14): the kinds and types of the screen objects that exist, for the lists
-- that offer only types in use.

CREATE VIEW SelScrExist AS SELECT DISTINCT VIDOBJ, TYPE FROM scr;
