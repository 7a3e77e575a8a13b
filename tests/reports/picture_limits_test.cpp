// What an image or barcode object may pull into a report: a picture only from inside the
// layout or a row (never a file, whatever its name says), pictures and bars only up to the
// limits of report_pictures.h, so a hostile layout or row cannot read files or make a PDF of
// gigabytes.
#include "reports/barcode_placement.h"
#include "reports/report_output.h"
#include "reports/report_pictures.h"
#include "reports_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

QString imageObject(const QString& id, const QString& source) {
  return QStringLiteral(R"({"id":"%1","type":"image","w":40,"h":30,"text":"%2"})").arg(id, source);
}

QString pngDataUrl(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

quint32 crc32(const QByteArray& bytes) {
  quint32 crc = 0xffffffffu;
  for (char byte : bytes) {
    crc ^= quint8(byte);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG whose header claims a size its data does not have: refused before it is decoded.
QString claimedPng(quint32 width, quint32 height) {
  QImage small(4, 4, QImage::Format_Grayscale8);
  small.fill(0);
  QByteArray bytes = QByteArray::fromBase64(pngDataUrl(small).section(u',', 1).toLatin1());
  // IHDR's width and height follow the signature (8), the length (4) and the type (4).
  for (int i = 0; i < 4; ++i) {
    bytes[16 + i] = char(width >> (24 - 8 * i));
    bytes[20 + i] = char(height >> (24 - 8 * i));
  }
  const quint32 crc = crc32(bytes.mid(12, 17));  // over the chunk's type and data
  for (int i = 0; i < 4; ++i) bytes[29 + i] = char(crc >> (24 - 8 * i));
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

report::RenderedReport renderBand(const QString& objects, int rows = 1) {
  QList<QVariantList> values;
  for (int r = 0; r < rows; ++r) values << QVariantList{QStringLiteral("row %1").arg(r)};
  auto lines = makeRows({QStringLiteral("name:t")}, values);
  report::ReportData data;
  data.add(QStringLiteral("DTtable"), lines.get());
  return render(layoutFrom(QStringLiteral(R"({"type":"detail","height":42,"objects":[)") + objects +
                           QStringLiteral("]}")),
                data);
}

TEST(PictureLimits, AnImageObjectReadsNoFileWhateverItsTextNames) {
  QTemporaryDir dir;
  QImage picked(20, 20, QImage::Format_RGB32);
  picked.fill(Qt::red);
  const QString file = dir.filePath(QStringLiteral("logo.png"));
  ASSERT_TRUE(picked.save(file));
  const QStringList sources = {file, QStringLiteral("file://") + file, QStringLiteral("../../../../") + file,
                               QStringLiteral("data:text/plain;base64,") + QString::fromLatin1(file.toUtf8().toBase64())};
  QStringList objects;
  for (int i = 0; i < sources.size(); ++i) objects << imageObject(QStringLiteral("i%1").arg(i), sources[i]);
  objects << imageObject(QStringLiteral("inside"), pngDataUrl(picked));
  const report::RenderedReport r = renderBand(objects.join(u','));
  ASSERT_EQ(r.images.size(), 1u);  // only the picture kept inside the layout
  ASSERT_EQ(r.issues.size(), size_t(sources.size()));
  for (const report::ScriptIssue& issue : r.issues)
    EXPECT_TRUE(issue.message.contains(QStringLiteral("不读取文件"))) << issue.describe().toStdString();
}

TEST(PictureLimits, OversizedPicturesAreRefusedBeforeTheyAreDecoded) {
  // Too many bytes: the layout is not read at all.
  try {
    layoutFrom(QStringLiteral(R"({"type":"detail","objects":[)") +
               imageObject(QStringLiteral("big"), QStringLiteral("data:image/png;base64,") +
                                                      QString(report::kMaxImageText, u'A')) +
               QStringLiteral("]}"));
    ADD_FAILURE() << "a picture over the limit was read";
  } catch (const report::LayoutError& e) {
    EXPECT_EQ(e.text(), QStringLiteral("图片对象“big”超过 4 MB"));
  }
  // Too many pixels, as its header says: listed, not drawn.
  const report::RenderedReport r = renderBand(imageObject(QStringLiteral("wide"), claimedPng(60000, 60000)));
  EXPECT_TRUE(r.images.empty());
  ASSERT_EQ(r.issues.size(), 1u);
  EXPECT_EQ(r.issues[0].message, QStringLiteral("图片过大（60000×60000 像素），未打印"));
}

TEST(PictureLimits, TheBarsOfOneReportAreBoundedSoItsPdfStaysSmall) {
  // Forty rows of ten large QR codes: past the report's bars, markers instead of codes.
  QStringList objects;
  for (int k = 0; k < 10; ++k)
    objects << QStringLiteral(R"({"id":"q%1","type":"barcode","x":%2,"w":18,"h":18,"symbology":"qrcode","text":"'%3' + DTtable.name"})")
                   .arg(k)
                   .arg(k * 18)
                   .arg(QString(600, QChar(u'A' + k)));
  const report::RenderedReport r = renderBand(objects.join(u','), 40);
  qint64 elements = 0;
  int codes = 0, markers = 0;
  for (const report::RenderedPage& page : r.pages)
    for (const report::Primitive& p : page.items) {
      if (p.kind == report::Primitive::Barcode) {
        elements += r.barcodes[size_t(p.barcode)].ink.elementCount();
        ++codes;
      }
      if (p.kind == report::Primitive::Text && p.text == QString::fromUtf8(report::kInvalidBarcodeText)) ++markers;
    }
  EXPECT_LE(elements, report::kMaxReportBarcodeElements);
  EXPECT_GT(codes, 0);
  EXPECT_EQ(codes + markers, 400);
  ASSERT_FALSE(r.issues.empty());
  EXPECT_TRUE(r.issues.back().message.contains(QStringLiteral("超过上限")));
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("many.pdf"));
  ASSERT_TRUE(report::writePdf(r, pdf));
  EXPECT_LT(QFileInfo(pdf).size(), 40 * 1024 * 1024);
}

}  // namespace
}  // namespace quorin::test
