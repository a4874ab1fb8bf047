-- groups: 3
-- City base (group 3): the input forms offered for the group input of marked objects (FORMINP
-- rows with ONLYGR and SPACEFIND set, chosen by object kind and topology kind).

ALTER TABLE FORMINP ADD COLUMN ONLYGR BIT;
