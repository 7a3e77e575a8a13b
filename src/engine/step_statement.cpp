/*
 * Runs one posting statement template for the rows of a RecordSet. The constructor picks one of
 * two forms. A template containing "!" names a stored procedure: its argument tokens are kept, and
 * the catalogue says which of them are numeric. Any other template has its "&name&" markers turned
 * into ":mN" parameters by compileTemplate. When run, the fields of rows_ as they stand at that
 * moment are either bound to a prepared statement, or written out into a literal text. The literal
 * text is used for procedures, for markers inside longer literals, and for statements the
 * connection does not translate as plain.
 */
#include "engine/step_statement.h"

#include "engine/placeholders.h"
#include "engine/sql_quote.h"
#include "engine/str_split.h"
#include "platform/db/db_error.h"
#include "platform/db/procedure_catalog.h"
#include "platform/db/datasets/record_set.h"


namespace quorin {

namespace {
QString missingColumnMessage(const QString& name) {
  return QStringLiteral("过帐语句中的“&%1&”不是数据表的字段").arg(name);
}

QString notNumberMessage(const QString& name, const QString& value) {
  return QStringLiteral("字段“%1”的值必须是数字：%2").arg(name, value);
}

// A value written bare: a number, an empty value counting as 0.
QString numberText(const Field& f) {
  // A null or blank value counts as 0. Any other value that is not a plain number throws StepError
  // naming the field and its untrimmed value.
  if (f.isNull()) return QStringLiteral("0");
  const QString v = placeholderValue(f).trimmed();
  if (v.isEmpty()) return QStringLiteral("0");
  if (!isSqlNumber(v)) throw StepError(notNumberMessage(f.fieldName(), placeholderValue(f)));
  return v;
}

}  // namespace

StepStatement::StepStatement(Connection& conn, const QString& sqlTemplate, RecordSet& rows, StepOptions options)
    : conn_(&conn), rows_(&rows), template_(sqlTemplate), options_(options) {
  // Any "!" anywhere in the template, even inside a literal, makes it a procedure call.
  procedure_ = sqlTemplate.contains(u'!');
  if (procedure_) {
    // The second token is taken as the procedure name and the rest as its arguments, in order.
    const QStringList tokens = StrSplit2(sqlTemplate);
    if (tokens.size() < 2) throw StepError(QStringLiteral("过帐语句没有写存储过程名: %1").arg(sqlTemplate));
    procName_ = tokens[1];
    procArgs_ = tokens.mid(2);
    QString key = procName_;
    // A trailing ";1" is dropped only for the catalogue lookup; the exec text keeps the name as
    // written.
    if (key.endsWith(QLatin1String(";1"))) key.chop(2);
    RecordSet types;
    // ordinal_position>0 leaves out a return value row. argIsNumber_ holds one flag per listed
    // parameter, in order, and procedureText quotes any argument past that count.
    conn.openInto(QStringLiteral(
                      "select case when data_type in ('int','money','float','numeric','decimal',"
                      "'integer','real','double','bigint','smallint') then 1 else 0 end as mytype "
                      "from INFORMATION_SCHEMA.PARAMETERS where specific_name=:n and ordinal_position>0 "
                      "order by ordinal_position"),
                  {{"n", key}}, types);
    for (int r = 0; r < types.recordCount(); ++r) argIsNumber_.push_back(types.text(r, 0) == QLatin1String("1"));
    return;
  }
  compileTemplate(sqlTemplate);
}

void StepStatement::compileTemplate(const QString& text) {
  QString out;
  bool inSingle = false, inDouble = false;
  qsizetype lastOpen = -1;  // where the single-quoted literal we are in began
  qsizetype pos = 0;
  // The quote state is carried from one call to the next, so each stretch before a marker must be
  // scanned, in order, before that marker is classified.
  auto scan = [&](qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i) {
      const QChar c = text[i];
      if (c == u'\'' && !inDouble) {
        inSingle = !inSingle;
        if (inSingle) lastOpen = i;
      } else if (c == u'"' && !inSingle) {
        inDouble = !inDouble;
      }
    }
  };
  while (true) {
    const qsizetype open = text.indexOf(u'&', pos);
    if (open < 0) {
      out += QStringView(text).mid(pos);
      break;
    }
    scan(pos, open);
    const qsizetype close = text.indexOf(u'&', open + 1);
    const QString name = close < 0 ? QString() : text.mid(open + 1, close - open - 1);
    // With generalNumbers, an empty marker "&&" is dropped from the text altogether.
    if (close > open && name.isEmpty() && options_.generalNumbers) {
      out += QStringView(text).mid(pos, open - pos);
      pos = close + 1;
      continue;
    }
    const int column = name.isEmpty() ? -1 : rows_->fieldIndex(name);
    // An "&" with no closing "&" reports the rest of the template after it as the name.
    if (column < 0) throw StepError(missingColumnMessage(name.isEmpty() ? text.mid(open + 1) : name));
    // Example: "update t set q=q-&qty& where id='&id&'" becomes "update t set q=q-:m1 where
    // id=:m2". m1 is bound as a number and m2 as one text value, with the quotes around &id&
    // removed.
    const QByteArray param = ":m" + QByteArray::number(qsizetype(markers_.size()) + 1);
    if (!inSingle && !inDouble) {
      out += QStringView(text).mid(pos, open - pos);
      out += QString::fromLatin1(param);
      markers_.push_back({column, true, param});
      pos = close + 1;
    } else if (inSingle && lastOpen == open - 1 && close + 1 < text.size() && text[close + 1] == u'\'' &&
               (lastOpen == 0 || text[lastOpen - 1] != u'\'')) {
      // The marker is the whole literal: it becomes one bound text value.
      out += QStringView(text).mid(pos, lastOpen - pos);
      out += QString::fromLatin1(param);
      markers_.push_back({column, false, param});
      pos = close + 2;
      inSingle = false;
    } else {
      // Part of a longer literal: only a text built for each row can hold it.
      literal_ = true;
      out += QStringView(text).mid(pos, open - pos);
      out += QString::fromLatin1(param);
      markers_.push_back({column, false, param});
      pos = close + 1;
    }
  }
  prepared_ = out;
  // Only a plain translation gets a prepared statement. Otherwise statement_ stays invalid, and
  // execute passes named parameters instead.
  if (!literal_ && conn_->translate(prepared_).kind == TranslatedStatement::Kind::Plain) {
    statement_ = conn_->prepare(prepared_);
    // Looked up once: a confirmation binds them again for every data row.
    for (Marker& m : markers_) m.index = statement_.parameterIndex(std::string_view(m.name.constData(), size_t(m.name.size())));
  }
}

