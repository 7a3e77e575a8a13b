/*
 * Answers which word classes a word belongs to, from a fixed table of lower-case SQL words built
 * once. The constructor inserts each word list with its class bit into an open-addressing table
 * with linear probing. A word that appears in several lists shares one slot, and its bits are ORed
 * together. wordClass builds the table on first use and probes it with a hash from the caller.
 * That hash must be lowerHash of the word, which is what a Word token already carries.
 */
#include "platform/db/sql/sql_keywords.h"

#include <array>

namespace quorin::sql {

namespace {

// The cached hash lets most mismatching slots be passed over without comparing strings.
struct Entry {
  uint32_t hash = 0;
  std::string_view word;  // lower case; empty: a free slot
  uint16_t classes = 0;
};

// Words that end an operand. Column names never collide with these in the legacy schemas.
constexpr std::string_view kClauseWords[] = {
    "select", "from", "where", "group", "by", "order", "having", "as", "on", "join", "inner",
    "left", "right", "outer", "cross", "full", "natural", "using", "and", "or", "not", "is",
    "in", "like", "glob", "match", "regexp", "between", "escape", "when", "then", "else", "end",
    "union", "all", "except", "intersect", "distinct", "distinctrow", "limit", "offset", "values",
    "set", "into", "insert", "update", "delete", "create", "table", "drop", "alter", "add",
    "exists", "with", "top", "asc", "desc", "returning", "primary", "references", "default",
    "check", "unique", "constraint", "foreign", "if"};

constexpr std::string_view kCallableWords[] = {"left", "right", "replace"};

constexpr std::string_view kEndsFromWords[] = {
    "where", "group", "order", "having", "limit", "union", "except", "intersect", "on",
    "using", "set", "values", "select", "window"};

constexpr std::string_view kTableHintWords[] = {
    "nolock", "readuncommitted", "readcommitted", "readcommittedlock", "repeatableread",
    "serializable", "rowlock", "paglock", "tablock", "tablockx", "updlock", "xlock", "holdlock",
    "readpast", "nowait", "index", "forceseek", "forcescan", "noexpand", "snapshot"};

// "+" next to these can stay plain when the other side is a number too.
constexpr std::string_view kNumericFunctionWords[] = {
    "count", "sum", "avg", "total", "abs", "round", "length", "len", "instr", "charindex",
    "year", "month", "day", "hour", "minute", "second", "datediff", "datepart", "cint", "clng",
    "cdbl", "csng", "val", "int", "fix", "sign", "isnumeric", "unicode", "ascii",
    "last_insert_rowid", "changes"};

// SQLite compares a function's result exactly; the legacy engines compared every text without
// regard to case, so the results of these get COLLATE NOCASE.
constexpr std::string_view kTextFunctionWords[] = {
    "left", "right", "mid", "substring", "substr", "ucase", "lcase", "upper", "lower", "trim",
    "ltrim", "rtrim", "replace", "cstr", "format", "str", "space", "replicate", "ifnull",
    "coalesce", "iif", "nz", "chr"};

constexpr std::string_view kTextTypeWords[] = {
    "char", "varchar", "nchar", "nvarchar", "text", "ntext", "memo", "string", "longtext",
    "clob", "varchar2", "character"};

constexpr std::string_view kConstraintStartWords[] = {"constraint", "primary", "unique", "check", "foreign"};

constexpr std::string_view kLegacyCastTypeWords[] = {
    "datetime", "smalldatetime", "datetime2", "date", "time", "decimal", "numeric", "money", "smallmoney"};

// Being a power of two, kSlots - 1 serves as a mask for the modulo. find stops only at an empty
// slot, so the table must never fill.
constexpr size_t kSlots = 512;  // a power of two, well above the number of words

class Table {
 public:
  Table() {
    add(kClauseWords, kClauseKeyword);
    add(kCallableWords, kCallableKeyword);
    add(kEndsFromWords, kEndsFrom);
    add(kTableHintWords, kTableHint);
    add(kNumericFunctionWords, kNumericFunction);
    add(kTextFunctionWords, kTextFunction);
    add(kTextTypeWords, kTextType);
    add(kConstraintStartWords, kConstraintStart);
    add(kLegacyCastTypeWords, kLegacyCastType);
  }

  uint16_t find(std::string_view word, uint32_t hash) const {
    // The probe starts at hash mod 512 and wraps around: a hash of 1000 starts at slot 1000 & 511
    // = 488, then tries 489, 490, and so on.
    for (size_t i = hash & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
      const Entry& e = slots_[i];
      // An empty slot ends the probe, because insertion would have used it: the word is in no
      // list, so it has class 0.
      if (e.word.empty()) return 0;
      // Stored words are lower case, so "SELECT" and "Select" both match "select". The hash is
      // compared first, as the cheaper test.
      if (e.hash == hash && equalsLower(word, e.word)) return e.classes;
    }
  }

 private:
  template <size_t N>
  void add(const std::string_view (&words)[N], uint16_t cls) {
    for (std::string_view w : words) {
      const uint32_t h = lowerHash(w);
      size_t i = h & (kSlots - 1);
      while (!slots_[i].word.empty() && slots_[i].word != w) i = (i + 1) & (kSlots - 1);
      slots_[i].hash = h;
      slots_[i].word = w;
      // ORed in rather than assigned, so the bits from earlier lists are kept.
      slots_[i].classes |= cls;
    }
  }

  // Value-initialised, so every word starts empty and every slot starts free.
  std::array<Entry, kSlots> slots_{};
};

}  // namespace

uint16_t wordClass(std::string_view word, uint32_t hash) {
  // A function-local static: it is built on the first call, and C++ makes that construction happen
  // once even with concurrent callers.
  static const Table table;
  return table.find(word, hash);
}

}  // namespace quorin::sql
