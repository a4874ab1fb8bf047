-- groups: 4
-- Network base (group 4): the network of a region (heat, water, gas, sewerage or electric, the
-- setting SYSTEM), its equipment, consumers and addresses.
-- Access-dialect DDL; one statement per ';'.

CREATE TABLE node (
  NUMNODE INTEGER NOT NULL,
  NAMENODE VARCHAR(50),
  TYPENODE BYTE,
  INDNODE BYTE,
  SQX INTEGER,
  SQY INTEGER,
  SOST BYTE,
  GEOHNODE REAL,
  NUMAREA INTEGER,
  CONSTRAINT PK_node PRIMARY KEY (NUMNODE)
);

CREATE TABLE branch (
  NBRANCH INTEGER NOT NULL,
  NUMNODE INTEGER NOT NULL,
  ANUMNODE INTEGER NOT NULL,
  LOGM BYTE,
  NPARAL BYTE,
  FLAGB BYTE,
  NUMMAIN INTEGER,
  QINNER INTEGER,
  TYPBLINE BYTE,
  LENGTHB REAL,
  CONSTRAINT PK_branch PRIMARY KEY (NBRANCH)
);
CREATE INDEX branch_NUMNODE ON branch (NUMNODE);
CREATE INDEX branch_ANUMNODE ON branch (ANUMNODE);

-- Outer nodes: the ends of the branches at a node; in the heat network odd numbers are the
-- supply line, even numbers the return line.
CREATE TABLE nodext (
  NUMNODE INTEGER NOT NULL,
  NBRANCH INTEGER NOT NULL,
  NODEXT BYTE NOT NULL,
  IDCONTOUR INTEGER,
  NINCONTOUR INTEGER,
  NLINE INTEGER,
  ISFEED BIT,
  GEODH REAL,
  LNODE INTEGER,
  LNODEC INTEGER,
  CONSTRAINT PK_nodext PRIMARY KEY (NUMNODE, NODEXT)
);
CREATE INDEX nodext_NBRANCH ON nodext (NBRANCH);