void StepStatement::bindCurrentRow() {
  Statement& st = statement_;
  // Every parameter is bound again below, so the previous row's values need no clearing.
  for (const Marker& m : markers_) {
    const int index = m.index;
    // An index of 0 or less means the prepared statement has no such parameter, and the marker is
    // skipped.
    if (index <= 0) continue;
    const Field f = rows_->field(m.column);
    // With generalNumbers the value passes through bareValue: "2.50" becomes "2.5" and is bound as
    // a double, while "7" is bound as an integer.
    if (m.asNumber && options_.generalNumbers) {
      const QString n = bareValue(f);
      bool ok = false;
      const qint64 i = n.toLongLong(&ok);
      if (ok) st.bindInt64(index, i);
      else st.bindDouble(index, n.toDouble());
      continue;
    }
    if (m.asNumber) {
      // Integer and float fields are bound from their own values, a null float as 0.0. A null
      // integer and every other type go through numberText.
      if (f.dataType() == FieldType::Integer && !f.isNull()) {
        st.bindInt64(index, f.asInteger());
        continue;
      }
      if (f.isFloat()) {
        st.bindDouble(index, f.isNull() ? 0.0 : f.asFloat());
        continue;
      }
      const QString n = numberText(f);
      bool ok = false;
      const qint64 i = n.toLongLong(&ok);
      if (ok) st.bindInt64(index, i);
      else st.bindDouble(index, n.toDouble());
    } else {
      st.bindText(index, placeholderValue(f));
    }
  }
}

QString StepStatement::literalText() {
  // The prepared text with every parameter written out: texts quoted, numbers bare. Markers
  // inside a longer literal get their value with the quotes doubled, inside those quotes.
  QString out;
  const QString& text = prepared_;
  qsizetype pos = 0;
  for (const Marker& m : markers_) {
    const QString name = QString::fromLatin1(m.name);
    // Markers are kept in the order they appear in the prepared text, so each search can start
    // where the last one ended.
    qsizetype at = text.indexOf(name, pos);
    // ":m1" must not match the start of ":m10".
    while (at >= 0 && at + name.size() < text.size() && text[at + name.size()].isDigit())
      at = text.indexOf(name, at + 1);
    out += QStringView(text).mid(pos, at - pos);
    const Field f = rows_->field(m.column);
    if (m.asNumber) {
      // A signed number is put in parentheses, so a minus sign written before it in the template
      // cannot form "--".
      out += bareNumber(bareValue(f));
    } else {
      // Inside a literal of the template (quotes open before the marker): doubled quotes only.
      int quotes = 0;
      // Values written so far only ever add an even count of quotes, so an odd count means the
      // template's own quote is still open.
      for (QChar c : QStringView(out)) if (c == u'\'') ++quotes;
      out += (quotes % 2) ? doubledQuotes(placeholderValue(f)) : sqlText(placeholderValue(f));
    }
    pos = at + name.size();
  }
  out += QStringView(text).mid(pos);
  return out;
}

