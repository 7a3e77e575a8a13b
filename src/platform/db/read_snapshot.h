#pragma once
// Reading many tables as they stood at one moment, while other users go on writing: on the
// embedded file a read transaction (the write-ahead log lets writers on), on the server a
// read-only transaction of repeatable reads. Rolled back when the object goes. For work that
// only reads and compares (a check). Inside a transaction of the connection it adds nothing:
// that transaction already reads one state of the data.
namespace quorin {

class Connection;

class ReadSnapshot {
 public:
  explicit ReadSnapshot(Connection& conn);  // DbError when it cannot begin
  ~ReadSnapshot();
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

 private:
  Connection& conn_;
  bool owned_ = false;
};

}  // namespace quorin
