/*
 * Runs layout expressions in a QJSEngine that is set up once per job. The constructor exposes
 * ScriptFunctions as __functions, defines UPPER over it, installs the size guards from kGuards,
 * keeps the original Function constructor and publishes the __agg array. compile() turns each
 * expression into a stored function and returns its index for call(). Every entry that can run
 * script code (call(), bindRow(), setAggregate()) is wrapped in beginWork()/endWork(). That pair
 * arms the ScriptWatchdog with a deadline, adds the elapsed time to used_, and checks the job's
 * time and memory limits before and after each piece of work.
 */
#include "reports/report_script.h"

#include "engine/capital_amount.h"
#include "platform/db/datasets/record_set.h"
#include "reports/rendered_report.h"
#include "reports/script_watchdog.h"

#include <algorithm>

namespace quorin::report {

// UPPER in the script converts its argument with Number() before it reaches here, so a text value
// such as '12.5' arrives as 12.5.
QString ScriptFunctions::upper(double amount) const { return capitalAmountSingle(amount); }

namespace {

// The built-ins that can build a huge text or array in one step, where no interruption
// reaches them, first check the size of what they would build (bytes: two per character,
// eight per array element) and refuse past the bound. Typed arrays and buffers, of no use in
// a layout, are removed.
const char* const kGuards = R"JS(
(function (functions, bound, global) {
  function refuse() { functions.refuse(); throw new RangeError('超出报表脚本的内存限额'); }
  function count(n) { n = Number(n); return n > 0 ? n : 0; }
  function chars(value) { return value === undefined || value === null ? 0 : String(value).length; }
  function guard(owner, name, size) {
    var original = owner[name];
    if (typeof original !== 'function') return;  // not in this engine's version
    Object.defineProperty(owner, name, { configurable: true, writable: true, value: function () {
      if (size.apply(this, arguments) > bound) refuse();
      return original.apply(this, arguments);
    }});
  }
  function replaced(pattern, replacement) {
    return typeof replacement === 'function' ? 0 : (chars(this) + 1) * (chars(replacement) + 1) * 2;
  }
  // Elements of a flattened array, counted no further than the bound.
  function flatCount(array, depth, most) {
    var n = 0;
    for (var i = 0; i < array.length && n <= most; ++i)
      n += Array.isArray(array[i]) && depth >= 1 ? flatCount(array[i], depth - 1, most - n) : 1;
    return n;
  }
  guard(String.prototype, 'repeat', function (n) { return chars(this) * count(n) * 2; });
  guard(String.prototype, 'padStart', function (n) { return count(n) * 2; });
  guard(String.prototype, 'padEnd', function (n) { return count(n) * 2; });
  guard(String.prototype, 'replace', replaced);
  guard(String.prototype, 'replaceAll', replaced);
  guard(String.prototype, 'split', function () { return (chars(this) + 1) * 40; });
  guard(String.prototype, 'concat', function () {
    var n = chars(this);
    for (var i = 0; i < arguments.length; ++i) n += chars(arguments[i]);
    return n * 2;
  });
  guard(Array.prototype, 'join', function (separator) {
    var length = count(this.length);
    var n = length > 0 ? (length - 1) * (separator === undefined ? 1 : chars(separator)) : 0;
    for (var i = 0; i < length && n * 2 <= bound; ++i) n += chars(this[i]);
    return n * 2;
  });
  guard(Array.prototype, 'concat', function () {
    var n = count(this.length);
    for (var i = 0; i < arguments.length; ++i) n += Array.isArray(arguments[i]) ? count(arguments[i].length) : 1;
    return n * 8;
  });
  guard(Array.prototype, 'flat', function (depth) {
    return flatCount(this, depth === undefined ? 1 : Number(depth), bound / 8) * 8;
  });
  ['fill', 'map', 'flatMap'].forEach(function (name) {
    guard(Array.prototype, name, function () { return count(this.length) * 8; });
  });
  guard(Array, 'from', function (items) { return items === undefined || items === null ? 0 : count(items.length) * 8; });
  // With a replacer function the text grows one value at a time, where interruptions reach.
  var stringify = JSON.stringify;
  Object.defineProperty(JSON, 'stringify', { configurable: true, writable: true, value: function (value, replacer, space) {
    var names = Array.isArray(replacer) ? replacer.map(String) : null;
    var each = typeof replacer === 'function' ? replacer : function (key, v) {
      return names === null || key === '' || Array.isArray(this) || names.indexOf(key) >= 0 ? v : undefined;
    };
    return stringify.call(JSON, value, each, space);
  }});
  ['ArrayBuffer', 'SharedArrayBuffer', 'DataView', 'Atomics', 'WebAssembly', 'Int8Array', 'Uint8Array',
   'Uint8ClampedArray', 'Int16Array', 'Uint16Array', 'Int32Array', 'Uint32Array', 'Float32Array',
   'Float64Array', 'BigInt64Array', 'BigUint64Array'].forEach(function (name) { delete global[name]; });
})
)JS";

// Used both for parse errors from the Function constructor and for runtime errors from call(), so
// both report the engine's message text.
QString errorText(const QJSValue& error) { return error.property(QStringLiteral("message")).toString(); }

}  // namespace

