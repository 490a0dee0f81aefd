// SessionWalk: the orders handed out in their order to sessions on threads of
// their own, what they ask of the starter served on the starter's thread.
#include "engine/session_walk.h"

#include "engine/run_turn.h"
#include "engine/server_wait.h"
#include "erp/statements.h"
#include "platform/db.h"
#include "platform/exception.h"
#include "platform/translation.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace tavrel {
namespace {

// How long the starter's thread waits for a session before it pumps the
// window's messages, asks whether a stop is wanted and checks the turn.
constexpr std::chrono::milliseconds kServeSlice{50};

// A box a session asked for, shown on the starter's thread.
struct BoxRequest {
    std::string text;
    std::string subject;
    bool about = false; // showMessageAbout
    bool shown = false;
};

// Something a session's order told its starter, kept until the orders before
// it have told theirs.
using OrderEvent = std::function<void(RunServices&)>;

// An order that a session finished: what it added to the counters and told.
// The comissao of its rows is kept row by row, to be summed in the orders'
// order as one session sums it: the total then comes out the same to the
// last bit whatever the number of sessions.
struct FinishedOrder {
    bool finished = false;
    RunCounters counters; // without the commission total
    std::vector<OrderEvent> events;
    std::vector<double> commissions;
};

} // namespace

struct SessionWalk::Shared {
    explicit Shared(std::size_t orders) : finished(orders) {}

    std::mutex mutex;
    // A box asked for, an order finished, a session ended.
    std::condition_variable toStarter;
    // A box dismissed.
    std::condition_variable toSessions;
    std::deque<BoxRequest*> boxes;
    std::vector<FinishedOrder> finished;
    std::size_t next = 0;       // the next order to hand out
    bool handingOut = true;     // false once a stop is asked, a session fails or the turn is lost
    int running = 0;            // sessions whose threads have not ended
    bool levelsMessage = false; // shown once, as a run on one session shows it
    // Asked by the sessions' connections while a connection is being made.
    std::atomic<bool> stopAsked{false};
    // What ended the walk, with the order it met (the earliest order wins;
    // orders.size() for a failure outside any order).
    std::optional<std::pair<std::size_t, RunFailure>> failure;

    void fail(std::size_t order, RunFailure what) {
        const std::lock_guard lock(mutex);
        handingOut = false;
        if (!failure || order < failure->first) {
            failure.emplace(order, std::move(what));
        }
        toStarter.notify_all();
    }
};

// What a session's run asks of its starter, passed to the starter's thread.
class SessionServices final : public RunServices {
public:
    explicit SessionServices(SessionWalk::Shared& shared) : shared_(shared) {}

    void ShowMessage(const std::string& text) override { ask(text, {}, false); }
    void showMessageAbout(const std::string& text, const std::string& subject) override {
        ask(text, subject, true);
    }
    // The starter's thread counts the orders finished.
    void showProgress(int, int) override {}
    // The starter's thread pumps.
    void ProcessMessages() override {}
    bool stopRequested() override { return shared_.stopAsked.load(); }
    // Told once the orders before this one have told theirs.
    void explain(const Decision& decision) override {
        if (decision.outcome == Decision::Outcome::Written && decision.commission) {
            commissions_.push_back(*decision.commission);
        }
        events_.push_back([decision](RunServices& starter) { starter.explain(decision); });
    }

    // What the order being walked told so far, and the comissao of the rows
    // it wrote (would write); dropped when it is walked again.
    std::vector<OrderEvent> takeEvents() { return std::move(events_); }
    std::vector<double> takeCommissions() { return std::move(commissions_); }
    void dropEvents() {
        events_.clear();
        commissions_.clear();
    }

private:
    // Blocks until the starter has shown the box and it is dismissed.
    void ask(const std::string& text, const std::string& subject, bool about) {
        std::unique_lock lock(shared_.mutex);
        if (text == kLevelsMissingMessage) {
            if (shared_.levelsMessage) {
                return; // every session meets the missing levels; the user is told once
            }
            shared_.levelsMessage = true;
        }
        BoxRequest box{text, subject, about, false};
        shared_.boxes.push_back(&box);
        shared_.toStarter.notify_all();
        shared_.toSessions.wait(lock, [&box] { return box.shown; });
    }

    SessionWalk::Shared& shared_;
    std::vector<OrderEvent> events_;
    std::vector<double> commissions_;
};

SessionWalk::SessionWalk(CommissionRun& run, const RunTurn& turn, std::vector<OrderContext> orders)
    : run_(run), turn_(turn), orders_(std::move(orders)) {}

SessionWalk::~SessionWalk() = default;

// One session's thread: its own connection, opened as the run's, admitted to
// the run's turn, then whole orders until none is handed out any more. The
// connection is closed before the thread tells that it has ended.
void SessionWalk::walkOnSession(Shared& shared) {
    {
        const ClientLibraryThread libraryThread;
        SessionServices services(shared);
        CommissionRun session(run_.settings_, services);
        if (open(session, shared)) {
            walkOrders(session, services, shared);
        }
    }
    const std::lock_guard lock(shared.mutex);
    --shared.running;
    shared.toStarter.notify_all();
}

bool SessionWalk::open(CommissionRun& session, Shared& shared) {
    Connection& con = *session.con_;
    try {
        con.copySettings(*run_.con_);
        con.setStopCheck([&shared] { return shared.stopAsked.load(); });
        session.passLockFailuresOn_ = true;
        session.wait_->beginConnecting(con.hostName());
        con.connect();
        session.wait_->begin(inUserLanguage("Run", "the session's first statements"));
        turn_.admit(con);
        Query isolation(con);
        isolation.setSql(std::string(erp::readCommittedStatement()));
        isolation.execSql();
        return true;
    } catch (const StopRequested&) {
        // Asked already: the starter ends the walk as stopped.
    } catch (const DatabaseError& failure) {
        shared.fail(orders_.size(), RunFailure{RunFailure::Kind::Database,
                                               session.wait_->describe(failure, con.readTimeout()),
                                               failure.code()});
    } catch (...) {
        shared.fail(orders_.size(), currentFailure());
    }
    return false;
}

