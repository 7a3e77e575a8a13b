#include "engine/rows_in_use.h"

#include "engine/str_split.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

namespace quorin {

namespace {

// The balance tables the period operations keep, and what the user calls them.
struct BalanceTable {
  const char* table;
  const char* name;
};
constexpr BalanceTable kBalanceTables[] = {{"imatstbalance", "库存余额"}, {"fsubbalance", "科目余额"}};

// Values are bound in groups of this many per probe, far below any database's parameter limit.
constexpr qsizetype kValuesPerProbe = 400;

struct FormRow {
  QString name;
  QString hdtable;
  QString dttable;
  bool showsOnly = false;  // queryform 1: the form shows rows, it keeps none
};

// A column of the using table and the column of the deleted rows whose value it holds. A
// premise only narrows the match: when the using table has no such column (the premise was a
// literal), the probe goes without it and matches more, never less.
struct ColumnPair {
  QString user;
  QString used;
  bool premise = false;
};

// A table whose rows may use the deleted rows through these columns, and who keeps it.
struct Place {
  QStringList names;
  QString table;
  std::vector<ColumnPair> columns;
};

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Table and column names go into the probes bare. The metadata is trusted, but a name that is
// not a plain identifier is passed over rather than let it change what a probe does.
bool plainName(const QString& name) {
  if (name.isEmpty() || name.front().isDigit()) return false;
  return std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
}

QHash<int, FormRow> readForms(Connection& conn) {
  RecordSet rs;
  conn.openInto(QStringLiteral("select formid, formname, hdtable, dttable, queryform from gform"), {}, rs);
  QHash<int, FormRow> forms;
  for (int r = 0; r < rs.recordCount(); ++r)
    forms.insert(int(rs.value(r, 0).toLongLong()),
                 {rs.text(r, 1), rs.text(r, 2).trimmed(), rs.text(r, 3).trimmed(), rs.value(r, 4).toInt() == 1});
  return forms;
}

// The table whose rows a look-up form hands back: the list of types 1, 2 and 3 (0 is 1), the
// detail of types 10, 20 and 30. The other templates hand back no stored row.
QString lookedUpTable(const FormRow& form, int templateType) {
  switch (templateType) {
    case 0: case 1: case 2: case 3: return form.hdtable;
    case 10: case 20: case 30: return form.dttable;
    default: return {};
  }
}

bool sameColumns(const std::vector<ColumnPair>& a, const std::vector<ColumnPair>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ColumnPair& x, const ColumnPair& y) {
    return sameName(x.user, y.user) && sameName(x.used, y.used);
  });
}

// Forms that keep the same table and columns share one probe.
void addPlace(std::vector<Place>& places, const QString& name, const QString& table, std::vector<ColumnPair> columns) {
  for (Place& p : places) {
    if (!sameName(p.table, table) || !sameColumns(p.columns, columns)) continue;
    if (!p.names.contains(name)) p.names << name;
    return;
  }
  places.push_back({QStringList{name}, table, std::move(columns)});
}

// The look-up fields whose look-up form hands back rows of table.
std::vector<Place> lookupPlaces(Connection& conn, const QHash<int, FormRow>& forms, const QString& table) {
  RecordSet rs;
  conn.openInto(QStringLiteral("select formid, fieldid, headflag, ft, FTFormType, fK, seekgroupid, spremissfield, "
                               "dpremissfield from gfield where ControlType=3 or GridControlType=3 "
                               "order by formid, headflag, statisid"),
                {}, rs);
  std::vector<Place> places;
  for (int r = 0; r < rs.recordCount(); ++r) {
    bool numeric = false;
    const auto lookup = forms.constFind(rs.text(r, 3).trimmed().toInt(&numeric));
    if (!numeric || lookup == forms.cend() || !sameName(lookedUpTable(*lookup, rs.value(r, 4).toInt()), table)) continue;
    const auto user = forms.constFind(int(rs.value(r, 0).toLongLong()));
    if (user == forms.cend() || user->showsOnly) continue;
    const QString userTable = rs.value(r, 2).toInt() == 1 ? user->dttable : user->hdtable;
    // The field receives the fK column at its own place in seekgroupid (the first, when it
    // is not named there).
    const QString fieldid = rs.text(r, 1).trimmed();
    const QStringList fk = StrSplit(rs.text(r, 5));
    const QStringList seek = StrSplit(rs.text(r, 6));
    const qsizetype at = std::max<qsizetype>(0, indexOfName(seek, fieldid));
    if (userTable.isEmpty() || at >= fk.size() || fk[at].trimmed().isEmpty()) continue;
    const QString userColumn = at < seek.size() && !seek[at].trimmed().isEmpty() ? seek[at].trimmed() : fieldid;
    std::vector<ColumnPair> columns{{userColumn, fk[at].trimmed(), false}};
    const QStringList premises = StrSplit(rs.text(r, 7));
    const QStringList premiseColumns = StrSplit(rs.text(r, 8));
    for (qsizetype i = 0; i < std::min(premises.size(), premiseColumns.size()); ++i)
      columns.push_back({premises[i].trimmed(), premiseColumns[i].trimmed(), true});
    addPlace(places, user->name, userTable, std::move(columns));
  }
  return places;
}

