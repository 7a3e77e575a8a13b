/*
 * Shows the whole _sysmenu table as a tree. Each row hangs under the node whose code is its own
 * code minus the last six characters, and MenuNodeIndex finds that node while the tree is being
 * built. A non-spontaneous show re-reads the table and rebuilds the tree. Selecting a node moves
 * sysmenu_ to the row with that node's code. A double click opens the current row's form through
 * menuCall and the registry, with errors passed to the user port.
 */
#include "app/menu_form.h"

#include "app/error_report.h"
#include "app/form_dispatch.h"
#include "app/form_registry.h"
#include "platform/db/datasets/query.h"

#include <QHeaderView>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quorin {
namespace {

// The data role on column 0 that holds the node's treecontrol code, apart from the visible text.
constexpr int kCodeRole = Qt::UserRole + 1;
// Each level adds six characters to a code, so "000001000002" has the parent "000001".
constexpr int kCodeLevelWidth = 6;

}  // namespace

TMENUFORM::TMENUFORM(Connection& connection, FormRegistry& registry, UserPort& port, QWidget* parent)
    : QWidget(parent, Qt::Window),
      connection_(connection),
      registry_(registry),
      port_(port),
      sysmenu_(std::make_unique<Query>(connection)) {
  setObjectName(QStringLiteral("TMENUFORM"));
  setWindowTitle(QStringLiteral("菜单"));
  resize(267, 489);

  TreeView1 = new QTreeWidget(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  TreeView1->setColumnCount(1);
  TreeView1->setIndentation(19);
  TreeView1->setUniformRowHeights(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(TreeView1);

  // Ordering by code length first brings every shorter parent code in before its children, so a
  // parent's node already exists when a child looks it up.
  sysmenu_->setSql(QStringLiteral(
      "select * from _sysmenu order by len(treecontrol),menuid,treecontrol,formid\n"));

  connect(TreeView1, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) {
            // Only the new current item is used; the previous item that the signal also carries is
            // ignored.
            runReportingErrors(port_, [&] { TreeView1Change(current); });
          });
  connect(TreeView1, &QTreeWidget::itemDoubleClicked, this,
          [this] { runReportingErrors(port_, [&] { TreeView1DblClick(); }); });
}

TMENUFORM::~TMENUFORM() = default;

QString TMENUFORM::nodeCode(const QTreeWidgetItem* node) {
  return node == nullptr ? QString() : node->data(0, kCodeRole).toString();
}

void TMENUFORM::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Coming back from minimised is the window system's doing: the tree stays as the user left
  // it. Only showing the window (at start or after closing it) reads the menu again.
  if (event->spontaneous()) return;
  // Runs the rebuild when the program shows the window, at start-up or after the window was
  // closed.
  runReportingErrors(port_, [this] { FormShow(); });
}

QTreeWidgetItem* TMENUFORM::AddNode(QTreeWidgetItem* parent, int row) {
  Query& menu = *sysmenu_;
  const int formidCol = menu.fieldIndex(QStringLiteral("formid"));
  const int nameCol = menu.fieldIndex(QStringLiteral("menuname"));
  const int codeCol = menu.fieldIndex(QStringLiteral("treecontrol"));
  auto* node = new QTreeWidgetItem();
  // The visible text is the formid, a space, then the menuname.
  node->setText(0, menu.text(row, formidCol) + QLatin1Char(' ') + menu.text(row, nameCol));
  node->setData(0, kCodeRole, menu.text(row, codeCol));
  // Statistics and the export record open only from the quick-run box: the node says how.
  const int typeCol = menu.fieldIndex(QStringLiteral("formtype"));
  const int formid = menu.text(row, formidCol).toInt();
  // A table with no formtype column gives type 0 for every row.
  const int formtype = typeCol < 0 ? 0 : menu.text(row, typeCol).toInt();
  // The hint appears only on entries that menuCall will not open but quickRunCall will.
  if (formid > 0 && !menuCall(formid, formtype, QString()) && quickRunCall(formid, formtype))
    node->setToolTip(0, QStringLiteral("在快速运行框输入 %1 打开").arg(formid));
  // Top-level nodes are returned detached; FormShow collects them and hands them to the view.
  if (parent != nullptr) parent->addChild(node);
  return node;
}

