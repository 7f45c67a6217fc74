// SPDX-License-Identifier: GPL-3.0-or-later
// One running instance per user: the instance guard that serialises starts
// and finds the running instance, and the receiver through which later
// starts hand it the path they were given.
//
// Both live in the user's runtime folder (XDG_RUNTIME_DIR, private to the
// user): a start-up lock file held by a starting instance from its first
// look for a running one until it has published itself (or has exited), and
// a local socket on which the running instance listens, reachable by this
// user only.
//
// A forwarding start sends one message, at most 64 KiB in all:
//   "LOCKWREN-FORWARD 2\n" <operation> "\0" <path> "\0" ... <path> "\0" "\0"
// The operation is a word ("show", "encrypt", "decrypt", "hash", "wipe"),
// each path absolute and not empty; the empty field ends the message. A
// hand-over that does not fit is not sent at all: the start says so and
// ends. The receiver still takes the first version's message,
//   "LOCKWREN-FORWARD 1\n" <path or nothing> "\0",
// as a path to show. It answers "OK\n" when it has taken a hand-over;
// anything else it drops without an answer.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "app/command_line.h"
#include "platform/files.h"

class QFileSystemWatcher;
class QLocalServer;
class QLocalSocket;
class QLockFile;
class QTimer;

namespace app {

// The guard's name: it names the lock file and the socket.
inline constexpr char kInstanceGuardName[] = "lockwren-5F3A9C21-7B4E-4D08-9A6C-E21B7F40D3A5";

// How long a start waits for the running instance to answer.
inline constexpr int kForwardTimeoutMs = 30000;
// Largest message a receiver reads, terminator included.
inline constexpr int kMaxForwardMessage = 64 * 1024;

// The message a start sends for a hand-over, and what the receiver makes
// of one: the hand-over, or nothing when the bytes are not such a message.
QByteArray EncodeForwardMessage(const HandOver& handOver);
std::optional<HandOver> DecodeForwardMessage(const QByteArray& message);
// The length of the first whole message at the start of the bytes
// received so far; -1 while it is not complete.
qsizetype ForwardMessageLength(const QByteArray& received);

// How a hand-over to the running instance went.
enum class ForwardResult { kDelivered, kNotReached, kTooLarge };

class CForwardReceiver;

class CInstanceChecker {
 public:
  // Takes the start-up lock, waiting without a time limit while another
  // start holds it. A lock left by a process that has died is taken over.
  // runtimeFolder: where the lock and socket live; empty: the user's
  // runtime folder.
  explicit CInstanceChecker(const QString& name = QString::fromLatin1(kInstanceGuardName),
                            const QString& runtimeFolder = QString());
  // Releases the start-up lock if it is still held. A published receiver
  // is not touched.
  virtual ~CInstanceChecker();
  CInstanceChecker(const CInstanceChecker&) = delete;
  CInstanceChecker& operator=(const CInstanceChecker&) = delete;

  // The socket's path; empty when there is no usable runtime folder.
  virtual QString SocketPath() const;
  QString LockFileName() const;

  // Whether the start-up lock is held. Without a runtime folder, or when
  // the lock file cannot be written, starts are not serialised and every
  // start runs as an instance of its own.
  bool HoldsStartupLock() const;

  // Whether a running instance listens on the socket.
  bool IsAnotherInstanceRunning();

  // Starts listening for forwarded paths and releases the start-up lock.
  // A socket left by a process that has died is removed first. Returns
  // false when the receiver cannot listen; the instance then runs
  // unpublished and the lock goes with the guard.
  bool PublishMainWindow(CForwardReceiver& receiver);

  // Sends the hand-over to the running instance and waits, up to the time
  // limit, for its answer. A hand-over too large for one message is not
  // sent. Releases the start-up lock.
  ForwardResult ForwardToRunningInstance(const HandOver& handOver,
                                         int timeoutMs = kForwardTimeoutMs);

 private:
  void ReleaseStartupLock();
  // Connects to the running instance's socket; null when nobody listens.
  std::unique_ptr<QLocalSocket> Connect(int timeoutMs) const;

  QString m_strName;
  QString m_strFolder;
  std::unique_ptr<QLockFile> m_pStartupLock;
  std::unique_ptr<QLocalSocket> m_pConnection;  // from the last look for a running instance
};

// The running instance's end of the socket. Each connection may carry one
// message; a hand-over that decodes is handed to the handler after the
// sender has been answered. Nothing here starts an operation: the window
// asks the user first.
//
// A flood of connections that say nothing cannot silence it: at most
// kMaxWaitingConnections wait for their message, and a new one drops the
// oldest, so the process never runs out of file descriptors on their
// account. A socket that is lost (its file removed, or closed after a
// failed accept) is made again, unless another instance listens there now.
class CForwardReceiver : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<void(const HandOver& handOver)>;
  explicit CForwardReceiver(Handler handler, QObject* parent = nullptr);
  ~CForwardReceiver() override;

  // Listens on the socket, which only this user can reach. A socket file
  // that nobody listens on is removed first.
  bool Listen(const QString& socketPath);
  bool IsListening() const;
  QString SocketPath() const;

  // A connection that has not sent a whole message within this time is
  // dropped.
  void SetIdleTimeout(int ms) { m_nIdleTimeoutMs = ms; }

  static constexpr int kMaxWaitingConnections = 16;
  // How often the socket is looked at, besides when its folder changes.
  static constexpr int kSocketCheckMs = 2000;

 private:
  bool ListenAt(const QString& socketPath);
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);
  // Drops connections still waiting for their message beyond the bound,
  // the oldest first.
  void BoundWaitingConnections();
  // Makes the socket again when it is gone.
  void CheckSocket();

  Handler m_handler;
  std::unique_ptr<QLocalServer> m_pServer;
  QString m_strSocketPath;  // where this receiver listens, or is to listen again
  platform::FileIdentity m_socketIdentity;
  std::deque<QPointer<QLocalSocket>> m_waiting;  // oldest first
  std::unique_ptr<QFileSystemWatcher> m_pWatcher;
  std::unique_ptr<QTimer> m_pCheckTimer;
  int m_nIdleTimeoutMs = kForwardTimeoutMs;
};

}  // namespace app
