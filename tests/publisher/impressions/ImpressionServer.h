#pragma once
// A stand-in for the impression service on 127.0.0.1: it records every POST (path, content
// type, body) and answers each with the next scripted answer, or with {"status":"ok"} once the
// script is used up. While down it answers 503 and records nothing.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Tarnwick::HyperCasual::Testing {

class ImpressionServer {
 public:
  struct Answer {
    int status = 200;
    std::string body = R"({"status":"ok"})";
  };
  struct Received {
    std::string path;
    std::string contentType;
    std::string body;
  };

  ImpressionServer() {
    server_.Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      if (down_) {
        res.status = 503;
        return;
      }
      Answer answer;
      {
        std::lock_guard lock(mutex_);
        received_.push_back({req.path, req.get_header_value("Content-Type"), req.body});
        if (!script_.empty()) {
          answer = script_.front();
          script_.pop_front();
        }
      }
      res.status = answer.status;
      res.set_content(answer.body, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ImpressionServer() {
    server_.stop();
    thread_.join();
  }
  ImpressionServer(const ImpressionServer&) = delete;
  ImpressionServer& operator=(const ImpressionServer&) = delete;

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  void SetDown(bool down) { down_ = down; }
  void Script(std::vector<Answer> answers) {
    std::lock_guard lock(mutex_);
    script_.assign(answers.begin(), answers.end());
  }
  std::vector<Received> ReceivedSoFar() const {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> down_{false};
  mutable std::mutex mutex_;
  std::deque<Answer> script_;
  std::vector<Received> received_;
};

}  // namespace Tarnwick::HyperCasual::Testing
