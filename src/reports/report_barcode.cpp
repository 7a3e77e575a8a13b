#include "reports/report_barcode.h"

#include <zint.h>

#include <cmath>
#include <memory>

namespace quorin::report {
namespace {

struct SymbolDeleter {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

std::vector<BarcodeSymbology> listSymbologies() {
  // EAN-13 and EAN-8 are one libzint symbology that picks the kind by the length of the value:
  // here each is a name of its own that takes only its own length, so a short value is refused
  // instead of printing another kind of code.
  std::vector<BarcodeSymbology> out = {
      {QStringLiteral("code128"), QStringLiteral("Code 128"), BARCODE_CODE128, 0},
      {QStringLiteral("ean13"), QStringLiteral("EAN-13"), BARCODE_EANX, 12},
      {QStringLiteral("ean8"), QStringLiteral("EAN-8"), BARCODE_EANX, 7},
      {QStringLiteral("upca"), QStringLiteral("UPC-A"), BARCODE_UPCA, 11},
      {QStringLiteral("qrcode"), QStringLiteral("QR 码"), BARCODE_QRCODE, 0},
      {QStringLiteral("code39"), QStringLiteral("Code 39"), BARCODE_CODE39, 0},
      {QStringLiteral("datamatrix"), QStringLiteral("Data Matrix"), BARCODE_DATAMATRIX, 0},
      {QStringLiteral("pdf417"), QStringLiteral("PDF417"), BARCODE_PDF417, 0},
      {QStringLiteral("itf14"), QStringLiteral("ITF-14"), BARCODE_ITF14, 0},
  };
  for (int id = 1; id <= BARCODE_LAST; ++id) {
    char zintName[32] = {};
    if (!ZBarcode_ValidID(id) || ZBarcode_BarcodeName(id, zintName) != 0) continue;
    bool listed = false;
    for (const BarcodeSymbology& s : out) listed = listed || s.zint == id;
    if (listed) continue;
    QString caption = QString::fromLatin1(zintName);
    caption.remove(QLatin1String("BARCODE_"));
    out.push_back({caption.toLower(), caption, id, 0});
  }
  return out;
}

// The reasons libzint gives, in the words of this program; libzint's own text follows.
QString reasonOf(int code) {
  switch (code) {
    case ZINT_ERROR_TOO_LONG: return QStringLiteral("长度不符");
    case ZINT_ERROR_INVALID_DATA: return QStringLiteral("含有不能编码的字符");
    case ZINT_ERROR_INVALID_CHECK: return QStringLiteral("校验位不对");
    default: return QStringLiteral("无法编码");
  }
}

void addLabel(BarcodeVector& out, const zint_vector_string* s) {
  BarcodeVector::Label label;
  label.text = QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length);
  label.x = s->x;
  label.baseline = s->y;
  label.size = s->fsize;
  label.align = s->halign;
  out.labels.push_back(std::move(label));
}

// Bars as tall as the box asks for, so the code fills it at one scale and its text keeps the
// size the symbology gives it instead of shrinking with squeezed bars. The drawing's height is
// the bars' height (symbol->height) times a factor plus the text under them: both found from
// two drawings.
bool fitBarHeight(zint_symbol& symbol, double aspect) {
  const float original = symbol.height;
  const double low = symbol.vector->height;
  symbol.height = original + 10;
  double perUnit = 0, fixedPart = 0;
  if (ZBarcode_Buffer_Vector(&symbol, 0) < ZINT_ERROR && symbol.vector != nullptr) {
    perUnit = (symbol.vector->height - low) / 10;
    fixedPart = low - original * perUnit;
  }
  const double wanted = perUnit > 0 ? (symbol.vector->width * aspect - fixedPart) / perUnit : 0;
  // A box too flat for bars and text keeps the symbology's own height: the bars shrink instead.
  symbol.height = wanted >= 5 ? float(wanted) : original;
  return ZBarcode_Buffer_Vector(&symbol, 0) < ZINT_ERROR && symbol.vector != nullptr;
}

}  // namespace

const std::vector<BarcodeSymbology>& barcodeSymbologies() {
  static const std::vector<BarcodeSymbology> all = listSymbologies();
  return all;
}

const BarcodeSymbology* findSymbology(const QString& name) {
  for (const BarcodeSymbology& s : barcodeSymbologies())
    if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

bool encodeBarcode(const BarcodeSymbology& symbology, const QString& value, bool showText, double aspect,
                   BarcodeVector& out, QString* error) {
  out = BarcodeVector();
  const auto fail = [&](const QString& why) {
    if (error != nullptr)
      *error = QStringLiteral("“%1”不能打印为 %2 条码：%3").arg(value.left(40), symbology.caption, why);
    return false;
  };
  if (value.isEmpty()) return fail(QStringLiteral("内容为空"));
  if (value.size() > kMaxBarcodeChars)
    return fail(QStringLiteral("内容超过 %1 个字符").arg(kMaxBarcodeChars));
  if (symbology.digits > 0) {
    for (QChar c : value)
      if (c < u'0' || c > u'9') return fail(QStringLiteral("只能是数字"));
    if (value.size() != symbology.digits && value.size() != symbology.digits + 1)
      return fail(QStringLiteral("应是 %1 位数字（或 %2 位含校验位）").arg(symbology.digits).arg(symbology.digits + 1));
  }
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) return fail(QStringLiteral("内存不足"));
  symbol->symbology = symbology.zint;
  symbol->input_mode = UNICODE_MODE;
  symbol->show_hrt = showText ? 1 : 0;
  // Quiet zones belong to the code: a scanner needs them next to whatever else is printed.
  symbol->output_options |= BARCODE_QUIET_ZONES;
  const QByteArray utf8 = value.toUtf8();
  int code = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()));
  if (code < ZINT_ERROR) code = ZBarcode_Buffer_Vector(symbol.get(), 0);
  if (code >= ZINT_ERROR || symbol->vector == nullptr)
    return fail(reasonOf(code) + QStringLiteral("（") + QString::fromLatin1(symbol->errtxt) + QStringLiteral("）"));
  out.fixedRatio = ZBarcode_Cap(symbology.zint, ZINT_CAP_FIXED_RATIO) != 0;
  if (!out.fixedRatio && aspect > 0 && !fitBarHeight(*symbol, aspect))
    return fail(QStringLiteral("无法编码（") + QString::fromLatin1(symbol->errtxt) + QStringLiteral("）"));

  const zint_vector& v = *symbol->vector;
  out.width = v.width;
  out.height = v.height;
  for (const zint_vector_rect* r = v.rectangles; r != nullptr; r = r->next)
    (r->colour == 8 ? out.paper : out.ink).addRect(QRectF(r->x, r->y, r->width, r->height));
  for (const zint_vector_hexagon* h = v.hexagons; h != nullptr; h = h->next) {
    // A hexagon standing on a point (rotation 0 or 180) or on a side (90 or 270).
    const double radius = h->diameter / 2;
    const double start = h->rotation == 90 || h->rotation == 270 ? 0 : 30;
    QPolygonF hex;
    for (int k = 0; k < 6; ++k) {
      const double a = (start + 60 * k) * M_PI / 180;
      hex << QPointF(h->x + radius * std::cos(a), h->y + radius * std::sin(a));
    }
    out.ink.addPolygon(hex);
    out.ink.closeSubpath();
  }
  for (const zint_vector_circle* c = v.circles; c != nullptr; c = c->next) {
    QPainterPath ring;
    const double outer = (c->diameter + c->width) / 2;
    ring.addEllipse(QPointF(c->x, c->y), outer, outer);
    if (c->width > 0) {
      const double inner = (c->diameter - c->width) / 2;
      ring.addEllipse(QPointF(c->x, c->y), inner, inner);  // odd-even: a ring, not a disc
    }
    (c->colour != 0 ? out.paper : out.ink).addPath(ring);
  }
  for (const zint_vector_string* s = v.strings; s != nullptr; s = s->next) addLabel(out, s);
  return true;
}

}  // namespace quorin::report
