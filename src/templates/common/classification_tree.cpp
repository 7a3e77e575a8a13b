/*
 * Finds a form's classification tree and opens the rows of its node table. readClassificationTree
 * follows the form's tree setting to the tree form, keeps that form's setting and reads the node
 * table from its gform row. openClassificationRows then queries that table, ordered by the
 * setting's nodeid.
 */
#include "templates/common/classification_tree.h"

#include "platform/db/connection.h"
#include "platform/db/datasets/query.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

ClassificationTree readClassificationTree(Connection& cn, int formid) {
  ClassificationTree tree;
  // There are two lookups: the form's own setting only names the tree form, and it is the tree
  // form's setting that is kept.
  tree.treeformid = readTreeSetting(cn, formid).treeformid;
  tree.setting = readTreeSetting(cn, tree.treeformid);
  RecordSet gform;
  cn.openInto(QStringLiteral("select hdtable from gform where formid=") + QString::number(tree.treeformid), {}, gform);
  if (!gform.isEmpty()) {
    gform.first();
    tree.table = gform.fieldByName(QStringLiteral("hdtable")).asString().trimmed();
  }
  return tree;
}

void openClassificationRows(Query& rows, const ClassificationTree& tree) {
  rows.close();
  if (tree.table.isEmpty()) return;
  rows.setSql(QStringLiteral("select * from ") + tree.table + treeListOrder(tree.setting.nodeid));
  rows.open();
}

}  // namespace quorin
