#pragma once
// The menu window: the rows of _sysmenu as a tree built from their tree codes. Selecting a
// node positions the menu dataset on its row; double-clicking an entry that names a form
// opens a new window of that form's template.
#include "app/menu_node_index.h"

#include <QWidget>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

namespace quorin {

class Connection;
class FormRegistry;
class Query;
class UserPort;

class TMENUFORM : public QWidget {
  Q_OBJECT
 public:
  TMENUFORM(Connection& connection, FormRegistry& registry, UserPort& port, QWidget* parent = nullptr);
  ~TMENUFORM() override;

  QTreeWidget* TreeView1 = nullptr;
  Query& sysmenu() { return *sysmenu_; }

  // Rebuilds the tree from the current table (runs whenever the window is shown).
  void FormShow();
  QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, int row);
  QTreeWidgetItem* SearchNode(const QString& code) const;
  void TreeView1Change(QTreeWidgetItem* node);
  void TreeView1DblClick();
  // Opens a new window for the entry; nothing for a type the menu does not open.
  QWidget* OpenForm(int formid, int formtype, const QString& menuname);

  // The code a node carries.
  static QString nodeCode(const QTreeWidgetItem* node);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Connection& connection_;
  FormRegistry& registry_;
  UserPort& port_;
  std::unique_ptr<Query> sysmenu_;
  MenuNodeIndex index_;
};

}  // namespace quorin
