#pragma once
// The data sets a layout prints, each under the name layouts refer to it by ("hdtable",
// "DTtable", the data links' names). The renderer reads rows by index and never moves a data
// set's cursor, so printing leaves the calling window where it was.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace quorin {
class RecordSet;
}

namespace quorin::report {

class ReportData {
 public:
  ReportData();
  ~ReportData();
  ReportData(ReportData&&) noexcept;
  ReportData& operator=(ReportData&&) noexcept;

  // Offers rows under a name; `current` is the row bands that do not iterate the set show
  // (-1: the set's own current row). A set of the same name is replaced.
  void add(const QString& name, RecordSet* rows, int current = -1);
  // The same, for a set the report data keeps alive (the data links).
  void addOwned(const QString& name, std::unique_ptr<RecordSet> rows);
  void remove(const QString& name);

  RecordSet* find(const QString& name) const;  // ignores case; null when not offered
  int currentRow(const QString& name) const;   // -1 when not offered or empty
  void setCurrentRow(const QString& name, int row);
  QStringList names() const;  // in the order offered

 private:
  struct Entry {
    QString name;
    RecordSet* rows;
    int current;
    std::shared_ptr<RecordSet> owned;
  };
  const Entry* entry(const QString& name) const;
  std::vector<Entry> entries_;
};

}  // namespace quorin::report
