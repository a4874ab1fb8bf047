-- groups: 3
-- City base (group 3): the list of search documents of an equipment kind's input form, through
-- which the passport tree finds the objects of that kind (LDINP stays the form's own list).

ALTER TABLE FORMINP ADD COLUMN ldinpg INTEGER;
