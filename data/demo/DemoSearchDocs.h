// The demo town's search documents of nodes (besides the place search's): the list that the map's
// search of nodes by their parameters offers (the base key CLASGRNODE's default) and a list of two
// documents whose rows carry their objects' names, for the passport tree's search.
#pragma once

namespace demo {

// List CLASGRNODE: the node by its name (the place search's document) and the nodes of a type.
constexpr int kNodeSearchList = 203;
constexpr int kNodesByTypeSearchDoc = 7124;
// The tree's list: the nodes of a type and the sources and boilers (no parameter), each with a NAME.
constexpr int kNodeTreeSearchList = 45;
constexpr int kSourceNodesSearchDoc = 7125;

// The scheme editor's list (choosing a scheme by name): the chambers' schemes, whose rows name the
// scheme type (TypTrosk) and order (NUMORDER) the editor opens.
constexpr int kSchemeSearchList = 11;
constexpr int kChamberSchemesSearchDoc = 7130;

void WriteNodeSearchDocuments();

}  // namespace demo
