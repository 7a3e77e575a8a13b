/*
 * Turns a report layout and its data sets into pages of drawing primitives in layout units. render
 * first prepares every band: fonts are interned by index, texts are split into literal, field and
 * script parts, and SUM, COUNT, AVG, MAX and MIN calls become native accumulators, the ones over
 * whole sets being filled at once. paginate then walks each list's rows, placing group headers and
 * footers where group fields change. It measures each band, growing auto-height text and moving
 * the objects below, and starts a new page when a band does not fit. Page footers are added as
 * each page finishes, and the page total replaces {m} only after the last page.
 */
#include "reports/report_renderer.h"

#include "platform/db/datasets/record_set.h"
#include "platform/ui/display_format.h"
#include "reports/report_lists.h"
#include "reports/report_pictures.h"
#include "reports/report_script.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <set>

namespace quorin::report {
namespace {

constexpr double kPaddingMm = 0.8;  // between a text and its box
const QString kErrorText = QStringLiteral("#错误");
const QString kDefaultFamily = QStringLiteral("WenQuanYi Micro Hei");

enum class AggFunc { Sum, Count, Avg, Max, Min };
// Whole totals are summed over every row of a set before paging; Page totals restart on each page;
// Group totals restart when their group level or an outer one changes; Report totals run across
// the rows of their list.
enum class AggScope { Report, Page, Group, Whole };

struct Aggregate {
  AggFunc func;
  QString dataset;
  QString field;
  AggScope scope;
  int level = 0;  // Group scope: the group level (0 outermost)
  int list = -1;  // the list whose rows it counts; -1 for a set no detail band iterates
  double sum = 0, max = 0, min = 0;
  long count = 0;
  void reset() { sum = max = min = 0, count = 0; }
  void add(double v) {
    // The first value seeds both max and min, so a set of negative values does not report 0 as its
    // maximum.
    max = count == 0 ? v : std::max(max, v);
    min = count == 0 ? v : std::min(min, v);
    sum += v;
    ++count;
  }
  double value() const {
    switch (func) {
      case AggFunc::Sum: return sum;
      case AggFunc::Count: return double(count);
      // With no rows Avg is 0 rather than a division by zero; Max and Min are 0 as well.
      case AggFunc::Avg: return count ? sum / double(count) : 0;
      case AggFunc::Max: return max;
      case AggFunc::Min: return min;
    }
    return 0;
  }
};

struct Part {
  // Broken marks an expression whose script did not compile; it prints as #错误.
  enum Kind { Literal, FieldRef, Expression, Broken } kind = Literal;
  QString text;      // literal text, or the expression as written
  QString dataset;   // FieldRef
  QString field;
  int function = -1; // Expression
  std::vector<int> aggregates;
};

struct PreparedObject {
  const ReportObject* object;
  std::vector<Part> parts;
  int font = -1;
};

struct PreparedBand {
  const ReportBand* band;
  std::vector<PreparedObject> objects;
  int level = -1;  // group bands: their group level; -1 for a list's header or footer
  int list = -1;  // detail and group bands: the list they belong to
};

struct BandInstance {
  double height = 0;  // layout units
  std::vector<Primitive> items;  // y relative to the band's top
};

}  // namespace

// Returns the families a font tries in order. An empty name or a listed Windows Chinese name gets
// the default family alone, and any other name is kept with the default behind it; e.g. "Arial"
// gives {"Arial", default} and "simhei" gives {default}, the lookup ignoring case.
QStringList fontFamilies(const QString& family) {
  static const QStringList windowsNames = {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("新宋体"),
                                           QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("微软雅黑"),
                                           QStringLiteral("Microsoft YaHei"), QStringLiteral("楷体"),
                                           QStringLiteral("楷体_GB2312"), QStringLiteral("仿宋"),
                                           QStringLiteral("仿宋_GB2312")};
  if (family.isEmpty() || windowsNames.contains(family, Qt::CaseInsensitive)) return {kDefaultFamily};
  return {family, kDefaultFamily};
}

class ReportRenderer::Impl {
 public:
  Impl(const ReportLayout& layout, const ReportData& data, const ScriptLimits& limits)
      : layout_(layout), data_(data), script_(limits) {}

