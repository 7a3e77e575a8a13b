/*
 * Turns a .csv file into a SheetTable. readCsvFile refuses files over the byte limit,
 * decodeCsvBytes picks the encoding, csvSeparator picks the separator from the first line, and
 * parseCsv splits the text into rows of text cells. Each step fails by returning empty or false
 * with a reason in error, and the reader stops at the first failure.
 */
#include "engine/csv_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace quorin {

QString decodeCsvBytes(const QByteArray& bytes, QString* error) {
  // A byte-order mark names the encoding; the decoder drops it.
  if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
  }
  QStringDecoder utf8(QStringConverter::Utf8);
  const QString text = utf8.decode(bytes);
  // Only an invalid UTF-8 sequence sets hasError and leads to GB18030; plain ASCII is returned
  // here.
  if (!utf8.hasError()) return text;
  // Not UTF-8: what a Chinese-locale spreadsheet program saves.
  QStringDecoder gb18030("GB18030");
  // A decoder named by a string is invalid when the Qt build has no such codec.
  if (!gb18030.isValid()) {
    if (error) *error = QStringLiteral("文件不是UTF-8编码，且无法按GB18030读取");
    return QString();
  }
  const QString chinese = gb18030.decode(bytes);
  if (gb18030.hasError()) {
    if (error) *error = QStringLiteral("文件既不是UTF-8也不是GB18030编码");
    return QString();
  }
  return chinese;
}

QChar csvSeparator(const QString& text) {
  int comma = 0, semicolon = 0, tab = 0;
  bool quoted = false;
  for (QChar c : text) {
    // Quotes toggle the state, so separators inside a quoted field are not counted; a doubled
    // quote toggles twice and leaves the state unchanged.
    if (c == u'"') quoted = !quoted;
    else if (quoted) continue;
    else if (c == u'\n' || c == u'\r') break;
    else if (c == u',') ++comma;
    else if (c == u';') ++semicolon;
    else if (c == u'\t') ++tab;
  }
  // Tabs hardly ever stand inside a field: a line with as many tabs as commas is tab-separated.
  if (tab > 0 && tab >= comma && tab >= semicolon) return u'\t';
  // Example: a;b,c;d has 2 semicolons against 1 comma and picks ';'. A tie goes to ','.
  if (semicolon > comma) return u';';
  return u',';
}

bool parseCsv(const QString& text, QChar separator, SheetTable& table, const SheetLimits& limits, QString* error) {
  qint64 kept = 0;
  std::vector<SheetCell> row;
  QString field;
  bool quoted = false;      // inside a quoted field
  bool wasQuoted = false;   // the field began with a quote: kept as written, blanks included
  bool rowStarted = false;
  auto endField = [&] {
    SheetCell cell;
    // An unquoted empty field stays an Empty cell, while a quoted one, even "", becomes Text.
    if (!field.isEmpty() || wasQuoted) {
      cell.kind = SheetCell::Kind::Text;
      cell.text = field;
    }
    row.push_back(std::move(cell));
    field.clear();
    wasQuoted = false;
  };
  auto endRow = [&] {
    endField();
    // Trailing empty cells add nothing.
    while (!row.empty() && row.back().kind == SheetCell::Kind::Empty) row.pop_back();
    // Each row counts its kept cells plus one, so blank rows also use up the limit: a row of three
    // cells counts 4.
    kept += qint64(row.size()) + 1;
    table.columnCount = qMax(table.columnCount, int(row.size()));
    table.rows.push_back(std::move(row));
    row.clear();
    rowStarted = false;
  };
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == u'"') {
        if (i + 1 < n && text[i + 1] == u'"') {
          field += u'"';
          ++i;
        } else {
          quoted = false;
        }
      } else if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
        // A line break inside a field reads as spreadsheet programs keep it: one "\n".
        field += u'\n';
        ++i;
      } else {
        field += c;
      }
      continue;
    }
    rowStarted = true;
    // A quote opens a quoted field only at the start of a field; elsewhere it is kept as an
    // ordinary character.
    if (c == u'"' && field.isEmpty() && !wasQuoted) {
      quoted = wasQuoted = true;
    } else if (c == separator) {
      endField();
    } else if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      endRow();
      // Checked after each row, so a huge file stops early instead of building the whole table
      // first.
      if (kept > limits.maxCells) {
        if (error) *error = QStringLiteral("表格超过%1个单元格，没有读取").arg(limits.maxCells);
        return false;
      }
    } else {
      field += c;
    }
  }
  // Ends a last row that has no line break; an unclosed quote still ends its field here.
  if (rowStarted || quoted || !field.isEmpty()) endRow();
  // Blank lines at the end are no rows.
  while (!table.rows.empty() && table.rows.back().empty()) table.rows.pop_back();
  if (kept > limits.maxCells) {
    if (error) *error = QStringLiteral("表格超过%1个单元格，没有读取").arg(limits.maxCells);
    return false;
  }
  return true;
}

std::optional<SheetTable> readCsvFile(const QString& path, QString* error, const SheetLimits& limits) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return std::nullopt;
  }
  // Checked before reading, so an oversized file is refused without loading it.
  if (file.size() > limits.maxUnpackedBytes) {
    if (error) *error = QStringLiteral("文件超过%1，没有读取").arg(byteSizeText(limits.maxUnpackedBytes));
    return std::nullopt;
  }
  const QByteArray bytes = file.read(limits.maxUnpackedBytes);
  QString why;
  const QString text = decodeCsvBytes(bytes, &why);
  // Failure shows only through the reason, because an empty file also decodes to an empty text.
  if (!why.isEmpty()) {
    if (error) *error = why;
    return std::nullopt;
  }
  SheetTable table;
  table.name = QFileInfo(path).completeBaseName();
  if (!parseCsv(text, csvSeparator(text), table, limits, error)) return std::nullopt;
  return table;
}

}  // namespace quorin
