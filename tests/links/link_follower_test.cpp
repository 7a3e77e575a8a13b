// Following a link: the value list taken from the originating row, the return switch, what
// each target type is handed, and targets that open nothing.
#include "engine/engine_test_support.h"
#include "engine/link_follower.h"
#include "links/links_fixture.h"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using test::Column;
using test::makeTable;

// One _sysfunclink row; columns left empty are stored as null.
struct LinkSpec {
  QString linkformid = QStringLiteral("40");
  int linkformtype = 1;
  QString origfields;
  QString linkfields;
  QString linkDatafields;
  QString selfDatafields;
  int linkmode = 0;
  int refreshOrigform = 0;
  int origformtype = 1;
};

class LinkFollowerTest : public testing::Test {
 protected:
  LinkFollowerTest() {
    header = makeTable({{"custcode", FieldType::Text}, {"custname", FieldType::Text},
                        {"formid", FieldType::Integer}, {"doccode", FieldType::Text},
                        {"note", FieldType::Text}},
                       {{"C01", "甲公司", 55, "XS0001", "a;b"}});
    detail = makeTable({{"matcode", FieldType::Text}, {"custname", FieldType::Text}},
                       {{"M9", "明细里的名称"}});
    origin.formid = 31;
    origin.header = header.get();
    origin.detail = detail.get();
    origin.grid = &gridStandIn;
  }

  // The link row, read back as a template reads its links.
  Query& linkRow(const LinkSpec& s) {
    auto orNull = [](const QString& t) { return t.isNull() ? QVariant() : QVariant(t); };
    f.db.conn().execute(
        QStringLiteral("insert into _sysfunclink (origformid, origformtype, linkformid, linkformtype,"
                       " linkdescribe, sortid, origfields, linkfields, link_datafields, self_datafields,"
                       " linkmode, refresh_origform) values (31, :ot, :lf, :lt, '链接', :sid, :of, :lfs,"
                       " :ld, :sd, :lm, :ro)"),
        {{"ot", s.origformtype}, {"lf", s.linkformid}, {"lt", s.linkformtype}, {"sid", ++sortid},
         {"of", orNull(s.origfields)}, {"lfs", orNull(s.linkfields)},
         {"ld", orNull(s.linkDatafields)}, {"sd", orNull(s.selfDatafields)},
         {"lm", s.linkmode}, {"ro", s.refreshOrigform}});
    return f.query(QStringLiteral("select * from _sysfunclink a where a.sortid=%1").arg(sortid));
  }

  // Follows the link; the one call the opener received.
  const test::RecordingOpener::Call& follow(const LinkSpec& s) {
    Query& row = linkRow(s);
    EXPECT_TRUE(linkClick(f.engine, row, origin));
    EXPECT_EQ(f.opener.calls.size(), 1u);
    return f.opener.calls.back();
  }

  test::LinksFixture f;
  std::unique_ptr<RecordSet> header;
  std::unique_ptr<RecordSet> detail;
  int gridStandIn = 0;
  LinkOrigin origin;
  int sortid = 0;
};

TEST_F(LinkFollowerTest, ValueListReachesTheOpenerPositionByPosition) {
  LinkSpec s;
  s.origfields = QStringLiteral("@day;@user;@formid;custcode;未知字段");
  s.linkfields = QStringLiteral("billdate;opuser;fromform;custcode;remark");
  const auto& call = follow(s);
  EXPECT_EQ(call.formid, 40);
  EXPECT_EQ(call.formtype, 1);
  EXPECT_TRUE(call.request.openedByLink);
  EXPECT_EQ(call.request.linkFields,
            (QStringList{"billdate", "opuser", "fromform", "custcode", "remark"}));
  // The day, the user name, the originating form id, the field's current value, and a name no
  // dataset has passed on as a literal.
  EXPECT_EQ(call.request.linkValues,
            (QStringList{f.engine.nowText(), "张三", "31", "C01", "未知字段"}));
  EXPECT_TRUE(f.engine.nowText().startsWith(QStringLiteral("2024-03-05")));
}

