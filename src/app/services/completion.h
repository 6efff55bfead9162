#pragma once

#include <coroutine>
#include <memory>
#include <optional>

// A one-shot completion slot that one coroutine can co_await. complete() stores the value
// and resumes the waiter (if it is already suspended); later calls are ignored.
template <typename T>
class Completion {
public:
    bool isCompleted() const { return _state->value.has_value(); }
    std::optional<T> result() const { return _state->value; }

    void complete(T value)
    {
        // Keep the state alive: the resumed waiter may destroy this object.
        const std::shared_ptr<State> state = _state;
        if (state->value)
            return;
        state->value = std::move(value);
        if (auto waiter = std::exchange(state->waiter, {}))
            waiter.resume();
    }

    auto operator co_await() const
    {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->value.has_value(); }
            void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
            T await_resume() const { return *state->value; }
        };
        return Awaiter{_state};
    }

private:
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> _state = std::make_shared<State>();
};
