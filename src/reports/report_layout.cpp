/*
 * Reads and writes report layouts as JSON text and answers questions about a parsed layout.
 * parseLayout checks the format and version, then reads the page, bands and objects through small
 * readers. These fall back to defaults for missing keys and throw LayoutError for wrong types,
 * unknown names or out-of-range values. Keys the readers do not know are kept in each extra
 * member, and writeLayout puts them back. writeLayout also leaves out values equal to defaults and
 * rounds lengths to 0.1 mm. Name tables map the stored names of band types, object types and
 * alignments to enum values in both directions.
 */
#include "reports/report_layout.h"

#include "reports/report_barcode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>
#include <cmath>

namespace quorin::report {
namespace {

// A stored name paired with its enum value, for the lookup tables below.
struct Named {
  const char* name;
  int value;
};
constexpr Named kBandNames[] = {{"title", int(BandType::Title)},
                                {"pageHeader", int(BandType::PageHeader)},
                                {"groupHeader", int(BandType::GroupHeader)},
                                {"detail", int(BandType::Detail)},
                                {"groupFooter", int(BandType::GroupFooter)},
                                {"summary", int(BandType::Summary)},
                                {"pageFooter", int(BandType::PageFooter)}};
constexpr Named kObjectNames[] = {{"text", int(ObjectType::Text)},   {"field", int(ObjectType::Field)},
                                  {"line", int(ObjectType::Line)},   {"rect", int(ObjectType::Rect)},
                                  {"image", int(ObjectType::Image)}, {"pageNumber", int(ObjectType::PageNumber)},
                                  {"date", int(ObjectType::Date)},   {"barcode", int(ObjectType::Barcode)}};
constexpr Named kAlignNames[] = {{"left", int(HAlign::Left)}, {"center", int(HAlign::Center)},
                                 {"right", int(HAlign::Right)}};

// Returns the stored name for an enum value, or empty for a value the table lacks.
template <size_t N>
QString nameOf(const Named (&table)[N], int value) {
  for (const Named& n : table)
    if (n.value == value) return QString::fromLatin1(n.name);
  return {};
}
// Names compare exactly and case-sensitively. An unknown name throws, with what (for example 对象类型)
// in the message.
template <size_t N>
int valueOf(const Named (&table)[N], const QString& name, const QString& what) {
  for (const Named& n : table)
    if (name == QLatin1String(n.name)) return n.value;
  throw LayoutError(QStringLiteral("未知的%1“%2”").arg(what, name));
}

// Millimetres kept to 0.1 mm, so stored texts stay short and stable.
double mm(double v) { return std::round(v * 10.0) / 10.0; }

// Returns the fallback when the key is absent, and the fallback itself is not checked. Otherwise
// the value must be a finite JSON number no larger than 1e6 in size, or LayoutError is thrown.
double number(const QJsonObject& o, const char* key, double fallback) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined()) return fallback;
  if (!v.isDouble()) throw LayoutError(QStringLiteral("“%1”应是数字").arg(QLatin1String(key)));
  // Beyond this no length or size means anything, and the stored form could not hold it.
  if (!std::isfinite(v.toDouble()) || std::abs(v.toDouble()) > 1e6)
    throw LayoutError(QStringLiteral("“%1”超出范围").arg(QLatin1String(key)));
  return v.toDouble();
}
// A length, read as it is stored: to 0.1 mm, so a layout reads the same after it is written.
double length(const QJsonObject& o, const char* key, double fallback) { return mm(number(o, key, fallback)); }
// Returns the fallback when the key is absent and throws LayoutError for a non-string; an empty
// string is returned as it is.
QString text(const QJsonObject& o, const char* key, const QString& fallback = {}) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined()) return fallback;
  if (!v.isString()) throw LayoutError(QStringLiteral("“%1”应是文字").arg(QLatin1String(key)));
  return v.toString();
}
// Works the same way for booleans: only JSON true or false is accepted, and numbers are refused.
bool flag(const QJsonObject& o, const char* key, bool fallback) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined()) return fallback;
  if (!v.isBool()) throw LayoutError(QStringLiteral("“%1”应是真假值").arg(QLatin1String(key)));
  return v.toBool();
}
// Copies each key of o that is not in known, with its value, so keys this code does not read
// survive a read and a write.
QJsonObject unknownKeys(const QJsonObject& o, std::initializer_list<const char*> known) {
  QJsonObject extra;
  for (auto it = o.begin(); it != o.end(); ++it) {
    bool isKnown = false;
    for (const char* k : known) isKnown = isKnown || it.key() == QLatin1String(k);
    if (!isKnown) extra.insert(it.key(), it.value());
  }
  return extra;
}
// Adds the kept keys without overwriting any key already written, so a stored key can never
// replace a value this code writes.
void putExtra(QJsonObject& o, const QJsonObject& extra) {
  for (auto it = extra.begin(); it != extra.end(); ++it)
    if (!o.contains(it.key())) o.insert(it.key(), it.value());
}

