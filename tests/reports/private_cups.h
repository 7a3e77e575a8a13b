#pragma once
// A CUPS scheduler of the test's own: its own configuration folder, spool, logs, socket and
// port under a temporary folder, started as a child process (cupsd -f -c ... -s ...) and
// stopped with the test. The machine's scheduler and queues are never touched: this process
// talks only to the private one (CUPS_SERVER and cupsSetServer).
//
// Two kinds of PDF queue write each job into outputDir():
// - a file queue on a file: device whose driver keeps the job a PDF (pdftopdf): the pages
//   and words the program sent; it runs for any user;
// - a cups-pdf queue, which prints the job through the filters (PostScript) and Ghostscript
//   into a new PDF, as a PDF printer does on a user's machine. Its backend runs only as root;
//   its settings for this one queue go into cups-pdf-<queue>.conf, the only place cups-pdf
//   reads them, removed again at the end. Its PDF keeps the pages and the drawing but not the
//   words: the Chinese fonts come back as glyphs without their characters.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace quorin::test {

class PrivateCups {
 public:
  PrivateCups();
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  // Starts the scheduler; false with the reason (why() ) when cupsd cannot run here.
  bool start();
  const QString& why() const { return why_; }
  QString socket() const { return dir_.filePath(QStringLiteral("cups.sock")); }
  QString outputDir() const { return dir_.filePath(QStringLiteral("out")); }

  // Administration through the private socket; false with why() on failure.
  bool addFileQueue(const QString& queue);
  bool addCupsPdfQueue(const QString& queue);  // false with why() when not root
  bool makeDefault(const QString& queue);
  bool stopQueue(const QString& queue);    // cupsdisable: the queue keeps jobs but prints none
  bool removeQueue(const QString& queue);
  int pendingJobs();                       // jobs not yet completed, on every queue
  // Waits until every job is done and one PDF is in outputDir(); its path, or empty.
  QString waitForPdf(int seconds = 90);
  QString errorLog() const;

 private:
  bool run(const QString& program, const QStringList& args, QString* out = nullptr);
  QTemporaryDir dir_;
  QProcess cupsd_;
  QString why_;
  QStringList cupsPdfConfs_;
};

}  // namespace quorin::test
