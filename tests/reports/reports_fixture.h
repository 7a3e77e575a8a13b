#pragma once
// Shared pieces of the report tests: record sets built from rows in the test, layouts written
// as JSON text the way they are stored, and the words of a rendered page.
#include "platform/db/datasets/record_set.h"
#include "reports/report_data.h"
#include "reports/report_layout.h"
#include "reports/report_renderer.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace quorin::test {

// A record set of text and number columns: "name:t" or "amount:f" per column.
inline std::unique_ptr<RecordSet> makeRows(const QStringList& columns, const QList<QVariantList>& rows) {
  auto rs = std::make_unique<RecordSet>();
  for (const QString& c : columns) {
    const QString name = c.section(u':', 0, 0);
    const QString kind = c.section(u':', 1, 1);
    rs->addField(name, kind == QLatin1String("f") ? FieldType::Float
                       : kind == QLatin1String("i") ? FieldType::Integer
                                                    : FieldType::Text,
                 kind == QLatin1String("t") ? 60 : 0);
  }
  rs->createDataSet();
  for (const QVariantList& row : rows) {
    rs->append();
    for (int c = 0; c < row.size(); ++c) rs->setCellValue(c, row[c]);
    rs->post();
  }
  rs->first();
  return rs;
}

inline report::ReportLayout layoutFrom(const QString& bandsJson, const QString& page = QString()) {
  return report::parseLayout(QStringLiteral("{\"format\":\"quorin-report\",\"version\":1,\"page\":") +
                             (page.isEmpty() ? QStringLiteral("{\"size\":\"A4\",\"margins\":[10,10,10,10]}") : page) +
                             QStringLiteral(",\"bands\":[") + bandsJson + QStringLiteral("]}"));
}

inline report::RenderedReport render(const report::ReportLayout& layout, const report::ReportData& data) {
  return report::renderReport(layout, data, QDate(2024, 3, 5));
}

inline std::string joined(const QStringList& texts) { return texts.join(u'|').toStdString(); }

}  // namespace quorin::test