// What a barcode prints and a picture holds is bounded here, before anything is drawn.
void readPicturesAndCodes(const QJsonObject& o, ReportObject& ob) {
  // The limit applies to the picture's text, whether a data URL or a field reference, and is
  // checked for Image objects only.
  if (ob.type == ObjectType::Image && ob.text.size() > kMaxImageText)
    throw LayoutError(QStringLiteral("图片对象“%1”超过 %2 MB").arg(ob.id).arg(kMaxImageBytes / (1024 * 1024)));
  if (ob.type != ObjectType::Barcode) return;
  // A barcode's text may hold up to twice kMaxBarcodeChars characters.
  if (ob.text.size() > 2 * kMaxBarcodeChars)
    throw LayoutError(QStringLiteral("条码对象“%1”的内容超过 %2 个字符").arg(ob.id).arg(2 * kMaxBarcodeChars));
  // A missing symbology means kDefaultSymbology, and the object keeps the name carried by the
  // entry findSymbology returns. showText defaults to true. Both are read only for barcodes.
  const QString name = text(o, "symbology", QString::fromLatin1(kDefaultSymbology));
  const BarcodeSymbology* symbology = findSymbology(name);
  if (symbology == nullptr)
    throw LayoutError(QStringLiteral("条码对象“%1”的条码类型“%2”未知（可用：code128、ean13、ean8、qrcode、code39 等）")
                          .arg(ob.id, name));
  ob.symbology = symbology->name;
  ob.showText = flag(o, "showText", true);
}

// A missing type reads as text, a missing align as left and a missing vcenter as true. Missing w,
// h, font, size and pen keep the values of a new ReportObject. Lengths are rounded by length(),
// while size and pen are taken as stored.
ReportObject readObject(const QJsonObject& o) {
  ReportObject ob;
  ob.id = text(o, "id");
  ob.type = ObjectType(valueOf(kObjectNames, text(o, "type", QStringLiteral("text")), QStringLiteral("对象类型")));
  ob.x = length(o, "x", 0);
  ob.y = length(o, "y", 0);
  ob.w = length(o, "w", ob.w);
  ob.h = length(o, "h", ob.h);
  ob.text = text(o, "text");
  ob.format = text(o, "format");
  ob.font.family = text(o, "font", ob.font.family);
  ob.font.size = number(o, "size", ob.font.size);
  ob.font.bold = flag(o, "bold", false);
  ob.font.italic = flag(o, "italic", false);
  ob.font.underline = flag(o, "underline", false);
  ob.align = HAlign(valueOf(kAlignNames, text(o, "align", QStringLiteral("left")), QStringLiteral("对齐方式")));
  ob.vcenter = flag(o, "vcenter", true);
  ob.border = text(o, "border");
  ob.penMm = number(o, "pen", ob.penMm);
  ob.wrap = flag(o, "wrap", false);
  ob.autoHeight = flag(o, "autoHeight", false);
  // Negative width or height, or a size of 0 or less or above 400, throws. x and y may be negative
  // within the bound that number() sets.
  if (ob.w < 0 || ob.h < 0 || ob.font.size <= 0 || ob.font.size > 400)
    throw LayoutError(QStringLiteral("对象“%1”的尺寸无效").arg(ob.id));
  readPicturesAndCodes(o, ob);
  // The list must name every key read above; any key left out would also be kept in extra.
  ob.extra = unknownKeys(o, {"id", "type", "x", "y", "w", "h", "text", "format", "font", "size", "bold", "italic",
                             "underline", "align", "vcenter", "border", "pen", "wrap", "autoHeight", "symbology",
                             "showText"});
  return ob;
}

