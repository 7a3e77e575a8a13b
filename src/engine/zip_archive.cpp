/*
 * Reads a zip archive's central directory once, when it is opened, and then hands out each entry
 * as a device that reads that entry's compressed bytes from the same QFile. open finds the end
 * record in the file's tail, walks the directory records and indexes each entry by name. openEntry
 * refuses encrypted entries and any method other than stored or deflated, then reads the local
 * header to find where the data begins. Each EntryDevice seeks before every read, so devices and
 * the archive can share the file, but each holds a reference to the archive's file and must not
 * outlive the archive.
 */
#include "engine/zip_archive.h"

#include <QtEndian>
#include <zlib.h>

namespace quorin {

namespace {

// Record signatures as u32 reads them at a record's first byte: end of central directory, central
// directory entry and local file header.
constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr quint32 kLocalHeader = 0x04034b50;

// Little-endian reads at any byte position, with no alignment required.
quint16 u16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 u32(const char* p) { return qFromLittleEndian<quint32>(p); }

// Reads an entry's compressed bytes from the archive and hands out what they inflate to.
class EntryDevice : public QIODevice {
 public:
  // -MAX_WBITS selects raw deflate with no zlib header, which is how zip stores the data. If init
  // fails, ready_ stays false and every read returns -1. The device opens itself, so callers can
  // read at once.
  EntryDevice(QFile& file, qint64 start, qint64 size, bool deflated)
      : file_(file), next_(start), left_(size), deflated_(deflated) {
    if (deflated_) {
      stream_ = {};
      ready_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
    }
    open(QIODevice::ReadOnly);
  }
  ~EntryDevice() override {
    if (deflated_ && ready_) inflateEnd(&stream_);
  }
  bool isSequential() const override { return true; }

