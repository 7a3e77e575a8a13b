// Fuzz target: the SQL dialect layer (tokenizer, statement tree, writer) on arbitrary text,
// with a catalogue of table-valued functions and a procedure so their forms are reached.
// Malformed text must give DbError, never a crash; the written SQL must stay small.
#include "platform/db/db_error.h"
#include "platform/db/sql/sql_translator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>

using namespace quorin;

namespace {
ProcedureParam param(const char* name, const char* type, int ordinal) {
  ProcedureParam p;
  p.name = QString::fromLatin1(name);
  p.dataType = QString::fromLatin1(type);
  p.ordinal = ordinal;
  p.mode = QStringLiteral("IN");
  return p;
}

class Catalog : public ProcedureLookup {
 public:
  Catalog() {
    add("fn_items", true, {param("@from", "datetime", 1), param("@min", "int", 2)},
        "select code, qty from items where docdate >= @from and qty >= @min");
    add("fn_twice", true, {param("@x", "int", 1)}, "select @x as a, @x + @x as b");
    add("fn_with", true, {param("@x", "int", 1)}, "with t(v) as (select @x) select v from t");
    add("sp_post", false, {param("@RETURN_VALUE", "int", 0), param("@doc", "varchar", 1)}, "select @doc");
  }
  const ProcedureDef* findProcedure(const QString& name) const override {
    QString key = name.toLower();
    if (key.endsWith(QLatin1String(";1"))) key.chop(2);
    auto it = defs_.find(key);
    return it == defs_.end() ? nullptr : &it->second;
  }

 private:
  void add(const char* name, bool function, std::vector<ProcedureParam> params, const char* body) {
    ProcedureDef d;
    d.name = QString::fromLatin1(name);
    d.isFunction = function;
    d.params = std::move(params);
    d.body = QString::fromLatin1(body);
    defs_.emplace(d.name, d);
  }
  std::map<QString, ProcedureDef> defs_;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Catalog catalog;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const TranslatedStatement t = translateSql(text, &catalog);
    size_t written = t.sql.size();
    for (const std::string& a : t.args) written += a.size();
    for (const auto& [name, value] : t.namedArgs) written += value.size();
    // What the writer adds is bounded by a constant per token of the input.
    if (written > 64 * size + 4096) std::abort();
  } catch (const DbError&) {
  }
  return 0;
}
