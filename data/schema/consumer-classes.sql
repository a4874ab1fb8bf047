-- groups: 3
-- City base (group 3): what the consumer editor and the passport's load rules group and count
-- consumers by: the service (operation) districts of the network (service) and the functions of
-- buildings (funccons) with their inside temperature THOUSE and their water norm normw (litres a
-- person a day).

CREATE TABLE service (
  NREGSERV BYTE NOT NULL,
  NAMSERV VARCHAR(80),
  CONSTRAINT PK_service PRIMARY KEY (NREGSERV)
);

CREATE TABLE funccons (
  CODFUNC BYTE NOT NULL,
  NAMFUNC VARCHAR(255),
  THOUSE REAL,
  normw REAL,
  CONSTRAINT PK_funccons PRIMARY KEY (CODFUNC)
);
