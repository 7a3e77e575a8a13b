#pragma once
// The _systreeset row of a tree form and what the tree templates derive from it: the caption
// of a node ("nodeid value" + " " + "listfield value"), the node key a tree-filtered list
// classifies its rows by, and the list conditions of a node, of its subtree, of the rows no
// node holds. Column names come from the configuration; node ids and codes come from rows a
// user typed, so they are written through the quoting routine.
#include <QString>

namespace quorin {

class Connection;

struct TreeSetting {
  int formid = 0;
  QString nodeid;     // list column shown first in a caption; second sort key of the list
  QString listfield;  // list column shown after it
  int treeformid = 0; // tree-filtered forms: the form whose tree classifies the rows
  bool found = false; // the form has a _systreeset row
};

// "select * from _systreeset where formid=" + formid; found stays false without a row.
TreeSetting readTreeSetting(Connection& cn, int formid);

// "value of nodeid" + " " + "value of listfield".
QString nodeCaption(const QString& nodeValue, const QString& listValue);
// The node key a caption carries: the text before its first blank, empty without a blank.
QString nodeKeyOfCaption(const QString& caption);

// " order by len(treecontrol)," + nodeid + ",treecontrol": parents before their children.
QString treeListOrder(const QString& nodeid);

// The conditions of a tree-filtered list, each beginning with " and ". K: the classifying
// column (the tree's nodeid), T: the tree table.
// Rows of the node whose code is nodecode and of every node below it.
QString subtreeRowsCondition(const QString& K, const QString& T, const QString& nodecode);
// Rows classified exactly under the node key.
QString nodeRowsCondition(const QString& K, const QString& nodekey);
// Rows whose classification is no node of the tree.
QString unassignedRowsCondition(const QString& K, const QString& T);

}  // namespace quorin
