#include "engine/stock_movements.h"

#include "platform/db/connection.h"
#include "platform/db/statement.h"

#include <array>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorin {

namespace {

constexpr int kKeyColumns = 7;

// What sum() gives: NULL without a value, a whole number while every value is one, else the
// floating-point total.
struct Sum {
  bool any = false;
  bool whole = true;
  int64_t i = 0;
  double d = 0;

  void add(const Statement& st, int col) {
    switch (st.columnType(col)) {
      case ValueType::Null: return;
      case ValueType::Integer: {
        const int64_t v = st.columnInt64(col);
        if (whole && __builtin_add_overflow(i, v, &i)) whole = false;
        d += double(v);
        break;
      }
      default: {
        // A text holding a whole number counts as that number, as sum() reads it.
        if (st.columnType(col) == ValueType::Text) {
          const std::string_view t = st.columnTextView(col);
          char* end = nullptr;
          const std::string s(t);
          const long long v = std::strtoll(s.c_str(), &end, 10);
          if (!s.empty() && end && *end == '\0') {
            if (whole && __builtin_add_overflow(i, int64_t(v), &i)) whole = false;
            d += double(v);
            break;
          }
        }
        whole = false;
        d += st.columnDouble(col);
        break;
      }
    }
    any = true;
  }
  void bind(Statement& ins, int index) const {
    if (!any) ins.bindNull(index);
    else if (whole) ins.bindInt64(index, i);
    else ins.bindDouble(index, d);
  }
};

// A key column's value as read, to be written back as it was.
struct KeyValue {
  ValueType type = ValueType::Null;
  std::string bytes;
  int64_t i = 0;
  double d = 0;
};

struct Group {
  std::array<KeyValue, kKeyColumns> key;
  Sum preIn, preOut, rangeIn, rangeOut;
  bool moved = false;
};

// The key as it groups: texts folded as the case-blind comparison folds them (ASCII letters),
// numbers by their value, each value tagged by its kind and length so no two keys run together.
void appendKeyPart(std::string& out, const Statement& st, int col) {
  const ValueType type = st.columnType(col);
  switch (type) {
    case ValueType::Null: out += 'z'; return;
    case ValueType::Integer:
    case ValueType::Float: {
      const double v = st.columnDouble(col);
      out += 'n';
      out.append(reinterpret_cast<const char*>(&v), sizeof v);
      return;
    }
    default: {
      const std::string_view t = st.columnTextView(col);
      out += type == ValueType::Text ? 't' : 'b';
      const uint32_t n = uint32_t(t.size());
      out.append(reinterpret_cast<const char*>(&n), sizeof n);
      for (char c : t) out += type == ValueType::Text && c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
  }
}

KeyValue keyValue(const Statement& st, int col) {
  KeyValue k;
  k.type = st.columnType(col);
  if (k.type == ValueType::Integer) k.i = st.columnInt64(col);
  else if (k.type == ValueType::Float) k.d = st.columnDouble(col);
  else if (k.type != ValueType::Null) k.bytes = std::string(st.columnTextView(col));
  return k;
}

void bindKey(Statement& ins, int index, const KeyValue& k) {
  switch (k.type) {
    case ValueType::Null: ins.bindNull(index); break;
    case ValueType::Integer: ins.bindInt64(index, k.i); break;
    case ValueType::Float: ins.bindDouble(index, k.d); break;
    default: ins.bindText(index, k.bytes); break;
  }
}

void sumHere(Connection& cn, const QString& table, const MovementSpan& span) {
  const bool restricted = !span.restrictions.isEmpty();
  // Column 7 tells the part of the span (2 the range, 1 the days before it, 0 neither: a time
  // of day after the day before the range), 8 and 9 the quantities, 10 the restrictions.
  Statement scan = cn.prepare(
      QStringLiteral("select stcode,matcode,cv11,cv22,cv33,cv44,cv55, case when ") + span.inRange +
      QStringLiteral(" then 2 when ") + span.before + QStringLiteral(" then 1 else 0 end, indigit, outdigit") +
      (restricted ? QStringLiteral(", case when ") + span.inRange + span.restrictions + QStringLiteral(" then 1 else 0 end")
                  : QString()) +
      QStringLiteral(" from vmatdoc where docdate between ") + span.from + QStringLiteral(" and ") + span.to);
  std::unordered_map<std::string, Group> groups;
  std::string key;
  while (scan.step()) {
    key.clear();
    for (int c = 0; c < kKeyColumns; ++c) appendKeyPart(key, scan, c);
    auto [it, fresh] = groups.try_emplace(key);
    Group& g = it->second;
    if (fresh)
      for (int c = 0; c < kKeyColumns; ++c) g.key[size_t(c)] = keyValue(scan, c);
    const int64_t part = scan.columnInt64(7);
    if (part == 2) {
      g.rangeIn.add(scan, 8);
      g.rangeOut.add(scan, 9);
      g.moved = g.moved || !restricted || scan.columnInt64(10) == 1;
    } else if (part == 1) {
      g.preIn.add(scan, 8);
      g.preOut.add(scan, 9);
    }
  }
  Statement ins = cn.prepareNative(("insert into " + table + " values (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)").toStdString());
  for (const auto& [k, g] : groups) {
    ins.reset();
    for (int c = 0; c < kKeyColumns; ++c) bindKey(ins, c + 1, g.key[size_t(c)]);
    g.preIn.bind(ins, 8);
    g.preOut.bind(ins, 9);
    g.rangeIn.bind(ins, 10);
    g.rangeOut.bind(ins, 11);
    ins.bindInt64(12, g.moved ? 1 : 0);
    while (ins.step()) {
    }
  }
}

void sumOnServer(Connection& cn, const QString& table, const MovementSpan& span) {
  cn.execute(QStringLiteral("insert into ") + table +
             QStringLiteral(" select stcode,matcode,cv11,cv22,cv33,cv44,cv55, sum(case when ") + span.before +
             QStringLiteral(" then indigit end), sum(case when ") + span.before +
             QStringLiteral(" then outdigit end), sum(case when ") + span.inRange +
             QStringLiteral(" then indigit end), sum(case when ") + span.inRange +
             QStringLiteral(" then outdigit end), max(case when ") + span.inRange + span.restrictions +
             QStringLiteral(" then 1 else 0 end) from vmatdoc where docdate between ") + span.from +
             QStringLiteral(" and ") + span.to + QStringLiteral(" group by stcode,matcode,cv11,cv22,cv33,cv44,cv55"));
}

}  // namespace

void sumMovements(Connection& cn, const QString& table, const QString& keyColumns, const MovementSpan& span) {
  // On the embedded file a temporary table: its rows never go through the file's journal.
  cn.execute((cn.isServer() ? QStringLiteral("create table ") : QStringLiteral("create temp table ")) + table +
             QStringLiteral(" (") + keyColumns +
             QStringLiteral(", prein money, preout money, rangein money, rangeout money, moved integer)"));
  if (cn.isServer()) sumOnServer(cn, table, span);
  else sumHere(cn, table, span);
  cn.execute(QStringLiteral("create index ") + table + QStringLiteral("_key on ") + table +
             QStringLiteral(" (stcode,matcode,cv1,cv2,cv3,cv4,cv5)"));
}

}  // namespace quorin