// The document line tables and the balance tables hold the looked-up columns under their own
// names: one place for each of them and each set of looked-up columns.
void addSameNamePlaces(Connection& conn, const QHash<int, FormRow>& forms, std::vector<Place>& places) {
  std::vector<std::vector<ColumnPair>> keys;
  for (const Place& place : places) {
    std::vector<ColumnPair> key;
    for (const ColumnPair& pair : place.columns) key.push_back({pair.used, pair.used, pair.premise});
    if (std::none_of(keys.begin(), keys.end(), [&](const auto& k) { return sameColumns(k, key); }))
      keys.push_back(std::move(key));
  }
  RecordSet numbered;
  conn.openInto(QStringLiteral("select formid from gdoctype order by formid"), {}, numbered);
  for (int r = 0; r < numbered.recordCount(); ++r) {
    const auto form = forms.constFind(int(numbered.value(r, 0).toLongLong()));
    if (form == forms.cend() || form->dttable.isEmpty()) continue;
    for (const auto& key : keys) addPlace(places, form->name, form->dttable, key);
  }
  for (const BalanceTable& balance : kBalanceTables)
    for (const auto& key : keys)
      addPlace(places, QString::fromUtf8(balance.name), QString::fromLatin1(balance.table), key);
}

// Which columns the probed tables have, read once per table and check.
class TableColumns {
 public:
  explicit TableColumns(Connection& conn) : conn_(conn) {}
  bool has(const QString& table, const QString& column) {
    auto it = columns_.find(table.toLower());
    if (it == columns_.end()) it = columns_.insert(table.toLower(), read(table));
    return plainName(column) && it->contains(column.toLower());
  }