  RenderedReport render() {
    // Filled from scratch on each call and moved out at the end.
    out_ = RenderedReport();
    const PageSetup& p = layout_.page;
    out_.widthMm = p.paperWidth();
    out_.heightMm = p.paperHeight();
    out_.width = mmToUnits(out_.widthMm);
    out_.height = mmToUnits(out_.heightMm);
    out_.landscape = p.landscape;
    bodyTop_ = mmToUnits(p.top);
    bodyLeft_ = mmToUnits(p.left);
    // A list over a set the form does not offer would print nothing without a word.
    const QString unoffered = unofferedDataset(layout_, data_.names());
    // Stops before any band is prepared, with the offending set's name as the message.
    if (!unoffered.isEmpty()) throw RenderStopped(unoffered);
    prepare();
    paginate();
    // The page count is known only now.
    const QString total = QString::number(out_.pageCount());
    // A PageNumber object's {n} is filled while its page is built, so "第 {n} 页 共 {m} 页" on page 3
    // of 5 is "第 3 页 共 {m} 页" here and "第 3 页 共 5 页" after this loop.
    for (RenderedPage& page : out_.pages)
      for (Primitive& item : page.items)
        if (item.kind == Primitive::Text && item.text.contains(QLatin1String("{m}")))
          item.text.replace(QLatin1String("{m}"), total);
    return std::move(out_);
  }

  QDate today = QDate::currentDate();
  Progress progress;

 private:
  // ----- preparing: fonts, parts, expressions, aggregates -----
  int fontIndex(const ReportFont& f) {
    // Equal family, size and style give one key, so they share one index; out_.fonts and metrics_
    // are pushed together and stay parallel by that index.
    const QString key = f.family + u'|' + QString::number(f.size) + u'|' + QString::number(f.bold) +
                        QString::number(f.italic) + QString::number(f.underline);
    auto it = fontIds_.find(key);
    if (it != fontIds_.end()) return *it;
    QFont font;
    font.setFamilies(fontFamilies(f.family));
    // Converts points to pixels in layout units, size × kUnitsPerInch / 72, at least 1; a 9 pt
    // font gets one eighth of kUnitsPerInch.
    font.setPixelSize(std::max(1, int(std::lround(f.size * kUnitsPerInch / 72.0))));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    out_.fonts.push_back(font);
    metrics_.emplace_back(font);
    fontIds_.insert(key, int(out_.fonts.size()) - 1);
    return int(out_.fonts.size()) - 1;
  }

  // Picks when a total restarts from its band and the list of its set: a set no list iterates, or
  // a title band, counts every row; page bands count per page; a group band of the total's own
  // list counts per group; anything else counts over the list.
  AggScope scopeFor(const PreparedBand& band, int list) const {
    if (list < 0) return AggScope::Whole;
    switch (band.band->type) {
      case BandType::Title: return AggScope::Whole;
      case BandType::PageHeader:
      case BandType::PageFooter: return AggScope::Page;
      case BandType::GroupHeader:
      case BandType::GroupFooter:
        return band.level >= 0 && band.list == list ? AggScope::Group : AggScope::Report;
      default: return AggScope::Report;
    }
  }