-- Pipe sections of a branch: TFB 1 supply, 2 return. A gas pipe has a resistance per pressure
-- zone (RESL, RESM, RESH low, medium, high), a second resistance (RESFL ...) and a flow value of the
-- gas law per zone (QLEL ...); a water pipe its kind NFORMMAT (the law's exponent in ff); a sewer
-- pipe gets its calculated velocity (m/s) and filling (part of the diameter).
CREATE TABLE site (
  NBRANCH INTEGER NOT NULL,
  TFB BYTE NOT NULL,
  NSITE BYTE NOT NULL,
  NFORM BYTE,
  DIAM REAL,
  LENGTH REAL,
  THICK REAL,
  ROUGH REAL,
  RES REAL,
  CODLAYING BYTE,
  CODISOL BYTE,
  YEARBUILD SMALLINT,
  NLINE INTEGER,
  CONTRA BIT,
  NFORMMAT BYTE,
  RESL REAL,
  RESM REAL,
  RESH REAL,
  RESFL REAL,
  RESFM REAL,
  RESFH REAL,
  QLEL REAL,
  QLEM REAL,
  QLEH REAL,
  VELOCITY REAL,
  INFILL REAL,
  CONSTRAINT PK_site PRIMARY KEY (NBRANCH, TFB, NSITE)
);

-- Inner edges of a node: between its outer nodes (CODDISP 1, numbered as NODEXT) and its inner
-- points (CODDISP 2); WHATEQ is the equipment on the edge (0/1 pipe or valve, 10 pump,
-- 41 regulator, 132 consumer connection).
CREATE TABLE edge (
  NEDGE INTEGER NOT NULL,
  NUMNODE INTEGER NOT NULL,
  CODDISP1 BYTE,
  NNODE1 INTEGER,
  CODDISP2 BYTE,
  NNODE2 INTEGER,
  DIAMEDGE REAL,
  TPEDGE BYTE,
  FCODEDGE BYTE,
  WHATEQ BYTE,
  CONSTRAINT PK_edge PRIMARY KEY (NEDGE)
);
CREATE INDEX edge_NUMNODE ON edge (NUMNODE);

CREATE TABLE valve (
  NUMNODE INTEGER NOT NULL,
  NAMOBJ VARCHAR(50),
  NEDGE INTEGER,
  FROLLV INTEGER,
  NUMROLLV INTEGER,
  DIAMV REAL,
  RES REAL,
  CODTV INTEGER,
  RESN REAL,
  PERCOPN INTEGER,
  nomaybeloc BYTE,
  SOST BYTE,
  CODEQUIP INTEGER
);
-- A valve drawn on a node's scheme before it is put on an edge has no edge yet: the edge stays
-- unique among the valves that have one.
CREATE UNIQUE INDEX valve_NEDGE ON valve (NEDGE);
CREATE INDEX valve_NUMNODE ON valve (NUMNODE);

-- Resistance of a valve type at an opening percentage.
CREATE TABLE resvalve (
  CODTV BYTE NOT NULL,
  PERCENTAGE BYTE NOT NULL,
  DZET REAL,
  CONSTRAINT PK_resvalve PRIMARY KEY (CODTV, PERCENTAGE)
);

-- Heat sources: the head and temperatures they keep, their priority in the numbering of the
-- calculation's components and their calculation conditions by regime (nominal; C current):
-- WHATK 1 fixed flow QPOINT, 2 fixed head HFIX; the station's pump curve between
-- (QMINPST, HMAXPST) and (QMAXPST, HMINPST); STATEN/STATEC working (1) or off (0).
-- Sources of the other networks: water and sewerage WHATW 1 a fixed inflow FIXFLOW, 2 a fixed head
-- FIXPRESS (ISNAP: a sewer source that is a pumped inflow); gas WHATOUT 1 a fixed flow QWORK,
-- 2 an outlet pressure POUT (as a head in metres of water), STATEC working; electric the voltage
-- VOLT (volts), STATEC working; CALCFLOW the computed flow of a source held at its head.
CREATE TABLE source (
  NUMNODE INTEGER NOT NULL,
  PRIOR SMALLINT,
  NAMESRC VARCHAR(80),
  KINDSRC BYTE,
  HEADS REAL,
  HEADR REAL,
  TEMPS REAL,
  TEMPR REAL,
  GMAX REAL,
  QMAX REAL,
  CODCONS VARCHAR(20),
  LNODE INTEGER,
  GHFIX REAL,
  HFIX REAL,
  HFIXC REAL,
  HINC REAL,
  HINN REAL,
  HMAXPST REAL,
  HMAXPSTC REAL,
  HMINPST REAL,
  HMINPSTC REAL,
  HOUTC REAL,
  HOUTN REAL,
  QCALCC REAL,
  QCALCN REAL,
  QFEEDC REAL,
  QFEEDN REAL,
  QMAXPST REAL,
  QMAXPSTC REAL,
  QMINPST REAL,
  QMINPSTC REAL,
  QPOINT REAL,
  QPOINTC REAL,
  WHATK BYTE,
  WHATKC BYTE,
  STATEC BYTE,
  STATEN BYTE,
  WHATW BYTE,
  FIXFLOW REAL,
  FIXPRESS REAL,
  QWORK REAL,
  CALCFLOW REAL,
  WHATOUT BYTE,
  POUT REAL,
  VOLT REAL,
  ISNAP BIT,
  CONSTRAINT PK_source PRIMARY KEY (NUMNODE)
);

-- Regulators: on an inner edge (NEDGE, entered at INPUTCODDISP/INPUTNNODE) or at a pump station;
-- TYPREG 1 the head after it, 2 before it, 3 the flow, 4/5 the head at end WHEREBR of branch NBRANCH;
-- REGVAL the setting (REGVALN nominal), RESREG the resistance used with setting -1.
CREATE TABLE regulat (
  NUMNODE INTEGER NOT NULL,
  NEDGE INTEGER NOT NULL,
  NAMOBJ VARCHAR(50),
  DIAMREG REAL,
  HRCALCC REAL,
  HRCALCN REAL,
  MODEREG BYTE,
  NBRANCH INTEGER,
  INPUTCODDISP BYTE,
  INPUTNNODE SMALLINT,
  NGROUP BYTE,
  QRCALCC REAL,
  QRCALCN REAL,
  REGVAL REAL,
  REGVALN REAL,
  RESREG REAL,
  RESREGC REAL,
  RESREGN REAL,
  TYPOBJREG BYTE,
  TYPREG BYTE,
  WHEREBR BYTE,
  CONSTRAINT PK_regulat PRIMARY KEY (NEDGE)
);
CREATE INDEX regulat_NUMNODE ON regulat (NUMNODE);

-- Pump stations: parts, groups of pumps, pumps, equipment states and calculated results.
CREATE TABLE partpst (
  NUMNODE INTEGER NOT NULL,
  NUMPART SMALLINT NOT NULL,
  NAMEPART VARCHAR(80),
  GeodPKol REAL,
  HS0 REAL,
  PowNet REAL,
  HinpRes BIT,
  HinpCur REAL,
  HoutCur REAL,
  QpstCur REAL,
  NumPartQcor SMALLINT,
  CONSTRAINT PK_partpst PRIMARY KEY (NUMNODE, NUMPART)
);

CREATE TABLE pgroup (
  NUMNODE INTEGER NOT NULL,
  NGROUP BYTE NOT NULL,
  NUMPART BYTE,
  NLABEL SMALLINT,
  LABMOTOR VARCHAR(50),
  CODCALCV BYTE,
  CODCH BYTE,
  CODPOW BYTE,
  H0 REAL,
  HF REAL,
  SF REAL,
  BET REAL,
  P0 REAL,
  P1 REAL,
  ALF REAL,
  QMIN REAL,
  QMAX REAL,
  TYPCONTR BYTE,
  DFACT REAL,
  RFACT REAL,
  Rmin REAL,
  ELP REAL,
  UENG REAL,
  KPDENG REAL,
  GEODAXLE REAL,
  SOK REAL,
  CodModHQ BYTE,
  CodModNQ BYTE,
  VALCONTR REAL,
  DH REAL,
  PPGR REAL,
  COSFI REAL,
  HPGR REAL,
  IPGR REAL,
  UPGR REAL,
  CONSTRAINT PK_pgroup PRIMARY KEY (NUMNODE, NGROUP)
);

CREATE TABLE pump (
  NUMNODE INTEGER NOT NULL,
  NUMPUMP SMALLINT NOT NULL,
  NGROUP BYTE NOT NULL,
  NAMOBJ VARCHAR(50),
  MARKA VARCHAR(50),
  NEDGE INTEGER,
  STATEC BYTE,
  WHATEQ BYTE,
  VALCONTR REAL,
  VALCONTRN REAL,
  INPUTCODDISP BYTE,
  INPUTNNODE SMALLINT,
  CODEQUIP SMALLINT,
  CODTPEQUIP BYTE,
  INPUT BYTE,
  vidobj BYTE,
  DH REAL,
  PPGR REAL,
  COSFI REAL,
  HPGR REAL,
  IPGR REAL,
  UPGR REAL,
  ResLevel VARCHAR(20),
  CONSTRAINT PK_pump PRIMARY KEY (NUMNODE, NUMPUMP)
);

-- States of equipment: WHATEQ 1 a valve, 10 a pump; STATEC in the current regime, STATEN in the
-- nominal one (eqstate.STATE of the equipment's condition kind).
CREATE TABLE stateqp (
  VIDOBJ BYTE NOT NULL,
  NUMNODE INTEGER NOT NULL,
  WHATEQ BYTE NOT NULL,
  NAMOBJ VARCHAR(50) NOT NULL,
  NEDGE INTEGER,
  STATEC BYTE,
  STATEN BYTE,
  WHATPW BYTE,
  DATSW DATETIME,
  IDMEAS SMALLINT,
  CONSTRAINT PK_stateqp PRIMARY KEY (VIDOBJ, NUMNODE, WHATEQ, NAMOBJ)
);
-- The states of a node's equipment (the map's equipment-state query joins them by node and name).
CREATE INDEX stateqp_NUMNODE ON stateqp (NUMNODE);

CREATE TABLE pstation (
  NUMNODE INTEGER NOT NULL,
  TYPPST BYTE,
  INPUT INTEGER,
  QCALCC REAL,
  HRCALCC REAL,
  HCALCC REAL,
  HINC REAL,
  HINN REAL,
  HCALCN REAL,
  HRCALCN REAL,
  QCALCN REAL,
  HS0 REAL,
  PowNet REAL,
  HinpCur REAL,
  HoutCur REAL,
  QpstCur REAL,
  CONSTRAINT PK_pstation PRIMARY KEY (NUMNODE)
);

-- The pump station analysis: reservoirs feeding a station's pumps (ResLevel of pump names them by
-- NUMRES), pump passports by model (NLABEL of pgroup), the stored queries that import measured
-- values (run in NumQuery order), and the persons' measurement units (TYPPAR 1 flow, 2 head, 3 power,
-- 5 energy, 9 current, 10 voltage, 13 efficiency; TOBJECT 1 with NUMNODE: a station's own).
CREATE TABLE ListResObject (
  NUMNODE INTEGER NOT NULL,
  NAMOBJ VARCHAR(50),
  NUMRES SMALLINT NOT NULL,
  STATEC BYTE,
  LevCur REAL,
  LENGTH REAL,
  WIDTH REAL,
  GEODBOT REAL,
  CONSTRAINT PK_ListResObject PRIMARY KEY (NUMNODE, NUMRES)
);

