#pragma once
// A checksum of a table's values that the file and the server compute alike, so a copy can
// prove it carried values and not only rows: each row's values are written in one canonical
// form per column and hashed, and the row hashes are added up, so the order the rows come in
// does not matter.
//
// The canonical form follows what the column is on the server: a number column compares as a
// number (an integer 5 on one side equals 5.0 on the other), a text column byte for byte, a
// binary column as its bytes, and a column the file declared without a type (a text on the
// server) as a number where its value reads as one, else as text.
#include <QHash>
#include <QString>
#include <vector>

namespace quorin {

class RecordSet;

enum class ValueForm { Text, Number, Bytes, Untyped };

// The forms of a table's columns: from the server's reading of the table (shape: a record set
// of it, rows or none) and the file's declared types by lower-case column name, in the order
// of shape's fields.
std::vector<ValueForm> valueForms(const RecordSet& shape, const QHash<QString, QString>& fileTypes);

class TableChecksum {
 public:
  // fromServer: binary values arrive as the server's hex text ("\x00ff"), not as bytes.
  TableChecksum(std::vector<ValueForm> forms, bool fromServer) : forms_(std::move(forms)), fromServer_(fromServer) {}
  // Row r of rows, whose first forms.size() fields are the table's columns in that order.
  void addRow(const RecordSet& rows, int r);
  void addRows(const RecordSet& rows);
  const std::vector<ValueForm>& forms() const { return forms_; }
  quint64 value() const { return sum_; }
  qint64 rowCount() const { return rows_; }
  friend bool operator==(const TableChecksum& a, const TableChecksum& b) {
    return a.sum_ == b.sum_ && a.rows_ == b.rows_;
  }

 private:
  std::vector<ValueForm> forms_;
  bool fromServer_;
  quint64 sum_ = 0;
  qint64 rows_ = 0;
};

}  // namespace quorin
