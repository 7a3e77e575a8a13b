#pragma once
// A database of the test's own, an engine context with a fixed user and clock, and a form
// opener that records what it was asked to open.
#include "engine/engine_context.h"
#include "engine/form_opener.h"
#include "platform/db/datasets/query.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"

#include <QDateTime>
#include <memory>
#include <set>
#include <vector>

namespace quorin::test {

class RecordingOpener : public FormOpener {
 public:
  struct Call {
    int formid;
    int formtype;
    FormRequest request;
  };
  // Types with a template; an empty set: every type.
  std::set<int> built;
  std::vector<Call> calls;

  bool hasTemplate(int formtype) const override { return built.empty() || built.count(formtype) != 0; }
  bool openForm(int formid, int formtype, const FormRequest& request) override {
    if (!hasTemplate(formtype)) return false;
    calls.push_back({formid, formtype, request});
    return true;
  }
};

class LinksFixture {
 public:
  explicit LinksFixture(const QString& fixture = QString())
      : db(fixture), engine(db.conn(), port, &opener) {
    engine.setCurrentUser(QStringLiteral("zs"), QStringLiteral("张三"));
    engine.setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)); });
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
  RecordingOpener opener;
  EngineContext engine;
  std::vector<std::unique_ptr<Query>> queries;
};

}  // namespace quorin::test
