#pragma once
// A read-only zip archive, enough for spreadsheet workbooks: the central directory's entries
// and each entry as a device that inflates while it is read (stored and deflated entries).
//
// Why not QuaZip: QuaZip exports minizip's function names with its own signatures, and
// libxlsxwriter calls the real minizip through the same names. In one process whichever
// library loads first answers both, and the spreadsheet export crashes. zlib's inflate has no
// such twin.
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <memory>

namespace quorin {

class ZipArchive {
 public:
  struct Entry {
    qint64 localHeader = 0;
    qint64 compressedSize = 0;
    int method = 0;   // 0 stored, 8 deflated
    bool encrypted = false;
  };

  // False with a reason when the file is no zip archive this reader understands.
  bool open(const QString& path, QString& error);
  bool contains(const QString& name) const { return entries_.contains(name); }
  QStringList names() const { return entries_.keys(); }
  // The entry's content as a sequential device; null with a reason.
  std::unique_ptr<QIODevice> openEntry(const QString& name, QString& error);

 private:
  QFile file_;
  QHash<QString, Entry> entries_;
};

}  // namespace quorin
