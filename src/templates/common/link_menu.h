#pragma once
// The link drop-down and the hot-key actions of a template window. Every _sysfunclink row of
// the form gives one entry of the drop-down and one action of the window, both tagged with
// the link's sortid and carrying its short-cut; then come three fixed actions: the form's
// own definition (ctrl+ALT+F12), delete (ctrl+D) and refresh (F5). Entries and actions reach
// the template through LinkMenuHandlers (the template frame is one).
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace quorin {

class Query;
class RecordSet;

// Tags of the fixed actions.
inline constexpr int kDefinitionAction = 9802;  // ctrl+ALT+F12: the form's own definition
inline constexpr int kDeleteAction = 9803;      // ctrl+D: as the delete button
inline constexpr int kRefreshAction = 9804;     // F5: re-read the list

// One menu entry or action: its tag (the link's sortid, or a fixed tag), caption and keys.
struct LinkMenuEntry {
  int tag = 0;
  QString caption;
  QKeySequence keys;  // empty: no short-cut
};

// How the statement writes the form id: most templates compare origformid with a text
// literal; the templates of types 6, 8, 9, 16, 30 and 38 write it as a bare number.
enum class FormIdLiteral { Quoted, Bare };

// The statement reading a form's links, in the order the database returns them. Both ids
// are integers, so nothing but digits (and a sign) enters the text.
QString linkRowsStatement(int formid, int formtype, FormIdLiteral style = FormIdLiteral::Quoted);
// The entries of the link rows, in the order read: caption linkdescribe, tag sortid, keys
// from the hotkey text (none for an empty or unknown text).
std::vector<LinkMenuEntry> linkMenuEntries(RecordSet& linkRows);
// The three fixed actions, in their order.
const std::vector<LinkMenuEntry>& fixedLinkActions();
// A link started from the menu re-reads the single-table list afterwards when its target is
// a period operation (type 22) that asked for it (refresh_origform 1).
bool rereadsOriginAfterMenuLink(RecordSet& linkRow);

// The template's side. Entries and actions arrive at PopupMenuItemsClick and Action1Execute,
// where a template may add steps of its own around the menu's dispatch (followLink,
// dispatch); the dispatch calls the other four.
class LinkMenuHandlers {
 public:
  virtual ~LinkMenuHandlers() = default;
  virtual void PopupMenuItemsClick(int sortid) = 0;  // a drop-down entry
  virtual void Action1Execute(int tag) = 0;          // an action, by key or trigger
  virtual void refreshData() = 0;                    // F5
  virtual void BT_DelClick() = 0;                    // ctrl+D
  virtual void run9802() = 0;                        // ctrl+ALT+F12
  virtual void linkClick(RecordSet& linkRows) = 0;   // follow the link the rows are on
};

class LinkMenu : public QObject {
  Q_OBJECT
 public:
  // window: owns the actions, whose keys work while it is active; menu: the link drop-down;
  // button: the tool-bar button 链接, hidden when the form has no links; linkRows: the
  // form's link rows, kept open for the window's life.
  LinkMenu(QWidget* window, QMenu* menu, QAction* button, Query& linkRows,
           LinkMenuHandlers& handlers);

  // Reads the links of the form and builds the entries and actions (once, while the window
  // is built).
  void build(int formid, int formtype, FormIdLiteral style = FormIdLiteral::Quoted);

  // Link actions in the order read, then the three fixed ones.
  const QList<QAction*>& actions() const { return actions_; }

  // Follows the link with this sortid; false (and nothing happens) when the form has none.
  bool followLink(int sortid);
  // An action, by its tag: the fixed ones, else the link with that sortid.
  void dispatch(int tag);

 private:
  void addAction(const LinkMenuEntry& entry);
  bool locate(int sortid);

  QWidget* window_;
  QMenu* menu_;
  QAction* button_;
  Query& linkRows_;
  LinkMenuHandlers& handlers_;
  QList<QAction*> actions_;
  QList<QKeySequence> takenKeys_;
};

}  // namespace quorin
