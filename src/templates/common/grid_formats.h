#pragma once
// The user's named grid layouts of a form (table userformat): the order of the columns, their
// widths and which of them are shown. A user keeps any number per form and marks one as the
// default that the form applies when it opens (initgrid). Every value a statement needs is
// bound as a parameter.
#include "engine/column_spec.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quorin {

class DataGrid;
class EngineContext;
class GridColumn;
class RecordSet;

// One layout: field ids in display order, each with its width and visibility.
struct GridLayout {
  QString name;
  QStringList fields;
  QList<int> widths;
  QList<bool> visible;
  bool isDefault = false;

  // The stored forms: every item followed by ";" ("code;name;", "80;120;", "1;0;").
  QString formatstr() const;
  QString widthstr() const;
  QString visstr() const;
  // Reads the stored forms back; a width that is not a positive number reads as -1 (the
  // field's own: no column is given a width it could not be seen at).
  static GridLayout fromStored(const QString& name, const QString& formatstr,
                               const QString& widthstr, const QString& visstr);
};

// The grid whose layout is saved or applied, and what its columns are built from.
struct GridFormatTarget {
  DataGrid* grid = nullptr;
  int formid = 0;
  int formtype = 0;
  int headflag = 0;            // of the grid's fields in gfield: 0 list or header, 1 detail
  RecordSet* gfield = nullptr; // the form's gfield rows; null: read from the database
  GridColors colors;
};

// The layout the grid shows now: its columns in display order.
GridLayout currentLayout(const DataGrid& grid);

// The layouts of one user and form in the database.
class GridFormatStore {
 public:
  explicit GridFormatStore(EngineContext& engine) : engine_(engine) {}

  QList<GridLayout> layouts(int formid, int formtype) const;
  // Replaces a layout of the same name (a replaced layout loses its default mark); the old
  // layout is kept when the new one cannot be written.
  void save(int formid, int formtype, const GridLayout& layout);
  // Marks the named layout as the default and clears the mark on every other layout of the
  // same user and form.
  void setDefault(int formid, int formtype, const QString& name);
  void remove(int formid, int formtype, const QString& name);
  // The default layout; none unless exactly one layout carries the mark.
  std::optional<GridLayout> defaultLayout(int formid, int formtype) const;

 private:
  EngineContext& engine_;
};

// Rebuilds the grid's columns from a layout: one column per field the form still has (others
// are skipped), built from its gfield row with the layout's width, shown when the layout shows
// it and its showongrid is 1. Returns the number of columns built; with none the grid is left
// as it was. The frozen count is kept as far as the new columns allow.
int applyLayout(EngineContext& engine, const GridFormatTarget& target, const GridLayout& layout);

// Shows or hides a column and keeps its width, so that a hidden column is saved with, and
// shown again at, the width it had.
void showColumn(GridColumn& column, bool shown);

// Freezing: every column left of the current one stays in place while the others scroll,
// unless the current column is the last one shown (nothing would be left to scroll).
// Returns whether the frozen count changed.
bool freezeLeftOfCurrent(DataGrid& grid);
void unfreezeColumns(DataGrid& grid);

// initgrid: applies the user's default layout of the form when there is exactly one and it
// builds at least one column; returns whether it did (the template's formatapplied).
bool initgrid(EngineContext& engine, const GridFormatTarget& target);

}  // namespace quorin