TEST_F(LinkFollowerTest, ValuesKeepTheirPositions) {
  struct Case {
    const char* name;
    const char* origfields;
    QStringList values;
  };
  header->edit();
  header->fieldByName(QStringLiteral("custname")).setValue(QString());
  header->post();
  const Case cases[] = {
      // A value holding the separator is still one value: the next one keeps its place.
      {"separator in a value", "note;custcode", {"a;b", "C01"}},
      // An empty value, last or in between, still has its place.
      {"empty last value", "custcode;custname", {"C01", ""}},
      {"empty item", "custcode;;custcode", {"C01", "", "C01"}},
      // Header first, then detail; a field only the detail has comes from there.
      {"header before detail", "custname;matcode", {"", "M9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(linkValues(f.engine, QString::fromUtf8(c.origfields), 1, 31, header.get(), detail.get()),
              c.values);
  }
}

TEST_F(LinkFollowerTest, FunctionFormsTakeTheResultRowFirst) {
  // An originating form of type 18 looks in its result rows (the detail) before its
  // parameter row; the others the other way round.
  LinkSpec s;
  s.origformtype = 18;
  s.origfields = QStringLiteral("custname");
  s.linkfields = QStringLiteral("custname");
  EXPECT_EQ(follow(s).request.linkValues, QStringList{"明细里的名称"});
  s.origformtype = 1;
  f.opener.calls.clear();
  EXPECT_EQ(follow(s).request.linkValues, QStringList{"甲公司"});
}

TEST_F(LinkFollowerTest, ReturnSwitch) {
  struct Case {
    const char* selfDatafields;
    bool editable;
    int returnSource;
    bool returnMode;
  };
  const Case cases[] = {
      {"province;city", true, 1, true},
      {"province;city", false, 1, false},  // a query-only window takes nothing back
      {"", true, 1, false},                // nothing to receive: no 返回
      {"province;city", true, 2, true},    // documents return into their detail rows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.selfDatafields) + (c.editable ? " editable" : " query-only") +
                 " source " + std::to_string(c.returnSource));
    f.opener.calls.clear();
    origin.editable = c.editable;
    origin.returnSource = c.returnSource;
    LinkSpec s;
    s.origfields = QStringLiteral("custcode");
    s.linkfields = QStringLiteral("custcode");
    s.linkDatafields = QStringLiteral("prov;cityname");
    s.selfDatafields = QString::fromUtf8(c.selfDatafields);
    const FormRequest& r = follow(s).request;
    EXPECT_EQ(r.returnMode, c.returnMode);
    EXPECT_EQ(r.fklist, QStringLiteral("prov;cityname"));
    EXPECT_EQ(r.seeklist, s.selfDatafields);
    EXPECT_EQ(r.callerdataset, c.returnSource == 2 ? detail.get() : header.get());
    EXPECT_EQ(r.callergrid, &gridStandIn);
  }
}

TEST_F(LinkFollowerTest, EachTargetTypeGetsWhatItNeeds) {
  // Single-table, header-and-detail and function forms: values, fields, return items.
  for (int type : {1, 10, 18}) {
    SCOPED_TRACE(type);
    f.opener.calls.clear();
    LinkSpec s;
    s.linkformtype = type;
    s.origfields = QStringLiteral("custcode");
    s.linkfields = QStringLiteral("custcode");
    const auto& call = follow(s);
    EXPECT_EQ(call.formid, 40);
    EXPECT_EQ(call.formtype, type);
    EXPECT_EQ(call.request.linkFields, QStringList{"custcode"});
    EXPECT_EQ(call.request.linkValues, QStringList{"C01"});
    EXPECT_EQ(call.request.callerdataset, header.get());
  }

  // Period operations: the link mode, the refresh request and the whole originating window.
  f.opener.calls.clear();
  RecordSet headerData, detailData;
  origin.headerData = &headerData;
  origin.detailData = &detailData;
  LinkSpec op;
  op.linkformid = QStringLiteral("75");
  op.linkformtype = 22;
  op.origfields = QStringLiteral("custcode");
  op.linkfields = QStringLiteral("custcode");
  op.linkmode = 1;
  op.refreshOrigform = 1;
  const auto& run = follow(op);
  EXPECT_EQ(run.formid, 75);
  EXPECT_EQ(run.formtype, 22);
  EXPECT_EQ(run.request.linkmode, 1);
  EXPECT_TRUE(run.request.refreshOrigin);
  EXPECT_FALSE(run.request.returnMode);
  EXPECT_EQ(run.request.linkValues, QStringList{"C01"});
  EXPECT_EQ(run.request.linkSource.formtype, 1);
  EXPECT_EQ(run.request.linkSource.header, header.get());
  EXPECT_EQ(run.request.linkSource.detail, detail.get());
  EXPECT_EQ(run.request.linkSource.headerData, &headerData);
  EXPECT_EQ(run.request.linkSource.detailData, &detailData);

  // File store: the form id and the link mode only.
  f.opener.calls.clear();
  LinkSpec file;
  file.linkformid = QStringLiteral("120");
  file.linkformtype = 24;
  file.origfields = QStringLiteral("custcode");
  file.linkfields = QStringLiteral("custcode");
  file.linkmode = 1;
  const auto& store = follow(file);
  EXPECT_EQ(store.formid, 120);
  EXPECT_EQ(store.formtype, 24);
  EXPECT_EQ(store.request.linkmode, 1);
  EXPECT_TRUE(store.request.linkValues.isEmpty());
}

