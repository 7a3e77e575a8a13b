// Fuzz target: the "&field&" placeholder expansion of configured SQL pieces (formulas,
// look-up filters) over a record set whose values are part of the input too: text before the
// first NUL byte is the configured piece, what follows are the field values.
#include "engine/placeholders.h"
#include "platform/db/datasets/record_set.h"

#include <cstddef>
#include <cstdint>

using namespace quorin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
  const QList<QByteArray> parts = all.split('\0');
  const QString piece = QString::fromUtf8(parts.value(0));

  RecordSet rs;
  rs.addField(QStringLiteral("code"), FieldType::Text, 20);
  rs.addField(QStringLiteral("qty"), FieldType::Float);
  rs.addField(QStringLiteral("n"), FieldType::Integer);
  rs.addField(QStringLiteral("memo"), FieldType::Text, 200);
  rs.createDataSet();
  rs.append();
  rs.fieldByName(QStringLiteral("code")).setValue(QString::fromUtf8(parts.value(1)));
  rs.fieldByName(QStringLiteral("qty")).setValue(QString::fromUtf8(parts.value(2)));
  rs.fieldByName(QStringLiteral("memo")).setValue(QString::fromUtf8(parts.value(3)));
  rs.post();

  const Expansion e = expandPlaceholders(piece, std::vector<RecordSet*>{nullptr, &rs});
  if (!e.ok()) (void)notANumberMessage(e);
  (void)parameterizedText(piece);
  return 0;
}
