// Edit controls bound to a record set through a data source, driven by keys and clicks.
#include "grid_fixture.h"

#include "platform/ui/bound_edits.h"
#include "platform/ui/data_source.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace quorin;
using namespace quorin::test;

namespace {
struct Panel {
  std::unique_ptr<RecordSet> rs = makeStock(fiveRows());
  QWidget window;
  DataSource ds{rs.get()};
  DbEdit* name = new DbEdit(&window);
  DbEdit* inQty = new DbEdit(&window);
  DbComboBox* code = new DbComboBox(&window);
  DbLookupCombo* lookup = new DbLookupCombo(&window);
  DbDateEdit* date = new DbDateEdit(&window);
  DbCheckBox* flag = new DbCheckBox(&window);
  DbMemo* memo = new DbMemo(&window);
  QStringList failures;
  QStringList changedFields;

  Panel() {
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{name, inQty, code, lookup, date, flag, memo})
      layout->addWidget(w);
    name->setDataSource(&ds);
    name->setDataField("name");
    inQty->setDataSource(&ds);
    inQty->setDataField("inqty");
    code->addItems({"A-01", "B-02", "Z-99"});
    code->setDataSource(&ds);
    code->setDataField("code");
    lookup->setDataSource(&ds);
    lookup->setDataField("code");
    date->setDataSource(&ds);
    date->setDataField("docdate");
    flag->setDataSource(&ds);
    flag->setDataField("flag");
    memo->setDataSource(&ds);
    memo->setDataField("name");
    QObject::connect(&ds, &DataSource::operationFailed, [this](const QString& t) { failures << t; });
    QObject::connect(rs.get(), &RecordSet::fieldChanged, [this](const QString& f) { changedFields << f; });
    window.show();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
  }
  QString field(const char* f) const { return rs->fieldByName(f).asString(); }
};
}  // namespace

TEST(BoundEdits, MovingTheRecordShowsItsValues) {
  Panel p;
  struct Case {
    int row;
    const char* name;
    const char* code;
    bool ticked;
  };
  const Case cases[] = {{0, "螺纹钢", "C-03", true}, {1, "水泥", "A-01", false}, {2, "Steel pipe", "B-02", false}};
  for (const Case& c : cases) {
    p.rs->moveTo(c.row);
    EXPECT_EQ(p.name->text(), QString::fromUtf8(c.name));
    EXPECT_EQ(p.memo->toPlainText(), QString::fromUtf8(c.name));
    EXPECT_EQ(p.code->currentText(), c.code);
    EXPECT_EQ(p.lookup->text(), c.code);
    EXPECT_EQ(p.flag->isChecked(), c.ticked);
    EXPECT_EQ(p.inQty->text(), p.field("inqty"));
  }
  // Values set by code show at once.
  p.rs->edit();
  p.rs->fieldByName("name").setValue(QStringLiteral("改过"));
  EXPECT_EQ(p.name->text(), "改过");
}

TEST(BoundEdits, TypingEditsTheRecordAndRaisesItsChangeSignal) {
  Panel p;
  p.rs->moveTo(1);
  p.name->setFocus();
  p.name->selectAll();
  QTest::keyClicks(p.name, "abc");
  EXPECT_EQ(p.rs->state(), RecordSet::State::Edit);
  EXPECT_EQ(p.field("name"), "abc");
  EXPECT_EQ(p.memo->toPlainText(), "abc");  // other controls on the field follow
  EXPECT_TRUE(p.changedFields.contains("name"));
  EXPECT_EQ(p.name->text(), "abc");          // the typing control is not disturbed

  // Moving on posts; the controls show the next record.
  p.rs->moveTo(2);
  EXPECT_EQ(p.rs->state(), RecordSet::State::Browse);
  EXPECT_EQ(p.rs->text(1, p.rs->fieldIndex("name")), "abc");
  EXPECT_EQ(p.name->text(), "Steel pipe");
}

