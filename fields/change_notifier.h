// How a field model tells the widgets that show it of every change: a widget
// subscribes and holds the subscription; when the subscription goes, so does
// the call, whichever of the model and the widget is destroyed first.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tavrel {

class ChangeNotifier {
public:
    // Ends the call when destroyed; empty until assigned a subscription.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&&) noexcept = default;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

    private:
        friend class ChangeNotifier;
        explicit Subscription(std::shared_ptr<std::function<void()>> listener)
            : listener_(std::move(listener)) {}

        std::shared_ptr<std::function<void()>> listener_;
    };

    ChangeNotifier() = default;
    // A copied or moved model has no subscribers of its own.
    ChangeNotifier(const ChangeNotifier&) {}
    ChangeNotifier& operator=(const ChangeNotifier&) { return *this; }

    [[nodiscard]] Subscription subscribe(std::function<void()> listener) {
        auto held = std::make_shared<std::function<void()>>(std::move(listener));
        if (notifying_ == 0) {
            std::erase_if(listeners_, [](const auto& weak) { return weak.expired(); });
        }
        listeners_.push_back(held);
        return Subscription(std::move(held));
    }

    // A listener may subscribe another one, end a subscription or change the
    // model again while it is told: the walk goes by position over the
    // listeners there were when it began, and nothing is pruned until the
    // last walk has ended. A listener subscribed meanwhile hears the next change.
    void notify() const {
        const Walking walking(notifying_);
        const std::size_t count = listeners_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (const auto listener = listeners_[i].lock()) {
                (*listener)();
            }
        }
    }

private:
    // Counts the walks under way, whichever way each one ends.
    class Walking {
    public:
        explicit Walking(int& count) : count_(count) { ++count_; }
        ~Walking() { --count_; }
        Walking(const Walking&) = delete;
        Walking& operator=(const Walking&) = delete;

    private:
        int& count_;
    };

    std::vector<std::weak_ptr<std::function<void()>>> listeners_;
    mutable int notifying_ = 0;
};

} // namespace tavrel