void SessionWalk::walkOrders(CommissionRun& session, SessionServices& services, Shared& shared) {
    for (;;) {
        std::size_t index = 0;
        {
            const std::lock_guard lock(shared.mutex);
            if (!shared.handingOut || shared.next >= orders_.size()) {
                return;
            }
            index = shared.next++;
        }
        const OrderContext& order = orders_[index];
        // The session counts each order alone; the starter adds them up.
        RunCounters& counters = session.outcome_.counters;
        counters = RunCounters{};
        try {
            // Each statement of an order takes effect on its own and a lock
            // failure rolls back only its own, so walked again the order
            // replaces what its first walk wrote.
            for (int walk = 0;; ++walk) {
                session.wait_->begin(withValues(inUserLanguage("Run", "the statements of order %1"),
                                                {std::to_string(order.orderCode)}));
                try {
                    session.GenerateOrderCommissions(order);
                    break;
                } catch (const DatabaseError& failure) {
                    if (!isLockFailure(failure.code()) || walk == kWalksAgain) {
                        throw;
                    }
                    counters = RunCounters{};
                    services.dropEvents();
                }
                counters.ordersWalkedAgain = 1;
            }
        } catch (const DatabaseError& failure) {
            shared.fail(index,
                        RunFailure{RunFailure::Kind::Database,
                                   session.wait_->describe(failure, session.con_->readTimeout())});
            return;
        } catch (...) {
            shared.fail(index, currentFailure());
            return;
        }
        ++counters.ordersWalked;
        counters.commissionTotal = 0.0; // summed row by row on the starter's side
        const std::lock_guard lock(shared.mutex);
        shared.finished[index] =
            FinishedOrder{true, counters, services.takeEvents(), services.takeCommissions()};
        shared.toStarter.notify_all();
    }
}

bool SessionWalk::walk(int sessions) {
    Shared shared(orders_.size());
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(sessions));
    for (int started = 0; started < sessions; ++started) {
        try {
            const std::lock_guard lock(shared.mutex);
            threads.emplace_back([this, &shared] { walkOnSession(shared); });
            ++shared.running;
        } catch (const std::system_error&) {
            // No thread for it: the others end at once.
            shared.fail(orders_.size(), currentFailure());
            break;
        }
    }
    serve(shared);
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (shared.failure) {
        run_.outcome_.failure = std::move(shared.failure->second);
        return false;
    }
    return shared.stopAsked.load() &&
           run_.outcome_.counters.ordersWalked < static_cast<int>(orders_.size());
}

// The starter's side until every session has ended: the boxes one at a
// time, the finished orders in their order, the messages pumped, a stop
// request passed on and the turn checked between them. Nothing of it leaves
// by a failure while a session may still wait for it.
void SessionWalk::serve(Shared& shared) {
    RunServices& services = run_.services_;
    const int total = static_cast<int>(orders_.size());
    std::size_t told = 0;
    std::unique_lock lock(shared.mutex);
    for (;;) {
        if (!shared.boxes.empty()) {
            BoxRequest* box = shared.boxes.front();
            shared.boxes.pop_front();
            lock.unlock();
            try {
                if (box->about) {
                    services.showMessageAbout(box->text, box->subject);
                } else {
                    services.ShowMessage(box->text);
                }
            } catch (...) {
                shared.fail(orders_.size(), currentFailure());
            }
            lock.lock();
            box->shown = true;
            shared.toSessions.notify_all();
            continue;
        }
        if (told < shared.finished.size() && shared.finished[told].finished) {
            FinishedOrder order = std::move(shared.finished[told]);
            ++told;
            lock.unlock();
            run_.outcome_.counters += order.counters;
            for (const double commission : order.commissions) {
                run_.outcome_.counters.commissionTotal += commission;
            }
            try {
                for (const OrderEvent& event : order.events) {
                    event(services);
                }
                services.showProgress(run_.outcome_.counters.ordersWalked, total);
            } catch (...) {
                shared.fail(orders_.size(), currentFailure());
            }
            // On to the pump, the stop request and the turn, as a run on one
            // session looks at them before each order: sessions that finish
            // orders faster than they are told must not keep a stop unseen.
        } else if (shared.running == 0) {
            return;
        } else {
            lock.unlock();
        }
        try {
            services.ProcessMessages();
            if (!shared.stopAsked.load() && services.stopRequested()) {
                shared.stopAsked = true;
                const std::lock_guard stopping(shared.mutex);
                shared.handingOut = false;
            }
            turn_.check();
            // The run's own session holds the run lock and sends nothing while
            // the sessions walk: a server that ended it gave the lock away.
            if (run_.con_->endedByServer()) {
                throw Exception(inUserLanguage(
                    "Run", "The commission run lost its turn: the server ended the run's own "
                           "session, which held the run lock, and the run stopped; run it again"));
            }
        } catch (...) {
            shared.fail(orders_.size(), currentFailure());
        }
        lock.lock();
        shared.toStarter.wait_for(lock, kServeSlice, [&] {
            return !shared.boxes.empty() || shared.running == 0 ||
                   (told < shared.finished.size() && shared.finished[told].finished);
        });
    }
}

} // namespace tavrel