TEST(BoundEdits, NumberFieldsTakeNumbersOnly) {
  Panel p;
  p.rs->moveTo(1);
  p.inQty->setFocus();
  p.inQty->selectAll();
  QTest::keyClicks(p.inQty, "-5");
  EXPECT_DOUBLE_EQ(p.rs->fieldByName("inqty").asFloat(), -5);
  EXPECT_TRUE(p.failures.isEmpty());  // "-" on the way was not an error
  p.inQty->selectAll();
  QTest::keyClicks(p.inQty, "abc");
  QTest::keyClick(p.inQty, Qt::Key_Return);
  ASSERT_EQ(p.failures.size(), 1);
  EXPECT_EQ(p.failures[0], "“abc”不是有效的数值");
  EXPECT_DOUBLE_EQ(p.rs->fieldByName("inqty").asFloat(), -5);
  EXPECT_EQ(p.inQty->text(), "-5");  // the control shows the stored value again
}

TEST(BoundEdits, ReadOnlyControlsRefuseInput) {
  Panel p;
  p.rs->moveTo(1);
  p.name->setReadOnly(true);
  p.name->setFocus();
  QTest::keyClicks(p.name, "zz");
  p.flag->setReadOnly(true);
  QTest::mouseClick(p.flag, Qt::LeftButton, {}, QPoint(8, p.flag->height() / 2));
  p.code->setReadOnly(true);
  p.code->setFocus();
  QTest::keyClick(p.code, Qt::Key_Down);
  QTest::keyClicks(p.code, "q");
  EXPECT_EQ(p.field("name"), "水泥");
  EXPECT_EQ(p.field("flag"), "0");
  EXPECT_EQ(p.field("code"), "A-01");
  EXPECT_EQ(p.rs->state(), RecordSet::State::Browse);
}

TEST(BoundEdits, CheckBoxStoresItsValues) {
  Panel p;
  p.rs->moveTo(2);  // flag empty
  EXPECT_FALSE(p.flag->isChecked());
  QTest::mouseClick(p.flag, Qt::LeftButton, {}, QPoint(8, p.flag->height() / 2));
  EXPECT_EQ(p.field("flag"), "1");
  QTest::mouseClick(p.flag, Qt::LeftButton, {}, QPoint(8, p.flag->height() / 2));
  EXPECT_EQ(p.field("flag"), "0");
  p.flag->setValues("Y", "N");
  QTest::mouseClick(p.flag, Qt::LeftButton, {}, QPoint(8, p.flag->height() / 2));
  EXPECT_EQ(p.field("flag"), "Y");
}

TEST(BoundEdits, ComboStoresPickedAndTypedText) {
  Panel p;
  p.rs->moveTo(0);
  p.code->setFocus();
  p.code->setCurrentIndex(2);
  emit p.code->activated(2);
  EXPECT_EQ(p.field("code"), "Z-99");
  p.code->lineEdit()->selectAll();
  QTest::keyClicks(p.code, "Q7");
  EXPECT_EQ(p.field("code"), "Q7");
}

TEST(BoundEdits, DateEditStoresIsoDatesAndShowsEmptyAsBlank) {
  Panel p;
  p.rs->moveTo(0);
  EXPECT_FALSE(p.date->value().isValid());
  p.date->setFocus();
  p.date->setDate(QDate(2024, 3, 5));
  EXPECT_EQ(p.field("docdate"), "2024-03-05");
  p.rs->post();
  p.rs->moveTo(1);
  EXPECT_FALSE(p.date->value().isValid());
  p.rs->moveTo(0);
  EXPECT_EQ(p.date->value(), QDate(2024, 3, 5));
  EXPECT_TRUE(p.date->calendarPopup());
}

