#pragma once
// The classes of words the SQL writer tells apart (clause keywords, table hints, functions
// giving numbers or texts, text column types), found with one probe of a hash table.
#include "platform/db/sql/sql_tokenizer.h"

#include <cstdint>
#include <string_view>

namespace quorin::sql {

enum WordClass : uint16_t {
  kClauseKeyword = 1 << 0,    // ends an operand: select, from, and, like, ... (never a column)
  kCallableKeyword = 1 << 1,  // a keyword that is a legacy function when "(" follows: left, right
  kEndsFrom = 1 << 2,         // a FROM clause is over after it: where, group, on, ...
  kTableHint = 1 << 3,        // nolock, rowlock, ...: say nothing SQLite needs
  kNumericFunction = 1 << 4,  // always gives a number: count, sum, len, ...
  kTextFunction = 1 << 5,     // gives a text: left, mid, ucase, ...
  kTextType = 1 << 6,         // a column type holding texts: varchar, nvarchar, text, ...
  kConstraintStart = 1 << 7,  // starts a table constraint: primary, unique, ...
  kLegacyCastType = 1 << 8,   // a type SQLite's CAST treats otherwise: datetime, decimal, money, ...
};

uint16_t wordClass(std::string_view word, uint32_t hash);
inline uint16_t wordClass(std::string_view word) { return wordClass(word, lowerHash(word)); }
inline uint16_t wordClass(const Token& t) { return t.kind == TokenKind::Word ? wordClass(t.raw, t.hash) : 0; }

}  // namespace quorin::sql