CREATE TABLE PASPUMP (
  NLABEL SMALLINT NOT NULL,
  LABPUMP VARCHAR(255),
  System1 BIT,
  System2 BIT,
  System4 BIT,
  DIAMWH REAL,
  NUMROLL REAL,
  QMIN REAL,
  QMAX REAL,
  CodModHQ BYTE,
  HF REAL,
  SF REAL,
  BET REAL,
  CodModNQ BYTE,
  P0 REAL,
  P1 REAL,
  ALF REAL,
  H0 REAL,
  WEIGHTP REAL,
  NumQ BYTE,
  QN0 REAL,
  QN2 REAL,
  QN4 REAL,
  PowerEld REAL,
  VoltageEld REAL,
  EfficiencyEld REAL,
  Hopt REAL,
  Nopt REAL,
  Qopt REAL,
  QoptLeft REAL,
  QoptRight REAL,
  CONSTRAINT PK_PASPUMP PRIMARY KEY (NLABEL)
);

CREATE TABLE CopyDataASU (
  NumQuery SMALLINT NOT NULL,
  NameQuery VARCHAR(255),
  Comment VARCHAR(255),
  FlagDelete BIT,
  CONSTRAINT PK_CopyDataASU PRIMARY KEY (NumQuery)
);

CREATE TABLE Selmeas (
  PERSON SMALLINT NOT NULL,
  TOBJECT BYTE NOT NULL,
  NUMNODE INTEGER NOT NULL,
  TYPPAR SMALLINT NOT NULL,
  SIGNMEAS VARCHAR(20),
  CTRCAN REAL,
  FMEMBER REAL,
  FORM VARCHAR(10),
  CONSTRAINT PK_Selmeas PRIMARY KEY (PERSON, TOBJECT, NUMNODE, TYPPAR)
);

