/*
 * Puts a TreeModel in a view for the tree-coded list templates. TreePanel builds and selects nodes
 * and turns the view's current-index changes, double clicks and drops into node numbers through
 * its signals. TreeNodeView takes drags only from itself and, on a drop, emits the target index
 * without moving anything. TreePanel pairs that target with the current node and emits
 * nodeDropped; the template then re-codes the rows and calls moveNode. The parent of inserted or
 * moved nodes is expanded.
 */
#include "templates/common/tree_panel.h"

#include "platform/db/datasets/record_set.h"
#include "templates/common/tree_model.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QVBoxLayout>

namespace quorin {

TreeNodeView::TreeNodeView(QWidget* parent) : QTreeView(parent) {}

// Shared by the enter, move and drop handlers, so all three accept the same drags.
bool TreeNodeView::ownDrag(const QDropEvent* event) const {
  // A node of this tree; a drag the program delivers itself names no source but carries the
  // model's own format.
  if (dragDropMode() == NoDragDrop) return false;
  if (event->source() == this) return true;
  return event->source() == nullptr && model() != nullptr && event->mimeData() != nullptr &&
         event->mimeData()->hasFormat(model()->mimeTypes().value(0));
}

void TreeNodeView::dragEnterEvent(QDragEnterEvent* event) {
  if (ownDrag(event)) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TreeNodeView::dragMoveEvent(QDragMoveEvent* event) {
  // The base handler runs first so the view still scrolls and places its indicator; its verdict is
  // then overridden, refusing drops between nodes or on the empty area.
  QTreeView::dragMoveEvent(event);
  // Accepted only from this tree and over a node.
  if (ownDrag(event) && indexAt(event->position().toPoint()).isValid()) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TreeNodeView::dropEvent(QDropEvent* event) {
  if (!ownDrag(event)) {
    event->ignore();
    return;
  }
  const QModelIndex target = indexAt(event->position().toPoint());
  // The view itself moves nothing: the template re-codes the rows and then moves the node.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  // The base dropEvent is not called, so the drag state it would end is ended here.
  stopAutoScroll();
  setState(NoState);
  // A drop outside any node is accepted but emits nothing.
  if (target.isValid()) emit dropped(target);
}

TreePanel::TreePanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TreePanel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  TreeView1 = new TreeNodeView(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  model_ = new TreeModel(this);
  TreeView1->setModel(model_);
  TreeView1->setHeaderHidden(true);
  TreeView1->setIndentation(19);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TreeView1->setUniformRowHeights(true);
  // A double click lists or returns a node's rows; it neither folds nor unfolds it.
  TreeView1->setExpandsOnDoubleClick(false);
  layout->addWidget(TreeView1);
  // Drag and drop starts off; a template turns it on with setDragEnabled(true).
  setDragEnabled(false);

  connect(TreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { emit nodeChanged(model_->nodeOf(current)); });
  connect(TreeView1, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { emit nodeDoubleClicked(model_->nodeOf(index)); });
  connect(TreeView1, &TreeNodeView::dropped, this, [this](const QModelIndex& target) {
    // The dragged node is the current one, not read from the drag data; with no current node
    // nothing is emitted.
    const int dragged = selectedNode();
    if (dragged >= 0) emit nodeDropped(dragged, model_->nodeOf(target));
  });
  // New nodes show at once: the tree stays expanded.
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
    // Top-level insertions have no parent to expand.
    if (parent.isValid()) TreeView1->expand(parent);
  });
  connect(model_, &QAbstractItemModel::rowsMoved, this,
          [this](const QModelIndex&, int, int, const QModelIndex& dest) {
            if (dest.isValid()) TreeView1->expand(dest);
          });
}

TreePanel::~TreePanel() {
  // The view holds every expanded node as a persistent index, and releasing them one by one
  // costs the square of their number: emptied in one reset, a tree of 20,000 nodes closes at
  // once.
  model_->clear();
}

// The view and its viewport both have to accept drops for drop events to arrive; the mode also
// decides whether ownDrag accepts anything.
void TreePanel::setDragEnabled(bool on) {
  TreeView1->setDragEnabled(on);
  TreeView1->setAcceptDrops(on);
  TreeView1->viewport()->setAcceptDrops(on);
  TreeView1->setDropIndicatorShown(on);
  TreeView1->setDragDropMode(on ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
  TreeView1->setDefaultDropAction(Qt::MoveAction);
}

void TreePanel::build(const RecordSet& rows, const TreeSetting& setting, OrphanRule orphans) {
  setting_ = setting;
  // Updates stay off while the model is rebuilt and fully expanded, so the view lays out once; the
  // first top-level node then becomes current and reaches the template through nodeChanged.
  TreeView1->setUpdatesEnabled(false);
  model_->rebuild(rows, TreeColumns::of(rows, setting.nodeid, setting.listfield), orphans);
  TreeView1->expandAll();
  TreeView1->setUpdatesEnabled(true);
  selectFirst();
}

int TreePanel::SearchNode(const QString& code) const { return model_->find(code); }

bool TreePanel::selectCode(const QString& code) {
  const int n = SearchNode(code);
  if (n < 0) return false;
  selectNode(n);
  return true;
}

void TreePanel::selectNode(int n) {
  const QModelIndex index = model_->indexOfNode(n);
  // An unknown or removed node leaves the selection as it was.
  if (!index.isValid()) return;
  TreeView1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  TreeView1->scrollTo(index);
}

void TreePanel::selectFirst() {
  const QModelIndex first = model_->index(0, 0);
  if (first.isValid()) {
    TreeView1->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
  } else {
    // With no nodes the current index is cleared, so selectedNode() gives -1.
    TreeView1->selectionModel()->clearCurrentIndex();
  }
}

int TreePanel::selectedNode() const { return model_->nodeOf(TreeView1->currentIndex()); }

QString TreePanel::selectedCode() const { return codeOf(selectedNode()); }

QString TreePanel::selectedCaption() const {
  const int n = selectedNode();
  return n < 0 ? QString() : model_->nodes().node(n).caption;
}

QString TreePanel::codeOf(int n) const {
  // Out-of-range numbers, including -1 for no selection, give an empty code.
  if (n < 0 || n >= model_->nodes().nodeCount()) return {};
  return model_->nodes().node(n).code;
}

int TreePanel::addChild(int parent, const QString& code, const QString& caption) {
  return model_->addChild(parent, code, caption);
}

int TreePanel::addSibling(int sibling, const QString& code, const QString& caption) {
  return model_->addSibling(sibling, code, caption);
}

void TreePanel::removeSubtree(int n) { model_->removeNode(n); }

void TreePanel::moveNode(int n, int newParent) {
  // Updates stay off during the move so the moved subtree is drawn once.
  TreeView1->setUpdatesEnabled(false);
  model_->moveNode(n, newParent);
  TreeView1->setUpdatesEnabled(true);
}

void TreePanel::setCaption(int n, const QString& caption) { model_->setCaption(n, caption); }

// Reads the setting's node and list fields from the dataset's current row and passes their text to
// nodeCaption; a field the setting leaves empty or the dataset lacks passes empty text.
QString TreePanel::captionOf(RecordSet& rows) const {
  const Field node = setting_.nodeid.isEmpty() ? Field() : rows.findField(setting_.nodeid);
  const Field list = setting_.listfield.isEmpty() ? Field() : rows.findField(setting_.listfield);
  return nodeCaption(node ? node.asString() : QString(), list ? list.asString() : QString());
}

}  // namespace quorin
