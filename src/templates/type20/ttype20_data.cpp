// Ttype20: the detail rows and their tree — reading them for the header's values, the tree
// built from their codes, new rows beside or below a node, delete of a subtree, cancel, save.
#include "templates/type20/ttype20.h"

#include "engine/counters.h"
#include "engine/detail_keys.h"
#include "engine/detail_save.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/formulas.h"
#include "engine/gfield_rows.h"
#include "engine/header_record.h"
#include "engine/initial_values.h"
#include "platform/db/client_dataset.h"
#include "platform/db/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/header_panel.h"

#include <QAction>
#include <QLabel>
#include <QTreeWidget>

namespace quorin {

namespace {

constexpr int kCodeRole = Qt::UserRole;
constexpr int kCodePart = 6;  // each level adds one row id of six characters

class QuietHooks {
 public:
  explicit QuietHooks(bool& flag) : flag_(flag), was_(flag) { flag_ = false; }
  ~QuietHooks() { flag_ = was_; }
  QuietHooks(const QuietHooks&) = delete;
  QuietHooks& operator=(const QuietHooks&) = delete;

 private:
  bool& flag_;
  bool was_;
};

QString fieldText(RecordSet& rs, const QString& field) {
  const Field f = rs.findField(field);
  return f ? f.asString() : QString();
}

QString parentCode(const QString& code) { return code.left(std::max<qsizetype>(0, code.size() - kCodePart)); }

// A row id of the codes' width: a counter still below 100000 is padded with zeros.
QString sixDigitRowid(const QString& value) {
  return value.size() >= kCodePart ? value : QString(kCodePart - value.size(), u'0') + value;
}

}  // namespace

bool Ttype20::headerComplete(const QString& message) {
  Panel3->completeTyping();
  if (linkFieldsFilled(*client_hdtable, datalinkfields)) return true;
  port().message(message);
  return false;
}

void Ttype20::openDetail(const QString& statement) {
  ClientDataset& detail = *client_dttable;
  if (detail.active()) {
    // The statement is checked before unsaved changes go.
    detail.connection().prepare(statement);
    detail.cancelUpdates();
    detail.close();
  }
  detail.setSql(statement);
  detail.open();
  detail.setIndexFieldNames(index1_);
  markKeyColumns(engine().connection(), dttable, detail);
  detail.first();
}

void Ttype20::watchDetailFields() {
  changeWatched_.clear();
  GfieldRows rows(*data_gfield);
  const int fieldCol = rows.column(QStringLiteral("fieldid"));
  const int headCol = rows.column(QStringLiteral("headflag"));
  const int calcCol = rows.column(QStringLiteral("calcuField"));
  const int sumCol = rows.column(QStringLiteral("sumfield"));
  for (int row = 0; row < rows.count(); ++row) {
    if (rows.integer(row, headCol) == 0) continue;
    const QString fieldid = rows.text(row, fieldCol);
    if (rows.flag(row, calcCol) || rows.flag(row, sumCol) || fieldid.compare(nodeid, Qt::CaseInsensitive) == 0 ||
        fieldid.compare(listfield, Qt::CaseInsensitive) == 0)
      changeWatched_.insert(fieldid.toLower());
  }
}

void Ttype20::client_HDChange(const QString&) {
  if (!loaded) return;
  if (!linkFieldsFilled(*client_hdtable, datalinkfields)) return;
  openDetail(linkedDetailSql() + QStringLiteral(" order by treecontrol "));
  rebuildTree();
}

QString Ttype20::nodeCaption() const {
  RecordSet& rs = *client_dttable;
  return fieldText(rs, nodeid) + QLatin1Char(' ') + fieldText(rs, listfield);
}

QTreeWidgetItem* Ttype20::SearchNode(const QString& code) const {
  if (code.isEmpty()) return nullptr;
  QTreeWidgetItem* found = nullptr;
  for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
    if ((*it)->data(0, kCodeRole).toString().compare(code, Qt::CaseInsensitive) == 0) found = *it;
  }
  return found;
}

