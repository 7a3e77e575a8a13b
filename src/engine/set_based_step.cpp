/*
 * Tokenizes the step's parameterised template and tries to read it as one of two fixed shapes,
 * first insert-if-missing and then add-to-rows. Each shape is read by a Reader from the first
 * token to the last, and any mismatch gives an empty text. The markers tie the template's
 * parameters to columns of rows: quoted markers become keys and a numeric marker becomes the
 * quantity. Once a template matches, rowsQualify checks the rows, and rows that fail it also leave
 * the step to the row-by-row runs. A rewritten statement reads the document's rows from datatable
 * through the :qdoc filter and is executed once.
 */
#include "engine/set_based_step.h"

#include "engine/step_statement.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"
#include "platform/db/sql/sql_tokenizer.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace quorin {

namespace {

using sql::Token;
using sql::TokenKind;
using Marker = StepStatement::Marker;

// Reads the template's tokens front to back.
struct Reader {
  const std::vector<Token>& t;
  // Index of the next unread token. A successful match moves it on by one token, and a failed
  // match leaves it where it was, so callers can try one alternative after another.
  size_t i = 0;

  bool word(std::string_view w) {
    if (i < t.size() && t[i].is(w)) return ++i, true;
    return false;
  }
  bool symbol(std::string_view s) {
    if (i < t.size() && t[i].isSymbol(s)) return ++i, true;
    return false;
  }
  const Token* kind(TokenKind k) {
    if (i < t.size() && t[i].kind == k) return &t[i++];
    return nullptr;
  }
  const Token* name() {
    if (const Token* w = kind(TokenKind::Word)) return w;
    return kind(TokenKind::Name);
  }
  // A single trailing ";" still counts as the end, so "… where k='&a&';" matches just as the same
  // text without it does.
  bool atEnd() const { return i == t.size() || (i + 1 == t.size() && t[i].isSymbol(";")); }
};

std::string lowerName(const Token& n) {
  // Name tokens are compared by their text and words by their raw spelling, and only ASCII letters
  // are lowered. "Stock" and "STOCK" are therefore the same table for the check that compares the
  // two mentions of a table.
  std::string s = n.kind == TokenKind::Name ? n.text : std::string(n.raw);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

const Marker* markerOf(const std::vector<Marker>& markers, const Token* p) {
  // A null token gives null, so a caller can pass r.kind(...) straight in and test a single
  // result. Marker names are compared byte for byte with the raw token, so case counts here.
  if (!p) return nullptr;
  for (const Marker& m : markers)
    if (std::string_view(m.name.constData(), size_t(m.name.size())) == p->raw) return &m;
  return nullptr;
}

// "k1=marker and k2=marker ...": the columns of the table and the markers (quoted ones only).
struct Condition {
  std::string column;  // as written
  const Marker* marker;
};
bool readConditions(Reader& r, const std::vector<Marker>& markers, std::vector<Condition>& out) {
  do {
    const Token* column = nullptr;
    const Token* param = nullptr;
    // Both orders are accepted, "col=marker" and "marker=col". Only "and" joins conditions, and
    // any other word is left for the caller, which then requires ")" or the end.
    if ((column = r.name())) {
      if (!r.symbol("=") || !(param = r.kind(TokenKind::Parameter))) return false;
    } else if ((param = r.kind(TokenKind::Parameter))) {
      if (!r.symbol("=") || !(column = r.name())) return false;
    } else {
      return false;
    }
    const Marker* m = markerOf(markers, param);
    // A numeric marker cannot be a key, because keys are compared as texts taken from the derived
    // table.
    if (!m || m->asNumber) return false;
    out.push_back({std::string(column->raw), m});
  } while (r.word("and"));
  return !out.empty();
}

// The alias depends only on the marker's row column, e.g. column 3 gives qv3. Two markers on the
// same column therefore share one alias, and keySelect selects that column once.
QString alias(const Marker& m) { return QStringLiteral("qv%1").arg(m.column); }

// The rows qualify: key values texts, quantities numbers, none NULL, and no two keys that
// differ only in the case of letters.
bool rowsQualify(const RecordSet& rows, const std::vector<int>& keyColumns, int quantityColumn) {
  for (int c : keyColumns)
    if (rows.fieldDef(c).type != FieldType::Text) return false;
  if (quantityColumn >= 0 && rows.fieldDef(quantityColumn).type != FieldType::Integer &&
      rows.fieldDef(quantityColumn).type != FieldType::Float)
    return false;
  // Keys are the key cells joined with 0x1f. A repeated exact key is allowed because its runs
  // merge. A new key whose lowered form was already seen is refused: "AB" and then "ab" are
  // distinct in exact but collide in folded, so the result is false.
  std::set<std::string> exact, folded;
  for (int r = 0; r < rows.recordCount(); ++r) {
    std::string key;
    for (int c : keyColumns) {
      const Cell& cell = rows.cell(r, c);
      // The field type alone does not rule out a NULL cell, so every cell's kind is checked row by
      // row.
      if (cell.kind != Cell::Text) return false;
      key.append(cell.s, cell.len);
      key += '\x1f';
    }
    if (quantityColumn >= 0) {
      const Cell::Kind k = rows.cell(r, quantityColumn).kind;
      if (k != Cell::Int && k != Cell::Real) return false;
    }
    if (!exact.insert(key).second) continue;
    std::string low = key;
    for (char& ch : low)
      if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    if (!folded.insert(low).second) return false;
  }
  return true;
}

// The key columns of the rows under their aliases, each once.
QString keySelect(const RecordSet& rows, const std::vector<Condition>& conditions, std::vector<int>& columns) {
  QString out;
  for (const Condition& c : conditions) {
    if (std::find(columns.begin(), columns.end(), c.marker->column) != columns.end()) continue;
    columns.push_back(c.marker->column);
    if (!out.isEmpty()) out += u',';
    out += rows.fieldDef(c.marker->column).name + u' ' + alias(*c.marker);
  }
  return out;
}

QString joinConditions(const std::vector<Condition>& conditions, const QString& source) {
  QString out;
  for (const Condition& c : conditions) {
    if (!out.isEmpty()) out += QStringLiteral(" and ");
    // The table's column on the left: its comparison rule holds, as against a bound value.
    out += QString::fromStdString(c.column) + u'=' + source + u'.' + alias(*c.marker);
  }
  return out;
}

// insert into T (c...) select v... where not exists (select 1 from T where conditions)
QString insertIfMissing(const std::vector<Token>& t, const std::vector<Marker>& markers, const RecordSet& rows,
                        const QString& from) {
  Reader r{t};
  if (!r.word("insert") || !r.word("into")) return {};
  const Token* table = r.name();
  if (!table || !r.symbol("(")) return {};
  QStringList columns;
  do {
    const Token* c = r.name();
    if (!c) return {};
    columns << QString::fromUtf8(c->raw.data(), qsizetype(c->raw.size()));
  } while (r.symbol(","));
  if (!r.symbol(")") || !r.word("select")) return {};
  std::vector<const Token*> values;
  do {
    const Token* v = r.kind(TokenKind::Parameter);
    if (!v) v = r.kind(TokenKind::Number);
    if (!v) v = r.kind(TokenKind::String);
    if (!v) return {};
    values.push_back(v);
  } while (r.symbol(","));
  // Every listed column needs exactly one value, otherwise the template is left to the row-by-row
  // runs.
  if (values.size() != size_t(columns.size())) return {};
  if (!r.word("where") || !r.word("not") || !r.word("exists") || !r.symbol("(") || !r.word("select") ||
      !r.kind(TokenKind::Number) || !r.word("from"))
    return {};
  const Token* again = r.name();
  // The subquery must test the same table as the insert, compared with ASCII case folding.
  if (!again || lowerName(*again) != lowerName(*table) || !r.word("where")) return {};
  std::vector<Condition> conditions;
  if (!readConditions(r, markers, conditions) || !r.symbol(")") || !r.atEnd()) return {};

  std::vector<int> keyColumns;
  const QString keys = keySelect(rows, conditions, keyColumns);
  QStringList select;
  for (const Token* v : values) {
    if (v->kind != TokenKind::Parameter) {
      select << QString::fromUtf8(v->raw.data(), qsizetype(v->raw.size()));
      continue;
    }
    // A value of the row that is not part of the key could differ between rows of one key.
    const Marker* m = markerOf(markers, v);
    // Only quoted markers on key columns may supply values. A value from any other column is read
    // per distinct key, which would hide rows that differ in it.
    if (!m || m->asNumber || std::find(keyColumns.begin(), keyColumns.end(), m->column) == keyColumns.end())
      return {};
    select << QStringLiteral("l.") + alias(*m);
  }
  // The insert has no quantity, so -1 skips the numeric check.
  if (!rowsQualify(rows, keyColumns, -1)) return {};
  const QString name = QString::fromUtf8(table->raw.data(), qsizetype(table->raw.size()));
  // For example, with key column code aliased qv0 the text becomes "insert into T (c,k) select
  // l.qv0,0 from (select distinct code qv0 from D where doccode=:qdoc) l where not exists (select
  // 1 from T where c=l.qv0)".
  return QStringLiteral("insert into ") + name + QStringLiteral(" (") + columns.join(u',') +
         QStringLiteral(") select ") + select.join(u',') + QStringLiteral(" from (select distinct ") + keys +
         from + QStringLiteral(") l where not exists (select 1 from ") + name + QStringLiteral(" where ") +
         joinConditions(conditions, QStringLiteral("l")) + u')';
}

// update T set c=c+q where conditions (or c-q)
QString addToRows(const std::vector<Token>& t, const std::vector<Marker>& markers, const RecordSet& rows,
                  const QString& from) {
  Reader r{t};
  if (!r.word("update")) return {};
  const Token* table = r.name();
  if (!table || !r.word("set")) return {};
  const Token* target = r.name();
  if (!target || !r.symbol("=")) return {};
  const Token* same = r.name();
  // The column being set must also appear on the right-hand side, so that the statement only adds
  // to or subtracts from its own value.
  if (!same || lowerName(*same) != lowerName(*target)) return {};
  const bool add = r.symbol("+");
  if (!add && !r.symbol("-")) return {};
  const Marker* quantity = markerOf(markers, r.kind(TokenKind::Parameter));
  if (!quantity || !quantity->asNumber || !r.word("where")) return {};
  std::vector<Condition> conditions;
  if (!readConditions(r, markers, conditions) || !r.atEnd()) return {};

  std::vector<int> keyColumns;
  const QString keys = keySelect(rows, conditions, keyColumns);
  // The quantity column is also checked to be numeric and non-NULL in every row.
  if (!rowsQualify(rows, keyColumns, quantity->column)) return {};
  QStringList groupBy;
  for (int c : keyColumns) groupBy << rows.fieldDef(c).name;
  const QString column = QString::fromUtf8(target->raw.data(), qsizetype(target->raw.size()));
  // Grouping by the key columns sums all of a key's quantities in one row of s, so each target row
  // changes once by the total, just as it would after all the single runs.
  return QStringLiteral("update ") + QString::fromUtf8(table->raw.data(), qsizetype(table->raw.size())) +
         QStringLiteral(" set ") + column + u'=' + column + (add ? u'+' : u'-') + QStringLiteral("s.qsum from (select ") +
         keys + QStringLiteral(",sum(") + rows.fieldDef(quantity->column).name + QStringLiteral(") qsum") + from +
         QStringLiteral(" group by ") + groupBy.join(u',') + QStringLiteral(") s where ") +
         joinConditions(conditions, QStringLiteral("s"));
}

}  // namespace

bool runSetBased(Connection& cn, const StepStatement& step, const RecordSet& rows, const QString& datatable,
                 const QString& doccode) {
  const QString text = step.parameterisedText();
  if (text.isEmpty()) return false;
  std::vector<Token> tokens;
  const std::string utf8 = text.toStdString();
  try {
    // Any exception from the tokenizer counts as not qualifying: nothing runs and the step falls
    // back to the per-row runs.
    tokens = sql::tokenizeSql(utf8);
  } catch (...) {
    return false;
  }
  // Both shapes read the rows through this clause, with doccode bound to :qdoc rather than written
  // into the text.
  const QString from = QStringLiteral(" from ") + datatable + QStringLiteral(" where doccode=:qdoc");
  QString statement = insertIfMissing(tokens, step.markers(), rows, from);
  // The update shape is tried only when the insert shape gave no statement.
  if (statement.isEmpty()) statement = addToRows(tokens, step.markers(), rows, from);
  if (statement.isEmpty()) return false;
  cn.execute(statement, {{"qdoc", doccode}});
  return true;
}

}  // namespace quorin
