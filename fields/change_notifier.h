// How a field model tells the widgets that show it of every change: a widget
// subscribes and holds the subscription; when the subscription goes, so does
// the call, whichever of the model and the widget is destroyed first.
#pragma once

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
        std::erase_if(listeners_, [](const auto& weak) { return weak.expired(); });
        listeners_.push_back(held);
        return Subscription(std::move(held));
    }

    void notify() const {
        for (const auto& weak : listeners_) {
            if (const auto listener = weak.lock()) {
                (*listener)();
            }
        }
    }

private:
    std::vector<std::weak_ptr<std::function<void()>>> listeners_;
};

} // namespace tavrel