// The order of steps matters: __functions must exist before kGuards runs, because its refuse()
// calls back into that object.
ReportScript::ReportScript(const ScriptLimits& limits) : limits_(limits) {
  QJSValue global = engine_.globalObject();
  // CppOwnership keeps the engine's garbage collector from deleting functions_, which is a member
  // and is destroyed with this object.
  QJSEngine::setObjectOwnership(&functions_, QJSEngine::CppOwnership);
  const QJSValue functions = engine_.newQObject(&functions_);
  global.setProperty(QStringLiteral("__functions"), functions);
  engine_.evaluate(QStringLiteral(
      "var UPPER = function (amount) { return __functions.upper(Number(amount)); };"));
  // evaluate() yields the function written in kGuards, which is then called with the functions
  // object, the bound in bytes and the global object. With memoryMb 512 the bound is 536870912
  // bytes, so 'ab'.repeat(n) is refused once 2*n*2 exceeds it, that is from n = 134217729. Both
  // evaluations run before the watchdog exists, outside any limit.
  engine_.evaluate(QString::fromUtf8(kGuards)).call({functions, double(limits_.memoryBytes()), global});
  // Captured before any layout expression runs, so compile() keeps using the engine's own
  // constructor even if an expression later assigns to Function.
  functionConstructor_ = global.property(QStringLiteral("Function"));
  // The array is kept here so that setAggregate writes into the same object the global __agg
  // refers to.
  aggregates_ = engine_.newArray();
  global.setProperty(QStringLiteral("__agg"), aggregates_);
  // Created last, so the watchdog's starting resident size already includes the engine and the
  // installed guards.
  watchdog_ = std::make_unique<ScriptWatchdog>(engine_, limits_.memoryBytes());
}

// Stops and joins the watchdog thread before any member is destroyed, so that thread can no longer
// touch engine_.
ReportScript::~ReportScript() { watchdog_.reset(); }

int ReportScript::compile(const QString& expression, QString* error) {
  // The Function constructor only parses its text, as one function of its own: nothing runs
  // now, and text that closes the function around it does not parse. The second parse, in
  // brackets instead of parentheses, refuses text that closes the parenthesis and goes on
  // with statements of its own: only one whole expression parses both ways.
  const QJSValue checked = functionConstructor_.callAsConstructor(
      {QStringLiteral("return [") + expression + QStringLiteral("\n];")});
  // The newline before each closer keeps a trailing // comment in the expression from hiding it.
  // Example: '1); f(); (2' parses in parentheses but not in brackets, so it is refused.
  QJSValue fn = functionConstructor_.callAsConstructor(
      {QStringLiteral("return (") + expression + QStringLiteral("\n);")});
  // The bracket parse is checked first, so its error supplies the message; fn's error is used only
  // when the bracket text parsed.
  const QJSValue& failed = checked.isError() ? checked : fn;
  // A callable result is required as well; a value that is neither an error nor a function gets
  // the fixed message instead of an engine message.
  if (checked.isError() || fn.isError() || !fn.isCallable()) {
    if (error != nullptr) *error = failed.isError() ? errorText(failed) : QStringLiteral("不是表达式");
    return -1;
  }
  // Indices are positions in compiled_, which only grows, so an index returned once stays valid
  // for the life of this object.
  compiled_.push_back(fn);
  return int(compiled_.size()) - 1;
}

