// Barcode objects: stored and read back by name, printed into a PDF that a real decoder reads
// back as the value, and a value that is no barcode of its kind printed as a marker and named
// in the report's issues, never as some other code.
#include "pdf_tools.h"
#include "reports/barcode_placement.h"
#include "reports/report_designer.h"
#include "reports/report_barcode.h"
#include "reports/report_output.h"
#include "reports_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/recording_user_port.h"

namespace quorin::test {
namespace {

// Builds a detail band on DTtable with one barcode object "b1" at x 10, y 5, 30 high. The width is
// 30 when the symbology is exactly "qrcode" and 80 otherwise, so "QRCODE" still gets 80. The key
// "showText":false is written only when showText is false; otherwise the key is left out and the
// layout's default applies. The symbology and source strings go into the JSON just as given.
QString barcodeBand(const QString& symbology, const QString& source, bool showText = true) {
  return QStringLiteral(R"({"type":"detail","dataset":"DTtable","height":40,"objects":[
    {"id":"b1","type":"barcode","x":10,"y":5,"w":%1,"h":30,"text":"%2","symbology":"%3"%4}]})")
      .arg(symbology == QLatin1String("qrcode") ? QStringLiteral("30") : QStringLiteral("80"), source, symbology,
           showText ? QString() : QStringLiteral(",\"showText\":false"));
}

// Counts primitives of one kind over every page, so a report that runs to several pages is counted
// whole.
int countKind(const report::RenderedReport& r, report::Primitive::Kind kind) {
  int n = 0;
  for (const report::RenderedPage& page : r.pages)
    for (const report::Primitive& p : page.items) n += p.kind == kind ? 1 : 0;
  return n;
}

TEST(BarcodeLayout, ABarcodeKeepsItsSymbologyAndTextOptionThroughASaveAndALoad) {
  // "EAN13" is given in capitals on purpose, to show how the name is stored.
  const report::ReportLayout layout = layoutFrom(barcodeBand(QStringLiteral("EAN13"), QStringLiteral("DTtable.code"), false));
  const report::ReportObject* o = layout.findObject(QStringLiteral("b1"));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->type, report::ObjectType::Barcode);
  EXPECT_EQ(o->symbology, QStringLiteral("ean13"));  // stored under its own spelling
  EXPECT_FALSE(o->showText);
  // A write followed by a parse must give a layout equal to the original, so both symbology and
  // showText survive a save and a load.
  EXPECT_EQ(report::parseLayout(report::writeLayout(layout)), layout);
  // With no symbology it is Code 128, with its text.
  const report::ReportLayout plain = layoutFrom(
      QStringLiteral(R"({"type":"detail","objects":[{"id":"b","type":"barcode","text":"DTtable.code"}]})"));
  // The object has no symbology or showText key, so both values come from the parser's defaults.
  EXPECT_EQ(plain.findObject(QStringLiteral("b"))->symbology, QStringLiteral("code128"));
  EXPECT_TRUE(plain.findObject(QStringLiteral("b"))->showText);
}

// Each case is one bad object. Parsing must throw a LayoutError whose text contains the expected
// Chinese fragment.
TEST(BarcodeLayout, BadBarcodeValuesAreRefusedNamingTheObject) {
  const struct {
    QString object;
    const char* says;
  } cases[] = {
      {QStringLiteral(R"({"id":"b7","type":"barcode","symbology":"code128x"})"), "条码对象“b7”的条码类型“code128x”未知"},
      {QStringLiteral(R"({"id":"b7","type":"barcode","symbology":12})"), "“symbology”应是文字"},
      {QStringLiteral(R"({"id":"b7","type":"barcode","showText":"yes"})"), "“showText”应是真假值"},
      {QStringLiteral(R"({"id":"b7","type":"barcode","text":"'%1'"})").arg(QString(2100, u'7')),
       "条码对象“b7”的内容超过 2000 个字符"},
  };
  for (const auto& c : cases) {
    try {
      layoutFrom(QStringLiteral(R"({"type":"detail","objects":[)") + c.object + QStringLiteral("]}"));
      // This line runs only when layoutFrom did not throw. The object is cut to 80 characters
      // because the last case is over 2000 characters long.
      ADD_FAILURE() << "accepted: " << c.object.left(80).toStdString();
    } catch (const report::LayoutError& e) {
      EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.says))) << e.text().toStdString();
    }
  }
}

// The order matters because the designer's combo box shows these captions, and its default is the
// first entry.
TEST(BarcodeLayout, EveryOfferedSymbologyHasANameAndTheCommonOnesComeFirst) {
  const auto& all = report::barcodeSymbologies();
  ASSERT_GT(all.size(), 50u);  // libzint offers many more than the common ones
  EXPECT_EQ(all[0].caption, QStringLiteral("Code 128"));
  EXPECT_EQ(all[1].caption, QStringLiteral("EAN-13"));
  QStringList names;
  for (const report::BarcodeSymbology& s : all) {
    EXPECT_FALSE(s.caption.isEmpty());
    // Names must be unique, because the layout stores a symbology by name only.
    EXPECT_FALSE(names.contains(s.name)) << s.name.toStdString();
    names << s.name;
  }
  EXPECT_TRUE(names.contains(QStringLiteral("qrcode")));
  EXPECT_TRUE(names.contains(QStringLiteral("datamatrix")));
}

