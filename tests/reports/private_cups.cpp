/*
 * Runs a private CUPS scheduler for tests, with all of its files kept under one temporary folder,
 * and drives it with the command-line admin tools. start() creates the folders, writes cupsd.conf
 * and cups-files.conf, launches cupsd in the foreground as a child, points CUPS_SERVER and libcups
 * at its socket, and then polls lpstat until the scheduler answers. The queue methods pass
 * socket() to lpadmin, cupsdisable or lpstat through run(), which leaves the failure text in why_.
 * Because they use that socket, they only reach a scheduler after start() succeeds. The destructor
 * stops cupsd, deletes the cups-pdf settings written into /etc/cups, and resets libcups and the
 * environment.
 */
#include "private_cups.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorin::test {
namespace {

// Admin tools are often kept in sbin folders that are not on an ordinary user's PATH, so these
// folders are searched when the PATH lookup fails.
const QStringList kSbin = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")};
const char* const kCupsPdfBackend = "/usr/lib/cups/backend/cups-pdf";
const char* const kCupsPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
const char* const kCupsPdfConfDir = "/etc/cups";  // compiled into cups-pdf

// Tries PATH first and then kSbin; the result is empty when neither has the program, and start()
// refuses to run in that case for cupsd, lpadmin and lpstat.
QString tool(const QString& name) {
  const QString inPath = QStandardPaths::findExecutable(name);
  return inPath.isEmpty() ? QStandardPaths::findExecutable(name, kSbin) : inPath;
}

// A port nobody listens on right now, on the loopback address.
int freePort() {
  // The address is value-initialised, so sin_port is 0 and bind lets the kernel pick a free port;
  // getsockname then reads that port back. Returns 0 if bind or getsockname fails, and the socket
  // is closed again before cupsd binds the port.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

// libcups keeps the server it found first for the life of the process: the test's scheduler is
// also set directly, in case the print system was asked before this test began.
void pointLibcupsAt(const QByteArray& server) {
  // cupsSetServer is looked up at run time; if the library or the symbol cannot be found, the call
  // is silently skipped.
  void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (lib == nullptr) return;
  using SetServer = void (*)(const char*);
  if (auto set = reinterpret_cast<SetServer>(dlsym(lib, "cupsSetServer")))
    set(server.isEmpty() ? nullptr : server.constData());
}

// Truncates any old file and is true only when the file opened and every UTF-8 byte was written.
bool writeFile(const QString& path, const QString& text) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) == text.toUtf8().size();
}

}  // namespace

PrivateCups::PrivateCups() = default;

// terminate() gives cupsd 10 s to shut down on its own before kill(). The settings files live
// outside the temporary folder, so they must be removed here, and libcups and CUPS_SERVER are
// reset so later code in this process does not reach the socket that is gone.
PrivateCups::~PrivateCups() {
  if (cupsd_.state() != QProcess::NotRunning) {
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(10000)) {
      cupsd_.kill();
      cupsd_.waitForFinished(5000);
    }
  }
  for (const QString& conf : cupsPdfConfs_) QFile::remove(conf);
  pointLibcupsAt({});
  qunsetenv("CUPS_SERVER");
}

