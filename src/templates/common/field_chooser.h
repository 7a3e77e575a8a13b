#pragma once
// Tformquery: the modal field chooser of the query panel. It lists the form's fields that may
// be queried (gfield rows with StatisFlag 1 of one header flag, in statisid order); 选定 or a
// double click copies the chosen fields into the conditions dataset as new conditions, each
// starting with "与", not negated and the first operator of its data type.
#include <QDialog>

class QPushButton;

namespace quorin {

class DataGrid;
class EngineContext;
class Query;
class RecordSet;

class Tformquery : public QDialog {
  Q_OBJECT
 public:
  // headflag: 0 for the fields of a one-table form, 1 for the detail fields of a
  // header-and-detail form. target and targetGrid are the panel's conditions and their grid.
  Tformquery(EngineContext& engine, int formid, int headflag, RecordSet& target, DataGrid* targetGrid,
             QWidget* parent = nullptr);
  ~Tformquery() override;

  static QString caption() { return QStringLiteral("输入查询条件"); }

  // Lists the fields; runs once, when the dialog is first shown.
  void FormShow();
  void Button1Click();  // 选定
  void Button2Click();  // 取消
  void dbg1DblClick();

  // Copies fields of the source's chosen rows into target: with rows selected in
  // chooserGrid, the first fills target's current row (an empty target gets its first row)
  // and each further one is inserted as a new row; with none selected, source's current row
  // fills target's current row. sourceFields/targetFields: ";"-lists matched by position.
  // Returns the data type of the first copied row ("" when nothing was copied).
  static QString queryClick(RecordSet& source, RecordSet& target, const QString& sourceFields,
                            const QString& targetFields, DataGrid& chooserGrid);
  // The operators a newly chosen field is offered: "匹配", "为空" for texts and dates, the
  // comparisons for anything else.
  static QStringList chosenFieldOperators(const QString& dataType);

  DataGrid* dbg1;
  QPushButton* Button1;
  QPushButton* Button2;
  Query* data_fields;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  EngineContext& engine_;
  int formid_;
  int headflag_;
  RecordSet& target_;
  DataGrid* targetGrid_;
  bool shown_ = false;
};

}  // namespace quorin
