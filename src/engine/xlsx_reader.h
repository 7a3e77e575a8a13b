#pragma once
// The .xlsx side of the spreadsheet reader (engine/sheet_table.h): a zip of XML parts read
// with the zip reader (engine/zip_archive.h) and QXmlStreamReader.
#include "engine/sheet_table.h"

namespace quorin {

QStringList xlsxSheetNames(const QString& path, QString* error, const SheetLimits& limits);
std::optional<SheetTable> readXlsxSheet(const QString& path, const QString& sheetName, QString* error,
                                        const SheetLimits& limits);

}  // namespace quorin