bool PrivateCups::start() {
  const QString cupsd = tool(QStringLiteral("cupsd"));
  // All three tools are needed: cupsd to run, lpadmin for the queues and lpstat for the readiness
  // poll.
  if (cupsd.isEmpty() || tool(QStringLiteral("lpadmin")).isEmpty() || tool(QStringLiteral("lpstat")).isEmpty()) {
    why_ = QStringLiteral("cupsd, lpadmin or lpstat is missing: run scripts/setup.sh");
    return false;
  }
  // QTemporaryDir is invalid when it could not create its folder; every path below is built from
  // it.
  if (!dir_.isValid()) {
    why_ = QStringLiteral("no temporary folder");
    return false;
  }
  const QDir root(dir_.path());
  // These names match the paths written into cups-files.conf and into the cups-pdf settings.
  for (const char* sub : {"conf", "spool", "spool/tmp", "cache", "state", "log", "out", "cups-pdf-spool"})
    root.mkpath(QString::fromLatin1(sub));
  // The scheduler runs its filters as an unprivileged user when started as root: they must be
  // able to reach the spool and the output.
  const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                    QFile::ReadOther | QFile::ExeOther;
  QFile::setPermissions(root.path(), open);
  for (const QString& sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    QFile::setPermissions(root.filePath(sub), open);
  // Only out is writable by everyone, so a filter or backend running as another user can write the
  // PDF there.
  QFile::setPermissions(root.filePath(QStringLiteral("out")), open | QFile::WriteGroup | QFile::WriteOther);

  const QString conf = root.filePath(QStringLiteral("conf"));
  const int port = freePort();
  // No authentication: only this test talks to it, through its socket and a loopback port.
  const QString cupsdConf = QStringLiteral(
                                "Listen %1\nListen 127.0.0.1:%2\nLogLevel debug\nBrowsing No\nWebInterface No\n"
                                "DefaultAuthType None\nMaxJobs 50\nPreserveJobHistory No\n"
                                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                                .arg(socket())
                                .arg(port);
  // ServerRoot is the conf folder, and every other path sits under the temporary root. FileDevice
  // Yes allows the file: device URIs that addFileQueue uses.
  const QString filesConf =
      QStringLiteral(
          "ServerRoot %1\nRequestRoot %2/spool\nTempDir %2/spool/tmp\nCacheDir %2/cache\nStateDir %2/state\n"
          "ErrorLog %2/log/error_log\nAccessLog %2/log/access_log\nPageLog %2/log/page_log\nFileDevice Yes\n"
          "Sandboxing Relaxed\n")
          .arg(conf, root.path());
  if (!writeFile(conf + QStringLiteral("/cupsd.conf"), cupsdConf) ||
      !writeFile(conf + QStringLiteral("/cups-files.conf"), filesConf)) {
    why_ = QStringLiteral("cannot write the scheduler's configuration");
    return false;
  }
  // Merged channels let the failure message below carry cupsd's output from both streams in a
  // single readAll().
  cupsd_.setProcessChannelMode(QProcess::MergedChannels);
  // -f keeps cupsd in the foreground, so it stays this QProcess's child and terminate() in the
  // destructor reaches it.
  cupsd_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), conf + QStringLiteral("/cupsd.conf"),
                       QStringLiteral("-s"), conf + QStringLiteral("/cups-files.conf")});
  if (!cupsd_.waitForStarted(10000)) {
    why_ = QStringLiteral("cupsd does not start: ") + cupsd_.errorString();
    return false;
  }
  // Child tools and libcups read CUPS_SERVER; cupsSetServer is also called because libcups may
  // already have picked a server.
  qputenv("CUPS_SERVER", socket().toLocal8Bit());
  qunsetenv("LPDEST");  // these would name another default printer
  qunsetenv("PRINTER");
  pointLibcupsAt(socket().toLocal8Bit());
  // Up to 200 tries 100 ms apart, about 20 s plus the time each lpstat takes. The loop stops early
  // if cupsd has already exited.
  for (int waited = 0; waited < 200; ++waited) {
    QString out;
    if (run(tool(QStringLiteral("lpstat")), {QStringLiteral("-h"), socket(), QStringLiteral("-r")}, &out) &&
        out.contains(QLatin1String("is running")))
      return true;
    if (cupsd_.state() == QProcess::NotRunning) break;
    QThread::msleep(100);
  }
  // cupsd's own output comes first, then at most the last 2000 characters of error_log.
  why_ = QStringLiteral("cupsd did not come up: ") + QString::fromLocal8Bit(cupsd_.readAll()) + errorLog().right(2000);
  return false;
}

// Waits 30 s and kills a program that takes longer. out is filled even when the exit code is not
// zero, and why_ gets the program name with its output.
bool PrivateCups::run(const QString& program, const QStringList& args, QString* out) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(30000)) {
    why_ = program + QStringLiteral(" did not finish");
    p.kill();
    p.waitForFinished(5000);
    return false;
  }
  const QString text = QString::fromLocal8Bit(p.readAll());
  if (out != nullptr) *out = text;
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    why_ = program + QStringLiteral(": ") + text;
    return false;
  }
  return true;
}