-- Pumps with the data of their group and the passport's model name.
CREATE VIEW PGroupPump AS SELECT pgroup.ALF, pgroup.CODCALCV, pump.COSFI, pump.DH, pgroup.H0, pgroup.HF,
  pump.HPGR, pump.IPGR, PASPUMP.LABPUMP, pump.NAMOBJ, pgroup.NGROUP, pgroup.NLABEL, pgroup.NUMNODE, pgroup.P0,
  pgroup.P1, pump.PPGR, pgroup.QMAX, pgroup.QMIN, pgroup.SF, pgroup.TYPCONTR, pump.UPGR, pump.VALCONTR,
  pgroup.KPDENG, pgroup.NUMPART, pgroup.CodModHQ, pgroup.CodModNQ, pgroup.BET
  FROM (pgroup INNER JOIN pump ON (pgroup.NUMNODE = pump.NUMNODE) AND (pgroup.NGROUP = pump.NGROUP))
  LEFT JOIN PASPUMP ON pgroup.NLABEL = PASPUMP.NLABEL;

CREATE TABLE TypeModel (
  TypeTP BYTE NOT NULL,
  CodMod BYTE NOT NULL,
  Model VARCHAR(80),
  NumMod SMALLINT,
  CONSTRAINT PK_TypeModel PRIMARY KEY (TypeTP, CodMod)
);

