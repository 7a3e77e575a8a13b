/*
 * Reduces table rows to a sum of row hashes. valueForms picks a form per column from the server's
 * field types and the file's declared types. addRow writes each cell in that form ('N' for NULL,
 * 'D' and the double's bytes, 'T' with a length and bytes), hashes the row and adds the hash into
 * a 64-bit sum that wraps.
 */
#include "engine/table_checksum.h"

#include "platform/db/datasets/record_set.h"

#include <QByteArray>
#include <cstring>

namespace quorin {

std::vector<ValueForm> valueForms(const RecordSet& shape, const QHash<QString, QString>& fileTypes) {
  std::vector<ValueForm> out;
  for (int c = 0; c < shape.fieldCount(); ++c) {
    const FieldDef& f = shape.fieldDef(c);
    if (f.type == FieldType::Blob) out.push_back(ValueForm::Bytes);
    else if (f.type == FieldType::Integer || f.type == FieldType::Float || f.type == FieldType::Boolean)
      out.push_back(ValueForm::Number);
    else if (fileTypes.value(f.name.toLower()).trimmed().isEmpty()) out.push_back(ValueForm::Untyped);
    else out.push_back(ValueForm::Text);
  }
  return out;
}

namespace {

void appendNumber(QByteArray& row, double d) {
  if (d == 0) d = 0;  // -0 and 0 are one value
  row.append('D');
  row.append(reinterpret_cast<const char*>(&d), sizeof d);
}

void appendText(QByteArray& row, std::string_view text) {
  row.append('T');
  const quint32 n = quint32(text.size());
  // The length prefix keeps rows apart that would otherwise join to the same bytes, such as
  // "ab","c" and "a","bc".
  row.append(reinterpret_cast<const char*>(&n), sizeof n);
  row.append(text.data(), qsizetype(text.size()));
}

// A text that is wholly a number (a number stored in an untyped column arrives as its text).
bool readsAsNumber(std::string_view text, double& d) {
  bool ok = false;
  d = QByteArray(text.data(), qsizetype(text.size())).toDouble(&ok);
  return ok;
}

}  // namespace

void TableChecksum::addRow(const RecordSet& rows, int r) {
  QByteArray row;
  for (size_t c = 0; c < forms_.size(); ++c) {
    const Cell& cell = rows.cell(r, int(c));
    if (cell.isNull()) {
      row.append('N');
      continue;
    }
    const ValueForm form = forms_[c];
    const std::string_view text = cell.textView();
    double d = 0;
    if (form == ValueForm::Bytes && cell.kind == Cell::Text) {
      // A server's binary value in hex text ("\x00ff") is decoded, so that both sides hash the
      // same bytes; any other text is taken as the bytes themselves.
      QByteArray bytes = fromServer_ && text.substr(0, 2) == "\\x"
                             ? QByteArray::fromHex(QByteArray(text.data() + 2, qsizetype(text.size() - 2)))
                             : QByteArray(text.data(), qsizetype(text.size()));
      appendText(row, std::string_view(bytes.constData(), size_t(bytes.size())));
    } else if (cell.kind == Cell::Int) {
      if (form == ValueForm::Text) appendText(row, QByteArray::number(qlonglong(cell.i)).toStdString());
      else appendNumber(row, double(cell.i));
    } else if (cell.kind == Cell::Real) {
      if (form == ValueForm::Text) appendText(row, QByteArray::number(cell.d, 'g', 17).toStdString());
      else appendNumber(row, cell.d);
    } else if ((form == ValueForm::Number || form == ValueForm::Untyped) && readsAsNumber(text, d)) {
      appendNumber(row, d);
    } else {
      appendText(row, text);
    }
  }
  sum_ += quint64(qHashBits(row.constData(), size_t(row.size()), 0));
  ++rows_;
}

void TableChecksum::addRows(const RecordSet& rows) {
  for (int r = 0; r < rows.recordCount(); ++r) addRow(rows, r);
}

}  // namespace quorin