// A whole date typed over the box replaces the date shown, however the user got into it and
// whether or not the parts are separated by "-".
TEST(BoundEdits, DateEditTakesAWholeDateTypedOverIt) {
  Panel p;
  auto* other = new QLineEdit(&p.window);
  p.window.layout()->addWidget(other);
  QLineEdit* text = p.date->findChild<QLineEdit*>();
  ASSERT_NE(text, nullptr);
  enum class Into { Tab, ClickAtStart, ClickInside, SelectAll };
  struct Case {
    const char* name;
    const char* shown;  // empty: a blank box
    Into into;
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {
      {"tab, with separators", "2026-12-15", Into::Tab, "2027-01-05", "2027-01-05"},
      {"tab, digits only", "2026-12-15", Into::Tab, "20270105", "2027-01-05"},
      {"click before the year", "2026-12-15", Into::ClickAtStart, "2027-01-05", "2027-01-05"},
      {"click inside the year", "2026-12-15", Into::ClickInside, "2027-01-05", "2027-01-05"},
      {"all selected", "2026-12-15", Into::SelectAll, "2027-01-05", "2027-01-05"},
      {"short parts", "2026-12-15", Into::Tab, "2027-1-5", "2027-01-05"},
      {"blank box", "", Into::SelectAll, "2027-01-05", "2027-01-05"},
  };
  p.rs->moveTo(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.rs->edit();
    p.rs->fieldByName("docdate").setValue(*c.shown ? QVariant(QString::fromLatin1(c.shown)) : QVariant());
    p.rs->post();
    other->setFocus();
    switch (c.into) {
      case Into::Tab: p.date->setFocus(Qt::TabFocusReason); break;  // as the Tab key gives it
      case Into::ClickAtStart: QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(3, text->height() / 2)); break;
      case Into::ClickInside: QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(15, text->height() / 2)); break;
      case Into::SelectAll:
        p.date->setFocus();
        text->selectAll();
        break;
    }
    ASSERT_TRUE(p.date->hasFocus());
    QTest::keyClicks(p.date, QString::fromLatin1(c.typed));
    QTest::keyClick(p.date, Qt::Key_Tab);
    EXPECT_EQ(p.field("docdate"), QString::fromLatin1(c.stored));
    EXPECT_EQ(p.date->text(), QString::fromLatin1(c.stored));
  }
  EXPECT_TRUE(p.failures.isEmpty()) << p.failures.join(u'\n').toStdString();
}

TEST(BoundEdits, LookupBoxAsksByButtonAndEnter) {
  Panel p;
  QSignalSpy button(p.lookup, &DbLookupCombo::editButtonClicked);
  QSignalSpy enter(p.lookup, &DbLookupCombo::enterPressed);
  QTest::mouseClick(p.lookup->button(), Qt::LeftButton);
  p.lookup->setFocus();
  QTest::keyClick(p.lookup->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(button.count(), 1);
  EXPECT_EQ(enter.count(), 1);
  // The owner's key hook sees keys first and may discard them.
  p.lookup->link()->keyHook = [](QKeyEvent* e) { return e->key() == Qt::Key_X; };
  p.lookup->lineEdit()->selectAll();
  QTest::keyClicks(p.lookup->lineEdit(), "axb");
  EXPECT_EQ(p.field("code"), "ab");
}

TEST(BoundEdits, TypingIntoAnEmptySetStartsARow) {
  auto rs = makeStock({});
  DataSource ds(rs.get());
  DbEdit edit;
  edit.setDataSource(&ds);
  edit.setDataField("name");
  edit.show();
  QTest::keyClicks(&edit, "n");
  EXPECT_EQ(rs->recordCount(), 1);
  EXPECT_EQ(rs->state(), RecordSet::State::Insert);
  EXPECT_EQ(rs->fieldByName("name").asString(), "n");

  // Without auto-edit typing changes nothing.
  rs->cancel();
  ds.setAutoEdit(false);
  QTest::keyClicks(&edit, "m");
  EXPECT_EQ(rs->recordCount(), 0);
}