// Checks the limits before starting, so a job already past its memory or time stops at the next
// touch of the engine. The deadline is the sooner of the per-expression limit and what is left of
// the job: with jobMs 20000, evaluationMs 500 and 19800 ms used, the work gets 200 ms.
void ReportScript::beginWork() {
  const auto budget = std::chrono::milliseconds(limits_.jobMs);
  if (functions_.refused() || watchdog_->memoryExceeded()) throw RenderStopped(limits_.memoryMessage());
  if (used_ >= budget) throw RenderStopped(limits_.timeMessage());
  workStart_ = Clock::now();
  const Clock::duration left = std::min<Clock::duration>(std::chrono::milliseconds(limits_.evaluationMs), budget - used_);
  watchdog_->begin(workStart_ + left);
}

// Time is added before the checks, so the work that pushes used_ past jobMs is itself the one that
// throws. refused() never resets, so after one refusal every later call throws as well.
bool ReportScript::endWork() {
  const bool interrupted = watchdog_->end();
  used_ += Clock::now() - workStart_;
  if (functions_.refused() || watchdog_->memoryExceeded()) throw RenderStopped(limits_.memoryMessage());
  if (used_ >= std::chrono::milliseconds(limits_.jobMs)) throw RenderStopped(limits_.timeMessage());
  return interrupted;
}

// An out-of-range index returns an invalid value without touching error or the engine.
QJSValue ReportScript::call(int function, QString* error) {
  if (function < 0 || function >= int(compiled_.size())) return {};
  beginWork();
  QJSValue result = compiled_[size_t(function)].call();
  // Reading an error's message or turning an object into text can run script code too.
  QString failure;
  if (result.isError()) {
    failure = errorText(result);
  } else if (result.isObject()) {
    // The object becomes its text while the watchdog still runs, so the result is always a
    // primitive; for example [1,2] becomes '1,2'.
    result = QJSValue(result.toString());
  }
  // An interruption overrides any error text: an expression cut off by its deadline reports the
  // timeout text even when the engine returned an error value.
  if (endWork()) failure = QStringLiteral("运行超时");
  // An error whose message is empty still fails, with the generic text.
  if (result.isError() || !failure.isEmpty()) {
    if (error != nullptr) *error = failure.isEmpty() ? QStringLiteral("表达式出错") : failure;
    return {};
  }
  return result;
}

void ReportScript::bindRow(const QString& dataset, const RecordSet& rows, int row) {
  // A script may have put setters on the objects written here.
  beginWork();
  QJSValue global = engine_.globalObject();
  // The data set's object is reused across rows and created only when absent or not an object, so
  // properties an expression added to it remain for later rows.
  QJSValue object = global.property(dataset);
  if (!object.isObject()) {
    object = engine_.newObject();
    global.setProperty(dataset, object);
  }
  for (int c = 0; c < rows.fieldCount(); ++c) {
    const FieldDef& def = rows.fieldDef(c);
    // Row -1 writes empty text to every field rather than removing it, so expressions still find
    // each name.
    if (row < 0) {
      object.setProperty(def.name, QString());
      continue;
    }
    const Cell& cell = rows.cell(row, c);
    // Integers and reals become numbers so that arithmetic works directly; every other kind goes
    // in as the record set's text.
    if (cell.kind == Cell::Int) {
      object.setProperty(def.name, double(cell.i));
    } else if (cell.kind == Cell::Real) {
      object.setProperty(def.name, cell.d);
    } else {
      object.setProperty(def.name, rows.text(row, c));
    }
  }
  // An interrupted binding is not reported; only passing the job's limits throws.
  endWork();
}

void ReportScript::setAggregate(int index, double value) {
  // Guarded like bindRow, since writing into an array that scripts can see may run script code.
  beginWork();
  aggregates_.setProperty(quint32(index), value);
  endWork();
}

}  // namespace quorin::report