// Position and size are always written, rounded by mm(), so 12.34 is stored as 12.3. Flags are
// written only when they differ from the reader's fallback. Font, size, pen and alignment are
// written only when they differ from a new ReportObject.
QJsonObject writeObject(const ReportObject& ob) {
  const ReportObject d;
  QJsonObject o;
  o.insert(QStringLiteral("id"), ob.id);
  o.insert(QStringLiteral("type"), objectTypeName(ob.type));
  o.insert(QStringLiteral("x"), mm(ob.x));
  o.insert(QStringLiteral("y"), mm(ob.y));
  o.insert(QStringLiteral("w"), mm(ob.w));
  o.insert(QStringLiteral("h"), mm(ob.h));
  if (!ob.text.isEmpty()) o.insert(QStringLiteral("text"), ob.text);
  if (!ob.format.isEmpty()) o.insert(QStringLiteral("format"), ob.format);
  if (ob.font.family != d.font.family) o.insert(QStringLiteral("font"), ob.font.family);
  if (ob.font.size != d.font.size) o.insert(QStringLiteral("size"), ob.font.size);
  if (ob.font.bold) o.insert(QStringLiteral("bold"), true);
  if (ob.font.italic) o.insert(QStringLiteral("italic"), true);
  if (ob.font.underline) o.insert(QStringLiteral("underline"), true);
  if (ob.align != d.align) o.insert(QStringLiteral("align"), nameOf(kAlignNames, int(ob.align)));
  if (!ob.vcenter) o.insert(QStringLiteral("vcenter"), false);
  if (!ob.border.isEmpty()) o.insert(QStringLiteral("border"), ob.border);
  // Pen width is kept to 0.01 mm: mm(v*10)/10 rounds v*100, so 0.123 is written as 0.12.
  if (ob.penMm != d.penMm) o.insert(QStringLiteral("pen"), mm(ob.penMm * 10) / 10);
  if (ob.wrap) o.insert(QStringLiteral("wrap"), true);
  if (ob.autoHeight) o.insert(QStringLiteral("autoHeight"), true);
  if (ob.type == ObjectType::Barcode) {
    // A barcode always gets a symbology, kDefaultSymbology when empty, so the stored layout names
    // its type.
    o.insert(QStringLiteral("symbology"), ob.symbology.isEmpty() ? QLatin1String(kDefaultSymbology) : ob.symbology);
    if (!ob.showText) o.insert(QStringLiteral("showText"), false);
  }
  putExtra(o, ob.extra);
  return o;
}

}  // namespace

// Returns the first band of that type in band order, or null.
const ReportBand* ReportLayout::firstBand(BandType type) const {
  for (const ReportBand& b : bands)
    if (b.type == type) return &b;
  return nullptr;
}

// Returns the set the first detail band iterates, or empty when the layout has no detail band.
QString ReportLayout::detailDataset() const {
  const ReportBand* d = firstBand(BandType::Detail);
  return d == nullptr ? QString() : iteratedDataset(*d);
}

// An empty dataset stands for kDetailSet.
QString iteratedDataset(const ReportBand& detail) {
  return detail.dataset.isEmpty() ? QString::fromLatin1(kDetailSet) : detail.dataset;
}

// Checks each detail band in order and reports only the first one whose set the form does not
// offer, numbering detail bands from 1. Names compare case-insensitively, and the default set is
// always accepted. An empty result means every detail band passes.
QString unofferedDataset(const ReportLayout& layout, const QStringList& offered) {
  int ordinal = 0;
  for (const ReportBand& b : layout.bands) {
    if (b.type != BandType::Detail) continue;
    ++ordinal;
    const QString name = iteratedDataset(b);
    // "DTtable" is every new layout's list: on a form without detail rows it lists nothing.
    if (!offered.contains(name, Qt::CaseInsensitive) && name.compare(QLatin1String(kDetailSet), Qt::CaseInsensitive) != 0)
      return QStringLiteral("第 %1 个明细带的数据集“%2”不是本表单提供的数据集（可用：%3）")
          .arg(ordinal)
          .arg(name, offered.join(QStringLiteral("、")));
  }
  return {};
}

