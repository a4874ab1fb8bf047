-- groups: 4
-- Network base (group 4), the columns the editor of a node's inner structure reads beside the
-- network's own: the equipment code and type of a valve or regulator, whether it is an input of
-- its node, and the object kind it belongs to (3: the equipment of a node).

ALTER TABLE valve ADD COLUMN CODTPEQUIP BYTE;
ALTER TABLE valve ADD COLUMN INPUT BIT;
ALTER TABLE valve ADD COLUMN VIDOBJ BYTE;
ALTER TABLE regulat ADD COLUMN VIDOBJ BYTE;
ALTER TABLE regulat ADD COLUMN CODEQUIP INTEGER;
ALTER TABLE regulat ADD COLUMN CODTPEQUIP BYTE;
ALTER TABLE regulat ADD COLUMN INPUT BYTE;
