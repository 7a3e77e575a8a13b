#pragma once
// The .csv side of the spreadsheet reader (engine/sheet_table.h): comma, semicolon or tab
// separated (whichever the first line uses most), fields in double quotes may hold the
// separator, line breaks and doubled quotes; UTF-8 with or without a byte-order mark, UTF-16
// with one, and otherwise GB18030 as Chinese-locale spreadsheet programs save it.
#include "engine/sheet_table.h"

#include <QByteArray>

namespace quorin {

// The text of the file's bytes in the encoding they are in.
QString decodeCsvBytes(const QByteArray& bytes, QString* error);
// The separator the first line uses most: ',', ';' or '\t' (',' when none).
QChar csvSeparator(const QString& text);
// Rows of cells (all text); false with a reason past the limit of cells.
bool parseCsv(const QString& text, QChar separator, SheetTable& table, const SheetLimits& limits, QString* error);

std::optional<SheetTable> readCsvFile(const QString& path, QString* error, const SheetLimits& limits);

}  // namespace quorin
