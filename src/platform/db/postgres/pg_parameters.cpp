/*
 * Rewrites the markers callers write for parameters (:name, @name, ? and ?N) into numbered $n
 * markers, and splits a script at semicolons that lie outside quotes. Both functions work on the
 * tokens of the shared SQL tokenizer, so quoted text is never changed. numberParameters copies the
 * text between parameter tokens and replaces each marker, recording the name for each number.
 * splitAtSemicolons cuts the original text at ";" symbol tokens.
 */
#include "platform/db/postgres/pg_parameters.h"

#include "platform/db/db_error.h"
#include "platform/db/sql/sql_tokenizer.h"

#include <map>

namespace quorin {

NumberedStatement numberParameters(const std::string& sql) {
  NumberedStatement out;
  std::vector<sql::Token> tokens;
  try {
    tokens = sql::tokenizeSql(sql);
  } catch (const DbError&) {
    // Text our tokenizer does not know is the server's to judge: sent as it stands.
    out.sql = sql;
    return out;
  }
  // A name seen again reuses its first number: ":a + :a" becomes "$1 + $1", and names holds one
  // entry.
  std::map<std::string, int, std::less<>> byName;
  size_t copied = 0;
  out.sql.reserve(sql.size() + 8);
  for (const sql::Token& t : tokens) {
    if (t.kind != sql::TokenKind::Parameter) continue;
    // Tokens view into sql itself, so the pointer difference is the marker's offset in the source.
    const size_t at = size_t(t.raw.data() - sql.data());
    const char c = t.raw[0];
    if (c == '@' && t.raw.size() > 1 && t.raw[1] == '@') continue;  // @@identity: not a parameter
    if (c == ':' && at > 0 && sql[at - 1] == ':') continue;        // x::type, a cast
    int number = 0;
    if (c == '?') {
      if (t.raw.size() > 1) {
        number = std::stoi(std::string(t.raw.substr(1)));
      } else {
        // A bare ? takes the next number after everything numbered so far: in "?, :x, ?" the
        // markers become $1, $2 and $3.
        number = int(out.names.size()) + 1;
      }
      // A ?N past the count grows names with empty entries, so a lone ?3 gives three slots to
      // bind.
      if (size_t(number) > out.names.size()) out.names.resize(size_t(number));
    } else {
      auto it = byName.find(t.raw);
      if (it != byName.end()) {
        number = it->second;
      } else {
        out.names.push_back(QString::fromUtf8(t.raw.data(), qsizetype(t.raw.size())));
        number = int(out.names.size());
        byName.emplace(std::string(t.raw), number);
      }
    }
    // Copies the text between the previous marker and this one unchanged.
    out.sql.append(sql, copied, at - copied);
    out.sql += '$';
    out.sql += std::to_string(number);
    copied = at + t.raw.size();
  }
  // Copies the tail after the last marker, or the whole text when there was none.
  out.sql.append(sql, copied, std::string::npos);
  return out;
}

std::vector<std::string> splitAtSemicolons(const std::string& text) {
  std::vector<std::string> out;
  std::vector<sql::Token> tokens = sql::tokenizeSql(text);
  size_t start = 0;
  bool any = false;
  for (const sql::Token& t : tokens) {
    if (t.isSymbol(";")) {
      const size_t at = size_t(t.raw.data() - text.data());
      // Only pieces that hold a token are kept, so ";;" or a trailing ";" adds no empty statement.
      if (any) out.push_back(text.substr(start, at - start));
      start = at + 1;
      any = false;
    } else {
      any = true;
    }
  }
  if (any) out.push_back(text.substr(start));
  return out;
}

}  // namespace quorin
