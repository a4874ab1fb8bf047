// The hydraulic library as map editing binds it: network edits keep the calculation graph in step
// through it when the database asks for hydraulics. Until the module links bind it at run time, the
// binding says once that it is missing and the edits stand without it.
#pragma once

// True when the library is bound; the first failing call shows why, later ones are silent.
bool BindHydraulics();
// The pipe flag of a pump-station node from the library (-1 unknown or not bound).
int HydraulicPstFlagB(long node);
// Keeps a node's or a branch's calculation data in step (nothing when not bound).
void RunVospraNode(long node);
void RunVospraBranch(long branch);
// Marks the calculation as not done since its graph was formed, after an edit of the network
// (nothing when not bound). Shared by the edits that cut, delete or merge branches.
void ResetCalcComponents();
// Forgets the binding's state (tests).
void ResetHydraulicsBinding();
