#pragma once
// What a document window asks of the document list that opened it: the previous or next
// document of the list, a fresh list after a save or confirmation, and the list itself in
// front, and its rows' statement. The list implements it; the document holds the list only
// while it is open.
#include <QString>

namespace quorin {

class DocListLink {
 public:
  virtual ~DocListLink() = default;
  // Moves the list's current row by delta (it stays on its row at either end) and returns
  // that row's document code; empty for an empty list.
  virtual QString stepDocument(int delta) = 0;
  // A document of the list was saved, confirmed or deleted: read the list again.
  virtual void documentChanged(const QString& doccode) = 0;
  virtual void bringToFront() = 0;
  // The list's statement with its status filter, and its sort order (index field names):
  // what a document that steps through its own copy of the rows reads.
  virtual QString listStatement() const = 0;
  virtual QString listOrder() const = 0;
};

}  // namespace quorin