// Each symbology is tried with 3 values and 4 aspect arguments, 12 encodes each. The values are
// digits only, mixed ASCII and CJK, and 900 characters. An encode either gives ink with a positive
// width or an error that names the symbology's caption.
TEST(BarcodeEncoder, EverySymbologyEitherDrawsAValueOrSaysWhyNot) {
  for (const report::BarcodeSymbology& s : report::barcodeSymbologies())
    for (const QString& value : {QStringLiteral("12345678901"), QStringLiteral("M-0001 物料"), QString(900, u'7')})
      for (double aspect : {0.0, 0.2, 1.0, 5.0}) {
        report::BarcodeVector code;
        QString error;
        if (report::encodeBarcode(s, value, true, aspect, code, &error)) {
          EXPECT_FALSE(code.ink.isEmpty()) << s.name.toStdString();
          EXPECT_GT(code.width, 0) << s.name.toStdString();
        } else {
          EXPECT_TRUE(error.contains(s.caption)) << s.name.toStdString() << ": " << error.toStdString();
        }
      }
}

TEST(BarcodeDesigner, ABarcodeIsPlacedFromThePaletteAndItsKindSourceAndTextAreSet) {
  auto rows = makeRows({QStringLiteral("code:t")}, {{QStringLiteral("M-0001")}});
  report::ReportData data;
  data.add(QStringLiteral("DTtable"), rows.get());
  RecordingUserPort port;
  ReportDesigner designer(layoutFrom(QStringLiteral(R"({"type":"detail","height":20,"objects":[]})")), data, port);
  designer.show();
  QApplication::processEvents();
  QAction* place = designer.findChild<QAction*>(QStringLiteral("BT_place_barcode"));
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(place->text(), QStringLiteral("条码"));
  // Triggering the action only arms placing. The object exists only after placeAt puts it on band
  // 0 at (5, 2).
  place->trigger();
  ASSERT_TRUE(designer.placeAt(0, QPointF(5, 2)));
  QApplication::processEvents();
  ASSERT_EQ(designer.layout().bands[0].objects.size(), 1u);
  const QString id = designer.layout().bands[0].objects[0].id;
  designer.selectObject(id);
  EXPECT_TRUE(designer.propSymbology->isEnabled());
  // A newly placed barcode defaults to Code 128, the first entry in barcodeSymbologies.
  EXPECT_EQ(designer.propSymbology->currentText(), QStringLiteral("Code 128"));
  designer.propText->setText(QStringLiteral("DTtable.code"));
  // QLineEdit::setText does not emit editingFinished, so the test emits it to commit the text the
  // way a user's Enter would.
  emit designer.propText->editingFinished();
  // The combo box is chosen by caption, and the layout must then hold the stored name "qrcode".
  designer.propSymbology->setCurrentIndex(designer.propSymbology->findText(QStringLiteral("QR 码")));
  designer.propShowText->setChecked(false);
  const report::ReportObject& code = *designer.layout().findObject(id);
  EXPECT_EQ(code.type, report::ObjectType::Barcode);
  EXPECT_EQ(code.text, QStringLiteral("DTtable.code"));
  EXPECT_EQ(code.symbology, QStringLiteral("qrcode"));
  EXPECT_FALSE(code.showText);
  // What the designer made prints the value as a code.
  const report::RenderedReport r = render(designer.layout(), data);
  // The single row "M-0001" must print as exactly one barcode primitive with no issues.
  EXPECT_TRUE(r.issues.empty());
  EXPECT_EQ(countKind(r, report::Primitive::Barcode), 1);
}

// Each test prints into codes.pdf in a fresh temporary directory. It then reads that file back
// with poppler and zbar tools, and the tests are skipped when those tools are absent.
class BarcodePdf : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveTools({QStringLiteral("pdftoppm"), QStringLiteral("zbarimg"), QStringLiteral("pdftotext"),
                    QStringLiteral("pdfimages")}))
      GTEST_SKIP() << "pdftoppm, pdftotext or zbarimg is missing: run scripts/setup.sh";
  }
  // Prints the values, one row each, with a barcode of the given kind, into a PDF.
  report::RenderedReport print(const QString& symbology, const QStringList& values, bool showText = true) {
    // One row per value, so each value gets its own detail band and its own barcode.
    QList<QVariantList> rows;
    for (const QString& v : values) rows << QVariantList{v};
    // The record set is kept in a member so that it outlives the ReportData that points at it.
    // Each call to print replaces the previous one.
    lines = makeRows({QStringLiteral("code:t")}, rows);
    report::ReportData data;
    data.add(QStringLiteral("DTtable"), lines.get());
    const report::RenderedReport r = render(layoutFrom(barcodeBand(symbology, QStringLiteral("DTtable.code"), showText)), data);
    QString error;
    // This is EXPECT and not ASSERT, so the rendered report is returned even when writing the PDF
    // fails.
    EXPECT_TRUE(report::writePdf(r, pdf, &error)) << error.toStdString();
    return r;
  }
  // dir must be declared before pdf, because members are initialised in declaration order and
  // pdf's initialiser calls dir.filePath.
  QTemporaryDir dir;
  QString pdf = dir.filePath(QStringLiteral("codes.pdf"));
  std::unique_ptr<RecordSet> lines;
};

