#pragma once
// A small HTTP server on 127.0.0.1 (an ephemeral port) with the behaviours the web tests need:
//   /file      200 "hello world"           /missing  404 "not here"
//   /busy      503 "busy"                  /redirect 302 to /file
//   /stall     200, 10 of 1000 bytes, then silence until the server stops
//   /drip      200, a small chunk every few milliseconds that never ends by itself, for cancelling
//              mid-transfer: a request to it completes only by being aborted
//   /echo      200, the request's method, query, content type, chosen headers and body
// Every handler that waits is released when the server is destroyed.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace Halvorn::Testing {

class LocalHttpServer {
 public:
  LocalHttpServer() {
    server_.Get("/file", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Test", "yes");
      res.set_content("hello world", "application/octet-stream");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server_.Get("/busy", [](const httplib::Request&, httplib::Response& res) {
      res.status = 503;
      res.set_content("busy", "text/plain");
    });
    server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/file"); });
    server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(1000, "application/octet-stream",
                               [this](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset == 0) return sink.write("0123456789", 10);
                                 WaitForRelease(std::chrono::seconds(10));
                                 return false;
                               });
    });
    server_.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
        if (WaitForRelease(std::chrono::milliseconds(5))) {
          sink.done();
          return true;
        }
        dripBytesSent_ += 4;
        return sink.write("drip", 4);
      });
    });
    auto echo = [](const httplib::Request& req, httplib::Response& res) {
      std::string text = req.method + "\n";
      for (const auto& [name, value] : req.params) text += "param " + name + "=" + value + "\n";
      for (const char* name : {"Content-Type", "Authorization", "X-Custom", "User-Agent", "Connection", "Date"})
        if (req.has_header(name)) text += std::string(name) + ": " + req.get_header_value(name) + "\n";
      text += "body " + req.body;
      res.set_content(text, "text/plain");
    };
    server_.Get("/echo", echo);
    server_.Post("/echo", echo);
    server_.Put("/echo", echo);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only ends a loop that is already running, so wait for it to start.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ~LocalHttpServer() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    release_.notify_all();
    server_.stop();
    thread_.join();
  }

  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int Port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // How many bytes /drip has handed to the connection so far.
  std::size_t DripBytesSent() const { return dripBytesSent_.load(); }

 private:
  // True once the server is shutting down.
  template <typename Duration>
  bool WaitForRelease(Duration bound) {
    std::unique_lock lock(mutex_);
    return release_.wait_for(lock, bound, [this] { return released_; });
  }

  std::atomic<std::size_t> dripBytesSent_{0};
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable release_;
  bool released_ = false;
};

}  // namespace Halvorn::Testing