// Lists the group fields of header and footer bands in band order, each only once regardless of
// case, keeping the spelling met first.
QStringList ReportLayout::groupFields() const {
  QStringList out;
  for (const ReportBand& b : bands)
    if ((b.type == BandType::GroupHeader || b.type == BandType::GroupFooter) && !b.groupBy.isEmpty() &&
        !out.contains(b.groupBy, Qt::CaseInsensitive))
      out << b.groupBy;
  return out;
}

// Searches every band in order. parseLayout makes ids unique, so the first match is the object.
ReportObject* ReportLayout::findObject(const QString& id) {
  for (ReportBand& b : bands)
    for (ReportObject& o : b.objects)
      if (o.id == id) return &o;
  return nullptr;
}

// The const overload shares the same search.
const ReportObject* ReportLayout::findObject(const QString& id) const {
  return const_cast<ReportLayout*>(this)->findObject(id);
}

// The next id is "o" followed by one more than the largest number after an "o": with o3 and o7
// present it gives o8. An id like "ox" counts as 0, and ids not starting with o are ignored.
QString ReportLayout::newObjectId() const {
  int top = 0;
  for (const ReportBand& b : bands)
    for (const ReportObject& o : b.objects)
      if (o.id.startsWith(u'o')) top = std::max(top, o.id.mid(1).toInt());
  return QStringLiteral("o%1").arg(top + 1);
}

