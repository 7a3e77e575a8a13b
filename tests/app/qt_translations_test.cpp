// Qt's own texts speak Chinese once the program has loaded Qt's translations: the buttons of
// message boxes and the file dialog's labels.
#include "app/quorin_application.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

TEST(QtTranslations, StandardButtonsAndFileDialogsSpeakChinese) {
  QTranslator* translator = QuorinApplication::loadQtTranslations(*QCoreApplication::instance());
  ASSERT_NE(translator, nullptr) << "qtbase_zh_CN.qm is not installed (Debian qt6-translations-l10n)";

  QMessageBox box;
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
  EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
  EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));

  // Qt's own file dialog (the one the offscreen platform shows) labels its parts in Chinese.
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  QStringList labels;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
  EXPECT_TRUE(labels.contains(QStringLiteral("文件名称(&N)："))) << labels.join(u'|').toStdString();

  QCoreApplication::removeTranslator(translator);
  delete translator;
  QMessageBox english;
  english.setStandardButtons(QMessageBox::Cancel);
  EXPECT_EQ(english.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace quorin::test
