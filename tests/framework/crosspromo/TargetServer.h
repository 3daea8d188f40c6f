/*
 * Runs an HTTP server on the loopback address in a thread of its own, so that a test can send real
 * requests and then ask how often a path was hit. The constructor registers the routes, binds,
 * starts the thread and waits until the server runs; the destructor undoes this in reverse. The
 * hit counts are shared between the server's threads and the test, so both sides take the mutex.
 */
#pragma once
// A local server for the targets: impression and click endpoints with fixed answers, counting the
// requests each path gets.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace Halvorn::Testing {

class TargetServer {
 public:
  TargetServer() {
    Answer("/ok", 200);
    Answer("/fail", 500);
    Answer("/moved", 301, "https://example.org/moved");
    Answer("/store", 302, "https://play.google.com/store/apps/details?id=com.example.game&referrer=cp");
    Answer("/other", 302, "https://example.org/landing?x=1");
    Answer("/javascript", 302, "javascript:alert(1)");
    Answer("/relative", 302, "/landing");
    Answer("/nolocation", 302);
    // Binding here, before the thread exists, fixes the port early, so Url() can read port_
    // without a lock.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TargetServer() {
    // stop() makes listen_after_bind() return, without which join() would wait forever. The join
    // must finish before the members that the handlers use are destroyed.
    server_.stop();
    thread_.join();
  }
  TargetServer(const TargetServer&) = delete;
  TargetServer& operator=(const TargetServer&) = delete;

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int Hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // find() keeps this const; a path nobody requested has no entry and counts as 0.
    const auto found = hits_.find(path);
    return found == hits_.end() ? 0 : found->second;
  }

 private:
  void Answer(const std::string& path, int status, const std::string& location = {}) {
    // The handler keeps copies, since the arguments are gone by the time a request comes. It
    // counts before it answers, so a client holding its response already finds the hit in Hits().
    server_.Get(path, [this, path, status, location](const httplib::Request&, httplib::Response& response) {
      {
        std::lock_guard lock(mutex_);
        ++hits_[path];
      }
      response.status = status;
      if (!location.empty()) response.set_header("Location", location);
    });
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, int> hits_;
};

// An address on which nothing listens, so connecting is refused at once: a port bound without
// listening and freed again.
inline std::string UnreachableUrl() {
  // The zeroed address asks for port 0, which lets the system pick a free one; getsockname() then
  // reads the choice back in network byte order.
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ::bind(socket, reinterpret_cast<sockaddr*>(&address), length);
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(socket);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/click";
}

}  // namespace Halvorn::Testing
