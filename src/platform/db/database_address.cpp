#include "platform/db/database_address.h"

#include "platform/db/connection.h"

#include <QUrl>
#include <utility>
#include <vector>

namespace quorin {

namespace {

using Span = std::pair<int, int>;  // start, length of a password in the address

// After the scheme of a URI: the userinfo's password and every query parameter whose decoded
// name is "password". The userinfo runs to the last '@' before the query, further than libpq
// reads it, so a password libpq would misread (one holding '@' or '/') is still found whole;
// an '@' in a database name is written %40.
void uriPasswords(const QString& uri, std::vector<Span>& out) {
  const int start = int(uri.indexOf(QLatin1String("://"))) + 3;
  int queryAt = int(uri.indexOf(u'?', start));
  if (queryAt < 0) queryAt = int(uri.size());
  const int at = int(uri.lastIndexOf(u'@', queryAt - 1));
  if (at >= start) {
    const int colon = int(uri.indexOf(u':', start));
    if (colon >= 0 && colon < at) out.push_back({colon + 1, at - colon - 1});
  }
  int p = queryAt + 1;
  while (p < uri.size()) {
    int end = int(uri.indexOf(u'&', p));
    if (end < 0) end = int(uri.size());
    const int eq = int(uri.indexOf(u'=', p));
    if (eq >= 0 && eq < end) {
      const QString name = QUrl::fromPercentEncoding(uri.mid(p, eq - p).toUtf8()).trimmed();
      if (name.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
        out.push_back({eq + 1, end - eq - 1});
    }
    p = end + 1;
  }
}

// A key=value connection string ("host=x password='a b' dbname=y"): the value after each
// "password" keyword, quoted (backslash escapes a quote) or up to the next blank.
void keywordPasswords(const QString& text, std::vector<Span>& out) {
  static const QLatin1String kKey("password");
  int from = 0;
  while (true) {
    const int k = int(text.indexOf(kKey, from, Qt::CaseInsensitive));
    if (k < 0) return;
    from = k + int(kKey.size());
    if (k > 0 && !text[k - 1].isSpace()) continue;
    int p = from;
    while (p < text.size() && text[p].isSpace()) ++p;
    if (p >= text.size() || text[p] != u'=') continue;
    ++p;
    while (p < text.size() && text[p].isSpace()) ++p;
    int end = p;
    if (end < text.size() && text[end] == u'\'') {
      for (++end; end < text.size() && text[end] != u'\''; ++end)
        if (text[end] == u'\\') ++end;
      end = qMin(int(text.size()), end + 1);
    } else {
      while (end < text.size() && !text[end].isSpace()) ++end;
    }
    out.push_back({p, end - p});
    from = end;
  }
}

std::vector<Span> passwordsIn(const QString& address) {
  std::vector<Span> spans;
  if (isServerLocation(address)) uriPasswords(address, spans);
  else keywordPasswords(address, spans);
  return spans;
}

}  // namespace

QString maskedAddress(const QString& address) {
  const std::vector<Span> spans = passwordsIn(address);
  QString out = address;
  // From the last, so earlier positions stay valid.
  for (auto it = spans.rbegin(); it != spans.rend(); ++it) out.replace(it->first, it->second, QStringLiteral("***"));
  return out;
}

bool addressCarriesPassword(const QString& address) { return !passwordsIn(address).empty(); }

QString passwordInAddressMessage() {
  return QStringLiteral("数据库地址中不能写密码：请用 PGPASSWORD、~/.pgpass 或服务文件提供密码");
}

QString normalizedServerUri(const QString& uri) {
  const int schemeEnd = int(uri.indexOf(QLatin1String("://")));
  if (schemeEnd < 0) return uri;
  return uri.left(schemeEnd).toLower() + uri.mid(schemeEnd);
}

}  // namespace quorin
