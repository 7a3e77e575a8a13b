#pragma once
// Ttype05, the document (form type 5): one header row of gform.hdtable on the header panel
// and the document's detail rows of gform.dttable in the grid. The user starts a document
// (新单), fills header and lines with look-ups, formulas and sums, saves it (numbered and
// logged), confirms it (posting checks, the question, the posting group), deletes it while
// unconfirmed, and steps through the list that opened it — all of it the document frame's.
//
// What this type adds: its header laid out by the document's own rule (captions as wide as
// their names), a line's dependent fields cleared as its cell is edited, 新单 keeping the
// lines as the new document's first lines, 取消 taking back the current line, and look-ups
// that clear dependent fields only from the header's ellipsis button.
#include "documents/document_frame.h"

namespace quorin {

class Query;

class Ttype05 : public DocumentFrame {
  Q_OBJECT
 public:
  explicit Ttype05(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype05() override;

  Query* data_check;  // the active posting checks (_sysdata_range_check)

  void BT_ADDClick() override;
  void BT_DelClick() override;
  void BT_cancelClick() override;

 protected:
  void readFormExtras() override;
  void carryIntoNewDocument() override;
  void dropNewDocument() override;
  bool clearsBeforeLookUp(int level, bool fromButton) const override { return level == 0 && fromButton; }
};

}  // namespace quorin
