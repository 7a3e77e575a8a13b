// quorin-tool's engine subcommands, run as separate processes.
#include "engine_test_support.h"
#include "support/tool_run.h"

#include <QFile>

namespace quorin::test {
namespace {

class ToolTest : public EngineTest {
 protected:
  // The tool is skipped if its binary is missing. Form 101 draws codes prefixed CG from counter
  // 122, and form 103 draws codes prefixed 采购 from 0. The rowid, treeid and temp counters are
  // reset to 0, so their first draw prints 1.
  void SetUp() override {
    if (!QFile::exists(toolPath())) GTEST_SKIP() << "quorin-tool is not built";
    sql(QStringLiteral("insert into gdoctype (formid, codeflag, curcode) values (101, 'CG', 122),"
                       "(103, '采购', 0);"
                       "update _sysParameters set nodeid=0 where nodename in ('rowid','treeid','temp');"));
  }
};

TEST_F(ToolTest, NextDrawsThroughTheEngine) {
  db.conn().close();
  const struct {
    QStringList args;
    const char* out;
  } cases[] = {
      {{"rowid"}, "1"}, {{"rowid"}, "2"}, {{"treeid"}, "1"}, {{"temp"}, "1"},
      {{"doccode", "101"}, "CG00000123"}, {{"doccode", "103"}, "采购000001"},
  };
  for (const auto& c : cases) {
    // Each case is its own process. rowid printing 1 and then 2 shows the counter is stored
    // between runs, and form 101 at 122 draws 123, giving CG00000123.
    const ToolRun r = runTool(QStringList{"next", db.path()} + c.args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), QString::fromUtf8(c.out));
  }
  // An unknown form id exits 1. A missing form id or an unknown counter name exits non-zero.
  EXPECT_EQ(runTool({"next", db.path(), "doccode", "999"}).exitCode, 1);
  EXPECT_NE(runTool({"next", db.path(), "doccode"}).exitCode, 0);
  EXPECT_NE(runTool({"next", db.path(), "nosuch"}).exitCode, 0);
}

TEST_F(ToolTest, CapitalPrintsTheAmount) {
  const struct {
    QStringList args;
    int exitCode;
    const char* out;
  } cases[] = {
      {{"1234.56"}, 0, "壹仟贰佰叁拾肆元伍角陆分"},
      {{"1234567.89"}, 0, "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"},
      {{"1234567.89", "--single"}, 0, "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角捌分"},
      {{"--single", "0.005"}, 0, "零元整"},
      {{"-50.2"}, 0, "负伍拾元贰角整"},
      {{"abc"}, 1, ""},
      {{}, 2, ""},
  };
  // --single, before or after the amount, switches to the single-precision rule. A non-number
  // exits 1 and no amount at all exits 2, each printing nothing.
  for (const auto& c : cases) {
    const ToolRun r = runTool(QStringList{"capital"} + c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString();
    EXPECT_EQ(r.out.trimmed(), QString::fromUtf8(c.out));
  }
}

}  // namespace
}  // namespace quorin::test
