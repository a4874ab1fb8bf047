-- Meta and classifier base (group 0) as the demo town needs it while the shared meta schema is
-- absent: the values of the classifiers that the network tables refer to.

CREATE TABLE MetaGlobNam (
  ClassID INTEGER NOT NULL,
  ClassValueID BYTE NOT NULL,
  ClassValue VARCHAR(255),
  CONSTRAINT PK_MetaGlobNam PRIMARY KEY (ClassID, ClassValueID)
);
