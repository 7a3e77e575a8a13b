// The limits of a print job's scripts: an expression cannot leave itself when it is compiled,
// every piece of script code the renderer sets off runs under the time limit, and a job whose
// scripts pass its time budget or its memory bound stops with the reason instead of printing.
#include "reports/report_script.h"
#include "reports_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace quorin::test {
namespace {

using report::RenderStopped;
using report::ReportData;
using report::ScriptLimits;

ScriptLimits limits(int evaluationMs, int jobMs, int memoryMb = 512) {
  ScriptLimits l;
  l.evaluationMs = evaluationMs;
  l.jobMs = jobMs;
  l.memoryMb = memoryMb;
  return l;
}

QString titleWith(const QStringList& texts) {
  QString objects;
  for (int i = 0; i < texts.size(); ++i)
    objects += QStringLiteral(R"(%1{"id":"o%2","x":0,"y":%3,"w":190,"h":6,"text":%4})")
                   .arg(i ? QStringLiteral(",") : QString())
                   .arg(i)
                   .arg(i * 6)
                   .arg(QString::fromUtf8(QJsonDocument(QJsonArray{texts[i]}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
  return QStringLiteral(R"({"type":"title","height":%1,"objects":[%2]})").arg(texts.size() * 6 + 6).arg(objects);
}

QString detailWith(const QString& text) {
  return QStringLiteral(R"({"type":"detail","height":6,"objects":[{"id":"d","x":0,"y":0,"w":190,"h":6,"text":%1}]})")
      .arg(QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
}

std::unique_ptr<RecordSet> rows(int n) {
  QList<QVariantList> list;
  for (int i = 1; i <= n; ++i) list << QVariantList{QStringLiteral("行%1").arg(i), 1.0 * i};
  return makeRows({QStringLiteral("name:t"), QStringLiteral("amount:f")}, list);
}

report::RenderedReport renderWith(const QString& bands, const ReportData& data, const ScriptLimits& l) {
  const report::ReportLayout layout = layoutFrom(bands);
  report::ReportRenderer renderer(layout, data, l);
  renderer.setToday(QDate(2024, 3, 5));
  return renderer.render();
}

// The message a job stopped with; empty when it ran to its end.
QString stoppedWith(const QString& bands, const ReportData& data, const ScriptLimits& l) {
  try {
    renderWith(bands, data, l);
  } catch (const RenderStopped& e) {
    EXPECT_FALSE(e.cancelled());
    return e.text();
  }
  return {};
}

TEST(ScriptLimits, AnExpressionCannotCloseTheFunctionAroundIt) {
  ReportData data;
  // Each once ran its statements while it was compiled, where no limit applied: the first
  // never returned, the others changed what later objects print.
  const QStringList escapes = {
      QStringLiteral("1); }); while(true){} (function(){ return (1"),
      QStringLiteral("1); }); UPPER = function () { return 'x'; }; (function(){ return (1"),
      QStringLiteral("1); }); var escaped = 'yes'; (function(){ return (1"),
      QStringLiteral("1); UPPER = function () { return 'x'; }; return (1"),
      QStringLiteral("1; 2"),
  };
  QStringList texts;
  for (const QString& e : escapes) texts << QStringLiteral("[") + e + QStringLiteral("]");
  texts << QStringLiteral("[UPPER(1)] [typeof escaped]") << QStringLiteral("[(1, 2)] [([1, 2]).length]");
  const report::RenderedReport r = renderWith(titleWith(texts), data, limits(200, 5000));
  QStringList expected(escapes.size(), QStringLiteral("#错误"));
  expected << QStringLiteral("壹元整 undefined") << QStringLiteral("2 2");
  EXPECT_EQ(r.pageTexts(0), expected) << joined(r.pageTexts(0));
  ASSERT_EQ(r.issues.size(), size_t(escapes.size()));
  for (size_t i = 0; i < r.issues.size(); ++i) EXPECT_EQ(r.issues[i].expression, escapes[int(i)]);
}

TEST(ScriptLimits, ScriptCodeSetOffOutsideAnExpressionRunsUnderTheLimitToo) {
  auto header = rows(1);
  ReportData data;
  data.add(QStringLiteral("hdtable"), header.get());
  // A value whose text is made by a script, and an error whose message is.
  const report::RenderedReport r = renderWith(
      titleWith({QStringLiteral("[({ toString: function () { while (true) {} } })]"),
                 QStringLiteral("[(function () { var e = new Error('x'); Object.defineProperty(e, 'message', "
                                "{ get: function () { while (true) {} } }); throw e; })()]"),
                 QStringLiteral("[hdtable.name]")}),
      data, limits(200, 5000));
  EXPECT_EQ(r.pageTexts(0), (QStringList{QStringLiteral("#错误"), QStringLiteral("#错误"), QStringLiteral("行1")}));
  ASSERT_EQ(r.issues.size(), 2u);
  for (const auto& issue : r.issues) EXPECT_EQ(issue.message, QStringLiteral("运行超时"));
}

TEST(ScriptLimits, AJobStopsOnceItsScriptsHaveUsedTheirTimeBudget) {
  auto detail = rows(300);
  ReportData data;
  data.add(QStringLiteral("DTtable"), detail.get());
  const ScriptLimits l = limits(100, 600);
  // An endless expression on every row; setters a script puts on what the renderer writes
  // before each row (the row's fields, the totals).
  const QStringList detailTexts = {
      QStringLiteral("[(function () { while (true) {} })()]"),
      QStringLiteral("[Object.defineProperty(DTtable, 'name', { set: function () { while (true) {} } }), 1]"),
      QStringLiteral("[Object.defineProperty(__agg, '0', { set: function () { while (true) {} } }), "
                     "SUM(DTtable.amount)]"),
  };
  for (const QString& text : detailTexts)
    EXPECT_EQ(stoppedWith(detailWith(text), data, l), l.timeMessage()) << text.toStdString();
  EXPECT_EQ(l.timeMessage(), QStringLiteral("报表表达式的运行时间超过了一次打印的限额（0.6 秒），打印已停止，没有输出。"));
  // One endless expression alone stays within the budget: it fails and the job goes on.
  const report::RenderedReport r = renderWith(
      titleWith({QStringLiteral("[(function () { while (true) {} })()]"), QStringLiteral("尾")}), data, l);
  EXPECT_EQ(r.pageTexts(0).first(), QStringLiteral("#错误"));
}

TEST(ScriptLimits, AJobStopsPastItsMemoryBound) {
  auto header = rows(1);
  ReportData data;
  data.add(QStringLiteral("hdtable"), header.get());
  // No time limit is near: only the memory bound can end these.
  const ScriptLimits l = limits(120000, 120000, 64);
  const QStringList hungry = {
      QStringLiteral("['x'.repeat(1 << 29).length]"),
      QStringLiteral("['x'.padStart(1 << 29).length]"),
      QStringLiteral("[Array(1 << 28).fill(0).length]"),
      QStringLiteral("[Array.from({ length: 1 << 28 }).length]"),
      QStringLiteral("[Array(1 << 20).join('x'.repeat(1 << 10)).length]"),
      QStringLiteral("[(function () { var kept = []; for (;;) kept.push('x'.repeat(1 << 20) + kept.length); })()]"),
  };
  for (const QString& text : hungry)
    EXPECT_EQ(stoppedWith(titleWith({text}), data, l), l.memoryMessage()) << text.toStdString();
  EXPECT_EQ(l.memoryMessage(), QStringLiteral("报表表达式占用的内存超过了一次打印的限额（64 MB），打印已停止，没有输出。"));
  // The guarded built-ins keep their meaning below the bound.
  const report::RenderedReport r = renderWith(
      titleWith({QStringLiteral("['ab'.repeat(3)] ['7'.padStart(3, '0')] ['7'.padEnd(3, '-')] ['a-b-c'.replace('-', '+')]"),
                 QStringLiteral("[([1, 2, 3]).map(function (x) { return x * 2; }).join('/')] [Array(3).fill(1).concat([2]).join()]"),
                 QStringLiteral("[Array.from('abc').join('')] [([1, [2, [3]]]).concat([4]).length] ['a'.concat('b', 1)]"),
                 QStringLiteral("[JSON.stringify({ a: 1, b: [1, 2] })] [JSON.stringify({ a: 1, b: 2 }, ['a'])] "
                                "['a,b'.split(',').length]")}),
      data, l);
  EXPECT_EQ(r.pageTexts(0), (QStringList{QStringLiteral("ababab 007 7-- a+b-c"), QStringLiteral("2/4/6 1,1,1,2"),
                                          QStringLiteral("abc 3 ab1"), QStringLiteral(R"({"a":1,"b":[1,2]} {"a":1} 2)")}))
      << joined(r.pageTexts(0));
  EXPECT_TRUE(r.issues.empty());
}

TEST(ScriptLimits, TheProgressCallbackStopsTheJobWhenTheUserCancels) {
  auto detail = rows(50);
  ReportData data;
  data.add(QStringLiteral("DTtable"), detail.get());
  const report::ReportLayout layout = layoutFrom(detailWith(QStringLiteral("[DTtable.name]")));
  report::ReportRenderer renderer(layout, data, limits(100, 1000));
  QList<int> told;
  renderer.setProgress([&told](int done, int total) {
    told << done << total;
    return false;
  });
  try {
    renderer.render();
    ADD_FAILURE() << "the job went on after 取消";
  } catch (const RenderStopped& e) {
    EXPECT_TRUE(e.cancelled());
    EXPECT_EQ(e.text(), QStringLiteral("打印已取消。"));
  }
  EXPECT_EQ(told, (QList<int>{0, 50}));
}

TEST(ScriptLimits, TheLimitsAreSettingsOfTheEnvironment) {
  const char* const names[] = {"QUORIN_SCRIPT_EVALUATION_MS", "QUORIN_SCRIPT_BUDGET_MS", "QUORIN_SCRIPT_MEMORY_MB"};
  for (const char* name : names) qunsetenv(name);
  const ScriptLimits defaults = ScriptLimits::configured();
  EXPECT_EQ(defaults.evaluationMs, 500);
  EXPECT_EQ(defaults.jobMs, 20000);
  EXPECT_EQ(defaults.memoryMb, 512);
  qputenv(names[0], "50");
  qputenv(names[1], "1500");
  qputenv(names[2], "abc");  // not a number: the default stays
  const ScriptLimits set = ScriptLimits::configured();
  for (const char* name : names) qunsetenv(name);
  EXPECT_EQ(set.evaluationMs, 50);
  EXPECT_EQ(set.jobMs, 1500);
  EXPECT_EQ(set.memoryMb, 512);
  EXPECT_EQ(set.timeMessage(), QStringLiteral("报表表达式的运行时间超过了一次打印的限额（1.5 秒），打印已停止，没有输出。"));
}

// Every hostile layout kept for the layout reader's fuzzing also prints to an end under small
// limits: rendered, or stopped with the reason.
TEST(ScriptLimits, EverySavedHostileLayoutComesToAnEnd) {
  const QDir corpus(QStringLiteral(QUORIN_SOURCE_DIR "/tests/fuzz/corpus/layout_reader"));
  const QStringList files = corpus.entryList(QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  auto header = rows(1);
  auto detail = rows(40);
  ReportData data;
  data.add(QStringLiteral("hdtable"), header.get());
  data.add(QStringLiteral("DTtable"), detail.get());
  const ScriptLimits l = limits(100, 800, 64);
  int ended = 0;
  for (const QString& name : files) {
    QFile file(corpus.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    report::ReportLayout layout;
    try {
      layout = report::parseLayout(QString::fromUtf8(file.readAll()));
    } catch (const report::LayoutError&) {
      continue;
    }
    try {
      report::ReportRenderer renderer(layout, data, l);
      EXPECT_GE(renderer.render().pageCount(), 1) << name.toStdString();
    } catch (const RenderStopped& e) {
      EXPECT_TRUE(e.text() == l.timeMessage() || e.text() == l.memoryMessage()) << name.toStdString();
    }
    ++ended;
  }
  EXPECT_GE(ended, 10);
}

}  // namespace
}  // namespace quorin::test
