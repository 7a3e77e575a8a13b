// What the designer sets that the printed page shows: pictures (from a file the user picks,
// kept inside the layout, or from a blob field), the page (custom paper, four margins),
// italic and underlined text and group headers repeated on each new page. Each setting is
// made with the designer's own controls, survives a save and a load unchanged, and reaches
// the rendered page the preview shows.
#include "designer_fixture.h"
#include "reports/designer_page_setup.h"
#include "reports/report_image.h"

#include <QBuffer>
#include <array>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

namespace quorin::test {
namespace {

// Encodes a solid-colour picture in memory. The format argument lets a case write JPEG or BMP
// bytes under any file name, so a file's extension and its contents can disagree. If encoding
// fails, the returned array is empty.
QByteArray pngBytes(QSize size, QColor colour, const char* format = "PNG") {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// A picture of noise: it does not compress, so its file is about as big as its pixels.
QByteArray noisePng(int side) {
  // A linear congruential generator with a fixed seed gives the same pixels and the same file size
  // on every run. Only the upper bits of the seed (seed >> 8) become the pixel, because the low
  // bits of such a generator repeat quickly and would compress. Format_RGB32 ignores the top byte.
  QImage image(side, side, QImage::Format_RGB32);
  quint32 seed = 12345;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      seed = seed * 1664525u + 1013904223u;
      image.setPixel(x, y, seed >> 8);
    }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Offers two data sets. DTtable has 60 rows, all in one store. pictures has two blob rows. The
// layout's bands are indexed 0 page header, 1 group header on DTtable.store, 2 DTtable detail and
// 3 an empty pictures detail that tests place pictures on.
class DesignerSettings : public DesignerFixture {
 protected:
  DesignerSettings() {
    // Filled before the pictures set is built, so the rendered images can be checked against these
    // sizes: 40 × 20 red, then 10 × 30 blue.
    photos << pngBytes({40, 20}, Qt::red) << pngBytes({10, 30}, Qt::blue);
    offer(QStringLiteral("DTtable"),
          makeRows({QStringLiteral("name:t"), QStringLiteral("store:t"), QStringLiteral("amount:f")},
                   rowsOf(60)));
    auto pictures = std::make_unique<RecordSet>();
    pictures->addField(QStringLiteral("code"), FieldType::Text, 20);
    pictures->addField(QStringLiteral("photo"), FieldType::Blob);
    pictures->createDataSet();
    for (const QByteArray& photo : photos) {
      pictures->append();
      // The code is built from the record count at the moment of appending, so each row gets its
      // own code.
      pictures->setCellValue(0, QStringLiteral("M%1").arg(pictures->recordCount()));
      pictures->setCellValue(1, photo);
      pictures->post();
    }
    offer(QStringLiteral("pictures"), std::move(pictures));
    open(layoutFrom(QStringLiteral(R"(
      {"type":"pageHeader","height":10,"objects":[{"id":"h","x":0,"y":0,"w":60,"h":8,"text":"出库清单"}]},
      {"type":"groupHeader","height":8,"groupBy":"DTtable.store","objects":[{"id":"g","x":0,"y":0,"w":80,"h":8,"text":"仓库 [DTtable.store]"}]},
      {"type":"detail","height":10,"objects":[{"id":"a","type":"field","x":10,"y":2,"w":30,"h":6,"text":"DTtable.name"}]},
      {"type":"detail","dataset":"pictures","height":35,"objects":[]})")));
  }
  static QList<QVariantList> rowsOf(int n) {
    QList<QVariantList> rows;
    // Every row names the same store, so the group value never changes. Any group header seen
    // after the first page can therefore only come from repeating it.
    for (int i = 1; i <= n; ++i) rows << QVariantList{QStringLiteral("行%1").arg(i), QStringLiteral("一号库"), 1.0 * i};
    return rows;
  }
  // 保存, then the stored text read back and opened in a new designer: what it holds must
  // be what was saved.
  report::ReportLayout saveAndLoad() {
    // Captures what BT_save hands to onSave, writes and parses it, and checks that the round trip
    // is equal. It then reopens the designer on the loaded layout, which also resets start, so
    // later checks see the reloaded designer, not the one that was edited.
    std::optional<report::ReportLayout> saved;
    designer->onSave = [&](const report::ReportLayout& l) {
      saved = l;
      return true;
    };
    designer->BT_save->trigger();
    EXPECT_TRUE(saved.has_value());
    // If onSave was never reached, an empty layout is returned so the test fails on its
    // expectations instead of dereferencing an empty optional.
    if (!saved) return {};
    const report::ReportLayout loaded = report::parseLayout(report::writeLayout(*saved));
    EXPECT_EQ(loaded, *saved);
    open(loaded);
    EXPECT_EQ(designer->layout(), *saved);
    return loaded;
  }
  void selectBand(int index) {
    // Events are processed on both sides so pending scene updates land before the selection
    // changes and the panel has reacted before the test reads bandRepeat.
    QApplication::processEvents();
    designer->scene()->clearSelection();
    band(index)->setSelected(true);
    QApplication::processEvents();
  }
  // The rendered page's items of a kind.
  static std::vector<report::Primitive> items(const report::RenderedReport& r, int page, report::Primitive::Kind kind) {
    std::vector<report::Primitive> out;
    // The page must exist, since operator[] does not check the index.
    for (const report::Primitive& p : r.pages[size_t(page)].items)
      if (p.kind == kind) out.push_back(p);
    return out;
  }

  QList<QByteArray> photos;
  // QTemporaryDir deletes itself and the files written into it when the fixture is destroyed.
  QTemporaryDir dir;
};

TEST_F(DesignerSettings, APictureFromAFileIsKeptInsideTheLayoutAndPrinted) {
  const QString path = dir.filePath(QStringLiteral("logo.png"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(pngBytes({40, 20}, QColor(200, 30, 30)));
  file.close();
  // Queues the path that the next open-file prompt returns. The prompt comes when the placing
  // click lands.
  port.chooseNextFile(path);
  designer->startPlacing(report::ObjectType::Image);
  clickBand(0, QPointF(100, 1));
  // The page header already holds h, so the picture is the second object on the band.
  ASSERT_EQ(designer->layout().bands[0].objects.size(), 2u);
  const report::ReportObject placed = designer->layout().bands[0].objects[1];
  EXPECT_EQ(placed.type, report::ObjectType::Image);
  EXPECT_TRUE(placed.text.startsWith(QLatin1String("data:image/png;base64,")));
  // A 40 × 20 picture placed 30 mm wide keeps its 2 : 1 ratio: 30 / 40 × 20 gives 15 mm high.
  EXPECT_DOUBLE_EQ(placed.w, 30);
  EXPECT_DOUBLE_EQ(placed.h, 15);  // the picture's proportions
  EXPECT_EQ(port.texts(RecordingUserPort::Kind::OpenFile), QStringList{QStringLiteral("选择图片")});
  // The panel names the picture instead of showing its data.
  EXPECT_EQ(designer->propText->text(), QStringLiteral("PNG 图片，%1 KB").arg(double(QFileInfo(path).size()) / 1024, 0, 'f', 1));
  EXPECT_TRUE(designer->propText->isReadOnly());

  // Gone from the disk, the picture still prints: nothing is read from files when printing.
  QFile::remove(path);
  const report::ReportLayout loaded = saveAndLoad();
  const report::RenderedReport r = render(loaded, data);
  ASSERT_EQ(r.images.size(), 1u);
  EXPECT_EQ(r.images[0].size(), QSize(40, 20));
  EXPECT_EQ(r.images[0].pixelColor(5, 5), QColor(200, 30, 30));
  const std::vector<report::Primitive> pictures = items(r, 0, report::Primitive::Image);
  ASSERT_FALSE(pictures.empty());
  EXPECT_NEAR(pictures[0].rect.width(), report::mmToUnits(30), 0.5);
  EXPECT_NEAR(pictures[0].rect.left(), report::mmToUnits(10 + 100), 0.5);  // margin + place
}

TEST_F(DesignerSettings, APictureFileThatCannotBeTakenInIsRefusedWithItsReason) {
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  };
  // 700 × 700 pixels at three bytes each is about 1.4 MB, which noise barely compresses. The
  // assert checks that it really exceeds the limit instead of assuming so.
  const QByteArray big = noisePng(700);
  ASSERT_GT(big.size(), report::kMaxImageFileBytes);
  // A directory with a picture extension, so the name alone cannot pass it as a file.
  QDir(dir.path()).mkdir(QStringLiteral("folder.png"));
  struct Case {
    QString path;
    QString warning;
  };
  // The oversize message gives the file's bytes / (1024 × 1024) with one decimal, so 1,468,006
  // bytes would read 1.4 MB.
  const Case cases[] = {
      {write(QStringLiteral("photo.png"), big),
       QStringLiteral("图片文件“photo.png”有 %1 MB，超过了报表图片的上限 1.0 MB，请先缩小图片再放入报表")
           .arg(double(big.size()) / (1024 * 1024), 0, 'f', 1)},
      {write(QStringLiteral("notes.png"), "not a picture"), QStringLiteral("“notes.png”不是可以读取的 PNG 或 JPEG 图片")},
      {write(QStringLiteral("anim.gif"), pngBytes({4, 4}, Qt::green, "BMP")),
       QStringLiteral("“anim.gif”不是可以读取的 PNG 或 JPEG 图片")},
      {dir.filePath(QStringLiteral("missing.png")), QStringLiteral("找不到图片文件“missing.png”")},
      {dir.filePath(QStringLiteral("folder.png")), QStringLiteral("“folder.png”不是图片文件")},
      // A device is no picture file, and is never read: it would not end.
      {QStringLiteral("/dev/zero"), QStringLiteral("“zero”不是图片文件")},
  };
  for (const Case& c : cases) {
    // Cleared on each pass so each case sees only its own warning.
    port.clear();
    port.chooseNextFile(c.path);
    designer->startPlacing(report::ObjectType::Image);
    clickBand(0, QPointF(100, 1));
    EXPECT_EQ(port.texts(RecordingUserPort::Kind::Warning), QStringList{c.warning}) << c.path.toStdString();
    // Compared to the whole starting layout, a refused file must leave neither an object nor any
    // other change.
    EXPECT_EQ(designer->layout(), start) << c.path.toStdString();
  }
  // Cancelled: nothing placed, nothing said, and the next click places nothing either.
  port.clear();
  // No file is queued here, which the test treats as the user cancelling the prompt.
  designer->startPlacing(report::ObjectType::Image);
  clickBand(0, QPointF(100, 1));
  // The second click checks that cancelling also ended placing mode: only one prompt text is
  // recorded.
  clickBand(0, QPointF(100, 1));
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("选择图片")});
  EXPECT_EQ(designer->layout(), start);
  // Neither the refusals nor the cancel may leave an undo step.
  EXPECT_EQ(designer->undoStack()->count(), 0);
}

TEST_F(DesignerSettings, ABlobFieldDroppedIsAPictureOfEachRow) {
  // Band 3 is the pictures detail. The blob field becomes an Image whose text is the field name,
  // not picture data.
  designer->dropField(3, QPointF(5, 2), QStringLiteral("pictures.photo"));
  const report::ReportObject& photo = designer->layout().bands[3].objects.at(0);
  EXPECT_EQ(photo.type, report::ObjectType::Image);
  EXPECT_EQ(photo.text, QStringLiteral("pictures.photo"));
  QApplication::processEvents();
  EXPECT_TRUE(designer->propText->isReadOnly());
  EXPECT_EQ(designer->propImageField->currentText(), QStringLiteral("pictures.photo"));
  const report::ReportLayout loaded = saveAndLoad();
  const report::RenderedReport r = render(loaded, data);
  // One image per pictures row, in row order.
  ASSERT_EQ(r.images.size(), 2u);
  EXPECT_EQ(r.images[0].size(), QSize(40, 20));
  EXPECT_EQ(r.images[1].size(), QSize(10, 30));
  EXPECT_EQ(r.images[1].pixelColor(2, 2), QColor(Qt::blue));
}

TEST_F(DesignerSettings, AnEmbeddedPictureIsReplacedByAFieldOrAnotherFile) {
  const QString path = dir.filePath(QStringLiteral("a.jpg"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // JPEG bytes under a .jpg name, so the embedded text must carry the jpeg media type.
  file.write(pngBytes({16, 16}, Qt::white, "JPEG"));
  file.close();
  port.chooseNextFile(path);
  designer->startPlacing(report::ObjectType::Image);
  clickBand(3, QPointF(0, 0));
  // Band 3 starts empty, so the placed picture is its first object.
  const QString id = designer->layout().bands[3].objects.at(0).id;
  EXPECT_TRUE(object(id).text.startsWith(QLatin1String("data:image/jpeg;base64,")));
  designer->propImageField->setCurrentText(QStringLiteral("pictures.photo"));
  // setCurrentText does not emit editingFinished, so the test emits it to commit the edit as
  // leaving the field would.
  emit designer->propImageField->lineEdit()->editingFinished();
  EXPECT_EQ(object(id).text, QStringLiteral("pictures.photo"));
  port.chooseNextFile(path);
  // Replaces the field reference with a new embedded picture taken from the queued file.
  designer->BT_imageFile->click();
  EXPECT_TRUE(object(id).text.startsWith(QLatin1String("data:image/jpeg;base64,")));
  // A single undo brings back the field reference, so replacing it with the file was one step.
  designer->undoStack()->undo();
  EXPECT_EQ(object(id).text, QStringLiteral("pictures.photo"));
}

TEST_F(DesignerSettings, PageSetupSetsCustomPaperAndMargins) {
  // Queued before the trigger, so it runs from the event loop once the page setup dialog is up and
  // drives that dialog. An ASSERT inside ends only this lambda, not the test.
  QTimer::singleShot(0, [&] {
    auto* dialog = designer->findChild<PageSetupDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->paperWidth->isEnabled());  // A4's size is not typed
    dialog->paper->setCurrentIndex(dialog->paper->findText(QStringLiteral("自定义")));
    EXPECT_TRUE(dialog->paperWidth->isEnabled());
    dialog->paperWidth->setValue(241);
    dialog->paperHeight->setValue(140);
    // Margins that leave no room: refused, the dialog stays open with the reason.
    dialog->marginLeft->setValue(200);
    dialog->marginRight->setValue(50);
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->problem->text(), QStringLiteral("左右页边距之和应小于纸张宽度 241 毫米"));
    dialog->marginLeft->setValue(5);
    dialog->marginTop->setValue(6);
    dialog->marginRight->setValue(7);
    dialog->marginBottom->setValue(8);
    dialog->accept();
  });
  designer->BT_pageSetup->trigger();
  const report::PageSetup& page = designer->layout().page;
  EXPECT_EQ(page.size, QStringLiteral("Custom"));
  EXPECT_DOUBLE_EQ(page.paperWidth(), 241);
  EXPECT_DOUBLE_EQ(page.paperHeight(), 140);
  // std::array compares all four margins at once. The parentheses keep the commas away from the
  // macro.
  EXPECT_EQ((std::array{page.left, page.top, page.right, page.bottom}), (std::array{5.0, 6.0, 7.0, 8.0}));
  // The whole page setup change is one undo step.
  EXPECT_EQ(designer->undoStack()->count(), 1);
  designer->scene()->clearSelection();
  QApplication::processEvents();
  EXPECT_EQ(designer->pageSummary->text(),
            QStringLiteral("纸张 自定义，241 × 140 毫米\n页边距 左 5 上 6 右 7 下 8 毫米"));

  const report::ReportLayout loaded = saveAndLoad();
  const report::RenderedReport r = render(loaded, data);
  EXPECT_DOUBLE_EQ(r.widthMm, 241);
  EXPECT_DOUBLE_EQ(r.heightMm, 140);
  const std::vector<report::Primitive> texts = items(r, 0, report::Primitive::Text);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].text, QStringLiteral("出库清单"));
  EXPECT_NEAR(texts[0].rect.left(), report::mmToUnits(5 + 0.8), 0.5);  // left margin + padding
  EXPECT_NEAR(texts[0].rect.top(), report::mmToUnits(6 + 0.8), 0.5);
  // 140 mm less 6 and 8 leaves 126 mm: a 10 mm header, the 8 mm group header, 10 mm rows.
  EXPECT_GT(r.pageCount(), 5);
}

TEST_F(DesignerSettings, ItalicAndUnderlinedText) {
  const report::ReportLayout before = start;
  designer->selectObject(QStringLiteral("a"));
  designer->propItalic->setChecked(true);
  designer->propUnderline->setChecked(true);
  EXPECT_TRUE(object(QStringLiteral("a")).font.italic);
  EXPECT_TRUE(object(QStringLiteral("a")).font.underline);
  // Two undo steps, one per checkbox.
  EXPECT_EQ(designer->undoStack()->count(), 2);
  const report::ReportLayout loaded = saveAndLoad();
  // The match depends on the writer putting a space after the colon.
  EXPECT_TRUE(report::writeLayout(loaded).contains(QLatin1String("\"underline\": true")));
  designer->selectObject(QStringLiteral("a"));
  EXPECT_TRUE(designer->propUnderline->isChecked());
  const report::RenderedReport r = render(loaded, data);
  const std::vector<report::Primitive> texts = items(r, 0, report::Primitive::Text);
  const auto row = std::find_if(texts.begin(), texts.end(),
                                [](const report::Primitive& p) { return p.text == QStringLiteral("行1"); });
  ASSERT_NE(row, texts.end());
  // A primitive's font is an index into the rendered report's font table.
  EXPECT_TRUE(r.fonts[size_t(row->font)].italic());
  EXPECT_TRUE(r.fonts[size_t(row->font)].underline());
  const auto header = std::find_if(texts.begin(), texts.end(),
                                   [](const report::Primitive& p) { return p.text == QStringLiteral("出库清单"); });
  // The page header keeps a plain font, so the underline reached only object a.
  EXPECT_FALSE(r.fonts[size_t(header->font)].underline());
  // Layouts stored before underlining existed read as they always did.
  EXPECT_FALSE(report::writeLayout(before).contains(QLatin1String("underline")));
  EXPECT_FALSE(report::parseLayout(report::writeLayout(before)).findObject(QStringLiteral("a"))->font.underline);
}

TEST_F(DesignerSettings, AGroupHeaderMarkedRepeatsOnEachNewPage) {
  // Band 2 is the DTtable detail.
  selectBand(2);  // a detail band: nothing to repeat
  EXPECT_FALSE(designer->bandRepeat->isEnabled());
  selectBand(1);
  ASSERT_TRUE(designer->bandRepeat->isEnabled());
  EXPECT_FALSE(designer->bandRepeat->isChecked());
  const report::RenderedReport before = render(designer->layout(), data);
  ASSERT_GT(before.pageCount(), 1);
  // Before marking, page 2 (index 1) lacks the header text, because the single store's group
  // starts only once.
  EXPECT_FALSE(before.pageTexts(1).contains(QStringLiteral("仓库 一号库")));
  designer->bandRepeat->setChecked(true);
  EXPECT_TRUE(designer->layout().bands[1].repeatOnNewPage);
  const report::ReportLayout loaded = saveAndLoad();
  // The designer was reopened, so the band must be selected again before its checkbox is read.
  selectBand(1);
  EXPECT_TRUE(designer->bandRepeat->isChecked());
  const report::RenderedReport r = render(loaded, data);
  // The first two texts of each page must be the page header followed by the repeated group
  // header.
  for (int page = 0; page < r.pageCount() - 1; ++page)  // the last page holds only the pictures
    EXPECT_EQ(r.pageTexts(page).mid(0, 2), (QStringList{QStringLiteral("出库清单"), QStringLiteral("仓库 一号库")}))
        << "page " << page + 1;
}

}  // namespace
}  // namespace quorin::test
