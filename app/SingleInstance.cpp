#include "SingleInstance.h"

#include "core/startup/ProgramLocation.h"
#include "core/startup/Startup.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kConnectMs = 2000;
constexpr char kTaken = 'y';
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

}  // namespace

QString SingleInstance::socketName(const std::string& cataloguePath) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::weakly_canonical(cataloguePath, error);
  if (error) path = std::filesystem::absolute(cataloguePath, error);
  // The user is part of the name: another login's FOLIOT on a shared catalogue is its own.
  const QByteArray key =
      QByteArray::number(static_cast<qulonglong>(getuid())) + '\0' + QByteArray::fromStdString(path.string());
  return "foliot-" + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

SingleInstance::SingleInstance(const std::string& executablePath) {
  if (const auto location = foliot::locateProgram(executablePath)) name_ = socketName(location->cataloguePath);
  // No access options: with them Qt renames its socket over any file of the name, a live
  // FOLIOT's included. listenOn() restricts the socket itself.
}

bool SingleInstance::handOver(const std::string& commandLine) {
  // A zip name is refused by this start, as before it opens anything.
  if (name_.isEmpty() || foliot::isZipName(commandLine)) return false;
  // The running FOLIOT has a working folder of its own.
  std::string file = commandLine;
  std::error_code error;
  if (!file.empty()) file = std::filesystem::absolute(commandLine, error).string();
  if (error) file = commandLine;
  // A start at the same moment may win the name between a failed connect and the listen.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (send(file)) return true;
    if (listen()) return false;
  }
  return false;
}

bool SingleInstance::send(const std::string& commandLine) {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kConnectMs)) return false;
  QByteArray request;
  QDataStream out(&request, QIODevice::WriteOnly);
  out.setVersion(kStreamVersion);
  out << QByteArray::fromStdString(commandLine);
  socket.write(request);
  socket.flush();
  // A FOLIOT still starting answers once its windows are open; one that ends instead closes
  // the connection, and this start goes on by itself.
  while (socket.bytesAvailable() == 0) {
    if (!socket.waitForReadyRead(-1)) return false;
  }
  char answer = 0;
  return socket.getChar(&answer) && answer == kTaken;
}

bool SingleInstance::listen() {
  if (listenOn()) return true;
  if (server_.serverError() != QAbstractSocket::AddressInUseError || !stale()) return false;
  QLocalServer::removeServer(name_);
  return listenOn();
}

bool SingleInstance::listenOn() {
  if (!server_.listen(name_)) return false;
  // Only its owner may hand it files, whatever the umask: connecting takes write permission.
  ::chmod(QFile::encodeName(server_.fullServerName()).constData(), S_IRWXU);
  return true;
}

bool SingleInstance::stale() const {
  // Refused is a socket nobody listens on; a slow answer is a FOLIOT that is busy, and stays.
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (socket.waitForConnected(kConnectMs)) return false;
  return socket.error() == QLocalSocket::ConnectionRefusedError;
}

void SingleInstance::serve(std::function<void(const std::string&)> onRequest) {
  if (!server_.isListening()) return;
  onRequest_ = std::move(onRequest);
  QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] { takeConnections(); });
  takeConnections();
}

void SingleInstance::takeConnections() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { readRequest(socket); });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    readRequest(socket);
  }
}

void SingleInstance::readRequest(QLocalSocket* socket) {
  if (socket->state() != QLocalSocket::ConnectedState) return;  // its sender went on by itself
  QDataStream in(socket);
  in.setVersion(kStreamVersion);
  in.startTransaction();
  QByteArray request;
  in >> request;
  if (!in.commitTransaction()) return;  // the rest is on its way
  socket->putChar(kTaken);
  socket->flush();
  socket->disconnectFromServer();
  // Out of the socket's handler: the import that follows yields to the window system.
  QTimer::singleShot(0, &server_, [this, commandLine = request.toStdString()] { onRequest_(commandLine); });
}
