/*
 * Builds the files the reader tests open. makeWorkbook hands a new libxlsxwriter workbook to the
 * caller's fill function, then closes it, which writes the file. makeZip lays out a zip archive by
 * hand from named entries. workbookParts supplies the entries of a one-sheet workbook; because the
 * sheet's relationship target and its zip entry name are chosen separately, a target can point
 * where the workbook should never look. writeBytes and gb18030 produce raw CSV bytes.
 */
#pragma once
// Spreadsheet files made by the tests: workbooks through libxlsxwriter (as spreadsheet
// programs write them), CSV files byte by byte, and zip files put together by hand for what
// no spreadsheet program writes (parts pointing outside the workbook, a zip bomb).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <functional>
#include <utility>
#include <vector>
#include <xlsxwriter.h>
#include <zlib.h>

namespace quorin::test {

// A workbook at path, its sheets filled by fill (called with the workbook).
inline bool makeWorkbook(const QString& path, const std::function<void(lxw_workbook*)>& fill,
                         bool inlineStrings = false) {
  lxw_workbook_options options{};
  // Options start zeroed, so every field other than constant_memory keeps libxlsxwriter's default.
  options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;  // constant memory writes inline strings
  lxw_workbook* book = workbook_new_opt(path.toUtf8().constData(), &options);
  // Null when libxlsxwriter cannot create the workbook; fill is then never called.
  if (book == nullptr) return false;
  // fill must not close the workbook, because workbook_close below writes the file and frees it,
  // and its result is what this returns.
  fill(book);
  return workbook_close(book) == LXW_NO_ERROR;
}

inline void writeText(lxw_worksheet* sheet, int row, int col, const QString& text) {
  // No format is given. Row and column are zero-based, as libxlsxwriter counts them.
  worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(), nullptr);
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // WriteOnly truncates an existing file, so one path can be rewritten with shorter content.
  // Returns false when opening fails or when fewer bytes were written than given.
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray gb18030(const QString& text) {
  QStringEncoder encoder("GB18030");
  return encoder.encode(text);
}

// A zip file of the given entries (name, content), each deflated.
inline bool makeZip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& entries) {
  QByteArray out, directory;
  // Zip stores its integers little-endian; le16 keeps only the low 16 bits of v.
  auto le16 = [](QByteArray& b, int v) { b.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
  auto le32 = [](QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
  };
  for (const auto& [name, content] : entries) {
    // Room for the whole output, so one deflate call with Z_FINISH ends the stream; the buffer is
    // then cut to total_out.
    uLongf size = compressBound(uLong(content.size()));
    QByteArray zipped(int(size), '\0');
    z_stream s{};
    // Negative window bits give raw deflate, with no zlib header or checksum. A zip entry with
    // method 8 holds exactly that.
    deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.constData()));
    s.avail_in = uInt(content.size());
    s.next_out = reinterpret_cast<Bytef*>(zipped.data());
    s.avail_out = uInt(zipped.size());
    deflate(&s, Z_FINISH);
    zipped.resize(int(s.total_out));
    deflateEnd(&s);
    // The CRC covers the uncompressed content. It goes into the local header with both sizes,
    // since flags 0 means no data descriptor follows the data.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size())));
    const QByteArray n = name.toUtf8();
    const quint32 offset = quint32(out.size());
    // Local file header: signature, version needed 20, flags 0, method 8 (deflate), and time and
    // date 0.
    le32(out, 0x04034b50); le16(out, 20); le16(out, 0); le16(out, 8); le16(out, 0); le16(out, 0);
    le32(out, crc); le32(out, quint32(zipped.size())); le32(out, quint32(content.size()));
    le16(out, int(n.size())); le16(out, 0);
    out += n;
    out += zipped;
    // The matching central directory entry is collected apart and appended after all file data. It
    // ends with zero comment length, disk, attributes, and the local header offset kept above.
    le32(directory, 0x02014b50); le16(directory, 20); le16(directory, 20); le16(directory, 0); le16(directory, 8);
    le16(directory, 0); le16(directory, 0); le32(directory, crc); le32(directory, quint32(zipped.size()));
    le32(directory, quint32(content.size())); le16(directory, int(n.size())); le16(directory, 0); le16(directory, 0);
    le16(directory, 0); le16(directory, 0); le32(directory, 0); le32(directory, offset);
    directory += n;
  }
  const quint32 start = quint32(out.size());
  out += directory;
  // End record: disk numbers 0, the entry count on this disk and in total, and the directory's
  // size and offset.
  le32(out, 0x06054b50); le16(out, 0); le16(out, 0); le16(out, int(entries.size())); le16(out, int(entries.size()));
  le32(out, quint32(directory.size())); le32(out, start); le16(out, 0);
  return writeBytes(path, out);
}

// The parts of a one-sheet workbook whose sheet is at sheetTarget with the given XML.
inline std::vector<std::pair<QString, QByteArray>> workbookParts(const QString& sheetTarget, const QByteArray& sheetXml,
                                                                 const QString& sheetEntry) {
  // rId1's target in the workbook relationships is sheetTarget inserted unescaped, and the sheet
  // is named S. sheetXml goes under sheetEntry, which the target reaches only if they agree:
  // "worksheets/sheet1.xml" resolves from xl/ to "xl/worksheets/sheet1.xml".
  return {
      {QStringLiteral("[Content_Types].xml"), QByteArray("<?xml version=\"1.0\"?><Types/>")},
      {QStringLiteral("_rels/.rels"),
       QByteArray("<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>")},
      {QStringLiteral("xl/workbook.xml"),
       QByteArray("<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                  "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")},
      {QStringLiteral("xl/_rels/workbook.xml.rels"),
       QByteArray("<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"") +
           sheetTarget.toUtf8() + QByteArray("\"/></Relationships>")},
      {sheetEntry, sheetXml},
  };
}

}  // namespace quorin::test