-- The town's names (listname) and addresses (area) are the names base's (townnames.sql), linked
-- into every network base.

-- Buildings at an address and the consumers in them with their design heat loads (Gcal/h).
CREATE TABLE building (
  NUMBUILD INTEGER NOT NULL,
  NUMAREA INTEGER NOT NULL,
  PURPOSE BYTE,
  FLOORS BYTE,
  VOLUME REAL,
  HBUILD REAL,
  YEARBUILD SMALLINT,
  IDCONTOUR INTEGER,
  CONSTRAINT PK_building PRIMARY KEY (NUMBUILD)
);

-- A consumer of water, gas or electricity has one load (LOAD; electric LOADEL, kW) that follows the
-- regime of its network: the least and the greatest (LOADMIN, LOADMAX; electric LOADMINEL,
-- LOADMAXEL), or in a water network the hour of the day of an hourly graph (CODHGWO, CODHGSA,
-- CODHGSU, CODHGNR of the working days, Saturdays, Sundays and holidays, with the mean loads
-- LOADMWO ...); LSTATE and ELSTATE its state of restriction.
CREATE TABLE consumer (
  CODCONS VARCHAR(20) NOT NULL,
  NUMNODE INTEGER,
  NEDGE INTEGER,
  NUMAREA INTEGER,
  NUMBUILD INTEGER,
  NAMCONS VARCHAR(120),
  NUMORDER SMALLINT,
  CODSYSTH BYTE,
  MODEHEAT INTEGER,
  LOADH DOUBLE,
  LOADV DOUBLE,
  LOADHW DOUBLE,
  LOADCIRC DOUBLE,
  LOAD DOUBLE,
  LOADMIN DOUBLE,
  LOADMAX DOUBLE,
  LSTATE BYTE,
  CODHGWO BYTE,
  CODHGSA BYTE,
  CODHGSU BYTE,
  CODHGNR BYTE,
  LOADMWO DOUBLE,
  LOADMSA DOUBLE,
  LOADMSU DOUBLE,
  LOADMNR DOUBLE,
  LOADMINEL DOUBLE,
  LOADMAXEL DOUBLE,
  ELSTATE BYTE,
  GREAL DOUBLE,
  HKNOWN REAL,
  WHATK BYTE,
  RES REAL,
  HBUILD REAL,
  CODSPF BYTE,
  QHCASCAD DOUBLE,
  QLEAK REAL,
  QLEAKC REAL,
  LOADEL DOUBLE,
  VOLTNOM BYTE,
  QCASCAD DOUBLE,
  loadCASCAD DOUBLE,
  -- Design-flow formula of the consumer-load library (with NUMORDER, the order at the node):
  -- connection schemes, modes of the loads (4: the flow is given) and the other loads.
  CODSCHEM BYTE,
  CODSCHHW BYTE,
  CODSCHHWOP BYTE,
  KOEFCIRC REAL,
  VVENT BYTE,
  MODEHW BYTE,
  MODEV BYTE,
  MODEC BYTE,
  MODET BYTE,
  LOADC DOUBLE,
  LOADT DOUBLE,
  -- The heating substation that feeds the consumer, the consumer's place behind it, and its
  -- maximal hot-water load.
  CODHIGH VARCHAR(20),
  CODHPOST BYTE,
  QHMAX DOUBLE,
  -- The state of each load (codtech class 3407: 0 full, 1 off, 2 restricted), the actual loads and
  -- the maximal ones the consumer editor restricts from, and the elevator's coefficient.
  LHSTATE BYTE,
  QHFACT DOUBLE,
  LHWSTATE BYTE,
  QHWFACT DOUBLE,
  QHWMAX DOUBLE,
  LVSTATE BYTE,
  QHVMAX DOUBLE,
  COEFEL DOUBLE,
  -- The greatest T and C loads, how the loads behind a heat post are given (2: summed over the
  -- consumers it feeds) and the circulation share of the hot-water load.
  QHTMAX DOUBLE,
  QHCMAX DOUBLE,
  CODGIVLOAD BYTE,
  CLDCIRC REAL,
  CONSTRAINT PK_consumer PRIMARY KEY (CODCONS)
);
CREATE INDEX consumer_NUMNODE ON consumer (NUMNODE);

