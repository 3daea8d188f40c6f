#pragma once
// A local stand-in for the cross-promotion backend: "api/queue" and "api/event" record the
// bodies they get and answer as the test scripts them (a status, a body, or a stall until
// released or the server stops).

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Halvorn::Testing {

class BriselBackend {
 public:
  struct Answer {
    int status = 204;
    std::string body;
    bool stall = false;  // hold the answer until Release or the end of the server
  };

  BriselBackend() {
    server_.Post("/api/queue", [this](const httplib::Request& req, httplib::Response& res) {
      Respond(queue_, queueBodies_, req, res);
    });
    server_.Post("/api/event", [this](const httplib::Request& req, httplib::Response& res) {
      Respond(event_, eventBodies_, req, res);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~BriselBackend() {
    Release();
    server_.stop();
    thread_.join();
  }
  BriselBackend(const BriselBackend&) = delete;
  BriselBackend& operator=(const BriselBackend&) = delete;

  std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  void AnswerQueue(Answer answer) {
    std::lock_guard lock(mutex_);
    queue_ = std::move(answer);
  }
  void AnswerEvents(Answer answer) {
    std::lock_guard lock(mutex_);
    event_ = std::move(answer);
  }
  std::vector<std::string> QueueBodies() const {
    std::lock_guard lock(mutex_);
    return queueBodies_;
  }
  std::vector<std::string> EventBodies() const {
    std::lock_guard lock(mutex_);
    return eventBodies_;
  }
  std::string QueueContentType() const {
    std::lock_guard lock(mutex_);
    return queueContentType_;
  }
  // Lets stalled answers go (with an error status).
  void Release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    releasedChanged_.notify_all();
  }

 private:
  void Respond(const Answer& scripted, std::vector<std::string>& bodies, const httplib::Request& req,
               httplib::Response& res) {
    std::unique_lock lock(mutex_);
    bodies.push_back(req.body);
    if (&bodies == &queueBodies_) queueContentType_ = req.get_header_value("Content-Type");
    const Answer answer = scripted;
    if (answer.stall) {
      releasedChanged_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
      res.status = 503;
      return;
    }
    res.status = answer.status;
    if (!answer.body.empty()) res.set_content(answer.body, "application/json");
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable releasedChanged_;
  bool released_ = false;
  Answer queue_;
  Answer event_{200, {}, false};
  std::vector<std::string> queueBodies_;
  std::vector<std::string> eventBodies_;
  std::string queueContentType_;
};

}  // namespace Halvorn::Testing
