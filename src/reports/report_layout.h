#pragma once
// A print layout: the page, the bands and the objects on them, held as plain values. It is
// stored as one JSON text per _sysreport row ("format": "quorin-report", "version": n), so
// layouts can be read, diffed and migrated. Lengths are millimetres, font sizes points.
// Only values that differ from the defaults below are written.
#include <QJsonObject>
#include <QString>
#include <stdexcept>
#include <vector>

namespace quorin::report {

inline constexpr int kLayoutVersion = 1;
inline const char* const kLayoutFormat = "quorin-report";

enum class BandType { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };
enum class ObjectType { Text, Field, Line, Rect, Image, PageNumber, Date, Barcode };
enum class HAlign { Left, Center, Right };

struct ReportFont {
  QString family = QStringLiteral("宋体");
  double size = 10.5;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const ReportFont&) const = default;
};

// A picture kept inside a layout or a row (a data: URL) holds at most this much; the renderer
// bounds its pixels too (report_renderer.h), so a layout or a row cannot make a PDF of gigabytes.
inline constexpr qsizetype kMaxImageBytes = 4 * 1024 * 1024;
inline constexpr qsizetype kMaxImageText = kMaxImageBytes * 4 / 3 + 64;  // as base64 in a data: URL

struct ReportObject {
  QString id;
  ObjectType type = ObjectType::Text;
  double x = 0, y = 0, w = 30, h = 6;  // within the band, mm
  // Text: fixed text with [dataset.field] and [expression] parts ("[[" is a literal "[").
  // Field: "dataset.field". Image: a file name or "dataset.field" holding the picture.
  // PageNumber: a pattern with {n} and {m}. Date: unused. Barcode: what it encodes, as a
  // Field's text ("dataset.field" or an expression).
  QString text;
  QString format;       // number or date picture ("#,##0.00", "yyyy-mm-dd")
  ReportFont font;
  HAlign align = HAlign::Left;
  bool vcenter = true;
  QString border;       // sides drawn: any of "l", "t", "r", "b"; "ltrb" is a full box
  double penMm = 0.2;   // lines, rectangles and borders
  bool wrap = false;    // long text continues on further lines
  bool autoHeight = false;  // the object (and its band) grows to show every line
  QJsonObject extra;    // keys this version does not know, kept for a round trip
  QString symbology;    // Barcode: a name of report_barcode.h ("code128", "ean13", "qrcode", ...)
  bool showText = true;  // Barcode: the value printed in plain text under the bars
  bool operator==(const ReportObject&) const = default;
};

struct ReportBand {
  BandType type = BandType::Detail;
  double height = 8;    // mm
  // Detail: the data set it iterates (default "DTtable"). A group header or footer with no
  // groupBy but a data set is that detail band's header (before its first row) or footer.
  QString dataset;
  // Group header/footer: "dataset.field" whose change starts a group of the detail band over
  // that data set (of the first detail band when none iterates it).
  QString groupBy;
  bool repeatOnNewPage = false;  // group headers: repeated under the page header
  std::vector<ReportObject> objects;
  QJsonObject extra;
  bool hideHeaderIfEmpty = false;  // detail: no header or footer band when its set has no rows
  bool operator==(const ReportBand&) const = default;
};

struct PageSetup {
  QString size = QStringLiteral("A4");  // A4, A5, B5, Letter or Custom
  double width = 210, height = 297;     // mm, portrait; for Custom as given
  bool landscape = false;
  double left = 15, top = 12, right = 15, bottom = 12;  // margins, mm
  bool operator==(const PageSetup&) const = default;
  double paperWidth() const { return landscape ? height : width; }
  double paperHeight() const { return landscape ? width : height; }
};

// Why a page cannot be printed on (paper out of range, margins that leave no room); empty
// when it can. The designer's page setup and the layout reader ask the same question.
QString pageSetupProblem(const PageSetup& page);

struct ReportLayout {
  PageSetup page;
  std::vector<ReportBand> bands;
  QJsonObject extra;
  bool operator==(const ReportLayout&) const = default;

  const ReportBand* firstBand(BandType type) const;
  // The data set the first detail band iterates: "DTtable" when it names none; empty without one.
  QString detailDataset() const;
  // The group fields, outer first, in the order their header (or footer) bands appear.
  QStringList groupFields() const;
  ReportObject* findObject(const QString& id);
  const ReportObject* findObject(const QString& id) const;
  QString newObjectId() const;  // "o" + the next free number
};

// A layout text that cannot be read: not JSON, another engine's format, a newer version,
// or values of the wrong kind. what() says which.
class LayoutError : public std::runtime_error {
 public:
  explicit LayoutError(const QString& why) : std::runtime_error(why.toStdString()), why_(why) {}
  const QString& text() const { return why_; }

 private:
  QString why_;
};

// Reads a stored layout; LayoutError when it cannot. An empty text is a blank layout.
ReportLayout parseLayout(const QString& text);
// The stored form: compact, stable key order, defaults left out.
QString writeLayout(const ReportLayout& layout);
// A blank layout: A4, a title, a page header, a detail band over "DTtable" and a page footer.
ReportLayout blankLayout();

inline const char* const kDetailSet = "DTtable";  // the calling window's detail rows
// The data set a detail band iterates: its own, "DTtable" when it names none.
QString iteratedDataset(const ReportBand& detail);
// Why a layout cannot print over the offered data sets (names compared without case): the
// first detail band over a set not offered, named by its place; empty when every one is.
// "DTtable" is never refused: without detail rows its list is empty.
QString unofferedDataset(const ReportLayout& layout, const QStringList& offered);

QString bandTypeName(BandType type);     // "title", "pageHeader", ...
QString objectTypeName(ObjectType type); // "text", "field", ...
QString bandCaption(BandType type);      // 标题, 页眉, ... as the designer shows it
// Paper sizes by name, portrait, mm; false for an unknown name.
bool paperSize(const QString& name, double& width, double& height);

}  // namespace quorin::report
