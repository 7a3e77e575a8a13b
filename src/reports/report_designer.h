#pragma once
// The visual designer, modal: the layout's bands one under the other with their objects, a
// field list of the offered data sets to drag onto a band, a property panel for the selected
// object (or band, or the page when nothing is selected), undo and redo, zoom, and buttons
// to place text, field, line, rectangle, page number, date and barcode objects with the mouse.
//
// The layout (plain values) is the only truth; the scene is rebuilt from it after every
// change, and every change is one undo step holding the layout before and after it.
// 保存 hands the layout to onSave (the print manager stores it in its copy of _sysreport);
// 预览 hands it to onPreview.
#include "reports/report_data.h"
#include "reports/report_layout.h"

#include <QDialog>
#include <QSet>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGraphicsView;
class QLineEdit;
class QStackedWidget;
class QUndoStack;

namespace quorin {

class DesignerFieldTree;
class UserPort;

class ReportDesigner : public QDialog {
  Q_OBJECT
 public:
  ReportDesigner(report::ReportLayout layout, const report::ReportData& data, UserPort& port,
                 QWidget* parent = nullptr);
  ~ReportDesigner() override;

  std::function<bool(const report::ReportLayout&)> onSave;  // false: not saved (it said why)
  std::function<void(const report::ReportLayout&)> onPreview;

  const report::ReportLayout& layout() const { return layout_; }
  // Replaces the layout as one undo step named `what`.
  void apply(const report::ReportLayout& changed, const QString& what);
  QUndoStack* undoStack() const { return undo_; }
  QGraphicsScene* scene() const { return scene_; }
  QGraphicsView* view() const { return view_; }
  DesignerFieldTree* fieldTree() const { return fields_; }

  // ----- used by the scene's items -----
  double zoom() const { return zoom_; }
  void setZoom(double zoom);
  double gridMm() const { return grid_; }
  double snap(double mm) const;
  // After a drag or resize: the selected objects' geometry becomes one undo step.
  void commitGeometry();
  // Placing mode: a click on a band puts the chosen kind of object there; false when no
  // kind is chosen.
  bool placeAt(int band, const QPointF& at);
  void startPlacing(report::ObjectType type) { placing_ = type; }
  void dropField(int band, const QPointF& at, const QString& field);
  // The scene as it is right now (the rebuild after a change waits for the event loop).
  void rebuildScene();

  QStringList selectedIds() const;
  void selectObject(const QString& id);
  void deleteSelected();
  void nudge(double dx, double dy);
  void addBand(report::BandType type);
  void saveClick();

  // ----- the property panel -----
  QLineEdit* propText;
  QDoubleSpinBox *propX, *propY, *propW, *propH, *propSize, *bandHeight;
  QCheckBox *propBold, *propWrap, *propAutoHeight, *pageLandscape, *bandHideHeader;
  QComboBox *propAlign, *pagePaper;
  QComboBox* bandDataset;  // the data sets offered, or a name typed
  QComboBox* propSymbology;  // barcodes: the symbologies by caption, their stored name as data
  QCheckBox* propShowText;
  QLineEdit *propFormat, *propBorder, *propFont, *bandGroupBy;
  QAction *BT_save, *BT_preview, *BT_undo, *BT_redo, *BT_zoomIn, *BT_zoomOut, *BT_delete, *BT_close;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildUi();
  void fillFieldTree();
  void scheduleRebuild();
  void fillPanel();
  void panelEdited();
  std::optional<int> selectedBand() const;

  report::ReportLayout layout_;
  const report::ReportData& data_;
  UserPort& port_;
  QGraphicsScene* scene_;
  QGraphicsView* view_;
  DesignerFieldTree* fields_;
  QStackedWidget* panel_;
  QUndoStack* undo_;
  QSet<QString> selected_;
  int selectedBand_ = -1;
  std::optional<report::ObjectType> placing_;
  double zoom_ = 1.0;
  double grid_ = 1.0;
  bool filling_ = false;
  bool rebuildPending_ = false;
};

}  // namespace quorin
