#pragma once
// Money amounts in Chinese capital numerals (大写金额), the form printed on documents because
// it cannot be altered by adding strokes.
#include <QString>

namespace quorin {

// "壹仟贰佰叁拾肆元伍角陆分", "壹佰零伍元整", "负伍拾元贰角整", "零元整" ...
// The amount is rounded to whole fen, halves away from zero. Amounts that are not finite
// give an empty text.
QString capitalAmount(double amount);
// As report scripts pass it: the amount first rounded to single precision.
QString capitalAmountSingle(double amount);

}  // namespace quorin
