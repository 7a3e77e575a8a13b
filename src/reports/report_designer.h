#pragma once
// The visual designer, modal: the layout's bands one under the other with their objects, a
// field list of the offered data sets to drag onto a band, a property panel for the selected
// object (or band, or the page when nothing is selected; report_designer_panel.cpp), undo and
// redo (Ctrl+Z, Ctrl+Y), zoom, page setup, copy and paste (Ctrl+C, Ctrl+V, into the selected
// band), aligning and spacing several objects, an expression editor for texts and fields, and
// a palette to place text, field, line, rectangle, image, page number, date and barcode
// objects with the mouse. An image comes from a file the user picks (kept inside the layout)
// or from a field; a blob field dropped from the field list becomes an image.
//
// The layout (plain values) is the only truth; the scene is rebuilt from it after every
// change, and every change is one undo step holding the layout before and after it.
// 保存 hands the layout to onSave (the print manager stores it in its copy of _sysreport);
// 预览 hands it to onPreview.
#include "reports/designer_arrange.h"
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
class QFormLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QUndoStack;

namespace quorin::report {
struct EmbeddedImage;
}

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
  // Placing mode: a click on a band puts the chosen kind of object there (an image asks for
  // its picture file first, and without one places nothing); false when no kind is chosen.
  bool placeAt(int band, const QPointF& at);
  void startPlacing(report::ObjectType type) { placing_ = type; }
  // A field of a data set; a blob field becomes an image showing the picture it holds.
  void dropField(int band, const QPointF& at, const QString& field);
  // The scene as it is right now (the rebuild after a change waits for the event loop).
  void rebuildScene();

  QStringList selectedIds() const;
  void selectObject(const QString& id);
  void deleteSelected();
  void nudge(double dx, double dy);
  void addBand(report::BandType type);
  void saveClick();
  void pageSetupClick();    // the page-setup dialog; 确定 is one undo step
  void copySelected();      // the selected objects onto the clipboard
  // The clipboard's objects into the selected band (or the band of the selected object).
  void pasteClipboard();
  void alignSelected(report::Alignment how);
  void spaceSelected(report::Spacing how);
  void editExpression();    // the expression editor over the selected object's text
  // Asks for a picture file and takes it into the selected image; false when none was taken
  // (cancelled, or refused with a warning that says why).
  bool chooseImageFile();

  // ----- the property panel (report_designer_panel.cpp) -----
  QLineEdit* propText;
  QDoubleSpinBox *propX, *propY, *propW, *propH, *propSize, *bandHeight;
  QCheckBox *propBold, *propItalic, *propUnderline, *propWrap, *propAutoHeight, *bandHideHeader, *bandRepeat;
  QComboBox* propAlign;
  QComboBox* propImageField;  // an image's field ("dataset.field"); empty for a picture kept inside
  QComboBox* bandDataset;  // the data sets offered, or a name typed
  QComboBox* propSymbology;  // barcodes: the symbologies by caption, their stored name as data
  QCheckBox* propShowText;
  QLineEdit *propFormat, *propBorder, *propFont, *bandGroupBy;
  QLabel* pageSummary;
  QToolButton *BT_expression, *BT_imageFile;
  QAction *BT_save, *BT_preview, *BT_undo, *BT_redo, *BT_zoomIn, *BT_zoomOut, *BT_delete, *BT_close;
  QAction *BT_pageSetup, *BT_copy, *BT_paste;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildUi();
  void buildArrangeBar(QToolBar* bar);
  QWidget* buildPanel();
  void fillFieldTree();
  void scheduleRebuild();
  void fillPanel();
  void panelEdited();
  std::optional<int> selectedBand() const;
  // The object the panel shows, in the layout as it is; null when none is selected.
  const report::ReportObject* panelObject() const;
  // The picture file the user picks, taken in; refused ones are warned about and left empty.
  report::EmbeddedImage pickImageFile();

  report::ReportLayout layout_;
  const report::ReportData& data_;
  UserPort& port_;
  QGraphicsScene* scene_;
  QGraphicsView* view_;
  DesignerFieldTree* fields_;
  QStackedWidget* panel_;
  QFormLayout* objectForm_;  // rows shown by the kind of object selected
  QWidget* imageRow_;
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
