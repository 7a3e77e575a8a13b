// quorin-tool confirm: confirms a saved document through the same routine as the document
// window. Check warnings go to standard error and need --yes to go on; a blocking check, a
// missing or already confirmed document or a database error prints the reason and exits 1
// with nothing changed.
#include "engine/document_confirm.h"
#include "engine/document_form.h"
#include "engine/engine_context.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/datasets/record_set.h"
#include "tool/commands.h"
#include "tool/console_user_port.h"
#include "tool/parameter_limits.h"

#include <cstdio>

namespace quorin {

namespace {

// What the routine would tell the user goes to standard error; the question is answered by
// running the command.
class ConfirmPort : public UserPort {
 public:
  void message(const QString& text) override { printErr(text); }
  void warning(const QString& text, const QString& = QString()) override { printErr(text); }
  void error(const QString& text) override { printErr(text); }
  bool question(const QString&) override { return true; }
  QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
  QString chooseOpenFile(const QString&, const QString&) override { return {}; }
  void openWithSystem(const QString&) override {}
};

class ConsoleReview : public PostingReview {
 public:
  explicit ConsoleReview(bool yes) : yes_(yes) {}
  bool review(const std::vector<CheckMessage>& messages) override {
    bool blocking = false;
    for (const CheckMessage& m : messages) {
      printErr((m.errorflag ? QStringLiteral("错误: ") : QStringLiteral("报警: ")) + m.infomessage);
      blocking = blocking || m.errorflag;
    }
    if (!blocking && !yes_) printErr(QStringLiteral("有过帐报警: 加 --yes 确认单据"));
    return yes_ && !blocking;
  }

 private:
  bool yes_;
};

int confirmUsage() {
  std::fputs("usage: quorin-tool confirm FILE DOCCODE [--user CODE] [--yes]\n", stderr);
  return 2;
}

// The form of a document: the first numbered form whose header table holds the code (header
// and lines, lines with sub-lines, or header only).
int formOfDocument(Connection& conn, const QString& doccode) {
  RecordSet forms;
  conn.openInto(QStringLiteral("select formid, hdtable from gform where coalesce(hdtable,'')<>'' and "
                               "formid in (select formid from gdoctype) order by formid"),
                {}, forms);
  for (forms.first(); !forms.eof(); forms.next()) {
    const QString table = forms.field(1).asString();
    if (!conn.tableExists(table)) continue;
    const QVariant f = conn.scalar(QStringLiteral("select formid from ") + table + QStringLiteral(" where doccode=:c"),
                                   {{"c", doccode}});
    if (f.isValid()) return f.toInt();
  }
  return 0;
}
}  // namespace

int runConfirmCommand(const QStringList& args) {
  QString file, doccode, user = QStringLiteral("admin");
  bool yes = false;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--yes")) yes = true;
    else if (a == QLatin1String("--user") && i + 1 < args.size()) user = args[++i];
    else if (a.startsWith(QLatin1String("--"))) return confirmUsage();
    else if (file.isEmpty()) file = a;
    else if (doccode.isEmpty()) doccode = a;
    else return confirmUsage();
  }
  if (file.isEmpty() || doccode.isEmpty()) return confirmUsage();
  try {
    Connection conn;
    conn.open(file);
    ConfirmPort port;
    EngineContext ctx(conn, port);
    if (const QString refused = tooLongFor(conn, QStringLiteral("--user"), user, QStringLiteral("_sysuser"),
                                           QStringLiteral("usercode"));
        !refused.isEmpty()) {
      printErr(refused);
      return 2;
    }
    const QVariant name = conn.scalar(QStringLiteral("select username from _sysuser where usercode=:u"), {{"u", user}});
    if (!name.isValid()) {
      printErr(QStringLiteral("没有用户 %1").arg(user));
      return 1;
    }
    ctx.setCurrentUser(user, name.toString());
    const int formid = formOfDocument(conn, doccode);
    if (formid == 0) {
      printErr(QStringLiteral("单据 %1 不存在").arg(doccode));
      return 1;
    }
    const DocumentForm form = DocumentForm::load(conn, formid);
    RecordSet head;
    conn.openInto(QStringLiteral("select * from ") + form.hdtable + QStringLiteral(" where doccode=:c"),
                  {{"c", doccode}}, head);
    const qint64 status = head.fieldByName(QStringLiteral("docstatus")).asInteger();
    if (status != form.predocstatus) {
      printErr(status == form.postdocstatus ? QStringLiteral("单据 %1 已经确认").arg(doccode)
                                            : QStringLiteral("单据 %1 不是未确认单据").arg(doccode));
      return 1;
    }
    const Field ct = head.findField(QStringLiteral("ct"));  // a header-only document may keep none
    ConsoleReview review(yes);
    if (confirmDocument(ctx, form, doccode, ct ? ct.asInteger() : 0, review) != ConfirmResult::Confirmed) return 1;
  } catch (const DbError& e) {
    printErr(e.text());
    return 1;
  }
  return 0;
}

}  // namespace quorin
