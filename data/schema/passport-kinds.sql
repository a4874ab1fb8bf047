-- groups: 4
-- Network base (group 4): the equipment kinds of an object's own passport by object kind and
-- type (the node itself, a source, a pump station, a consumer, a branch), which the stored query
-- SelListPaspEquip offers beside the equipment drawn on the object's scheme.

CREATE TABLE paspequip (
  VIDOBJ BYTE NOT NULL,
  TYPE BYTE NOT NULL,
  WHATEQ BYTE NOT NULL,
  CONSTRAINT PK_paspequip PRIMARY KEY (VIDOBJ, TYPE, WHATEQ)
);