QTreeWidgetItem* TMENUFORM::SearchNode(const QString& code) const {
  // Exact, case-sensitive match on the code; among nodes sharing a code, this returns the one the
  // index kept.
  const MenuNodeIndex::Node* node = index_.find(code);
  return node == nullptr ? nullptr : node->item;
}

void TMENUFORM::FormShow() {
  Query& menu = *sysmenu_;
  // Closing first makes open() read the table afresh.
  menu.close();
  menu.open();

  // Throws DbError for a table without these columns, before the tree is touched.
  menu.fieldByName(QStringLiteral("formid"));
  menu.fieldByName(QStringLiteral("menuname"));
  const int rowidCol = menu.fieldByName(QStringLiteral("rowid")).index();
  const int codeCol = menu.fieldByName(QStringLiteral("treecontrol")).index();

  // Signals stay blocked until the end of FormShow, so clearing and refilling the tree fires no
  // TreeView1Change.
  const QSignalBlocker quiet(TreeView1);
  TreeView1->setUpdatesEnabled(false);
  TreeView1->clear();
  index_.clear();

  // The tree is built detached and handed to the view at once: the view sees one change.
  QList<QTreeWidgetItem*> topLevel;
  const int rows = menu.recordCount();
  for (int row = 0; row < rows; ++row) {
    const QString code = menu.text(row, codeCol);
    const MenuNodeIndex::Node* parent = nullptr;
    // A row whose rowid text equals its code is always top level. Any other row looks up its
    // parent code.
    if (menu.text(row, rowidCol) != code) {
      // The parent code: the code without its last level (empty for a single level).
      parent = index_.find(code.left(std::max<qsizetype>(0, code.size() - kCodeLevelWidth)));
    }
    // When no node has the parent code, the row becomes top level instead of being dropped.
    QTreeWidgetItem* node = AddNode(parent == nullptr ? nullptr : parent->item, row);
    if (parent == nullptr) {
      // A top-level node's child number is its position among the collected top-level nodes.
      index_.add(code, node, nullptr, int(topLevel.size()));
      topLevel.append(node);
    } else {
      // AddNode has just appended this node as its parent's last child, so its number is
      // childCount() - 1.
      index_.add(code, node, parent, node->parent()->childCount() - 1);
    }
  }
  TreeView1->addTopLevelItems(topLevel);
  TreeView1->setUpdatesEnabled(true);

  if (rows > 0) {
    // The signal is still blocked here, so the dataset is positioned on the first top-level node
    // by a direct call.
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    TreeView1Change(TreeView1->topLevelItem(0));
  }
}

void TMENUFORM::TreeView1Change(QTreeWidgetItem* node) {
  // Nothing happens for no node or for a closed dataset.
  if (node == nullptr || !sysmenu_->active()) return;
  sysmenu_->locate(QStringLiteral("treecontrol"), nodeCode(node));
}

void TMENUFORM::TreeView1DblClick() {
  Query& menu = *sysmenu_;
  // Works on the row that the last selection positioned, and does nothing on an empty table.
  if (!menu.active() || menu.isEmpty()) return;
  const int formid = int(menu.fieldByName(QStringLiteral("formid")).asInteger());
  const int formtype = int(menu.fieldByName(QStringLiteral("formtype")).asInteger());
  // Category rows, whose formid or formtype is zero, do not open anything on a double click.
  if (formid > 0 && formtype > 0) {
    OpenForm(formid, formtype, menu.fieldByName(QStringLiteral("menuname")).asString());
  }
}

QWidget* TMENUFORM::OpenForm(int formid, int formtype, const QString& menuname) {
  // menuCall gives nothing for types the menu does not open; those entries get a tooltip in
  // AddNode instead.
  const std::optional<TemplateCall> call = menuCall(formid, formtype, menuname);
  if (!call) return nullptr;
  return registry_.open(*call);
}

}  // namespace quorin