  Part expressionPart(const QString& expr, const PreparedBand& band, const ReportObject& object) {
    Part part;
    part.kind = Part::Expression;
    part.text = expr;
    // Only an expression that is exactly "set.field", with a set the data offers, is read
    // directly; "orders.total" becomes a FieldRef while "orders.total*2" or an unknown set goes to
    // the script.
    static const QRegularExpression direct(QStringLiteral("^\\s*([\\w]+)\\.([\\w]+)\\s*$"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = direct.match(expr);
    if (m.hasMatch() && data_.find(m.captured(1)) != nullptr) {
      part.kind = Part::FieldRef;
      part.dataset = m.captured(1);
      part.field = m.captured(2);
      return part;
    }
    // Totals become native accumulators read through __agg[k].
    static const QRegularExpression agg(
        QStringLiteral("\\b(SUM|COUNT|AVG|MAX|MIN)\\s*\\(\\s*([\\w]+)\\.([\\w]+)\\s*\\)"),
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
    QString script;
    int last = 0;
    // Each total call is cut out and replaced by an indexed slot, e.g. "SUM(d.qty)/2" becomes
    // "__agg[0]/2" when it is the first total; the text between matches is kept as written.
    for (auto it = agg.globalMatch(expr); it.hasNext();) {
      const QRegularExpressionMatch a = it.next();
      script += expr.mid(last, a.capturedStart() - last);
      last = a.capturedEnd();
      Aggregate total;
      const QString fn = a.captured(1).toUpper();
      total.func = fn == QLatin1String("SUM")     ? AggFunc::Sum
                   : fn == QLatin1String("COUNT") ? AggFunc::Count
                   : fn == QLatin1String("AVG")   ? AggFunc::Avg
                   : fn == QLatin1String("MAX")   ? AggFunc::Max
                                                  : AggFunc::Min;
      total.dataset = a.captured(2);
      total.field = a.captured(3);
      // -1 when no list iterates the set, which makes scopeFor choose Whole.
      total.list = lists_.listOf(total.dataset);
      total.scope = scopeFor(band, total.list);
      // The band's group level, or -1 for other bands; paginate compares it with the level that
      // changed.
      total.level = band.level;
      aggregates_.push_back(total);
      const int k = int(aggregates_.size()) - 1;
      part.aggregates.push_back(k);
      script += QStringLiteral("__agg[%1]").arg(k);
    }
    script += expr.mid(last);
    QString error;
    part.function = script_.compile(script, &error);
    // A compile error is recorded once here, while preparing, instead of on every evaluation.
    if (part.function < 0) {
      part.kind = Part::Broken;
      out_.issues.push_back({object.id, bandCaption(band.band->type), expr, error});
    }
    return part;
  }

  std::vector<Part> parseText(const QString& text, const PreparedBand& band, const ReportObject& object) {
    std::vector<Part> parts;
    QString literal;
    for (int i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      // "[[" is an escaped literal "["; a lone "]" outside an expression needs no escape and stays
      // text.
      if (c == u'[' && i + 1 < text.size() && text[i + 1] == u'[') {
        literal += u'[';
        ++i;
        continue;
      }
      if (c != u'[') {
        literal += c;
        continue;
      }
      // An expression runs to its matching "]", brackets and quoted texts inside it kept.
      int depth = 1;
      int j = i + 1;
      QChar quote;
      for (; j < text.size(); ++j) {
        const QChar d = text[j];
        if (!quote.isNull()) {
          if (d == quote) quote = QChar();
        } else if (d == u'"' || d == u'\'') {
          quote = d;
        } else if (d == u'[') {
          ++depth;
        } else if (d == u']' && --depth == 0) {
          break;
        }
      }
      // An unclosed "[" turns itself and everything after it into literal text.
      if (j >= text.size()) {  // no closing bracket: the rest is text
        literal += text.mid(i);
        break;
      }
      if (!literal.isEmpty()) parts.push_back({Part::Literal, literal, {}, {}, -1, {}});
      literal.clear();
      parts.push_back(expressionPart(text.mid(i + 1, j - i - 1), band, object));
      i = j;
    }
    if (!literal.isEmpty()) parts.push_back({Part::Literal, literal, {}, {}, -1, {}});
    return parts;
  }

  void prepare() {
    lists_ = layoutLists(layout_);
    for (size_t i = 0; i < layout_.bands.size(); ++i)
      prepared_.push_back({&layout_.bands[i], {}, lists_.bands[i].level, lists_.bands[i].list});
    for (PreparedBand& pb : prepared_) {
      const ReportBand& band = *pb.band;
      for (const ReportObject& o : band.objects) {
        PreparedObject po;
        po.object = &o;
        // Every object interns its font, including lines and pictures that draw no text.
        po.font = fontIndex(o.font);
        switch (o.type) {
          case ObjectType::Text: po.parts = parseText(o.text, pb, o); break;
          case ObjectType::Field:
          // Field and barcode objects take their whole text as one expression, without brackets.
          case ObjectType::Barcode: po.parts = {expressionPart(o.text, pb, o)}; break;
          default: break;
        }
        pb.objects.push_back(std::move(po));
      }
    }
    // Totals over every row of a set, known before the first page.
    for (Aggregate& a : aggregates_) {
      if (a.scope != AggScope::Whole) continue;
      RecordSet* rows = data_.find(a.dataset);
      const int col = rows != nullptr ? rows->fieldIndex(a.field) : -1;
      // A missing set leaves the total at 0; a missing field still lets COUNT count rows, adding 0
      // each time.
      for (int r = 0; rows != nullptr && r < rows->recordCount(); ++r)
        if (col >= 0 || a.func == AggFunc::Count) a.add(col >= 0 ? cellToDouble(rows->cell(r, col)) : 0);
    }
  }

  // ----- evaluating -----
  // A set a list iterates shows the list's row; any other set its current row.
  int rowOf(const QString& dataset) const {
    // List rows are keyed by lower-case name, so this lookup ignores case; a set no list iterates
    // falls back to its current row in the data.
    const auto it = listRows_.find(dataset.toLower());
    return it != listRows_.end() ? *it : data_.currentRow(dataset);
  }

  QString fieldText(const QString& dataset, const QString& field, const QString& format) {
    RecordSet* rows = data_.find(dataset);
    if (rows == nullptr) return {};
    const int row = rowOf(dataset);
    const int col = rows->fieldIndex(field);
    // A missing row or field prints as empty text.
    if (row < 0 || col < 0) return {};
    return formatCellForDisplay(rows->cell(row, col), rows->fieldDef(col).type, format);
  }

  // Rebinds only the sets whose row differs from the one last bound, as recorded in bound_.
  void bindRows() {
    for (const QString& name : data_.names()) {
      RecordSet* rows = data_.find(name);
      const int row = rowOf(name);
      auto it = bound_.find(name);
      if (it != bound_.end() && *it == row) continue;
      script_.bindRow(name, *rows, row);
      bound_.insert(name, row);
    }
  }

  QString partText(const Part& part, const PreparedBand& band, const ReportObject& object) {
    switch (part.kind) {
      case Part::Literal: return part.text;
      case Part::FieldRef: return fieldText(part.dataset, part.field, object.format);
      case Part::Broken: return kErrorText;
      case Part::Expression: break;
    }
    bindRows();
    // Totals change between rows, so their current values are handed to the script before every
    // call.
    for (int k : part.aggregates) script_.setAggregate(k, aggregates_[size_t(k)].value());
    QString error;
    const QJSValue v = script_.call(part.function, &error);
    if (!error.isEmpty()) {
      // A run-time error is listed once per object and expression, but prints #错误 every time it
      // happens.
      reportIssue(object, band, part.text, error);
      return kErrorText;
    }
    if (v.isNumber()) {
      const double d = v.toNumber();
      // Without a format a number goes through formatNumber; with one, through the display
      // formatter.
      return object.format.isEmpty() ? formatNumber(d) : formatNumberForDisplay(d, object.format);
    }
    if (v.isNull() || v.isUndefined()) return {};
    return v.toString();
  }

  QString objectText(const PreparedObject& po, const PreparedBand& band) {
    const ReportObject& o = *po.object;
    switch (o.type) {
      case ObjectType::PageNumber: {
        QString pattern = o.text.isEmpty() ? QStringLiteral("第 {n} 页 共 {m} 页") : o.text;
        // {n} gets the current page count, which while a page is being filled is that page's
        // number.
        return pattern.replace(QLatin1String("{n}"), QString::number(out_.pageCount()));
      }
      case ObjectType::Date: {
        const QByteArray iso = today.toString(Qt::ISODate).toUtf8();
        const QString format = o.format.isEmpty() ? QStringLiteral("yyyy-mm-dd") : o.format;
        // Today's date is passed as ISO text into the DateTime formatter, with yyyy-mm-dd when the
        // object has no format.
        return formatCellForDisplay(Cell::text(iso.constData(), uint32_t(iso.size())), FieldType::DateTime, format);
      }
      default: break;
    }
    QString text;
    for (const Part& part : po.parts) text += partText(part, band, o);
    return text;
  }

  // Once per object and text: a problem that is not a script's, listed with the script errors.
  void reportIssue(const ReportObject& object, const PreparedBand& band, const QString& what, const QString& why) {
    // The key joins object id and text with a unit separator; a second identical issue is dropped
    // by the set.
    if (reported_.insert(object.id + u'\x1f' + what).second)
      out_.issues.push_back({object.id, bandCaption(band.band->type), what, why});
  }
  ReportPictures::Issue issueOf(const ReportObject& object, const PreparedBand& band) {
    // Captures the object and band by reference, so the callback is usable only while they live;
    // it is used within measure.
    return [this, &object, &band](const QString& what, const QString& why) { reportIssue(object, band, what, why); };
  }

  // A field's stored bytes as they are: a blob's picture must not pass through text.
  QByteArray fieldBytes(const QString& dataset, const QString& field) {
    RecordSet* rows = data_.find(dataset);
    const int row = rows != nullptr ? rowOf(dataset) : -1;
    const int col = rows != nullptr ? rows->fieldIndex(field) : -1;
    if (row < 0 || col < 0) return {};
    // Copies the cell's raw bytes without any text decoding.
    const std::string_view bytes = rows->cell(row, col).textView();
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
  }

  BandInstance measure(const PreparedBand& pb) {
    BandInstance inst;
    inst.height = mmToUnits(pb.band->height);
    const double pad = mmToUnits(kPaddingMm);
    struct Grown {
      // The object's bottom before growing and how much it grew.
      double bottom, growth;
    };
    std::vector<Grown> grown;
    // Objects that reach the band's foot follow it when it grows, so the cells of a row
    // keep one height and their borders line up.
    std::vector<size_t> stretch;
    const double designBottom = inst.height;
    for (const PreparedObject& po : pb.objects) {
      const ReportObject& o = *po.object;
      QRectF r(mmToUnits(o.x), mmToUnits(o.y), mmToUnits(o.w), mmToUnits(o.h));
      // Objects below a grown one move down by its growth.
      double shift = 0;
      // An object whose top is at or below a grown object's old bottom (0.5 units of slack) moves
      // down by the largest such growth; e.g. a text at 0–10 grown to 16 moves an object at y 10
      // to 16, while one at y 5 stays.
      for (const Grown& g : grown)
        if (r.top() >= g.bottom - 0.5) shift = std::max(shift, g.growth);
      r.translate(0, shift);
      Primitive item;
      switch (o.type) {
        case ObjectType::Line:
          item.kind = Primitive::Line;
          item.pen = mmToUnits(o.penMm);
          item.rect = r;
          inst.items.push_back(item);
          break;
        case ObjectType::Rect:
          item.kind = Primitive::Box;
          // 15 sets all four side bits: left 1, top 2, right 4, bottom 8.
          item.sides = 15;
          item.pen = mmToUnits(o.penMm);
          item.rect = r;
          inst.items.push_back(item);
          break;
        case ObjectType::Image: {
          QByteArray source = o.text.toUtf8();
          static const QRegularExpression ref(QStringLiteral("^([\\w]+)\\.([\\w]+)$"),
                                              QRegularExpression::UseUnicodePropertiesOption);
          const QRegularExpressionMatch m = ref.match(o.text);
          // A text of the form "set.field" naming an offered set reads that field's bytes;
          // otherwise the text itself is the picture source.
          if (m.hasMatch() && data_.find(m.captured(1)) != nullptr) source = fieldBytes(m.captured(1), m.captured(2));
          item.kind = Primitive::Image;
          item.image = pictures_.image(source, issueOf(o, pb));
          item.rect = r;
          // An index of -1 draws nothing; the pictures object has already told the issue callback
          // why.
          if (item.image >= 0) inst.items.push_back(item);
          break;
        }
        case ObjectType::Barcode:
          for (Primitive step : pictures_.barcode(o, objectText(po, pb), r.size(), po.font, issueOf(o, pb))) {
            // The barcode's steps come relative to (0,0) of its box and are moved to the object's
            // place in the band.
            step.rect.translate(r.topLeft());
            inst.items.push_back(std::move(step));
          }
          break;
        default: {
          item.kind = Primitive::Text;
          item.font = po.font;
          item.text = objectText(po, pb);
          int flags = o.align == HAlign::Center  ? Qt::AlignHCenter
                      : o.align == HAlign::Right ? Qt::AlignRight
                                                 : Qt::AlignLeft;
          flags |= o.vcenter ? Qt::AlignVCenter : Qt::AlignTop;
          // Wrapping anywhere lets a long word with no spaces break instead of running out of the
          // box.
          if (o.wrap || o.autoHeight) flags |= Qt::TextWordWrap | Qt::TextWrapAnywhere;
          item.flags = flags;
          // Measures at the box width less padding on both sides, in an almost endless height and
          // top-aligned; e.g. a box 20 high whose text needs 28 plus 2 × pad = 30 grows by 10.
          if (o.autoHeight && !item.text.isEmpty()) {
            const QRectF need = metrics_[size_t(po.font)].boundingRect(
                QRectF(0, 0, std::max(1.0, r.width() - 2 * pad), 1e7), flags & ~Qt::AlignVCenter, item.text);
            const double h = need.height() + 2 * pad;
            if (h > r.height()) {
              grown.push_back({r.bottom(), h - r.height()});
              r.setHeight(h);
            }
          }
          item.rect = r.adjusted(pad, pad, -pad, -pad);
          // Compares the possibly grown bottom with the designed band height, again with 0.5 units
          // of slack.
          const bool reachesFoot = r.bottom() >= designBottom - 0.5;
          if (reachesFoot) stretch.push_back(inst.items.size());
          inst.items.push_back(item);
          if (!o.border.isEmpty()) {
            // The border box is stretched as well, so a cell's text and its frame end together.
            if (reachesFoot) stretch.push_back(inst.items.size());
            Primitive box;
            box.kind = Primitive::Box;
            box.pen = mmToUnits(o.penMm);
            box.rect = r;
            for (QChar s : o.border) {
              if (s == u'l') box.sides |= 1;
              if (s == u't') box.sides |= 2;
              if (s == u'r') box.sides |= 4;
              if (s == u'b') box.sides |= 8;
            }
            inst.items.push_back(box);
          }
        }
      }
      // The band is as tall as its design or its lowest object, whichever is lower on the page.
      inst.height = std::max(inst.height, r.bottom());
    }
    // Stretched items end at the final band height, text still keeping its padding; e.g. if one
    // cell grows the band from 20 to 30, a neighbour that reached 20 is stretched to 30 so the
    // borders line up.
    for (size_t i : stretch) {
      Primitive& item = inst.items[i];
      item.rect.setBottom(inst.height - (item.kind == Primitive::Text ? pad : 0));
    }
    return inst;
  }

  // ----- placing -----
  void commit(const BandInstance& inst, double top) {
    // Writes into the last page, so startPage must have run before any band is committed.
    RenderedPage& page = out_.pages.back();
    for (Primitive item : inst.items) {
      item.rect.translate(bodyLeft_, top);
      page.items.push_back(std::move(item));
    }
  }

  double bodyBottom() const {
    const ReportBand* footer = layout_.firstBand(BandType::PageFooter);
    // The paper height less the bottom margin and the first page footer band's height.
    return out_.height - mmToUnits(layout_.page.bottom) - (footer ? mmToUnits(footer->height) : 0);
  }

  void startPage() {
    out_.pages.emplace_back();
    for (Aggregate& a : aggregates_)
      if (a.scope == AggScope::Page) a.reset();
    y_ = bodyTop_;
    // The title is placed only on the first page, above the page header.
    if (out_.pageCount() == 1)
      for (const PreparedBand& pb : prepared_)
        if (pb.band->type == BandType::Title) placeRaw(pb);
    for (const PreparedBand& pb : prepared_)
      if (pb.band->type == BandType::PageHeader) placeRaw(pb);
    // Inside a list its header and (once started) its group headers can repeat.
    for (const PreparedBand& pb : prepared_)
      if (pb.band->type == BandType::GroupHeader && pb.band->repeatOnNewPage && pb.list == listing_ &&
          listing_ >= 0 && (pb.level < 0 || inGroups_))
        placeRaw(pb);
    // Content placed from here on is the page's own; place uses it to tell a page that holds only
    // headers.
    pageStart_ = y_;
  }

  void finishPage() {
    const double footerTop = bodyBottom();
    for (const PreparedBand& pb : prepared_)
      if (pb.band->type == BandType::PageFooter) commit(measure(pb), footerTop);
  }

  void placeRaw(const PreparedBand& pb) {
    const BandInstance inst = measure(pb);
    commit(inst, y_);
    y_ += inst.height;
  }

  // Places a band, on a new page when it does not fit; a band taller than an empty page is
  // placed anyway (and clipped by the paper), so pagination always ends.
  void place(const PreparedBand& pb) {
    BandInstance inst = measure(pb);
    // A page break happens only when the band overflows and the page already holds something past
    // its headers; the 0.01 slack absorbs rounding.
    if (y_ + inst.height > bodyBottom() + 0.01 && y_ > pageStart_ + 0.01) {
      finishPage();
      startPage();
      inst = measure(pb);  // page numbers and page totals belong to the new page
    }
    commit(inst, y_);
    y_ += inst.height;
  }

  // The bands of a type of one list (-1: of none) from a group level inward.
  void bands(BandType type, int list, int level, bool outerFirst) {
    std::vector<const PreparedBand*> found;
    for (const PreparedBand& pb : prepared_)
      if (pb.band->type == type && pb.list == list && pb.level >= level) found.push_back(&pb);
    std::stable_sort(found.begin(), found.end(), [outerFirst](const PreparedBand* a, const PreparedBand* b) {
      return outerFirst ? a->level < b->level : a->level > b->level;
    });
    for (const PreparedBand* pb : found) place(*pb);
  }

  // A list's header or footer band: outside its groups.
  void edgeBands(BandType type, int list) {
    for (const PreparedBand& pb : prepared_)
      if (pb.band->type == type && pb.list == list && pb.level < 0) place(pb);
  }

  void commitRow(int list, RecordSet& rows, int row) {
    for (Aggregate& a : aggregates_) {
      // Whole totals are already complete, and rows of another list must not count.
      if (a.scope == AggScope::Whole || a.list != list) continue;
      const int col = rows.fieldIndex(a.field);
      if (col >= 0 || a.func == AggFunc::Count) a.add(col >= 0 ? cellToDouble(rows.cell(row, col)) : 0);
    }
  }

  // The outermost group level whose field changed between two rows; -1 when none did.
  int changedLevel(const QStringList& groupFields, RecordSet& rows, int before, int after) const {
    for (int level = 0; level < groupFields.size(); ++level) {
      // A group field is written "set.field"; only the part after the first dot is looked up, and
      // a field the set lacks never counts as changed.
      const QString field = groupFields[level].section(u'.', 1);
      const int col = rows.fieldIndex(field);
      if (col >= 0 && !cellsEqual(rows.cell(before, col), rows.cell(after, col))) return level;
    }
    return -1;
  }

  // Each list in band order: its header, its rows with their groups, its footer. A list
  // over no rows prints nothing, and not its header and footer either when it says so.
  void paginate() {
    int total = 0;
    for (const ReportList& list : lists_.lists) {
      const RecordSet* rows = data_.find(list.dataset);
      const int count = rows != nullptr ? rows->recordCount() : 0;
      total += count;
      // A list over rows starts on row 0, so titles and headers placed before it see its first
      // row; an empty list keeps the set's current row.
      listRows_.insert(list.dataset.toLower(), count == 0 ? data_.currentRow(list.dataset) : 0);
    }
    startPage();
    QElapsedTimer sinceReported;
    int done = 0;
    for (int s = 0; s < int(lists_.lists.size()); ++s) {
      const ReportList& list = lists_.lists[size_t(s)];
      RecordSet* rows = data_.find(list.dataset);
      const int count = rows != nullptr ? rows->recordCount() : 0;
      // Only an empty list marked hideHeaderIfEmpty skips its header and footer; any other empty
      // list still prints both.
      if (count == 0 && list.hideHeaderIfEmpty) continue;
      edgeBands(BandType::GroupHeader, s);
      listing_ = s;
      for (int r = 0; r < count; ++r, ++done) {
        // Progress is reported on the first row and then at most every 50 ms; false from the
        // callback stops rendering as cancelled.
        if (progress && (done == 0 || sinceReported.hasExpired(50))) {
          if (!progress(done, total)) throw RenderStopped(cancelledMessage(), true);
          sinceReported.start();
        }
        // The first row counts as a change at level 0, so every group header of the list opens.
        const int level = r == 0 ? 0 : changedLevel(list.groupFields, *rows, r - 1, r);
        if (r > 0 && level >= 0) bands(BandType::GroupFooter, s, level, false);  // still on the last row
        listRows_.insert(list.dataset.toLower(), r);
        // Totals of the changed level and the levels inside it restart after the old group's
        // footers have printed, before the new group's headers.
        if (level >= 0 && !list.groupFields.isEmpty()) {
          for (Aggregate& a : aggregates_)
            if (a.scope == AggScope::Group && a.list == s && a.level >= level) a.reset();
          inGroups_ = true;
          bands(BandType::GroupHeader, s, level, true);
        }
        // The detail band is placed before its row is counted, so a total shown in it covers the
        // earlier rows only.
        place(prepared_[list.detail]);
        commitRow(s, *rows, r);
      }
      // Closes every open group after the last row, while the list still shows that row.
      if (count > 0 && !list.groupFields.isEmpty()) bands(BandType::GroupFooter, s, 0, false);
      inGroups_ = false;
      // Cleared before the list's footer, so a page break there repeats none of this list's
      // headers.
      listing_ = -1;
      edgeBands(BandType::GroupFooter, s);
    }
    // Bands of no list come after every list, then the last page gets its footers.
    bands(BandType::Summary, -1, -1, true);
    finishPage();
  }

  const ReportLayout& layout_;
  const ReportData& data_;
  ReportScript script_;
  RenderedReport out_;
  std::vector<PreparedBand> prepared_;
  std::vector<Aggregate> aggregates_;
  std::vector<QFontMetricsF> metrics_;
  QHash<QString, int> fontIds_;
  // Declared after out_, so it is built around an out_ that already exists; it asks the renderer's
  // own font table for barcode marker fonts.
  ReportPictures pictures_{out_, [this](const ReportFont& f) { return fontIndex(f); }};
  QHash<QString, int> bound_;
  std::set<QString> reported_;
  LayoutLists lists_;
  QHash<QString, int> listRows_;  // by lower-case data set name: the row its list is on
  int listing_ = -1;  // the list whose rows are being placed
  bool inGroups_ = false;
  // y_ is where the next band goes on the current page, in layout units.
  double bodyTop_ = 0, bodyLeft_ = 0, y_ = 0, pageStart_ = 0;
};

ReportRenderer::ReportRenderer(const ReportLayout& layout, const ReportData& data, const ScriptLimits& limits)
    : impl_(std::make_unique<Impl>(layout, data, limits)) {}
ReportRenderer::~ReportRenderer() = default;
void ReportRenderer::setToday(const QDate& day) { impl_->today = day; }
void ReportRenderer::setProgress(Progress progress) { impl_->progress = std::move(progress); }
RenderedReport ReportRenderer::render() { return impl_->render(); }

RenderedReport renderReport(const ReportLayout& layout, const ReportData& data, const QDate& today) {
  ReportRenderer renderer(layout, data);
  // An invalid date keeps the renderer's default of the current date.
  if (today.isValid()) renderer.setToday(today);
  return renderer.render();
}

}  // namespace quorin::report
