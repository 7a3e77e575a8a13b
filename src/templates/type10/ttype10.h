#pragma once
// Ttype10, header and detail: one detail table (gform.DTtable) edited in a grid under a header
// of selection fields. The header is no stored row but a record held in memory; its link
// fields (datalink 1) choose the detail rows, whose columns of the same names must hold the
// header's values. A completed change of a link value re-reads the detail; adding, deleting,
// editing and saving act on the detail rows only, and a save writes them in one transaction.
//
// The same window is a look-up and link target: the caller's values fill header fields and
// the matching detail rows are read at once; Enter with exactly one match returns it unseen.
//
// What the header-and-detail windows share is HeadDetailFrame's. Here: ttype10.cpp (building:
// Init and the controls) and ttype10_data.cpp (reading the detail for the header, new rows,
// the grid's Enter, delete).
#include "templates/common/head_detail_frame.h"

class QKeyEvent;

namespace quorin {

class Ttype10 : public HeadDetailFrame {
  Q_OBJECT
 public:
  explicit Ttype10(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype10() override;

  // The initialiser: builds the window, reads the detail when the opener handed values, and
  // shows it; a look-up with one match returns it and closes unseen. False when the window
  // closed itself (reserved form id, automatic return).
  bool Init();

  bool formatapplied = false;

  // ----- buttons -----
  void BT_DelClick() override;

  // ----- header and detail -----
  void client_HDChange(const QString& fieldid) override;
  void client_dttableAfterInsert() override;
  void client_DTChange(const QString& fieldid) override;
  bool DTKeyDown(QKeyEvent* event);

  // The detail statement for the header's current link values.
  QString linkedDetailSql() const;

 private:
  void buildControls();
};

}  // namespace quorin
