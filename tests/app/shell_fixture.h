#pragma once
// What the shell's tests share: menu rows and users written into a test database, and a form
// registry whose factories record every call and hand back a plain window.
#include "app/form_registry.h"
#include "platform/db/connection.h"
#include "platform/db/password_hash.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <memory>
#include <vector>

namespace quorin::test {

struct MenuRow {
  // Rows are written as short brace lists; the later members keep their defaults.
  MenuRow(QString id, QString name, int form = 0, int type = 0, QString tree = {},
          QString row = {}, int active = 1)
      : menuid(std::move(id)), menuname(std::move(name)), formid(form), formtype(type),
        treecontrol(std::move(tree)), rowid(std::move(row)), actived(active) {}
  QString menuid;
  QString menuname;
  int formid = 0;
  int formtype = 0;
  QString treecontrol;
  QString rowid;  // empty: a child entry gets a rowid of its own (its last level)
  int actived = 1;
};

inline void addMenuRows(Connection& conn, const std::vector<MenuRow>& rows) {
  for (const MenuRow& r : rows) {
    const QString rowid = r.rowid.isEmpty() ? r.treecontrol.right(6) : r.rowid;
    conn.execute(QStringLiteral("insert into _sysmenu (menuid,menuname,formid,formtype,rowid,treecontrol,actived) "
                                "values (:menuid,:menuname,:formid,:formtype,:rowid,:treecontrol,:actived)"),
                 Params{{QStringLiteral("menuid"), r.menuid},
                        {QStringLiteral("menuname"), r.menuname},
                        {QStringLiteral("formid"), r.formid},
                        {QStringLiteral("formtype"), r.formtype},
                        {QStringLiteral("rowid"), rowid},
                        {QStringLiteral("treecontrol"), r.treecontrol},
                        {QStringLiteral("actived"), r.actived}});
  }
}

inline void setPassword(Connection& conn, const QString& usercode, const QString& password) {
  conn.execute(QStringLiteral("update _sysuser set psword=:p where usercode=:c"),
               Params{{QStringLiteral("p"), hashPassword(password)}, {QStringLiteral("c"), usercode}});
}

// Types text into a widget key by key, Chinese included (QTest's key clicks take Latin-1 only).
inline void typeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &release);
  }
}

// Registers a recording factory for every form type the program knows.
class RecordingTemplates {
 public:
  explicit RecordingTemplates(FormRegistry& registry) {
    for (int type : {1, 2, 3, 5, 6, 8, 9, 10, 15, 16, 17, 18, 20, 22, 24, 30, 38}) {
      registry.registerTemplate(type, [this](const TemplateCall& call) {
        calls.push_back(call);
        windows.push_back(std::make_unique<QWidget>());
        windows.back()->setWindowTitle(call.caption);
        return windows.back().get();
      });
    }
  }
  std::vector<TemplateCall> calls;
  std::vector<std::unique_ptr<QWidget>> windows;
};

}  // namespace quorin::test
