#pragma once
// Pictures in layouts. A picture placed from a file travels inside the layout as a data: URL
// ("data:image/png;base64,..."), so a stored layout prints the same on every machine and
// printing never reads a file; a picture from a field is the field's bytes (a blob holding a
// PNG or JPEG, or a text holding such a data: URL).
#include <QByteArray>
#include <QImage>
#include <QString>

namespace quorin::report {

// The largest picture file a layout takes in: layouts are one database value each.
inline constexpr qint64 kMaxImageFileBytes = 1024 * 1024;

struct EmbeddedImage {
  QString dataUrl;  // empty when refused
  QString problem;  // why it was refused, for the user
};

// Reads the one file the user picked and makes it a data: URL. Refused, with a message that
// names the file: a file that is not there or not a plain file, one over the size limit
// (checked before reading), one that is not a readable PNG or JPEG picture.
EmbeddedImage embedImageFile(const QString& path);

// The picture a data: URL or a field's raw bytes hold; a null image when they hold none.
QImage decodeImage(const QByteArray& bytes);
// True when text is a picture kept inside the layout (a data: URL), not a field reference.
bool isEmbeddedImage(const QString& text);
// "PNG 图片，12.3 KB" for the designer's property panel.
QString describeEmbeddedImage(const QString& dataUrl);

}  // namespace quorin::report
