#pragma once
// The classification tree of the tree-filtered windows (types 3 and 30): the form's own
// _systreeset row names the tree form; the tree form's row names the classifying column K
// (its nodeid, also the caption's first part) and its gform.hdtable T holds the nodes.
#include "engine/tree_setting.h"

#include <QString>

namespace quorin {

class Connection;
class Query;

struct ClassificationTree {
  int treeformid = 0;
  TreeSetting setting;  // the tree form's: nodeid (K) and listfield
  QString table;        // T; empty when the tree form names none
};

ClassificationTree readClassificationTree(Connection& cn, int formid);

// Opens rows on T, parents before their children; leaves them closed without a T.
void openClassificationRows(Query& rows, const ClassificationTree& tree);

}  // namespace quorin