// An empty decoded list means the decoder must read back the values themselves. For EAN-13,
// "690123456789" has the weighted digit sum 6+27+0+3+2+9+4+15+6+21+8+27 = 128, so its check digit
// is (10 - 8) % 10 = 2, giving 6901234567892.
TEST_F(BarcodePdf, ADecoderReadsBackTheValueOfEachCommonSymbologyFromThePdf) {
  const struct {
    const char* symbology;
    QStringList values;
    QStringList decoded;
  } cases[] = {
      {"code128", {QStringLiteral("M-0001"), QStringLiteral("HRB400E-20x12")}, {}},
      {"ean13", {QStringLiteral("690123456789"), QStringLiteral("4006381333931")},
       {QStringLiteral("6901234567892"), QStringLiteral("4006381333931")}},  // the check digit added
      {"qrcode", {QStringLiteral("https://example.com/m?code=M-0001"), QStringLiteral("物料 M-0002 螺纹钢")}, {}},
  };
  for (const auto& c : cases) {
    const report::RenderedReport r = print(QString::fromLatin1(c.symbology), c.values);
    // gtest builds the streamed message only when the expectation fails, so issues.front() is
    // reached only when issues is not empty.
    EXPECT_TRUE(r.issues.empty()) << c.symbology << ": " << r.issues.front().describe().toStdString();
    EXPECT_EQ(countKind(r, report::Primitive::Barcode), c.values.size());
    EXPECT_EQ(countKind(r, report::Primitive::Image), 0);  // vectors, not pictures
    QProcess images;
    // pdfimages -list prints two heading lines and then one line per embedded image. The test
    // waits at most 30 s for it.
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    images.waitForFinished(30000);
    // Only the two heading lines: the PDF holds no picture of the bars.
    EXPECT_EQ(QString::fromUtf8(images.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size(), 2)
        << c.symbology;
    QStringList expected = c.decoded.isEmpty() ? c.values : c.decoded;
    const QStringList decoded = decodedBarcodes(pdf);
    // The expected values are sorted, so the comparison relies on decodedBarcodes returning its
    // values in sorted order.
    expected.sort();
    EXPECT_EQ(decoded, expected) << c.symbology << ": " << joined(decoded);
  }
}

TEST_F(BarcodePdf, TheHumanReadableTextIsPrintedOnlyWhenAskedFor) {
  print(QStringLiteral("code128"), {QStringLiteral("M-0001")});
  EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("M-0001")));
  // The second print overwrites the same codes.pdf.
  print(QStringLiteral("code128"), {QStringLiteral("M-0001")}, false);
  EXPECT_FALSE(pdfText(pdf).contains(QStringLiteral("M-0001")));
  // With the text turned off, the bars must still decode, so only the caption is gone.
  EXPECT_EQ(decodedBarcodes(pdf), QStringList{QStringLiteral("M-0001")});
}

// Each invalid value must give no barcode primitive, a page whose only text is the marker, one
// issue naming "b1" with its reason, and nothing a decoder can read. "6901234567891" fails because
// its check digit should be 2, as worked out above.
TEST_F(BarcodePdf, AValueThatIsNoBarcodeOfItsKindPrintsAMarkerAndIsNamed) {
  const struct {
    const char* symbology;
    QString value;
    const char* reason;
  } cases[] = {
      {"ean13", QStringLiteral("69012ABC"), "只能是数字"},
      {"ean13", QStringLiteral("6901234"), "应是 12 位数字"},  // would be an EAN-8
      {"ean13", QStringLiteral("6901234567891"), "校验位不对"},
      {"code128", QString(report::kMaxBarcodeChars + 1, u'9'), "内容超过 1000 个字符"},
      {"qrcode", QString(), "内容为空"},
  };
  for (const auto& c : cases) {
    const report::RenderedReport r = print(QString::fromLatin1(c.symbology), {c.value});
    EXPECT_EQ(countKind(r, report::Primitive::Barcode), 0) << c.symbology;
    // The marker is the page's only text even though showText is on, so the invalid value itself
    // is never printed.
    EXPECT_EQ(r.pageTexts(0), QStringList{QString::fromUtf8(report::kInvalidBarcodeText)});
    ASSERT_EQ(r.issues.size(), 1u) << c.symbology;
    EXPECT_EQ(r.issues[0].objectId, QStringLiteral("b1"));
    EXPECT_TRUE(r.issues[0].message.contains(QString::fromUtf8(c.reason))) << r.issues[0].message.toStdString();
    EXPECT_TRUE(decodedBarcodes(pdf).isEmpty()) << c.symbology;
  }
}

}  // namespace
}  // namespace quorin::test
