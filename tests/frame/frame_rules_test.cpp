// Which buttons, flags and grid operations the gform flags give a template window.
#include "frame/frame_fixture.h"
#include "templates/common/frame_rules.h"

#include <gtest/gtest.h>

namespace quorin {
namespace {

using Op = GridOperation;
// All four operations together. It is both the full set the rules give and the set a grid keeps
// when the rules change nothing.
const GridOperations kAll = Op::Insert | Op::Update | Op::Delete | Op::Append;

// Flags are held as the integers stored in gform, and the remaining fields are the expected
// frameButtons result.
struct FlagCase {
  const char* name;
  int showadd, showdel, showsave, showfind, queryform;
  // visible: add, del, save, cancel, find
  bool add, del, save, cancel, find;
  bool editable, canadd, candelete, cansave, cancancel;
  GridOperations ops;
};

// The table shows the rules: cancel follows save, and save turns on cansave and cancancel. With
// save on, Update is always allowed, add adds Insert and Append, and delete adds Delete. canadd
// and candelete follow add and delete even when nothing can be saved. queryform clears everything
// but find and leaves no grid operations.
const FlagCase kCases[] = {
    {"everything", 1, 1, 1, 1, 0, true, true, true, true, true, true, true, true, true, true, kAll},
    {"no add", 0, 1, 1, 1, 0, false, true, true, true, true, true, false, true, true, true,
     Op::Update | Op::Delete},
    {"no delete", 1, 0, 1, 1, 0, true, false, true, true, true, true, true, false, true, true,
     Op::Insert | Op::Update | Op::Append},
    {"save only", 0, 0, 1, 1, 0, false, false, true, true, true, true, false, false, true, true,
     Op::Update},
    // Nothing to add, delete or save: the grid keeps its default.
    {"nothing", 0, 0, 0, 1, 0, false, false, false, false, true, true, false, false, false, false,
     kAll},
    // Adding and deleting in the grid stay possible though nothing can be saved.
    {"no save", 1, 1, 0, 1, 0, true, true, false, false, true, true, true, true, false, false, kAll},
    {"no find", 1, 1, 1, 0, 0, true, true, true, true, false, true, true, true, true, true, kAll},
    // A query-only form overrides the four button flags.
    {"query form", 1, 1, 1, 1, 1, false, false, false, false, true, false, false, false, false,
     false, GridOperations()},
    {"query form, no find", 1, 1, 1, 0, 1, false, false, false, false, false, false, false, false,
     false, false, GridOperations()},
    // Only 1 is on.
    {"flags of 2", 2, 2, 2, 2, 2, false, false, false, false, false, true, false, false, false,
     false, kAll},
};

TEST(FrameRulesTest, ButtonsFromFlags) {
  for (const FlagCase& c : kCases) {
    SCOPED_TRACE(c.name);
    GformFlags flags;
    // Comparing with 1 mirrors how the stored integers are read, which is why the 2 case turns
    // every flag off.
    flags.showadd = c.showadd == 1;
    flags.showdel = c.showdel == 1;
    flags.showsave = c.showsave == 1;
    flags.showfind = c.showfind == 1;
    flags.queryform = c.queryform == 1;
    const FrameButtons b = frameButtons(flags);
    EXPECT_EQ(b.addVisible, c.add);
    EXPECT_EQ(b.delVisible, c.del);
    EXPECT_EQ(b.saveVisible, c.save);
    EXPECT_EQ(b.cancelVisible, c.cancel);
    EXPECT_EQ(b.findVisible, c.find);
    EXPECT_EQ(b.editable, c.editable);
    EXPECT_EQ(b.canadd, c.canadd);
    EXPECT_EQ(b.candelete, c.candelete);
    EXPECT_EQ(b.cansave, c.cansave);
    EXPECT_EQ(b.cancancel, c.cancancel);
    EXPECT_EQ(b.gridOperations, c.ops);
  }
}

// The same table through a real gform row and the window: the frame shows what the rules say.
TEST(FrameRulesTest, TheWindowFollowsItsGformRow) {
  for (const FlagCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh database with a single gform row for form 31, filled from the case's
    // integers.
    test::FrameFixture f(QStringLiteral(
        "insert into gform (formid, formname, hdtable, showadd, showdel, showsave, showfind,"
        " queryform) values (31, '客户', 'customer', %1, %2, %3, %4, %5);")
                             .arg(c.showadd).arg(c.showdel).arg(c.showsave).arg(c.showfind)
                             .arg(c.queryform));
    // Checks that queryform survives the trip through the gform row before the frame reads it.
    EXPECT_EQ(GformFlags::read(f.query(QStringLiteral("select * from gform where formid=31"))).queryform,
              c.queryform == 1);

    auto* frame = new TemplateFrame(f.services);
    frame->setForm(31, 1);
    frame->openGform();
    frame->applyFormFlags();
    EXPECT_EQ(frame->BT_ADD->isVisible(), c.add);
    EXPECT_EQ(frame->BT_Del->isVisible(), c.del);
    EXPECT_EQ(frame->BT_save->isVisible(), c.save);
    EXPECT_EQ(frame->BT_cancel->isVisible(), c.cancel);
    EXPECT_EQ(frame->BT_find->isVisible(), c.find);
    // Exit is visible in every case and return in none, whatever the flags.
    EXPECT_TRUE(frame->BT_exit->isVisible());
    EXPECT_FALSE(frame->BT_return->isVisible());
    EXPECT_EQ(frame->editable, c.editable);
    EXPECT_EQ(frame->canadd, c.canadd);
    EXPECT_EQ(frame->candelete, c.candelete);
    EXPECT_EQ(frame->cansave, c.cansave);
    EXPECT_EQ(frame->cancancel, c.cancancel);
    // The frame holds the fixture's services, so it is deleted before this iteration's fixture
    // goes away.
    delete frame;
  }
}

TEST(FrameRulesTest, AMissingGformRowLeavesEveryFlagOff) {
  test::FrameFixture f;
  // With no row, every flag reads false, which frameButtons treats like the "flags of 2" case.
  const GformFlags flags = GformFlags::read(f.query(QStringLiteral("select * from gform where formid=404")));
  EXPECT_FALSE(flags.showadd);
  EXPECT_FALSE(flags.showdel);
  EXPECT_FALSE(flags.showsave);
  EXPECT_FALSE(flags.showfind);
  EXPECT_FALSE(flags.queryform);
}

}  // namespace
}  // namespace quorin