-- Contours of the network map (building outlines, plots).
CREATE TABLE contour (
  IDCONTOUR INTEGER NOT NULL,
  NAMEPLOT VARCHAR(80),
  SQPLOT DOUBLE,
  CONSTRAINT PK_contour PRIMARY KEY (IDCONTOUR)
);

-- Special flows of consumers: the share of hot water drawn from the supply line and the
-- conversions of the hot-water and circulation loads into flows.
CREATE TABLE specflow (
  CODSPF BYTE NOT NULL,
  NAMESPF VARCHAR(80),
  CLOADLIN REAL,
  GV_O REAL,
  GV_C REAL,
  OTOPN REAL,
  -- Flows per unit of load of the other schemes and loads (the consumer-load library).
  OTOPZ REAL,
  OTOPP REAL,
  GV_PAR REAL,
  GV_POS REAL,
  GV_SM REAL,
  VENT REAL,
  VENT2 REAL,
  TECHZ REAL,
  TECHO REAL,
  COND REAL,
  CONSTRAINT PK_specflow PRIMARY KEY (CODSPF)
);

-- Hourly graphs of water consumption: their kinds (HGsort) and the factor of each hour of the day
-- (HOURG 1 to 24) to the day's mean load (HG).
CREATE TABLE HGsort (
  CODHG BYTE NOT NULL,
  NAMHG VARCHAR(80),
  AVGCOEFHG REAL,
  CONSTRAINT PK_HGsort PRIMARY KEY (CODHG)
);

CREATE TABLE HG (
  CODHG BYTE NOT NULL,
  HOURG BYTE NOT NULL,
  COEFHG REAL,
  CONSTRAINT PK_HG PRIMARY KEY (CODHG, HOURG)
);

-- Nodes with a fixed pressure or flow.
CREATE TABLE fixnode (
  NUMNODE INTEGER NOT NULL,
  FIXPRESS REAL,
  FIXFLOW REAL,
  SQUARE REAL,
  CONSTRAINT PK_fixnode PRIMARY KEY (NUMNODE)
);

-- Heat-regulation points on branch ends: their zones number the calculation nodes (NUMPOINT).
CREATE TABLE HeatRegPoint (
  NUMPOINT SMALLINT NOT NULL,
  NUMNODE INTEGER NOT NULL,
  NBRANCH INTEGER NOT NULL,
  NAMPOINT VARCHAR(80),
  CONSTRAINT PK_HeatRegPoint PRIMARY KEY (NUMPOINT, NUMNODE, NBRANCH)
);

-- Kinds of water pipes and the exponent of their law of resistance.
CREATE TABLE ff (
  NFORMMAT BYTE NOT NULL,
  NAMEFF VARCHAR(80),
  DEGR REAL,
  CONSTRAINT PK_ff PRIMARY KEY (NFORMMAT)
);

-- Nominal voltage classes of electric consumers (VOLT in volts, NAMEV as the lists show it).
CREATE TABLE cnvolt (
  CODV BYTE NOT NULL,
  VOLT DOUBLE,
  NAMEV VARCHAR(40),
  CONSTRAINT PK_cnvolt PRIMARY KEY (CODV)
);

-- Parameters of the hydraulic calculation (the first row is used).
CREATE TABLE compar (
  DH REAL,
  DQ REAL,
  NIT SMALLINT,
  RESZERO DOUBLE,
  HCALC BYTE,
  REGIME BYTE,
  TYPDAT BYTE,
  GREGIME BYTE,
  HREGIME BYTE,
  CLEAK REAL,
  KOEFLEAK REAL,
  MODELEAK BYTE,
  WasCur BIT,
  EREGIME BYTE,
  EREGIME2 BYTE,
  FORMNCALCG BYTE,
  -- Heating design and hot-water parameters of the consumer-load library.
  TOUTTAIR REAL,
  CWATER REAL,
  NORMCONS REAL,
  THW REAL,
  TCW REAL,
  CLOADCIRC REAL,
  -- The elevators' coefficient of the network, for the consumers that give none.
  COEFEL REAL
);

