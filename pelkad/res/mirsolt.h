// Numbers of the node-structure library's texts in its language library Mirsolt.
#pragma once

#define IDS_PELKAD_PARAL 8610
#define IDS_PELKAD_PAIR_SUPPLY 8611
#define IDS_PELKAD_PAIR_RETURN 8612
#define IDS_PELKAD_PAIR_BOTH 8613
#define IDS_PELKAD_SUFFIX_SUPPLY 8620
#define IDS_PELKAD_SUFFIX_RETURN 8621
#define IDS_PELKAD_LINE 8648
#define IDS_PELKAD_NO_EXITS 8680
#define IDS_PELKAD_NO_POSITION 8681
