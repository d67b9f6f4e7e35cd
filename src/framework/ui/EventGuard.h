#pragma once
// Every event handler of a window is connected through guarded(): an exception thrown by the
// handler goes to the application-wide exception handler and never unwinds through Qt's event
// loop (which would abort the host).
//
//   connect(B_Localizar, &QToolButton::clicked, this, guarded([this] { B_LocalizarClick(); }));
//
// The wrapper takes exactly the arguments the handler accepts, so Qt drops the signal's extra
// arguments as it does for a plain lambda. A handler that returns a value gives a
// value-initialised result when it throws.
#include "ExceptionHandler.h"

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

namespace korva::ui {

template <class F> class GuardedHandler {
public:
    explicit GuardedHandler(F f) : f_(std::move(f)) {}

    template <class... Args>
    requires std::invocable<F&, Args...> std::invoke_result_t<F&, Args...>
    operator()(Args&&... args) { return run(f_, std::forward<Args>(args)...); }

    template <class... Args>
    requires std::invocable<const F&, Args...> std::invoke_result_t<const F&, Args...>
    operator()(Args&&... args) const { return run(f_, std::forward<Args>(args)...); }

private:
    template <class G, class... Args> static auto run(G& f, Args&&... args) {
        using Result = std::invoke_result_t<G&, Args...>;
        try {
            return std::invoke(f, std::forward<Args>(args)...);
        } catch (...) {
            korva::handleCurrentException();
            if constexpr (!std::is_void_v<Result>)
                return Result{};
        }
    }

    F f_;
};

template <class F> GuardedHandler<std::decay_t<F>> guarded(F&& f) {
    return GuardedHandler<std::decay_t<F>>(std::forward<F>(f));
}

} // namespace korva::ui
