#pragma once
// Ttype08, the three-level document (form type 8): a header row of gform.hdtable on the header
// panel, the document's lines (gform.dttable) in the upper grid dbg1, and in the lower grid
// dbg2 the sub-lines of the current line — rows of the detail form's hdtable (named by
// _sysmasterdetail.detailFormid) whose rowid is that line's rowid. Sums flow upward: the
// sub-line sums named in SUBDetailSumFields into the line fields of SUBMasterSumFields, the
// line sums of DetailSumFields into the header. The life cycle is the document frame's (all
// three levels saved in one transaction).
//
// What this type adds: the sub-lines level, 增加 and 删除 acting on the grid worked in last,
// 取消 without a question, and stepping through its own copy of the list's rows (the
// statement a list hands over), so it keeps stepping after the list is closed.
#include "documents/document_frame.h"

namespace quorin {

class Ttype08 : public DocumentFrame {
  Q_OBJECT
 public:
  explicit Ttype08(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype08() override;

  QStringList subDetailSumFields, subMasterSumFields;  // sub-line sums into the line
  ClientDataset* data_listrows;  // the list's rows the window steps through; closed without

  void BT_ADDClick() override;
  void BT_DelClick() override;
  void BT_cancelClick() override;
  void adoptList(QObject* list) override;
  void client_detailtableAfterInsert();
  void client_detailChange(const QString& fieldid);

  // 1 when the lines grid had the keyboard last, 2 the sub-lines grid, 0 neither.
  int activeGrid() const { return activeGrid_; }

 protected:
  QString fieldQuery() const override;
  void initButtons() override;
  void readFormExtras() override;
  void buildGrids() override;
  void openSubLines() override;
  void followLine() override;
  QString steppedCode(int delta) override;

 private:
  void openListRows(const QString& statement, const QString& order);
  void copySubDetailSum(const QString& fieldid);
  void deleteCurrentLine();

  QSet<QString> subCalc_;  // lower-case sub-line fields that start formulas or sums
  int activeGrid_ = 0;
};

}  // namespace quorin
