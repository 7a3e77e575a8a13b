#pragma once
// Shared pieces of the engine tests: a database of the test's own with the system schema,
// a recording user port, the engine context over both, and in-memory datasets like the
// templates' client datasets.
#include "engine/engine_context.h"
#include "platform/db/datasets/query.h"
#include "platform/db/datasets/record_set.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <utility>

namespace quorin::test {

struct Column {
  const char* name;
  FieldType type;
};

// A record set made from declared fields, holding the rows given (QVariant() is null), on its
// first row.
inline std::unique_ptr<RecordSet> makeTable(std::initializer_list<Column> columns,
                                            std::initializer_list<QVariantList> rows = {}) {
  auto rs = std::make_unique<RecordSet>();
  for (const Column& c : columns) rs->addField(QString::fromUtf8(c.name), c.type, 50);
  rs->createDataSet();
  for (const QVariantList& row : rows) {
    rs->append();
    for (int i = 0; i < row.size(); ++i) rs->field(i).setValue(row[i]);
    rs->post();
  }
  rs->first();
  return rs;
}

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : ctx(db.conn(), port) {
    ctx.setCurrentUser(QStringLiteral("zs"), QStringLiteral("张三"));
    ctx.setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)); });
  }

  void sql(const QString& script) { db.conn().executeScript(script); }

  // The form's gfield rows, as a template reads them.
  std::unique_ptr<Query> gfield(int formid) {
    auto q = std::make_unique<Query>(db.conn());
    q->setSql(QStringLiteral("select * from gfield where formid=%1 order by statisid").arg(formid));
    q->open();
    return q;
  }

  TempDatabase db;
  RecordingUserPort port;
  EngineContext ctx;
};

}  // namespace quorin::test
