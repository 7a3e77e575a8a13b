/*
 * Shows a modal list of a form's queryable fields and copies the chosen ones into the query
 * panel's conditions dataset. The constructor only builds the grid and buttons; the first
 * showEvent runs FormShow, which loads the gfield rows for formid and headflag into data_fields.
 * 选定 and a double click both end in Button1Click. It calls queryClick with the same field list on
 * both sides, then sets the conditions grid's conflag pick list from the first copied field's
 * type. When reportingDbErrors gives false, the dialog stays open.
 */
#include "templates/common/field_chooser.h"

#include "engine/engine_context.h"
#include "engine/query_clause.h"
#include "engine/str_split.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/query_panel_support.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace quorin {

namespace {
// Used as both the source and the target list, so fieldid, fieldname and data_type go to the
// condition fields of the same names.
const QString kFieldList = QStringLiteral("fieldid;fieldname;data_type");
}

Tformquery::Tformquery(EngineContext& engine, int formid, int headflag, RecordSet& target,
                       DataGrid* targetGrid, QWidget* parent)
    : QDialog(parent), engine_(engine), formid_(formid), headflag_(headflag), target_(target),
      targetGrid_(targetGrid) {
  setObjectName(QStringLiteral("Tformquery"));
  setWindowTitle(caption());
  setModal(true);
  resize(420, 360);

  data_fields = new Query(engine.connection(), this);
  dbg1 = new DataGrid(this);
  dbg1->setObjectName(QStringLiteral("dbg1"));
  dbg1->setReadOnly(true);
  dbg1->setMultiSelect(true);
  dbg1->addColumn(QStringLiteral("fieldid"), QStringLiteral("字段"))->setWidth(110);
  dbg1->addColumn(QStringLiteral("fieldname"), QStringLiteral("字段名"))->setWidth(150);
  dbg1->addColumn(QStringLiteral("data_type"), QStringLiteral("类型"))->setWidth(80);
  for (int i = 0; i < dbg1->columnCount(); ++i) dbg1->column(i)->setTitleButton(false);
  // Mouse events of a table view arrive at its viewport, so the double-click filter has to be
  // installed there.
  dbg1->tableView()->viewport()->installEventFilter(this);

  Button1 = new QPushButton(QStringLiteral("选定"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("取消"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(dbg1, 1);
  layout->addLayout(buttons);
}

Tformquery::~Tformquery() = default;

void Tformquery::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent runs every time the dialog is shown, so shown_ limits the query to the first
  // showing.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void Tformquery::FormShow() {
  reportingDbErrors(engine_.port(), [this] {
    // Closing first lets the new SQL and parameters take effect on open.
    data_fields->close();
    data_fields->setSql(
        QStringLiteral("select fieldid,fieldname,data_type  from gfield where StatisFlag=1 and "
                       "headflag=:headflag and\nformid=:formid order by statisid"));
    data_fields->setParam(QStringLiteral("headflag"), headflag_);
    data_fields->setParam(QStringLiteral("formid"), formid_);
    data_fields->open();
    dbg1->setDataSet(data_fields);
  });
}

bool Tformquery::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dbg1->tableView()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    // Let the grid move to the row under the mouse first, then take it.
    QMetaObject::invokeMethod(this, &Tformquery::dbg1DblClick, Qt::QueuedConnection);
  }
  // The event is not consumed, so the grid still handles the double click itself before the queued
  // call runs.
  return QDialog::eventFilter(watched, event);
}

void Tformquery::dbg1DblClick() { Button1Click(); }

void Tformquery::Button1Click() {
  // An empty list offers nothing to copy: the conditions stay as they are.
  if (data_fields->active() && !data_fields->isEmpty()) {
    const bool copied = reportingDbErrors(engine_.port(), [this] {
      const QString firstType = queryClick(*data_fields, target_, kFieldList, kFieldList, *dbg1);
      if (targetGrid_) {
        // Only the first copied field's type decides the pick list; further copied rows keep just
        // their default operator.
        if (GridColumn* conflag = targetGrid_->columnByFieldName(QStringLiteral("conflag")))
          conflag->setPickList(chosenFieldOperators(firstType));
      }
    });
    // A database error leaves the dialog open with nothing accepted.
    if (!copied) return;
  }
  // Reached with an empty or inactive field list too: the dialog closes without copying anything.
  accept();
}

void Tformquery::Button2Click() { reject(); }

QStringList Tformquery::chosenFieldOperators(const QString& dataType) {
  // A field without a type is offered the comparisons, as any type that is not text.
  return operatorsForDataType(dataType.trimmed().isEmpty() ? QStringLiteral("int") : dataType);
}

QString Tformquery::queryClick(RecordSet& source, RecordSet& target, const QString& sourceFields,
                               const QString& targetFields, DataGrid& chooserGrid) {
  // Returns an empty type in this case. chosenFieldOperators then treats it as "int" and offers
  // the comparisons.
  if (!source.active() || source.isEmpty() || !target.active()) return {};
  const QStringList from = StrSplit(sourceFields);
  const QStringList to = StrSplit(targetFields);

  // Fills target's current row (asNewRow: a row inserted first) from source's current row.
  auto fill = [&](bool asNewRow) {
    // Without a new row, the fields overwrite target's current row.
    if (asNewRow) target.insert();
    else target.edit();  // an empty target starts its first row
    // Names pair up by position and stop at the shorter list: with three source names and two
    // target names, two fields are copied.
    for (qsizetype i = 0; i < from.size() && i < to.size(); ++i)
      target.fieldByName(to[i]).setValue(source.fieldByName(from[i]).rawValue());
    // findField tolerates a target without data_type. The type is then empty, and that empty type
    // picks the default operator.
    const Field type = target.findField(QStringLiteral("data_type"));
    const QString dataType = type ? type.asString() : QString();
    target.fieldByName(QStringLiteral("joinflag")).setValue(QStringLiteral("与"));
    target.fieldByName(QStringLiteral("notflag")).setValue(0);
    target.fieldByName(QStringLiteral("conflag")).setValue(defaultOperatorForDataType(dataType));
    target.post();
    return dataType;
  };

  // A selection counts only while the chooser grid shows this source; otherwise source's current
  // row is copied.
  const int selected = chooserGrid.dataSet() == &source ? chooserGrid.selectedRowCount() : 0;
  if (selected == 0) return fill(false);
  // The bookmarks first: visiting the rows must not change what was chosen.
  std::vector<int> bookmarks;
  // Negative bookmarks are skipped. If every one is negative, the loop below copies nothing and ""
  // is returned.
  for (int i = 0; i < selected; ++i) {
    const int bm = chooserGrid.selectedBookmark(i);
    if (bm >= 0) bookmarks.push_back(bm);
  }
  QString firstType;
  // Bookmark 0 fills target's current row and each later one inserts a row: three selected rows
  // edit one row and add two.
  for (size_t i = 0; i < bookmarks.size(); ++i) {
    source.gotoBookmark(bookmarks[i]);
    const QString dataType = fill(i > 0);
    if (i == 0) firstType = dataType;
  }
  return firstType;
}

}  // namespace quorin
