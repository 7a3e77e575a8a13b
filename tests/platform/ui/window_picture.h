#pragma once
// Paints a shown window; with QUORIN_UI_PNG set to a folder, keeps the picture there to look at.
#include <QDir>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace quorin::test {

inline void keepPicture(QWidget* w, const QString& name) {
  const QImage image = w->grab().toImage();
  EXPECT_FALSE(image.isNull());
  const QByteArray dir = qgetenv("QUORIN_UI_PNG");
  if (!dir.isEmpty()) {
    EXPECT_TRUE(image.save(QDir(QString::fromLocal8Bit(dir)).filePath(name + ".png")));
  }
}

}  // namespace quorin::test
