#pragma once
// A database with the system schema, an engine context over it and recording doubles of the
// main window's ports, for the frame, header panel and column tests.
#include "engine/engine_context.h"
#include "engine/shell_port.h"
#include "platform/db/datasets/query.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"
#include "templates/common/template_frame.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

namespace quorin::test {

class RecordingShellPort : public ShellPort {
 public:
  struct Entry {
    QPointer<QObject> window;
    QString formname;
  };
  void addOpenWindow(QObject* window, const QString& formname) override {
    added.push_back({window, formname});
  }
  void removeOpenWindow(QObject* window) override { removed.push_back(window); }
  void showDiagnostics() override { ++diagnostics; }

  std::vector<Entry> added;
  std::vector<QObject*> removed;
  int diagnostics = 0;
};

class RecordingOpener : public FormOpener {
 public:
  struct Call {
    int formid;
    int formtype;
    FormRequest request;
  };
  bool openForm(int formid, int formtype, const FormRequest& request) override {
    calls.push_back({formid, formtype, request});
    return false;
  }
  bool hasTemplate(int) const override { return false; }
  std::vector<Call> calls;
};

class FrameFixture {
 public:
  explicit FrameFixture(const QString& fixture = QString())
      : db(fixture), engine(db.conn(), port, &opener) {
    services.engine = &engine;
    services.shell = &shell;
  }

  // An open query over a statement, owned by the fixture.
  Query& query(const QString& sql) {
    auto q = std::make_unique<Query>(db.conn());
    q->setSql(sql);
    q->open();
    queries.push_back(std::move(q));
    return *queries.back();
  }

  TempDatabase db;
  RecordingUserPort port;
  RecordingShellPort shell;
  RecordingOpener opener;
  EngineContext engine;
  FrameServices services;
  std::vector<std::unique_ptr<Query>> queries;
};

}  // namespace quorin::test