bool PrivateCups::addFileQueue(const QString& queue) {
  // A raw queue writes nothing to a file: device (no filter runs); the driver's last filter
  // does. The PDF printer's description with its filter line changed keeps the job a PDF:
  // pdftopdf passes the program's pages on, words and all.
  QFile model(QString::fromLatin1(kCupsPdfPpd));
  if (!model.open(QIODevice::ReadOnly)) {
    why_ = QStringLiteral("the PDF printer's description is missing: run scripts/setup.sh");
    return false;
  }
  QString ppd = QString::fromLatin1(model.readAll());
  // With MultilineOption, each line of the PPD that starts with "*% cupsFilter:" is replaced by
  // the cupsFilter2 line; if the PPD has no such line, the text is left unchanged.
  ppd.replace(QRegularExpression(QStringLiteral("^\\*% cupsFilter:.*$"), QRegularExpression::MultilineOption),
              QStringLiteral("*cupsFilter2: \"application/vnd.cups-pdf application/pdf 0 -\""));
  // Every call writes the same file name, so the last call's description is the one on disk.
  const QString keepPdf = dir_.filePath(QStringLiteral("conf/keep-pdf.ppd"));
  if (!writeFile(keepPdf, ppd)) {
    why_ = QStringLiteral("cannot write ") + keepPdf;
    return false;
  }
  // -E enables the queue; for a queue named "a", jobs go to <out>/a.pdf.
  return run(tool(QStringLiteral("lpadmin")),
             {QStringLiteral("-h"), socket(), QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
              QStringLiteral("file://") + outputDir() + u'/' + queue + QStringLiteral(".pdf"), QStringLiteral("-P"),
              keepPdf});
}

bool PrivateCups::addCupsPdfQueue(const QString& queue) {
  // Checked before anything is written into /etc/cups.
  if (::geteuid() != 0) {
    why_ = QStringLiteral("the cups-pdf backend runs only as root");
    return false;
  }
  if (!QFile::exists(QString::fromLatin1(kCupsPdfBackend)) || !QFile::exists(QString::fromLatin1(kCupsPdfPpd))) {
    why_ = QStringLiteral("cups-pdf is missing: run scripts/setup.sh");
    return false;
  }
  // For queue "pdf" this is /etc/cups/cups-pdf-pdf.conf, one file per queue.
  const QString confFile = QStringLiteral("%1/cups-pdf-%2.conf").arg(QLatin1String(kCupsPdfConfDir), queue);
  // Out and AnonDirName both point at outputDir(), so waitForPdf finds the job whichever user it
  // runs as.
  const QString settings = QStringLiteral("Out %1\nAnonDirName %1\nSpool %2\nLog %3\nUserUMask 0022\nLogType 3\n")
                               .arg(outputDir(), dir_.filePath(QStringLiteral("cups-pdf-spool")),
                                    dir_.filePath(QStringLiteral("log")));
  if (!writeFile(confFile, settings)) {
    why_ = QStringLiteral("cannot write ") + confFile;
    return false;
  }
  // Recorded before lpadmin runs, so the destructor removes the file even if adding the queue
  // fails.
  cupsPdfConfs_ << confFile;
  return run(tool(QStringLiteral("lpadmin")),
             {QStringLiteral("-h"), socket(), QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
              QStringLiteral("cups-pdf:/") + queue, QStringLiteral("-P"), QString::fromLatin1(kCupsPdfPpd)});
}

bool PrivateCups::makeDefault(const QString& queue) {
  // -d makes the queue the scheduler's default destination.
  return run(tool(QStringLiteral("lpadmin")), {QStringLiteral("-h"), socket(), QStringLiteral("-d"), queue});
}

bool PrivateCups::stopQueue(const QString& queue) {
  return run(tool(QStringLiteral("cupsdisable")), {QStringLiteral("-h"), socket(), queue});
}

bool PrivateCups::removeQueue(const QString& queue) {
  return run(tool(QStringLiteral("lpadmin")), {QStringLiteral("-h"), socket(), QStringLiteral("-x"), queue});
}

// lpstat -o prints one line for each job that is not completed, so two lines give 2. Returns -1
// when lpstat fails.
int PrivateCups::pendingJobs() {
  QString out;
  if (!run(tool(QStringLiteral("lpstat")), {QStringLiteral("-h"), socket(), QStringLiteral("-o")}, &out)) return -1;
  return int(out.split(u'\n', Qt::SkipEmptyParts).size());
}

// Polls every 200 ms, seconds * 5 times, so the default 90 gives 450 tries. It needs exactly one
// PDF, so two PDFs never return, and it returns empty on timeout. processEvents lets queued events
// run between tries.
QString PrivateCups::waitForPdf(int seconds) {
  for (int waited = 0; waited < seconds * 5; ++waited) {
    const QStringList pdfs = QDir(outputDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    if (pdfs.size() == 1 && pendingJobs() == 0) return QDir(outputDir()).filePath(pdfs.front());
    QCoreApplication::processEvents();
    QThread::msleep(200);
  }
  return {};
}

// Empty when the log does not exist yet.
QString PrivateCups::errorLog() const {
  QFile f(dir_.filePath(QStringLiteral("log/error_log")));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace quorin::test
