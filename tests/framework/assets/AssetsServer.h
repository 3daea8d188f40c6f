/*
 * Runs an httplib server on its own thread and gives tests the URLs to reach it. The test thread
 * stores bodies in a map, and the handlers, on the server's threads, look them up and count
 * requests; one mutex guards the map, the counters and the release flag. The constructor returns
 * only when the server is running. The destructor first wakes the handlers that wait between
 * chunks, then stops the server and joins the thread.
 */
#pragma once
// A local HTTP server on 127.0.0.1 for the assets tests. Files are served by path with the
// content type given to Serve (none when empty), and every request is counted by path. Also:
//   /err500   500 "broken"
//   /cut      200, declares 1000 bytes, sends 10 and closes the connection
//   /drip     200, a chunk every few milliseconds until the server stops (for cancelling)
// `slowBytesPerChunk` makes every served file go out in small chunks with a pause between them.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace Halvorn::Testing {

class AssetsServer {
 public:
  // The routes are registered before the thread starts listening. A chunk size of 0 sends each
  // file whole.
  explicit AssetsServer(std::size_t slowBytesPerChunk = 0) : slowBytesPerChunk_(slowBytesPerChunk) {
    server_.Get("/err500", [this](const httplib::Request& req, httplib::Response& res) {
      Count(req.path);
      res.status = 500;
      res.set_content("broken", "text/plain");
    });
    server_.Get("/cut", [this](const httplib::Request& req, httplib::Response& res) {
      Count(req.path);
      // The first call, at offset 0, writes 10 of the 1000 declared bytes. The next returns false,
      // which makes httplib drop the connection in mid-body.
      res.set_content_provider(1000, "image/png", [](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset == 0) return sink.write("0123456789", 10);
        return false;
      });
    });
    server_.Get("/drip", [this](const httplib::Request& req, httplib::Response& res) {
      Count(req.path);
      res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
        // A timeout after 5 ms gives false and sends the next chunk; true means the server is
        // shutting down, and the body is ended properly.
        if (WaitForRelease(std::chrono::milliseconds(5))) {
          sink.done();
          return true;
        }
        return sink.write("drip", 4);
      });
    });
    server_.Get(R"(/files/(.+))", [this](const httplib::Request& req, httplib::Response& res) { Send(req, res); });
    // Binding here, before the thread exists, makes the port known to Url without any locking.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~AssetsServer() {
    {
      // Set under the lock, so a handler that has just checked the flag and is about to sleep
      // cannot miss the wake-up.
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    release_.notify_all();
    server_.stop();
    thread_.join();
  }
  // The handlers and the thread hold `this`, so the object must stay at its address.
  AssetsServer(const AssetsServer&) = delete;
  AssetsServer& operator=(const AssetsServer&) = delete;

  // Serves `body` at "/files/<name>".
  void Serve(const std::string& name, std::string body, std::string contentType) {
    std::lock_guard lock(mutex_);
    files_["/files/" + name] = {std::move(body), std::move(contentType)};
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::string FileUrl(const std::string& name) const { return Url("/files/" + name); }
  int Requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto found = counts_.find(path);
    return found == counts_.end() ? 0 : found->second;
  }
  int FileRequests(const std::string& name) const { return Requests("/files/" + name); }

 private:
  struct File {
    std::string body;
    std::string contentType;
  };

  void Count(const std::string& path) {
    std::lock_guard lock(mutex_);
    ++counts_[path];
  }

  void Send(const httplib::Request& req, httplib::Response& res) {
    // Counted before the lookup, so requests answered with 404 count too. Count takes the mutex
    // itself, so it must not be called with the lock held.
    Count(req.path);
    File file;
    {
      std::lock_guard lock(mutex_);
      const auto found = files_.find(req.path);
      if (found == files_.end()) {
        res.status = 404;
        return;
      }
      // A copy, so sending needs no lock and a later Serve of the same name cannot change a
      // running response.
      file = found->second;
    }
    if (!file.contentType.empty()) res.set_header("Content-Type", file.contentType);
    if (slowBytesPerChunk_ == 0) {
      res.body = std::move(file.body);
      return;
    }
    // The provider runs after Send has returned, so the lambda shares ownership of the body.
    auto body = std::make_shared<std::string>(std::move(file.body));
    res.set_content_provider(body->size(), file.contentType.empty() ? "" : file.contentType.c_str(),
                             [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                               if (WaitForRelease(std::chrono::milliseconds(2))) return false;
                               // With chunks of 1000, a body of 2500 bytes goes out as 1000, 1000
                               // and 500.
                               const size_t n = std::min(slowBytesPerChunk_, body->size() - offset);
                               return sink.write(body->data() + offset, n);
                             });
  }

  template <typename Duration>
  bool WaitForRelease(Duration bound) {
    // Waiting gives up the mutex, so other handlers and the test can go on meanwhile.
    std::unique_lock lock(mutex_);
    return release_.wait_for(lock, bound, [this] { return released_; });
  }

  std::size_t slowBytesPerChunk_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable release_;
  bool released_ = false;
  std::map<std::string, File> files_;
  std::map<std::string, int> counts_;
};

}  // namespace Halvorn::Testing