void Ttype20::rebuildTree() {
  QuietHooks quiet(loaded);
  syncing_ = true;
  TreeView1->setUpdatesEnabled(false);
  TreeView1->clear();
  RecordSet& rs = *client_dttable;
  const int bookmark = rs.isEmpty() ? -1 : rs.bookmark();
  for (int row = 0; row < rs.recordCount(); ++row) {
    rs.moveTo(row);
    const QString code = fieldText(rs, QStringLiteral("treecontrol"));
    const bool root = fieldText(rs, QStringLiteral("rowid")).compare(code, Qt::CaseInsensitive) == 0;
    // A row whose parent is not among the rows stands as a root.
    QTreeWidgetItem* parent = root ? nullptr : SearchNode(parentCode(code));
    addNodeFor(parent, nullptr);
  }
  TreeView1->expandAll();
  TreeView1->setUpdatesEnabled(true);
  if (bookmark >= 0) rs.gotoBookmark(bookmark);
  syncing_ = false;
  if (TreeView1->topLevelItemCount() > 0) {
    rs.first();
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
  }
}

// A node for the current detail row: the last child of parent (a root without one), or when
// `after` is given the last node on after's level.
void Ttype20::addNodeFor(QTreeWidgetItem* parent, QTreeWidgetItem* after) {
  if (after != nullptr) parent = after->parent();
  auto* item = new QTreeWidgetItem(QStringList{nodeCaption()});
  item->setData(0, kCodeRole, fieldText(*client_dttable, QStringLiteral("treecontrol")));
  if (parent != nullptr)
    parent->addChild(item);
  else
    TreeView1->addTopLevelItem(item);
}

void Ttype20::TreeView1Change() {
  if (!loaded || syncing_) return;
  QTreeWidgetItem* item = TreeView1->currentItem();
  RecordSet& rs = *client_dttable;
  if (item == nullptr || !rs.active() || rs.isEmpty()) return;
  const QString code = item->data(0, kCodeRole).toString();
  if (code.compare(fieldText(rs, QStringLiteral("treecontrol")), Qt::CaseInsensitive) == 0) return;
  const int col = rs.fieldIndex(QStringLiteral("treecontrol"));
  for (int row = 0; row < rs.recordCount(); ++row) {
    if (rs.text(row, col).compare(code, Qt::CaseInsensitive) == 0) {
      rs.moveTo(row);
      return;
    }
  }
}

void Ttype20::dtTableAfterScroll() {
  if (!loaded) return;
  RecordSet& rs = *client_dttable;
  if (!rs.active() || rs.isEmpty()) {
    Label1->clear();
    return;
  }
  Label1->setText(QString::number(rs.recNo()) + QStringLiteral(" / ") + QString::number(rs.recordCount()));
  if (rs.isEditing() || syncing_) return;
  if (QTreeWidgetItem* node = SearchNode(fieldText(rs, QStringLiteral("treecontrol")))) {
    syncing_ = true;
    TreeView1->setCurrentItem(node);
    syncing_ = false;
  }
}

void Ttype20::client_dttableAfterInsert() {
  QuietHooks quiet(loaded);
  RecordSet& rs = *client_dttable;
  if (rs.findField(QStringLiteral("rowid")))
    rs.fieldByName(QStringLiteral("rowid")).setValue(sixDigitRowid(getrowid(engine())));
  applyInitialValues(rs, *data_gfield, 1, detailRowRules(*client_hdtable), engine());
}

void Ttype20::client_DTChange(const QString& fieldid) {
  if (!loaded) return;
  RecordSet& rs = *client_dttable;
  if (rs.isEmpty()) return;
  calctotal(engine(), fieldid, rs.fieldByName(fieldid).asString(), client_hdtable, client_dttable, nullptr,
            *data_gfield, 1);
  QTreeWidgetItem* node = TreeView1->currentItem();
  if (node != nullptr && node->data(0, kCodeRole).toString().compare(
                             fieldText(rs, QStringLiteral("treecontrol")), Qt::CaseInsensitive) == 0)
    node->setText(0, nodeCaption());
}

// The new row's caption columns, parent and code; parentCode is the code its own is built on.
void Ttype20::newRow(const QString& parentrowid, const QString& codeBase) {
  RecordSet& rs = *client_dttable;
  rs.append();
  QuietHooks quiet(loaded);
  if (Field f = rs.findField(nodeid)) f.setValue(QStringLiteral("新ID"));
  if (Field f = rs.findField(listfield)) f.setValue(QStringLiteral("新结点"));
  if (Field f = rs.findField(QStringLiteral("parentrowid"))) f.setValue(parentrowid);
  rs.fieldByName(QStringLiteral("treecontrol")).setValue(codeBase + fieldText(rs, QStringLiteral("rowid")));
}