// A blank or whitespace-only source gives blankLayout(). Any other text must be a JSON object
// whose format is kLayoutFormat and whose version is between 1 and kLayoutVersion, or LayoutError
// is thrown.
ReportLayout parseLayout(const QString& source) {
  if (source.trimmed().isEmpty()) return blankLayout();
  QJsonParseError err;
  const QJsonDocument doc = QJsonDocument::fromJson(source.toUtf8(), &err);
  if (err.error != QJsonParseError::NoError || !doc.isObject())
    throw LayoutError(QStringLiteral("不是本系统的报表格式（%1）").arg(err.error != QJsonParseError::NoError
                                                                         ? err.errorString()
                                                                         : QStringLiteral("不是对象")));
  const QJsonObject root = doc.object();
  if (root.value(QStringLiteral("format")).toString() != QLatin1String(kLayoutFormat))
    throw LayoutError(QStringLiteral("不是本系统的报表格式"));
  // A missing or non-number version reads as 0 and is refused.
  const int version = root.value(QStringLiteral("version")).toInt(0);
  if (version < 1) throw LayoutError(QStringLiteral("报表格式缺少版本号"));
  if (version > kLayoutVersion)
    throw LayoutError(QStringLiteral("报表格式版本 %1 比本程序（%2）新").arg(version).arg(kLayoutVersion));
  // Upgrades from older versions go here, one step per version, before the checks below.

  ReportLayout layout;
  // Starts from no bands, so only the stored bands remain, whatever a new ReportLayout holds.
  layout.bands.clear();
  const QJsonObject page = root.value(QStringLiteral("page")).toObject();
  PageSetup& p = layout.page;
  // A named paper takes its width and height from paperSize and ignores any stored ones, so "A5"
  // gives 148 × 210. Only Custom reads width and height from the layout.
  p.size = text(page, "size", p.size);
  if (p.size != QLatin1String("Custom") && !paperSize(p.size, p.width, p.height))
    throw LayoutError(QStringLiteral("未知的纸张“%1”").arg(p.size));
  if (p.size == QLatin1String("Custom")) {
    p.width = length(page, "width", p.width);
    p.height = length(page, "height", p.height);
  }
  // Any orientation other than "landscape" reads as portrait.
  p.landscape = text(page, "orientation", QStringLiteral("portrait")) == QLatin1String("landscape");
  const QJsonArray margins = page.value(QStringLiteral("margins")).toArray();
  // Margins are used only when exactly four are stored, in left, top, right, bottom order;
  // otherwise the defaults stay.
  if (margins.size() == 4) {
    // A margin that is no number counts as none.
    const auto side = [&](int i) {
      return length(QJsonObject{{QStringLiteral("margins"), margins[i].isDouble() ? margins[i] : QJsonValue(0)}},
                    "margins", 0);
    };
    p.left = side(0);
    p.top = side(1);
    p.right = side(2);
    p.bottom = side(3);
  }
  // The page is checked only after all of its values are read, so margins are measured against the
  // final paper size.
  if (const QString problem = pageSetupProblem(p); !problem.isEmpty())
    throw LayoutError(QStringLiteral("纸张或页边距无效（%1）").arg(problem));

  const QJsonValue bands = root.value(QStringLiteral("bands"));
  if (!bands.isArray()) throw LayoutError(QStringLiteral("缺少报表带"));
  // Holds the ids seen so far across the whole layout, not per band.
  QSet<QString> ids;
  for (const QJsonValue& bv : bands.toArray()) {
    if (!bv.isObject()) throw LayoutError(QStringLiteral("报表带应是对象"));
    const QJsonObject bo = bv.toObject();
    ReportBand band;
    band.type = BandType(valueOf(kBandNames, text(bo, "type"), QStringLiteral("报表带类型")));
    band.height = length(bo, "height", band.height);
    // The height is checked after rounding and must be from 0 to 5000.
    if (band.height < 0 || band.height > 5000) throw LayoutError(QStringLiteral("报表带高度无效"));
    band.dataset = text(bo, "dataset");
    band.groupBy = text(bo, "groupBy");
    band.repeatOnNewPage = flag(bo, "repeatOnNewPage", false);
    band.hideHeaderIfEmpty = flag(bo, "hideHeaderIfEmpty", false);
    const QJsonValue objects = bo.value(QStringLiteral("objects"));
    // A missing objects key means no objects, since toArray() then gives an empty array.
    if (!objects.isUndefined() && !objects.isArray()) throw LayoutError(QStringLiteral("“objects”应是数组"));
    for (const QJsonValue& ov : objects.toArray()) {
      if (!ov.isObject()) throw LayoutError(QStringLiteral("报表对象应是对象"));
      ReportObject ob = readObject(ov.toObject());
      // An object with no id, or with an id seen before, is marked "~", and a stored "~" ends up
      // renamed too. The first holder of an id keeps it.
      if (ob.id.isEmpty() || ids.contains(ob.id)) ob.id = QStringLiteral("~");  // renamed below
      ids.insert(ob.id);
      band.objects.push_back(std::move(ob));
    }
    band.extra = unknownKeys(bo, {"type", "height", "dataset", "groupBy", "repeatOnNewPage", "hideHeaderIfEmpty", "objects"});
    layout.bands.push_back(std::move(band));
  }
  // Objects without an id (or with a repeated one) get fresh ids, so the designer can address them.
  for (ReportBand& b : layout.bands)
    for (ReportObject& o : b.objects)
      if (o.id == QLatin1String("~")) o.id = layout.newObjectId();
  // Keys at the root other than the four read here are kept for writing back.
  layout.extra = unknownKeys(root, {"format", "version", "page", "bands"});
  return layout;
}

// Returns the first problem found as a message, or empty when the page is fine. When paperWidth()
// is 210, margins of left 100 and right 110 sum to 210 and are refused, because the sum must stay
// below the width.
QString pageSetupProblem(const PageSetup& p) {
  if (p.width < 10 || p.height < 10 || p.width > 2000 || p.height > 5000)
    return QStringLiteral("纸张宽度应在 10 到 2000 毫米之间，高度应在 10 到 5000 毫米之间");
  if (p.left + p.right >= p.paperWidth())
    return QStringLiteral("左右页边距之和应小于纸张宽度 %1 毫米").arg(p.paperWidth());
  if (p.top + p.bottom >= p.paperHeight())
    return QStringLiteral("上下页边距之和应小于纸张高度 %1 毫米").arg(p.paperHeight());
  return {};
}

