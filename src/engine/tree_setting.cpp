/*
 * Reads a form's tree configuration and builds the captions and SQL fragments a tree list needs
 * from it. readTreeSetting fills a TreeSetting from the form's _systreeset row; the other
 * functions are string builders. They splice configured column and table names in as they stand,
 * and pass codes and keys that come from rows through sqlText.
 */
#include "engine/tree_setting.h"

#include "engine/sql_quote.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

TreeSetting readTreeSetting(Connection& cn, int formid) {
  TreeSetting s;
  s.formid = formid;
  RecordSet rows;
  cn.openInto(QStringLiteral("select * from _systreeset where formid=") + QString::number(formid), {}, rows);
  // Without a row, every field except formid keeps its default and found stays false; with several
  // rows, only the first is read.
  if (rows.isEmpty()) return s;
  rows.first();
  s.found = true;
  // A column missing from the result leaves its field at the default; text values are trimmed.
  if (Field f = rows.findField(QStringLiteral("nodeid"))) s.nodeid = f.asString().trimmed();
  if (Field f = rows.findField(QStringLiteral("listfield"))) s.listfield = f.asString().trimmed();
  if (Field f = rows.findField(QStringLiteral("treeformid"))) s.treeformid = int(f.asInteger());
  return s;
}

QString nodeCaption(const QString& nodeValue, const QString& listValue) {
  return nodeValue + u' ' + listValue;
}

QString nodeKeyOfCaption(const QString& caption) {
  const qsizetype blank = caption.indexOf(u' ');
  // This undoes nodeCaption only while the node value holds no blank: "A1 Steel" gives "A1", but a
  // node value "A 1" would give "A".
  return blank < 0 ? QString() : caption.left(blank);
}

QString treeListOrder(const QString& nodeid) {
  QString order = QStringLiteral(" order by len(treecontrol),");
  // An empty nodeid drops the middle key, giving " order by len(treecontrol),treecontrol".
  if (!nodeid.isEmpty()) order += nodeid + u',';
  return order + QStringLiteral("treecontrol");
}

QString subtreeRowsCondition(const QString& K, const QString& T, const QString& nodecode) {
  // Comparing left(treecontrol, length of nodecode) with nodecode matches every code that starts
  // with nodecode, the node itself included.
  return QStringLiteral(" and ") + K + QStringLiteral(" in (select ") + K + QStringLiteral(" from ") + T +
         QStringLiteral(" where left(treecontrol,") + QString::number(nodecode.size()) + QStringLiteral(")=") +
         sqlText(nodecode) + u')';
}

QString nodeRowsCondition(const QString& K, const QString& nodekey) {
  return QStringLiteral(" and ") + K + QStringLiteral("= ") + sqlText(nodekey);
}

QString unassignedRowsCondition(const QString& K, const QString& T) {
  // A row with no classification at all belongs to no node either ("not in" alone would
  // pass it by, as null is never "not in" anything).
  return QStringLiteral(" and (") + K + QStringLiteral(" is null or ") + K + QStringLiteral(" not in (select ") +
         K + QStringLiteral(" from ") + T + QStringLiteral(" where ") + K + QStringLiteral(" is not null))");
}

}  // namespace quorin
