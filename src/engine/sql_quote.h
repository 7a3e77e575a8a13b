#pragma once
// The one place where values that come from users enter SQL text. A value is either written
// as a text literal with its quotes doubled, or checked to be a plain number before it is
// written bare, so no typed value can change what a statement does.
#include <QChar>
#include <QString>
#include <QStringView>

namespace quorin {

// 'value' with every single quote doubled.
QString sqlText(const QString& value);
// The value with every occurrence of quote doubled, for a value that goes between quotes the
// statement text itself opens and closes ("like '" + value + "%'").
QString doubledQuotes(const QString& value, QChar quote = u'\'');
// A plain decimal number: optional sign, digits with an optional fraction, optional exponent.
// No blanks, no hexadecimal, no names.
bool isSqlNumber(QStringView text);
// A number ready to be written bare: negative (and explicitly signed) numbers are put in
// parentheses, so that a minus sign before the value cannot make "--", a comment.
QString bareNumber(const QString& number);

}  // namespace quorin
