#pragma once
// Tcheckpost, the posting-warnings dialog ("过帐报警"): the messages of a document's posting
// checks in a read-only grid — 报警, 错误 (a blocking message) and the text. A blocking
// message disables 确定: the user can only cancel, and the confirmation stops.
#include "engine/document_confirm.h"

#include <QDialog>
#include <functional>
#include <vector>

class QPushButton;

namespace quorin {

class DataGrid;
class RecordSet;

class Tcheckpost : public QDialog {
  Q_OBJECT
 public:
  explicit Tcheckpost(QWidget* parent = nullptr);
  ~Tcheckpost() override;

  // Fills the message list; afterwards messageCount() tells whether to show the dialog.
  void Init(const std::vector<CheckMessage>& messages);
  int messageCount() const;

  void BT_okClick() {}  // the button's result closes the dialog

  DataGrid* DBGridEh1;
  RecordSet* messages;  // warnflag, errorflag, infomessage
  QPushButton* BT_ok;
  QPushButton* BT_exit;
};

// The review of the document window: shows the dialog modally when there are messages.
class CheckpostReview : public PostingReview {
 public:
  explicit CheckpostReview(QWidget* parent) : parent_(parent) {}
  bool review(const std::vector<CheckMessage>& messages) override;
  // Tests and screenshots look at the dialog before it is answered.
  static std::function<void(Tcheckpost&)>& showHook();

 private:
  QWidget* parent_;
};

}  // namespace quorin
