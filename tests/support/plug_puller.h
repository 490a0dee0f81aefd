// Pulls the plug on a run in progress: a watching session waits until the run
// has written some rows, then kills the server or the run's session.
#pragma once

#include "support/test_database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace tavrel::testing {

// Calls pullThePlug, with the watching session, once the run has written some rows.
class PlugPuller {
public:
    PlugPuller(const std::string& database, std::function<void(AdminConnection&)> pullThePlug)
        : thread_([this, database, pull = std::move(pullThePlug)] {
              try {
                  AdminConnection watch(database);
                  while (!done_) {
                      if (std::stoi(watch.value("select count(*) from comissao_clie")) >= 60) {
                          pull(watch);
                          pulled_ = true;
                          return;
                      }
                      std::this_thread::sleep_for(std::chrono::milliseconds(2));
                  }
              } catch (const std::exception& e) {
                  ADD_FAILURE() << "the watcher failed: " << e.what();
              }
          }) {}
    ~PlugPuller() {
        done_ = true;
        thread_.join();
    }
    bool pulled() const { return pulled_; }

private:
    std::atomic<bool> done_{false};
    std::atomic<bool> pulled_{false};
    std::thread thread_;
};

// The server drops the run's session: the one on the database that is neither
// the watcher's nor the test's own.
inline void killTheRunsConnection(AdminConnection& watch, TestDatabase& db) {
    const auto sessions = watch.rows("select id from information_schema.processlist where db = '" +
                                     db.name() + "' and id <> connection_id() and id <> " +
                                     std::to_string(db.admin().threadId()));
    ASSERT_EQ(sessions.size(), 1u);
    watch.exec("kill connection " + sessions[0][0].value_or("0"));
}

} // namespace tavrel::testing