QString StepStatement::bareValue(const Field& f) const {
  if (!options_.generalNumbers) return numberText(f);
  // 'g' with 15 digits writes "3.10" as "3.1" and very large values in exponent form, which
  // isSqlNumber accepts.
  const double value = f.isNull() ? 0.0 : f.isFloat() ? f.asFloat() : numberText(f).toDouble();
  return QString::number(value, 'g', 15);
}

QString StepStatement::procedureText() {
  QString out = QStringLiteral("exec ") + procName_;
  for (qsizetype k = 0; k < procArgs_.size(); ++k) {
    const QString& token = procArgs_[k];
    const Field f = rows_->findField(token);
    // An argument past the catalogue's count of parameters is quoted as text.
    const bool number = size_t(k) < argIsNumber_.size() && argIsNumber_[size_t(k)];
    if (number) {
      QString v;
      // A token that names a field gives that field's value. Otherwise the token itself must be a
      // number, or StepError is thrown.
      if (f) {
        v = numberText(f);
      } else {
        v = token.trimmed();
        if (!isSqlNumber(v)) throw StepError(notNumberMessage(token, token));
      }
      // Example: arguments qty, a numeric field holding -2, and a text token a give "exec p (-2) ,
      // 'a'". The first numeric argument gets its separating space here; texts always bring their
      // own.
      if (k == 0) out += u' ';
      out += bareNumber(v);
    } else {
      out += u' ' + sqlText(f ? placeholderValue(f) : token);
    }
    if (k + 1 < procArgs_.size()) out += QStringLiteral(" , ");
  }
  return out;
}

QString StepStatement::textForCurrentRow() {
  if (procedure_) return procedureText();
  return literalText();
}

void StepStatement::execute() {
  if (procedure_ || literal_) {
    conn_->execute(textForCurrentRow());
    return;
  }
  // Names lose their leading ':' ("m1"), and numbers are passed as doubles.
  if (!statement_.valid()) {
    // Statements the dialect layer serves itself (exec, select into): parameters by name.
    Params params;
    for (const Marker& m : markers_) {
      const Field f = rows_->field(m.column);
      params[QString::fromLatin1(m.name.mid(1))] = m.asNumber ? QVariant(bareValue(f).toDouble())
                                                              : QVariant(placeholderValue(f));
    }
    conn_->execute(prepared_, params);
    return;
  }
  // The statement is reset before binding and again after running, so it never holds an unfinished
  // run between rows.
  statement_.reset();
  bindCurrentRow();
  // Steps to the end; any rows the statement returns are discarded.
  while (statement_.step()) {}
  statement_.reset();
}

void StepStatement::queue() {
  // Only a prepared statement is handed to its queue. Every other form runs at once through
  // execute.
  if (procedure_ || literal_ || !statement_.valid()) {
    execute();
    return;
  }
  // The statement is ready for new bindings: queue() leaves it so.
  bindCurrentRow();
  statement_.queue();
}

void StepStatement::flushQueued() {
  // The forms without a prepared statement ran at once in queue(), so there is nothing to flush
  // for them.
  if (statement_.valid()) statement_.flushQueued();
}

void StepStatement::queryInto(RecordSet& result) {
  if (procedure_ || literal_ || !statement_.valid()) {
    conn_->openInto(textForCurrentRow(), {}, result);
  } else {
    statement_.reset();
    bindCurrentRow();
    statement_.loadInto(result);
    statement_.reset();
  }
}

void StepStatement::query(const QString& resultColumn, QStringList& out) {
  RecordSet result;
  queryInto(result);
  const int col = result.fieldIndex(resultColumn);
  if (col < 0) {
    // A missing column is accepted when the result is empty. Otherwise StepError names the column.
    if (result.isEmpty()) return;
    throw StepError(QStringLiteral("检查语句没有返回字段 %1").arg(resultColumn));
  }
  // The values are appended to out, which is not cleared first.
  for (int r = 0; r < result.recordCount(); ++r) out << result.text(r, col);
}

}  // namespace quorin
