/*
 * Reads a form's _sysfunclink rows and turns each into a drop-down entry and a window action
 * tagged with its sortid, followed by the three fixed actions. Entries go to PopupMenuItemsClick
 * and actions to Action1Execute. dispatch sends the fixed tags to their handlers and locates any
 * other tag among the link rows to follow it. linkRows_ stays open after build because followLink
 * moves within it.
 */
#include "templates/common/link_menu.h"

#include "engine/shortcut_text.h"
#include "platform/db/datasets/query.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace quorin {

namespace {

// No keys for an empty or unknown text (the parser then gives no key, or Qt::Key_unknown).
QKeySequence keysOf(const QString& hotkey) {
  const QKeyCombination key = parseShortcut(hotkey);
  // A combined value of 0 means the parser found no key.
  if (key.toCombined() == 0 || key.key() == Qt::Key_unknown) return QKeySequence();
  return QKeySequence(key);
}

}  // namespace

QString linkRowsStatement(int formid, int formtype, FormIdLiteral style) {
  const QString id = QString::number(formid);
  const QString type = QString::number(formtype);
  // Example: form 12 of type 3 gives origformid='12' when quoted and origformid=12 when bare.
  if (style == FormIdLiteral::Bare)
    return QStringLiteral("select * from _sysfunclink a where a.origformid=") + id +
           QStringLiteral(" and origformtype=") + type;
  return QStringLiteral("select * from _sysfunclink a where a.origformid='") + id +
         QStringLiteral("' and origformtype=") + type;
}

std::vector<LinkMenuEntry> linkMenuEntries(RecordSet& rows) {
  std::vector<LinkMenuEntry> entries;
  // An inactive set yields no entries.
  if (!rows.active()) return entries;
  const int describe = rows.fieldIndex(QStringLiteral("linkdescribe"));
  const int sortid = rows.fieldIndex(QStringLiteral("sortid"));
  const int hotkey = rows.fieldIndex(QStringLiteral("hotkey"));
  for (int row = 0; row < rows.recordCount(); ++row) {
    LinkMenuEntry e;
    // A missing column gives tag 0, an empty caption or no keys instead of failing.
    e.tag = sortid < 0 ? 0 : int(cellToInt(rows.cell(row, sortid)));
    e.caption = describe < 0 ? QString() : rows.text(row, describe);
    e.keys = hotkey < 0 ? QKeySequence() : keysOf(rows.text(row, hotkey));
    entries.push_back(std::move(e));
  }
  return entries;
}

const std::vector<LinkMenuEntry>& fixedLinkActions() {
  // Captions are the tags as text; keys go through the same parser as link hot keys.
  static const std::vector<LinkMenuEntry> fixed{
      {kDefinitionAction, QStringLiteral("9802"), keysOf(QStringLiteral("ctrl+ALT+F12"))},
      {kDeleteAction, QStringLiteral("9803"), keysOf(QStringLiteral("ctrl+D"))},
      {kRefreshAction, QStringLiteral("9804"), keysOf(QStringLiteral("F5"))},
  };
  return fixed;
}

bool rereadsOriginAfterMenuLink(RecordSet& row) {
  if (!row.active() || row.isEmpty()) return false;
  const Field refresh = row.findField(QStringLiteral("refresh_origform"));
  const Field type = row.findField(QStringLiteral("linkformtype"));
  // Both fields must exist. For example, refresh_origform 1 with linkformtype 21 gives false.
  return refresh && type && refresh.asInteger() == 1 && type.asInteger() == 22;
}

LinkMenu::LinkMenu(QWidget* window, QMenu* menu, QAction* button, Query& linkRows,
                   LinkMenuHandlers& handlers)
    : QObject(window), window_(window), menu_(menu), button_(button), linkRows_(linkRows),
      handlers_(handlers) {}

void LinkMenu::build(int formid, int formtype, FormIdLiteral style) {
  linkRows_.close();
  linkRows_.setSql(linkRowsStatement(formid, formtype, style));
  linkRows_.open();
  // The button is hidden when the form has no link rows.
  if (button_ != nullptr) button_->setVisible(!linkRows_.isEmpty());

  const std::vector<LinkMenuEntry> links = linkMenuEntries(linkRows_);
  actions_.reserve(qsizetype(links.size()) + 10);
  for (const LinkMenuEntry& link : links) {
    // The entry shows the key; the window's action is what the key runs.
    QAction* item = menu_->addAction(link.caption);
    item->setData(link.tag);
    item->setShortcut(link.keys);
    // Limiting the menu item's key to the menu widget keeps it from clashing with the window
    // action that carries the same key.
    item->setShortcutContext(Qt::WidgetShortcut);
    const int tag = link.tag;
    connect(item, &QAction::triggered, this, [this, tag] { handlers_.PopupMenuItemsClick(tag); });
    addAction(link);
  }
  // Fixed actions come after the links, so a link on the same key keeps it.
  for (const LinkMenuEntry& fixed : fixedLinkActions()) addAction(fixed);
}

void LinkMenu::addAction(const LinkMenuEntry& entry) {
  auto* action = new QAction(entry.caption, window_);
  action->setData(entry.tag);
  // Two actions of one window on the same key would both stay silent; the first one in the
  // list keeps the key, so a link configured on F5 or ctrl+D overrides the fixed action.
  if (!entry.keys.isEmpty() && !takenKeys_.contains(entry.keys)) {
    action->setShortcut(entry.keys);
    takenKeys_ << entry.keys;
  }
  action->setShortcutContext(Qt::WindowShortcut);
  const int tag = entry.tag;
  connect(action, &QAction::triggered, this, [this, tag] { handlers_.Action1Execute(tag); });
  window_->addAction(action);
  actions_ << action;
}

// Needs an active, non-empty set with a sortid column. On success, the current row is the match
// that linkClick then reads.
bool LinkMenu::locate(int sortid) {
  return linkRows_.active() && !linkRows_.isEmpty() &&
         linkRows_.fieldIndex(QStringLiteral("sortid")) >= 0 &&
         linkRows_.locate(QStringLiteral("sortid"), sortid);
}

bool LinkMenu::followLink(int sortid) {
  if (!locate(sortid)) return false;
  handlers_.linkClick(linkRows_);
  return true;
}

void LinkMenu::dispatch(int tag) {
  switch (tag) {
    case kRefreshAction: handlers_.refreshData(); break;
    case kDeleteAction: handlers_.BT_DelClick(); break;
    case kDefinitionAction: handlers_.run9802(); break;
    // Any other tag is taken as a sortid; one with no link does nothing.
    default: followLink(tag); break;
  }
}

}  // namespace quorin
