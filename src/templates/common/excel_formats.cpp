#include "templates/common/excel_formats.h"

namespace quorin {

namespace {

// Collects literal text and writes it as one double-quoted run.
class LiteralRun {
 public:
  explicit LiteralRun(QString& out) : out_(out) {}
  void add(QStringView text) { text_ += text; }
  void add(QChar c) { text_ += c; }
  void flush() {
    if (text_.isEmpty()) return;
    text_.remove(u'"');  // a double quote cannot stand inside a quoted run
    if (!text_.isEmpty()) out_ += u'"' + text_ + u'"';
    text_.clear();
  }

 private:
  QString& out_;
  QString text_;
};

// Text between quotes of either kind, from the opening quote at i; i moves past the closing one.
QString quotedText(const QString& picture, qsizetype& i) {
  const QChar quote = picture[i];
  qsizetype end = picture.indexOf(quote, i + 1);
  if (end < 0) end = picture.size();
  const QString text = picture.mid(i + 1, end - i - 1);
  i = end + 1;
  return text;
}

bool isNumberSyntax(QChar c) {
  return QStringView(u"0#.,%;-+() ").contains(c);
}

bool isDateLetter(QChar lower) {
  return lower == u'y' || lower == u'm' || lower == u'd' || lower == u'h' || lower == u's';
}

// The length of an "am/pm" or "a/p" marker at i, 0 when there is none.
qsizetype ampmLength(const QString& picture, qsizetype i) {
  for (const QLatin1String marker : {QLatin1String("am/pm"), QLatin1String("a/p")}) {
    if (QStringView(picture).mid(i, marker.size()).compare(marker, Qt::CaseInsensitive) == 0)
      return marker.size();
  }
  return 0;
}

}  // namespace

QString excelNumberFormat(const QString& picture) {
  QString out;
  LiteralRun literal(out);
  for (qsizetype i = 0; i < picture.size();) {
    const QChar c = picture[i];
    if (c == u'"' || c == u'\'') {
      literal.add(quotedText(picture, i));
      continue;
    }
    const bool exponent = (c == u'E' || c == u'e') && i + 1 < picture.size() &&
                          (picture[i + 1] == u'+' || picture[i + 1] == u'-');
    if (exponent) {
      literal.flush();
      out += picture.mid(i, 2);
      i += 2;
      continue;
    }
    if (isNumberSyntax(c)) {
      literal.flush();
      out += c;
    } else {
      literal.add(c);
    }
    ++i;
  }
  literal.flush();
  return out.trimmed().isEmpty() ? QString() : out;
}

QString excelDateFormat(const QString& picture) {
  QString out;
  LiteralRun literal(out);
  for (qsizetype i = 0; i < picture.size();) {
    const QChar c = picture[i];
    if (c == u'"' || c == u'\'') {
      literal.add(quotedText(picture, i));
      continue;
    }
    if (const qsizetype n = ampmLength(picture, i)) {
      literal.flush();
      out += picture.mid(i, n);
      i += n;
      continue;
    }
    const QChar lower = c.toLower();
    if (lower == u'n') {
      literal.flush();
      out += u'm';
    } else if (isDateLetter(lower)) {
      literal.flush();
      out += lower;
    } else if (c.isLetter()) {
      literal.add(c);
    } else {
      literal.flush();
      out += c;
    }
    ++i;
  }
  literal.flush();
  return out;
}

}  // namespace quorin