 private:
  QSet<QString> read(const QString& table) {
    QSet<QString> names;
    if (!plainName(table) || !conn_.tableExists(table)) return names;
    RecordSet rs;
    conn_.openInto(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"), {}, rs);
    for (const QString& name : rs.fieldNames()) names.insert(name.toLower());
    return names;
  }

  Connection& conn_;
  QHash<QString, QSet<QString>> columns_;
};

// "c in (?,?)" for one column, "((a=? and b=?) or (a=? and b=?))" for several.
QString matchAny(const QStringList& columns, qsizetype tuples) {
  if (columns.size() == 1) {
    QStringList marks(tuples, QStringLiteral("?"));
    return columns.first() + QStringLiteral(" in (") + marks.join(u',') + u')';
  }
  QStringList each;
  for (const QString& c : columns) each << c + QStringLiteral("=?");
  const QString one = u'(' + each.join(QStringLiteral(" and ")) + u')';
  return u'(' + QStringList(tuples, one).join(QStringLiteral(" or ")) + u')';
}

// The deleted rows' distinct values of the columns; a row with a column null or empty is no
// one's to use.
QList<QStringList> valuesOf(const QList<RowValues>& rows, const QStringList& columns) {
  QList<QStringList> tuples;
  QSet<QString> seen;
  for (const RowValues& row : rows) {
    QStringList tuple;
    for (const QString& c : columns) {
      const QString v = row.value(c.toLower()).toString();
      if (v.isEmpty()) break;
      tuple << v;
    }
    if (tuple.size() != columns.size()) continue;
    const QString key = tuple.join(QChar(0x1f)).toLower();
    if (seen.contains(key)) continue;
    seen.insert(key);
    tuples << tuple;
  }
  return tuples;
}

// The first row of the place that uses one of the values, if any.
std::optional<RowUse> probe(Connection& conn, TableColumns& columns, const QString& table, const Place& place,
                            const QList<RowValues>& rows) {
  QStringList user;
  QStringList used;
  for (const ColumnPair& pair : place.columns) {
    const bool usable = columns.has(place.table, pair.user) && !rows.isEmpty() && rows.first().contains(pair.used.toLower());
    if (!usable && !pair.premise) return std::nullopt;
    if (!usable) continue;
    user << pair.user;
    used << pair.used;
  }
  const QList<QStringList> values = valuesOf(rows, used);
  if (values.isEmpty()) return std::nullopt;
  // Rows of the same table that go with the deleted ones use nothing that stays.
  const bool sameTable = sameName(place.table, table) &&
                         std::all_of(used.begin(), used.end(), [&](const QString& c) { return columns.has(table, c); });
  for (qsizetype from = 0; from < values.size(); from += kValuesPerProbe) {
    const QList<QStringList> part = values.mid(from, kValuesPerProbe);
    QString sql = QStringLiteral("select ") + user.join(u',') + QStringLiteral(" from ") + place.table +
                  QStringLiteral(" where ") + matchAny(user, part.size());
    if (sameTable) sql += QStringLiteral(" and case when ") + matchAny(used, values.size()) + QStringLiteral(" then 0 else 1 end=1");
    sql += QStringLiteral(" limit 1");
    Statement st = conn.prepareNative(sql.toStdString());
    int i = 0;
    for (const QStringList& tuple : part)
      for (const QString& v : tuple) st.bindText(++i, v);
    if (sameTable)
      for (const QStringList& tuple : values)
        for (const QString& v : tuple) st.bindText(++i, v);
    if (!st.step()) continue;
    QStringList found;
    for (int c = 0; c < user.size(); ++c) found << st.columnText(c);
    st.reset();
    return RowUse{place.names.join(QStringLiteral("、")), place.table + u'.' + user.first(), found.join(u'/')};
  }
  return std::nullopt;
}

}  // namespace

QList<RowValues> asStored(Connection& conn, const QString& table, const QStringList& keyFields,
                          const QList<RowValues>& rows) {
  const QString t = table.trimmed();
  if (keyFields.isEmpty() || !plainName(t) || !std::all_of(keyFields.begin(), keyFields.end(), plainName)) return rows;
  QList<RowValues> stored;
  for (const RowValues& row : rows) {
    QStringList where;
    QStringList values;
    for (const QString& key : keyFields) {
      const QVariant v = row.value(key.toLower());
      if (v.isNull()) {
        where << key + QStringLiteral(" is null");
      } else {
        where << key + QStringLiteral("=?");
        values << v.toString();
      }
    }
    Statement st = conn.prepareNative(
        (QStringLiteral("select * from ") + t + QStringLiteral(" where ") + where.join(QStringLiteral(" and ")) +
         QStringLiteral(" limit 1"))
            .toStdString());
    for (int i = 0; i < values.size(); ++i) st.bindText(i + 1, values[i]);
    RecordSet found;
    st.loadInto(found);
    if (found.isEmpty()) continue;
    RowValues asRead;
    for (int c = 0; c < found.fieldCount(); ++c) asRead.insert(found.fieldDef(c).name.toLower(), found.value(0, c));
    stored << asRead;
  }
  return stored;
}

std::vector<RowUse> rowsInUse(Connection& conn, const QString& table, const QList<RowValues>& rows) {
  std::vector<RowUse> uses;
  if (rows.isEmpty() || table.trimmed().isEmpty()) return uses;
  const QHash<int, FormRow> forms = readForms(conn);
  std::vector<Place> places = lookupPlaces(conn, forms, table.trimmed());
  // Nothing looks the table's rows up: no column names what other tables would hold.
  if (places.empty()) return uses;
  addSameNamePlaces(conn, forms, places);
  TableColumns columns(conn);
  for (const Place& place : places)
    if (std::optional<RowUse> use = probe(conn, columns, table.trimmed(), place, rows)) uses.push_back(*use);
  return uses;
}

QString rowsInUseWarning(const std::vector<RowUse>& uses) {
  QStringList lines{QStringLiteral("数据仍在使用，不能删除：")};
  for (const RowUse& use : uses)
    lines << use.place + QStringLiteral("（") + use.column + QStringLiteral("）使用了“") + use.value + QStringLiteral("”");
  return lines.join(u'\n');
}

}  // namespace quorin
