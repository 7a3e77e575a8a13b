/*
 * Scans a select once for the first "from" at parenthesis depth zero and returns the name that
 * follows it. Quoted and bracketed runs and "--" line comments are skipped along the way. Brackets
 * or quotes around the name and a leading "dbo." are removed. The result is empty when there is no
 * such from, when it ends the text, or when a subquery follows it.
 */
#include "platform/db/sql/statement_table.h"

namespace quorin {

namespace {
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'.'; }
}  // namespace

QString firstTableOfSelect(const QString& sql) {
  const int n = int(sql.size());
  int depth = 0;
  for (int i = 0; i < n; ++i) {
    QChar c = sql[i];
    if (c == u'\'' || c == u'"' || c == u'[') {
      QChar close = c == u'[' ? QChar(u']') : c;
      for (++i; i < n && sql[i] != close; ++i) {
      }
      continue;
    }
    if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      while (i < n && sql[i] != u'\n') ++i;
      continue;
    }
    if (c == u'(') { ++depth; continue; }
    if (c == u')') { --depth; continue; }
    // A word is examined only at its first character and at depth zero. Because '.' counts as a
    // word character, "t.from" stays one word and is not taken as the keyword.
    if (depth != 0 || !isWordChar(c) || (i > 0 && isWordChar(sql[i - 1]))) continue;
    int end = i;
    while (end < n && isWordChar(sql[end])) ++end;
    if (sql.mid(i, end - i).compare(QLatin1String("from"), Qt::CaseInsensitive) != 0) {
      i = end - 1;
      continue;
    }
    int j = end;
    while (j < n && sql[j].isSpace()) ++j;
    // "from (select …)" gives empty, since a derived table names no table.
    if (j >= n || sql[j] == u'(') return QString();
    if (sql[j] == u'[' || sql[j] == u'"') {
      QChar close = sql[j] == u'[' ? QChar(u']') : QChar(u'"');
      int k = sql.indexOf(close, j + 1);
      return k < 0 ? QString() : sql.mid(j + 1, k - j - 1);
    }
    int k = j;
    while (k < n && isWordChar(sql[k])) ++k;
    QString name = sql.mid(j, k - j);
    if (name.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive)) name = name.mid(4);
    return name;
  }
  return QString();
}

}  // namespace quorin
