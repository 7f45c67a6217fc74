// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/instance_guard.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QVariant>

#include "platform/files.h"
#include "platform/peer.h"

namespace app {
namespace {

constexpr char kMagic[] = "LOCKWREN-FORWARD 2\n";
constexpr char kMagicFirstVersion[] = "LOCKWREN-FORWARD 1\n";
constexpr qsizetype kMagicLength = qsizetype(sizeof(kMagic)) - 1;
constexpr char kEnd[] = {'\0', '\0'};
constexpr char kAnswer[] = "OK\n";
// How long a start waits to connect to a socket before taking it for one
// that nobody listens on.
constexpr int kConnectTimeoutMs = 5000;
// How often a waiting start looks at the start-up lock again.
constexpr int kLockPollMs = 100;

}  // namespace

QByteArray EncodeForwardMessage(const HandOver& handOver) {
  QByteArray message(kMagic);
  message += OperationWord(handOver.operation);
  message += '\0';
  for (const QByteArray& path : handOver.paths) {
    message += path;
    message += '\0';
  }
  message += '\0';
  return message;
}

qsizetype ForwardMessageLength(const QByteArray& received) {
  // Bytes that cannot begin a message end at once, as a message that will
  // not decode, instead of being waited on.
  const QByteArray head = received.left(kMagicLength);
  if (!QByteArray(kMagic).startsWith(head) && !QByteArray(kMagicFirstVersion).startsWith(head))
    return received.size();
  if (received.startsWith(kMagicFirstVersion)) {
    const qsizetype end = received.indexOf('\0');
    return end < 0 ? -1 : end + 1;
  }
  // The operation's field is never empty, so the first empty field (two
  // terminators in a row) ends the message.
  const qsizetype end = received.indexOf(QByteArrayView(kEnd, 2), kMagicLength);
  return end < 0 ? -1 : end + 2;
}

std::optional<HandOver> DecodeForwardMessage(const QByteArray& message) {
  if (message.size() > kMaxForwardMessage) return std::nullopt;
  if (ForwardMessageLength(message) != message.size()) return std::nullopt;
  HandOver handOver;
  if (message.startsWith(kMagicFirstVersion)) {
    QByteArray path = message.mid(qsizetype(sizeof(kMagicFirstVersion)) - 1);
    path.chop(1);
    if (!path.isEmpty() && !path.startsWith('/')) return std::nullopt;
    if (!path.isEmpty()) handOver.paths.push_back(path);
    return handOver;
  }
  if (!message.startsWith(kMagic)) return std::nullopt;
  QList<QByteArray> fields = message.mid(kMagicLength).split('\0');
  // "op\0a\0\0" splits into op, a, "", "": the last two are the end.
  if (fields.size() < 3) return std::nullopt;
  fields.resize(fields.size() - 2);
  const std::optional<HandOverOperation> operation = OperationOfWord(fields.takeFirst());
  if (!operation) return std::nullopt;
  handOver.operation = *operation;
  for (const QByteArray& path : fields) {
    if (!path.startsWith('/')) return std::nullopt;
    handOver.paths.push_back(path);
  }
  return handOver;
}

// ---------------------------------------------------------------------------
// The guard

CInstanceChecker::CInstanceChecker(const QString& name, const QString& runtimeFolder)
    : m_strName(name),
      m_strFolder(runtimeFolder.isEmpty()
                      ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                      : runtimeFolder) {
  if (m_strFolder.isEmpty()) return;
  m_pStartupLock = std::make_unique<QLockFile>(LockFileName());
  // A lock is stale only when the process that took it has gone: a start
  // that legitimately takes long must not lose its lock to a clock.
  m_pStartupLock->setStaleLockTime(0);
  while (!m_pStartupLock->tryLock(kLockPollMs)) {
    if (m_pStartupLock->error() != QLockFile::LockFailedError) {
      // The folder cannot hold the lock: starts go unserialised.
      m_pStartupLock.reset();
      return;
    }
  }
}

CInstanceChecker::~CInstanceChecker() {
  m_pConnection.reset();
  ReleaseStartupLock();
}

QString CInstanceChecker::SocketPath() const {
  if (m_strFolder.isEmpty()) return {};
  return m_strFolder + QLatin1Char('/') + m_strName + QStringLiteral(".socket");
}

QString CInstanceChecker::LockFileName() const {
  if (m_strFolder.isEmpty()) return {};
  return m_strFolder + QLatin1Char('/') + m_strName + QStringLiteral(".lock");
}

bool CInstanceChecker::HoldsStartupLock() const {
  return m_pStartupLock && m_pStartupLock->isLocked();
}

void CInstanceChecker::ReleaseStartupLock() {
  if (m_pStartupLock) m_pStartupLock->unlock();
  m_pStartupLock.reset();
}

std::unique_ptr<QLocalSocket> CInstanceChecker::Connect(int timeoutMs) const {
  const QString name = SocketPath();
  if (name.isEmpty() || !QFile::exists(name)) return nullptr;
  auto socket = std::make_unique<QLocalSocket>();
  socket->connectToServer(name);
  if (!socket->waitForConnected(timeoutMs)) return nullptr;
  return socket;
}

bool CInstanceChecker::IsAnotherInstanceRunning() {
  m_pConnection = Connect(kConnectTimeoutMs);
  return m_pConnection != nullptr;
}

bool CInstanceChecker::PublishMainWindow(CForwardReceiver& receiver) {
  const QString name = SocketPath();
  if (name.isEmpty()) return false;
  // Without the lock another start may be publishing too; rather than take
  // its socket away, this instance stays unpublished.
  if (!HoldsStartupLock()) return false;
  if (!receiver.Listen(name)) return false;
  ReleaseStartupLock();
  return true;
}

ForwardResult CInstanceChecker::ForwardToRunningInstance(const HandOver& handOver, int timeoutMs) {
  const QByteArray message = EncodeForwardMessage(handOver);
  if (message.size() > kMaxForwardMessage) {
    // Cut short it would hand over other files than the ones chosen.
    m_pConnection.reset();
    ReleaseStartupLock();
    return ForwardResult::kTooLarge;
  }
  QDeadlineTimer deadline(timeoutMs);
  std::unique_ptr<QLocalSocket> socket = std::move(m_pConnection);
  if (!socket || socket->state() != QLocalSocket::ConnectedState)
    socket = Connect(kConnectTimeoutMs);
  bool delivered = false;
  if (socket) {
    socket->write(message);
    while (socket->bytesToWrite() > 0 && !deadline.hasExpired())
      if (!socket->waitForBytesWritten(int(deadline.remainingTime()))) break;
    QByteArray answer;
    while (socket->bytesToWrite() == 0 && answer.size() < int(sizeof(kAnswer)) - 1 &&
           !deadline.hasExpired()) {
      if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(int(deadline.remainingTime())))
        break;
      answer += socket->readAll();
    }
    delivered = answer.startsWith(kAnswer);
    socket->abort();
  }
  ReleaseStartupLock();
  return delivered ? ForwardResult::kDelivered : ForwardResult::kNotReached;
}