TEST_F(LinkFollowerTest, DocumentsOpenByCode) {
  struct Case {
    const char* name;
    const char* linkformid;
    int linkformtype;
    const char* origfields;
    int formid;
    const char* doccode;
  };
  const Case cases[] = {
      // A list of mixed documents: the row names its own form and code.
      {"form and code from the row", "formid", 5, "doccode", 55, "XS0001"},
      {"fixed form, code from the row", "61", 8, "doccode", 61, "XS0001"},
      {"fixed form, literal code", "62", 16, "新单", 62, "新单"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.opener.calls.clear();
    LinkSpec s;
    s.linkformid = QString::fromUtf8(c.linkformid);
    s.linkformtype = c.linkformtype;
    s.origfields = QString::fromUtf8(c.origfields);
    const auto& call = follow(s);
    EXPECT_EQ(call.formid, c.formid);
    EXPECT_EQ(call.formtype, c.linkformtype);
    EXPECT_EQ(call.request.doccode, QString::fromUtf8(c.doccode));
    EXPECT_FALSE(call.request.returnMode);
  }
}

TEST_F(LinkFollowerTest, LinksThatOpenNothing) {
  struct Case {
    const char* name;
    const char* linkformid;
    int linkformtype;
  };
  const Case cases[] = {
      {"tree list is no link target", "40", 2},
      {"tree-filtered list is no link target", "40", 3},
      {"no type", "40", 0},
      {"unknown type", "40", 99},
      {"form id that is no number", "abc", 1},
      {"document form id field holding no number", "custcode", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkSpec s;
    s.linkformid = QString::fromUtf8(c.linkformid);
    s.linkformtype = c.linkformtype;
    s.origfields = QStringLiteral("custcode");
    s.linkfields = QStringLiteral("custcode");
    EXPECT_FALSE(linkClick(f.engine, linkRow(s), origin));
  }
  EXPECT_TRUE(f.opener.calls.empty());

  // An empty link dataset (no row located) follows nothing either.
  Query& none = f.query(QStringLiteral("select * from _sysfunclink where 1=2"));
  EXPECT_FALSE(linkClick(f.engine, none, origin));
  EXPECT_TRUE(f.opener.calls.empty());
}

TEST_F(LinkFollowerTest, TargetsWhoseTemplateIsNotBuiltOpenNothing) {
  f.opener.built = {1};
  LinkSpec s;
  s.origfields = QStringLiteral("custcode");
  s.linkfields = QStringLiteral("custcode");
  for (int type : {10, 18, 22, 24, 5, 8, 16}) {
    SCOPED_TRACE(type);
    s.linkformtype = type;
    EXPECT_FALSE(linkClick(f.engine, linkRow(s), origin));
  }
  EXPECT_TRUE(f.opener.calls.empty());
  s.linkformtype = 1;
  EXPECT_TRUE(linkClick(f.engine, linkRow(s), origin));
  EXPECT_EQ(f.opener.calls.size(), 1u);
  // Nothing is said to the user either way.
  EXPECT_TRUE(f.port.entries().empty());
}

}  // namespace
}  // namespace quorin