-- Objects whose own network lies in another region: the region the map opens for them.
CREATE TABLE go2regobj (
  VIDOBJ INTEGER NOT NULL,
  NUM INTEGER NOT NULL,
  NUMREG INTEGER,
  CONSTRAINT PK_go2regobj PRIMARY KEY (VIDOBJ, NUM)
);

-- Each person's stored lists of objects by object kind.
CREATE TABLE listmark (
  PERSON INTEGER NOT NULL,
  VIDOBJ BYTE NOT NULL,
  NUM INTEGER NOT NULL,
  UseOrder INTEGER,
  CONSTRAINT PK_listmark PRIMARY KEY (PERSON, VIDOBJ, NUM)
);

-- One row per scheme of an object (NUMNODE, kind VIDOBJ, scheme type SXEM, order NUMORDER for
-- kind 35): its presentation mode, sheet size and the template it was made from.
CREATE TABLE oprino (
  NUMNODE INTEGER NOT NULL,
  SXEM BYTE NOT NULL,
  COORD BYTE,
  VIDOBJ BYTE NOT NULL,
  SIZX SMALLINT,
  SIZY SMALLINT,
  NUMORDER SMALLINT NOT NULL,
  NUMTEMPLATE INTEGER,
  NAMETEMPLATE TEXT(255),
  CONSTRAINT PK_oprino PRIMARY KEY (NUMNODE, VIDOBJ, SXEM, NUMORDER)
);

-- Map objects that carry a positioning receiver (IDGPS).
CREATE TABLE MoveObject (
  VIDOBJ BYTE NOT NULL,
  NUM INTEGER NOT NULL,
  IDGPS INTEGER,
  CONSTRAINT PK_MoveObject PRIMARY KEY (VIDOBJ, NUM)
);

-- Fixed places of map objects.
CREATE TABLE PlaceObj (
  VIDOBJ INTEGER NOT NULL,
  NUM INTEGER NOT NULL,
  X DOUBLE,
  Y DOUBLE,
  CONSTRAINT PK_PlaceObj PRIMARY KEY (VIDOBJ, NUM)
);

-- Print frames: the frame's width-to-height ratio and its inner area as fractions of the print area.
CREATE TABLE printframeslist (
  NUMFRAME INTEGER NOT NULL,
  NAMEFRAME VARCHAR(255),
  FRAMEXY DOUBLE,
  INFRAMELEFT DOUBLE,
  INFRAMEUP DOUBLE,
  INFRAMERIGHT DOUBLE,
  INFRAMEDOWN DOUBLE,
  CONSTRAINT PK_printframeslist PRIMARY KEY (NUMFRAME)
);

-- The measuring instruments a person chose for the parameters of an object (kind TOBJECT).
CREATE TABLE instmeas (
  PERSON INTEGER NOT NULL,
  TOBJECT BYTE NOT NULL,
  NUMNODE INTEGER NOT NULL,
  TYPPAR INTEGER NOT NULL,
  TYPMEAS INTEGER,
  FORMOUT VARCHAR(255),
  FORMINP VARCHAR(255),
  CONSTRAINT PK_instmeas PRIMARY KEY (PERSON, TOBJECT, NUMNODE, TYPPAR)
);

-- The entries of the external task "object card": one per node, with its name and the program's
-- parameters.
CREATE VIEW taskobjcard AS SELECT 3 AS VIDOBJ, NUMNODE AS NUM, NAMENODE AS NAM, 'Карточка узла' AS MENUTEXT, '--card node' AS CLPARAM FROM node;

-- A person's selection of documents (those switched on) and the values of their parameters.
CREATE TABLE ACTSEL (
  PERSON INTEGER NOT NULL,
  CODDOC INTEGER NOT NULL,
  CONSTRAINT PK_ACTSEL PRIMARY KEY (PERSON, CODDOC)
);

CREATE TABLE parsel (
  PERSON INTEGER NOT NULL,
  CODDOC INTEGER NOT NULL,
  NUMVAR BYTE NOT NULL,
  VALVAR TEXT(255),
  VALQUERY TEXT(255),
  CONSTRAINT PK_parsel PRIMARY KEY (PERSON, CODDOC, NUMVAR)
);

