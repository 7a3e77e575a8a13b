/*
 * Turns a picked file into a data: URL, after checking that the file exists, is a plain file, fits
 * within kMaxImageFileBytes and decodes as PNG or JPEG. It also reads pictures back from data:
 * URLs or raw bytes. Refusals come back as a problem text naming the file, with an empty dataUrl.
 */
#include "reports/report_image.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace quorin::report {
namespace {

const QLatin1String kDataPrefix("data:image/");

QString sizeText(qint64 bytes) {
  return bytes >= 1024 * 1024 ? QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1)
                              : QStringLiteral("%1 KB").arg(double(bytes) / 1024, 0, 'f', 1);
}

// "png" or "jpeg" when the bytes are a picture of those kinds Qt can read; empty otherwise.
QByteArray pictureFormat(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  // With no format given, the reader tells the format from the bytes. The picture must also decode
  // fully, so a file with a PNG header but broken data is refused.
  QImageReader reader(&buffer);
  const QByteArray format = reader.format().toLower();
  if (format != "png" && format != "jpeg") return {};
  return reader.read().isNull() ? QByteArray() : format;
}

}  // namespace

EmbeddedImage embedImageFile(const QString& path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  // Only a plain file: a device or a pipe could be read without end.
  if (!info.exists()) return {{}, QStringLiteral("找不到图片文件“%1”").arg(name)};
  if (!info.isFile()) return {{}, QStringLiteral("“%1”不是图片文件").arg(name)};
  if (info.size() > kMaxImageFileBytes)
    return {{},
            QStringLiteral("图片文件“%1”有 %2，超过了报表图片的上限 %3，请先缩小图片再放入报表")
                .arg(name, sizeText(info.size()), sizeText(kMaxImageFileBytes))};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {{}, QStringLiteral("无法读取图片文件“%1”").arg(name)};
  // The file may have grown since it was measured: never more than the limit is read.
  const QByteArray bytes = file.read(kMaxImageFileBytes + 1);
  if (bytes.size() > kMaxImageFileBytes)
    return {{},
            QStringLiteral("图片文件“%1”超过了报表图片的上限 %2，请先缩小图片再放入报表")
                .arg(name, sizeText(kMaxImageFileBytes))};
  const QByteArray format = pictureFormat(bytes);
  if (format.isEmpty()) return {{}, QStringLiteral("“%1”不是可以读取的 PNG 或 JPEG 图片").arg(name)};
  return {QStringLiteral("data:image/%1;base64,").arg(QString::fromLatin1(format)) +
              QString::fromLatin1(bytes.toBase64()),
          {}};
}

QImage decodeImage(const QByteArray& bytes) {
  QImage image;
  // Only the text after the first comma of a data: URL is base64-decoded; any other bytes go to
  // loadFromData as they are.
  const qsizetype comma = bytes.indexOf(',');
  if (bytes.startsWith("data:image/") && comma > 0)
    image.loadFromData(QByteArray::fromBase64(bytes.mid(comma + 1)));
  else
    image.loadFromData(bytes);
  return image;
}

bool isEmbeddedImage(const QString& text) { return text.startsWith(kDataPrefix); }

QString describeEmbeddedImage(const QString& dataUrl) {
  const qsizetype comma = dataUrl.indexOf(u',');
  // The format is the text between "data:image/" and the first ';' or ',', so
  // "data:image/png;base64,..." gives "PNG". The size is that of the decoded bytes, and 0 when
  // there is no comma.
  const QString format = dataUrl.mid(kDataPrefix.size()).section(u',', 0, 0).section(u';', 0, 0).toUpper();
  const qint64 bytes = comma < 0 ? 0 : QByteArray::fromBase64(dataUrl.mid(comma + 1).toLatin1()).size();
  return QStringLiteral("%1 图片，%2").arg(format, sizeText(bytes));
}

}  // namespace quorin::report
