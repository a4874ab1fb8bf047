// The documents of the demo town: their descriptions in the city base (descrdoc, DESCRCOL,
// DESCRAGR, a document list) and their stored queries in the network base.
#pragma once

#include <string>

namespace demo {

// The document list of the network's documents (named in namlistd with the other lists).
constexpr int kNetworkDocList = 222;
// The documents of that list: nodes by type (row numbers, a total row) and the longest branches.
constexpr int kNodesByTypeDoc = 7101;
constexpr int kLongBranchesDoc = 7102;
// The list of the documents with parameters and its document: the nodes from a height on (a number
// asked, a date asked but not sent to the query, the person's code filled without asking).
constexpr int kParamDocList = 223;
constexpr int kNodesAboveDoc = 7104;
// The list of the document with list parameters: the branches at a node, the node chosen from the
// nodes of a type (a drop-down list of the types feeds the list box of their nodes).
constexpr int kListParamDocList = 224;
constexpr int kNodeBranchesDoc = 7106;
// The list of the document with a heading query and its document: the nodes by type under a heading
// of two levels ("Узел" over number, name and type; "Высота" over the height), the heights printed
// in the heading query's format.
constexpr int kHeadingDocList = 225;
constexpr int kNodesHeadingDoc = 7108;
// The list of the document with header columns and its document: the nodes by type, the type shown
// once beside the rows of its nodes and the node's number beside each row, the highest height of
// each type as a total.
constexpr int kSideColumnDocList = 226;
constexpr int kNodesSideTypeDoc = 7109;
// The list of the cross table and its document: the numbers of nodes by type (a header column) and
// by classes of height (a column per value of the heading query, named by the class's top height).
constexpr int kCrossDocList = 227;
constexpr int kNodesCrossDoc = 7110;
// The list of the search document and its document: the nodes in the map squares of the saved
// search rectangle (the map program's Fasq.ini), else of the whole town.
constexpr int kSearchDocList = 228;
constexpr int kNodesInSquaresDoc = 7111;
// The list of the document of the town's extent and its document: the nodes whose squares lie in
// the extent (its four values from the town's settings).
constexpr int kExtentDocList = 229;
constexpr int kNodesInExtentDoc = 7112;
// The list of the transposed document and its document: a summary of the nodes, a column per node
// type (named by the heading query) and a row per figure (number of nodes, highest and lowest height).
constexpr int kTransDocList = 230;
constexpr int kNodeSummaryDoc = 7113;
// The list of the document over two bases and its document: the nodes of the heat network and then
// those of the water network, each block under the name of its network in the side header.
constexpr int kBasesDocList = 231;
constexpr int kNodesOverNetworksDoc = 7114;
// The selection documents (DSELECT): the nodes by type, each type its own highlight style (DESSEL);
// the nodes from a height on (a number asked); the branches over 100 m. Their queries take the map's
// sheet range after their parameters (the whole town when it is empty).
constexpr int kSelNodesByTypeDoc = 7115;
constexpr int kSelNodesAboveDoc = 7116;
constexpr int kSelLongBranchesDoc = 7117;
// The reference documents of map objects (REFER): a node's reference (name, type, height, squares)
// for every node; the branches at a chamber (topology type 2), with their total length; a branch's
// reference; the associated documents of sources (topology type 1) and of branches, whose names
// carry the associated-document mark and whose rows name files of the town's folder (assnode,
// assbranch, the folder assdocs).
constexpr int kRefNodeDoc = 7118;
constexpr int kRefChamberBranchesDoc = 7119;
constexpr int kRefBranchDoc = 7120;
constexpr int kRefNodeAssDoc = 7121;
constexpr int kRefBranchAssDoc = 7122;
// The kind of parameter of lengths, in the first person's units (Selmeas).
constexpr int kLengthParam = 7;

// The place search's list (the base key LDFIND's default) and its search document: a node by its
// name, with the centre of its screen object; the path, trace and local selection lists (LDPATHSHOW
// and LDPATHSHOWC, LDTRACESHOW, LDLOCSEL) of selection documents.
constexpr int kFindDocList = 44;
constexpr int kFindNodeByNameDoc = 7123;
constexpr int kPathShowList = 25, kPathShowListC = 26, kTraceShowList = 27, kLocSelList = 77;

void WriteDocumentDescriptions();
// The selection documents, their queries and highlight styles.
void WriteSelectionDocuments();
// The search documents of the place search, and the document tables linked into the graphics base,
// where the searches read them.
void WriteSearchDocuments();
// The reference documents, their queries, the associated documents' rows and their files in the
// town's folder.
void WriteReferenceDocuments(const std::string& folder);
// The town's squares and extent in its sheet settings (city3/plsize.ini of the town's folder), as
// the documents of squares and extents read them.
void WriteDocumentSettings(const std::string& folder);

}  // namespace demo