 protected:
  // A stored entry is copied through, capped by the bytes left, and gives 0 at its end. A deflated
  // entry inflates into the caller's buffer, refilling input up to 64 KiB at a time. avail_out is
  // capped at 1 GiB because zlib counts in uInt.
  qint64 readData(char* data, qint64 maxSize) override {
    if (!deflated_) return readRaw(data, qMin(maxSize, left_));
    if (!ready_) return -1;
    if (finished_) return 0;
    stream_.next_out = reinterpret_cast<Bytef*>(data);
    stream_.avail_out = uInt(qMin<qint64>(maxSize, 1 << 30));
    while (stream_.avail_out > 0) {
      if (stream_.avail_in == 0) {
        const qint64 n = readRaw(input_, qMin<qint64>(sizeof input_, left_));
        if (n < 0) return -1;
        stream_.next_in = reinterpret_cast<Bytef*>(input_);
        stream_.avail_in = uInt(n);
      }
      const int rc = inflate(&stream_, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) {
        finished_ = true;
        break;
      }
      // No output space was used, no input is buffered and no compressed bytes are left, yet the
      // stream has not reached its end: the entry is truncated.
      if (rc == Z_BUF_ERROR && stream_.avail_in == 0 && left_ == 0) return -1;  // cut short
      if (rc != Z_OK && rc != Z_BUF_ERROR) return -1;
      // Returns as soon as any bytes have been produced, instead of waiting to fill maxSize.
      if (stream_.avail_out < uInt(qMin<qint64>(maxSize, 1 << 30))) break;  // hand out what there is
    }
    return qint64(reinterpret_cast<char*>(stream_.next_out) - data);
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  // Seeks to next_ on every call because the QFile is shared. A failed seek, a failed read or a
  // read of 0 bytes gives -1.
  qint64 readRaw(char* data, qint64 n) {
    if (n <= 0) return 0;
    if (!file_.seek(next_)) return -1;
    const qint64 got = file_.read(data, n);
    if (got <= 0) return -1;
    next_ += got;
    left_ -= got;
    return got;
  }

  QFile& file_;
  qint64 next_;
  qint64 left_;
  bool deflated_;
  bool ready_ = false;
  bool finished_ = false;
  z_stream stream_;
  // The 64 KiB input buffer lives inside the object, which openEntry creates on the heap.
  char input_[64 * 1024];
};

}  // namespace

bool ZipArchive::open(const QString& path, QString& error) {
  const QString notZip = QStringLiteral("不是有效的xlsx工作簿（无法作为zip读取）");
  file_.setFileName(path);
  if (!file_.open(QIODevice::ReadOnly)) {
    error = file_.errorString();
    return false;
  }
  // The end record is in the last 64 KiB (its comment is at most that long).
  const qint64 size = file_.size();
  // The end record is 22 bytes, plus a comment of at most 65535 bytes. For a 100-byte file, tail
  // is all 100 bytes.
  const qint64 tail = qMin<qint64>(size, 65535 + 22);
  file_.seek(size - tail);
  const QByteArray end = file_.read(tail);
  qint64 at = -1;
  // The scan runs backwards from the last offset where a 22-byte record fits (78 in a 100-byte
  // tail), so the signature nearest the end wins.
  for (qint64 i = end.size() - 22; i >= 0; --i)
    if (u32(end.constData() + i) == kEndOfDirectory) {
      at = i;
      break;
    }
  if (at < 0) {
    error = notZip;
    return false;
  }
  const char* e = end.constData() + at;
  // Offsets 10, 12 and 16 of the end record hold the total entry count, the directory size and the
  // directory offset. A count of 0xFFFF is refused.
  const quint32 count = u16(e + 10);
  const qint64 dirSize = u32(e + 12);
  const qint64 dirStart = u32(e + 16);
  if (dirStart + dirSize > size || count == 0xFFFF) {
    error = notZip;
    return false;
  }
  file_.seek(dirStart);
  const QByteArray dir = file_.read(dirSize);
  qint64 p = 0;
  for (quint32 i = 0; i < count; ++i) {
    // Each directory record has 46 fixed bytes, followed by the name, the extra field and the
    // comment.
    if (p + 46 > dir.size() || u32(dir.constData() + p) != kDirectoryEntry) {
      error = notZip;
      return false;
    }
    const char* d = dir.constData() + p;
    Entry entry;
    // Bit 0 of the general-purpose flags marks an encrypted entry.
    entry.encrypted = (u16(d + 8) & 1) != 0;
    entry.method = u16(d + 10);
    entry.compressedSize = u32(d + 20);
    const int nameLength = u16(d + 28), extraLength = u16(d + 30), commentLength = u16(d + 32);
    entry.localHeader = u32(d + 42);
    if (p + 46 + nameLength > dir.size()) {
      error = notZip;
      return false;
    }
    // If two entries have the same name, the later one replaces the earlier in the hash.
    entries_.insert(QString::fromUtf8(d + 46, nameLength), entry);
    p += 46 + nameLength + extraLength + commentLength;
  }
  return true;
}

std::unique_ptr<QIODevice> ZipArchive::openEntry(const QString& name, QString& error) {
  const auto it = entries_.constFind(name);
  if (it == entries_.constEnd()) {
    error = QStringLiteral("工作簿缺少部件 %1").arg(name);
    return nullptr;
  }
  const Entry& entry = it.value();
  if (entry.encrypted || (entry.method != 0 && entry.method != 8)) {
    error = QStringLiteral("工作簿部件 %1 已加密或压缩方式不支持").arg(name);
    return nullptr;
  }
  char header[30];
  // The local header is 30 fixed bytes. Its signature is checked so that a wrong offset fails here
  // rather than while inflating.
  if (!file_.seek(entry.localHeader) || file_.read(header, 30) != 30 || u32(header) != kLocalHeader) {
    error = QStringLiteral("工作簿部件 %1 已损坏").arg(name);
    return nullptr;
  }
  // The local header's name and extra lengths can differ from the directory's, so the data start
  // is taken from the local header. For example, localHeader 0, name 10 and extra 4 give start 44.
  const qint64 start = entry.localHeader + 30 + u16(header + 26) + u16(header + 28);
  if (start + entry.compressedSize > file_.size()) {
    error = QStringLiteral("工作簿部件 %1 已损坏").arg(name);
    return nullptr;
  }
  return std::make_unique<EntryDevice>(file_, start, entry.compressedSize, entry.method == 8);
}

}  // namespace quorin