// ---------------------------------------------------------------------------
// The receiver

namespace {

// Whether a process listens on the socket at path.
bool Answers(const QString& path) {
  QLocalSocket probe;
  probe.connectToServer(path);
  return probe.waitForConnected(kConnectTimeoutMs);
}

}  // namespace

CForwardReceiver::CForwardReceiver(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)) {}

CForwardReceiver::~CForwardReceiver() = default;

bool CForwardReceiver::Listen(const QString& socketPath) {
  if (m_pServer && m_pServer->isListening()) return m_pServer->serverName() == socketPath;
  if (!ListenAt(socketPath)) return false;
  // Watched from now on: the folder tells at once when the file goes, the
  // timer when a failed accept has closed the server.
  m_pWatcher = std::make_unique<QFileSystemWatcher>();
  m_pWatcher->addPath(QFileInfo(socketPath).absolutePath());
  connect(m_pWatcher.get(), &QFileSystemWatcher::directoryChanged, this,
          &CForwardReceiver::CheckSocket);
  m_pCheckTimer = std::make_unique<QTimer>();
  connect(m_pCheckTimer.get(), &QTimer::timeout, this, &CForwardReceiver::CheckSocket);
  m_pCheckTimer->start(kSocketCheckMs);
  return true;
}

bool CForwardReceiver::ListenAt(const QString& socketPath) {
  if (QFile::exists(socketPath)) {
    // Somebody listening there is another instance: leave its socket alone.
    // A socket file that refuses connections is a dead process's leftover.
    if (Answers(socketPath)) return false;
    QLocalServer::removeServer(socketPath);
  }
  if (!m_pServer) {
    m_pServer = std::make_unique<QLocalServer>();
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pServer.get(), &QLocalServer::newConnection, this,
            &CForwardReceiver::OnNewConnection);
  }
  if (!m_pServer->listen(socketPath)) {
    m_pServer.reset();
    return false;
  }
  m_strSocketPath = socketPath;
  platform::IdentifyEntry(QFile::encodeName(socketPath).toStdString(), &m_socketIdentity);
  return true;
}

