#pragma once
// One FOLIOT per catalogue and user. The first one listens on a local socket named after its
// catalogue; a later start hands its command line to it and ends, and the first imports the file
// as a drop would and comes to the front. A socket left behind by a killed FOLIOT is taken over.

#include <QLocalServer>
#include <QString>

#include <functional>
#include <string>

class QLocalSocket;

class SingleInstance {
 public:
  explicit SingleInstance(const std::string& executablePath);

  // The same name for every start of this user on this catalogue, however its path is spelt.
  static QString socketName(const std::string& cataloguePath);

  // true when a running FOLIOT of this catalogue took the command line (empty: it only comes to
  // the front); this start then ends. Otherwise this one listens, where it can.
  bool handOver(const std::string& commandLine);

  // From now on each command line handed over reaches onRequest, after its sender was answered;
  // those that arrived while this one was starting come first.
  void serve(std::function<void(const std::string&)> onRequest);

 private:
  bool send(const std::string& commandLine);
  bool listen();
  bool listenOn();
  bool stale() const;
  void takeConnections();
  void readRequest(QLocalSocket* socket);

  QString name_;  // empty: no catalogue to share, the start-up will say why
  QLocalServer server_;
  std::function<void(const std::string&)> onRequest_;
};
