// The checksum a copy compares: the same values read from the file and from the server agree
// whatever kind each side reads them as and in whatever order the rows come; a changed value,
// a text cut at a NUL or with bytes replaced, does not.
#include "engine/table_checksum.h"
#include "engine_test_support.h"

namespace quorin::test {
namespace {

const std::vector<ValueForm> kForms = {ValueForm::Number, ValueForm::Text, ValueForm::Bytes, ValueForm::Untyped};

// Rows as one side reads them: the number column as integers on the file, as reals on the
// server; raw bytes in the other columns (the file's texts are bytes).
quint64 checksumOf(std::initializer_list<QVariantList> rows, bool fromServer) {
  auto rs = makeTable({{"n", fromServer ? FieldType::Float : FieldType::Integer},
                       {"t", FieldType::Blob},
                       {"b", FieldType::Blob},
                       {"u", FieldType::Blob}},
                      rows);
  TableChecksum sum(kForms, fromServer);
  sum.addRows(*rs);
  return sum.value();
}

QByteArray bytes(const char* p, int n) { return QByteArray(p, n); }

TEST(TableChecksum, AgreesOnEqualValuesAndCatchesChangedOnes) {
  const quint64 file = checksumOf({{5, bytes("a\0b", 3), bytes("\x00\xff", 2), 7},
                                   {QVariant(), bytes("2024-03-04", 10), QVariant(), bytes("x", 1)}},
                                  false);
  // The server: numbers as reals, bytes as hex text, an untyped column's number as its text,
  // the rows in the other order.
  EXPECT_EQ(checksumOf({{QVariant(), bytes("2024-03-04", 10), QVariant(), bytes("x", 1)},
                        {5.0, bytes("a\0b", 3), bytes("\\x00ff", 6), bytes("7", 1)}},
                       true),
            file);

  const struct {
    const char* name;
    QVariantList changedFirstRow;
  } changes[] = {
      {"cut at the NUL", {5, bytes("a", 1), bytes("\\x00ff", 6), bytes("7", 1)}},
      {"bytes replaced", {5, QByteArray("a\xef\xbf\xbd" "b"), bytes("\\x00ff", 6), bytes("7", 1)}},
      {"a number changed", {6.0, bytes("a\0b", 3), bytes("\\x00ff", 6), bytes("7", 1)}},
      {"a byte changed", {5, bytes("a\0b", 3), bytes("\\x00fe", 6), bytes("7", 1)}},
      {"a text emptied", {5, QByteArray(""), bytes("\\x00ff", 6), bytes("7", 1)}},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(checksumOf({c.changedFirstRow, {QVariant(), bytes("2024-03-04", 10), QVariant(), bytes("x", 1)}}, true),
              file);
  }
}

}  // namespace
}  // namespace quorin::test