void CForwardReceiver::CheckSocket() {
  if (m_strSocketPath.isEmpty()) return;
  const bool listening = m_pServer && m_pServer->isListening();
  platform::FileIdentity now;
  const bool exists =
      !platform::IdentifyEntry(QFile::encodeName(m_strSocketPath).toStdString(), &now);
  if (listening && exists && now.device == m_socketIdentity.device &&
      now.inode == m_socketIdentity.inode)
    return;
  // Another instance that listens there now keeps its socket.
  if (exists && Answers(m_strSocketPath)) return;
  // The file is gone (or a dead leftover is in its place), or a failed
  // accept closed the server: closing removes only what nobody uses.
  if (listening) m_pServer->close();
  ListenAt(m_strSocketPath);
}

bool CForwardReceiver::IsListening() const { return m_pServer && m_pServer->isListening(); }

QString CForwardReceiver::SocketPath() const {
  return m_pServer ? m_pServer->fullServerName() : QString();
}

void CForwardReceiver::OnNewConnection() {
  while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
    // The socket's folder is this user's alone; the peer's credentials say so too.
    if (!platform::PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    socket->setParent(this);
    socket->setReadBufferSize(kMaxForwardMessage + 1);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A sender that never finishes its message is dropped.
    QPointer<QLocalSocket> guarded(socket);
    QTimer::singleShot(m_nIdleTimeoutMs, socket, [guarded] {
      if (guarded && !guarded->property("lockwren.done").toBool()) guarded->abort();
    });
    m_waiting.emplace_back(socket);
    if (socket->bytesAvailable() > 0) OnReadyRead(socket);
  }
  BoundWaitingConnections();
}

void CForwardReceiver::BoundWaitingConnections() {
  // Connections that have said their piece, or are gone, no longer wait.
  std::erase_if(m_waiting, [](const QPointer<QLocalSocket>& socket) {
    return !socket || socket->property("lockwren.done").toBool() ||
           socket->state() == QLocalSocket::UnconnectedState;
  });
  while (m_waiting.size() > std::size_t{kMaxWaitingConnections}) {
    if (QLocalSocket* oldest = m_waiting.front()) {
      oldest->abort();  // its descriptor goes now
      oldest->deleteLater();
    }
    m_waiting.pop_front();
  }
}

void CForwardReceiver::OnReadyRead(QLocalSocket* socket) {
  if (socket->property("lockwren.done").toBool()) {
    socket->readAll();  // nothing more is read from a connection that has said its piece
    return;
  }
  QByteArray buffer = socket->property("lockwren.buffer").toByteArray();
  buffer += socket->readAll();
  const qsizetype length = ForwardMessageLength(buffer);
  if (length < 0) {
    if (buffer.size() >= kMaxForwardMessage) {
      // Too long for a message: dropped unread.
      socket->setProperty("lockwren.buffer", QByteArray());
      socket->abort();
      socket->deleteLater();
      return;
    }
    socket->setProperty("lockwren.buffer", buffer);
    return;
  }
  socket->setProperty("lockwren.done", true);
  socket->setProperty("lockwren.buffer", QByteArray());
  const std::optional<HandOver> handOver = DecodeForwardMessage(buffer.left(length));
  if (!handOver) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  // The sender is answered first, so that it can exit while the window
  // catches up.
  socket->write(kAnswer);
  socket->flush();
  socket->disconnectFromServer();
  if (m_handler) m_handler(*handOver);
}

}  // namespace app