void Ttype20::BT_ADDClick() {
  if (!headerComplete(QStringLiteral("主表录入数据不完整,不能增加"))) return;
  if (!client_dttable->active() || !BT_ADD->isVisible() || !BT_ADD->isEnabled()) return;
  guarded([&] {
    RecordSet& rs = *client_dttable;
    if (rs.isEditing()) rs.post();
    const bool any = !rs.isEmpty();
    const QString code = any ? fieldText(rs, QStringLiteral("treecontrol")) : QString();
    const QString parentrowid = any ? fieldText(rs, QStringLiteral("parentrowid")) : QString();
    QTreeWidgetItem* beside = TreeView1->currentItem();
    // A sibling of a root is a root: its code is its own row id.
    newRow(parentrowid, code.size() < kCodePart ? QString() : parentCode(code));
    syncing_ = true;
    addNodeFor(nullptr, beside);
    QTreeWidgetItem* node = beside == nullptr ? TreeView1->topLevelItem(TreeView1->topLevelItemCount() - 1)
                            : beside->parent() != nullptr ? beside->parent()->child(beside->parent()->childCount() - 1)
                                                           : TreeView1->topLevelItem(TreeView1->topLevelItemCount() - 1);
    TreeView1->setCurrentItem(node);
    syncing_ = false;
  });
}

void Ttype20::BT_addchildClick() {
  if (!BT_addchild->isVisible() || !BT_addchild->isEnabled() || !client_dttable->active()) return;
  guarded([&] {
    RecordSet& rs = *client_dttable;
    if (rs.isEditing()) rs.post();
    QTreeWidgetItem* under = TreeView1->currentItem();
    if (rs.isEmpty() || under == nullptr) return;
    const QString code = fieldText(rs, QStringLiteral("treecontrol"));
    const QString rowid = fieldText(rs, QStringLiteral("rowid"));
    newRow(rowid, code);
    syncing_ = true;
    addNodeFor(under, nullptr);
    under->setExpanded(true);
    TreeView1->setCurrentItem(under->child(under->childCount() - 1));
    syncing_ = false;
  });
}

void Ttype20::BT_DelClick() {
  RecordSet& rs = *client_dttable;
  if (!rs.active() || rs.isEmpty() || !BT_Del->isVisible() || !BT_Del->isEnabled()) return;
  guarded([&] {
    if (rs.isEditing()) rs.post();
    const QString code = fieldText(rs, QStringLiteral("treecontrol"));
    const QString parent = parentCode(code);
    syncing_ = true;
    if (QTreeWidgetItem* node = SearchNode(code)) delete node;
    // The node and every row whose code begins with its code.
    const int col = rs.fieldIndex(QStringLiteral("treecontrol"));
    for (int row = rs.recordCount() - 1; row >= 0; --row) {
      if (rs.text(row, col).startsWith(code, Qt::CaseInsensitive)) {
        rs.moveTo(row);
        rs.deleteRecord();
      }
    }
    syncing_ = false;
    bool found = false;
    for (int row = 0; !parent.isEmpty() && row < rs.recordCount(); ++row) {
      if (rs.text(row, col).compare(parent, Qt::CaseInsensitive) == 0) {
        rs.moveTo(row);
        found = true;
        break;
      }
    }
    if (!found) rs.first();
    dtTableAfterScroll();
  });
}

void Ttype20::BT_cancelClick() {
  if (!client_dttable->active()) return;
  guarded([&] {
    ClientDataset& detail = *client_dttable;
    if (detail.isEditing()) detail.cancel();
    detail.cancelUpdates();
    detail.first();
  });
}

void Ttype20::BT_saveClick() {
  Panel3->completeTyping();
  ClientDataset& detail = *client_dttable;
  if (!detail.active()) return;
  guarded([&] {
    if (keyinputcheck(detail, *data_gfield, 1, port())) return;
    if (detail.isEditing()) detail.post();
    if (detail.changeCount() == 0) return;
    if (!headerComplete(QStringLiteral("主表录入数据不完整,不能保存"))) return;
    // One transaction; refused rows are reported and stay pending.
    saveDetail(detail, port());
  });
}

}  // namespace quorin