// Always writes the current format and version, the paper size, all four margins, and each band's
// type, height and objects array (even when empty). Width and height are written only for Custom,
// and orientation only for landscape. The result is indented JSON as text.
QString writeLayout(const ReportLayout& layout) {
  const PageSetup d;
  const PageSetup& p = layout.page;
  QJsonObject page;
  page.insert(QStringLiteral("size"), p.size);
  if (p.size == QLatin1String("Custom")) {
    page.insert(QStringLiteral("width"), mm(p.width));
    page.insert(QStringLiteral("height"), mm(p.height));
  }
  if (p.landscape) page.insert(QStringLiteral("orientation"), QStringLiteral("landscape"));
  page.insert(QStringLiteral("margins"), QJsonArray{mm(p.left), mm(p.top), mm(p.right), mm(p.bottom)});

  QJsonArray bands;
  for (const ReportBand& b : layout.bands) {
    QJsonObject bo;
    bo.insert(QStringLiteral("type"), bandTypeName(b.type));
    bo.insert(QStringLiteral("height"), mm(b.height));
    if (!b.dataset.isEmpty()) bo.insert(QStringLiteral("dataset"), b.dataset);
    if (!b.groupBy.isEmpty()) bo.insert(QStringLiteral("groupBy"), b.groupBy);
    if (b.repeatOnNewPage) bo.insert(QStringLiteral("repeatOnNewPage"), true);
    if (b.hideHeaderIfEmpty) bo.insert(QStringLiteral("hideHeaderIfEmpty"), true);
    QJsonArray objects;
    for (const ReportObject& o : b.objects) objects.append(writeObject(o));
    bo.insert(QStringLiteral("objects"), objects);
    putExtra(bo, b.extra);
    bands.append(bo);
  }
  QJsonObject root;
  root.insert(QStringLiteral("format"), QLatin1String(kLayoutFormat));
  root.insert(QStringLiteral("version"), kLayoutVersion);
  root.insert(QStringLiteral("page"), page);
  root.insert(QStringLiteral("bands"), bands);
  putExtra(root, layout.extra);
  return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

// A new layout has title, page header, detail and page footer bands, 12, 8, 7 and 8 mm high. Only
// the detail band names a set, DTtable, and no band holds objects.
ReportLayout blankLayout() {
  ReportLayout l;
  l.bands = {ReportBand{BandType::Title, 12, {}, {}, false, {}, {}},
             ReportBand{BandType::PageHeader, 8, {}, {}, false, {}, {}},
             ReportBand{BandType::Detail, 7, QStringLiteral("DTtable"), {}, false, {}, {}},
             ReportBand{BandType::PageFooter, 8, {}, {}, false, {}, {}}};
  return l;
}

// Each returns the stored name for an enum value, or empty when the table lacks it.
QString bandTypeName(BandType type) { return nameOf(kBandNames, int(type)); }
QString objectTypeName(ObjectType type) { return nameOf(kObjectNames, int(type)); }

// Values outside the enum give an empty caption.
QString bandCaption(BandType type) {
  switch (type) {
    case BandType::Title: return QStringLiteral("标题");
    case BandType::PageHeader: return QStringLiteral("页眉");
    case BandType::GroupHeader: return QStringLiteral("分组头");
    case BandType::Detail: return QStringLiteral("明细");
    case BandType::GroupFooter: return QStringLiteral("分组尾");
    case BandType::Summary: return QStringLiteral("汇总");
    case BandType::PageFooter: return QStringLiteral("页脚");
  }
  return {};
}

// Known names compare case-sensitively. On a match the table's width and height in millimetres are
// set and true is returned; otherwise both are left untouched and false is returned.
bool paperSize(const QString& name, double& width, double& height) {
  struct Paper {
    const char* name;
    double w, h;
  };
  static constexpr Paper papers[] = {{"A4", 210, 297}, {"A5", 148, 210}, {"B5", 176, 250},
                                     {"A3", 297, 420}, {"Letter", 215.9, 279.4}};
  for (const Paper& p : papers)
    if (name == QLatin1String(p.name)) {
      width = p.w;
      height = p.h;
      return true;
    }
  return false;
}

}  // namespace quorin::report
