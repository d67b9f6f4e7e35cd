/*
 * Checks that guarded wraps a callable so that whatever it throws goes to the application-wide
 * exception handler and not to the caller. The fixture installs a handler that appends the
 * messages to a list, and the tests compare that list after calling wrapped lambdas directly or
 * through Qt signals.
 */
#include "UiTestSupport.h"

#include "ExceptionHandler.h"
#include "ui/EventGuard.h"

#include <QAction>
#include <QToolButton>

#include <stdexcept>
#include <string>
#include <vector>

namespace korva::ui::test {
namespace {

// Installs a handler that records the messages for the test's lifetime.
class EventGuardTest : public ::testing::Test {
protected:
    EventGuardTest() {
        // The handler captures this, so it must not outlive the fixture; the destructor puts the
        // earlier one back.
        previous_ = setExceptionHandler(
            [this](const std::exception& error) { handled.emplace_back(error.what()); });
    }
    ~EventGuardTest() override { setExceptionHandler(std::move(previous_)); }

    std::vector<std::string> handled;

private:
    ExceptionHandler previous_;
};

TEST_F(EventGuardTest, ExceptionGoesToTheHandlerAndNotToTheCaller) {
    auto handler = guarded([] { throw std::runtime_error("ORA-00001: chave duplicada"); });
    EXPECT_NO_THROW(handler());
    EXPECT_EQ(handled, (std::vector<std::string>{"ORA-00001: chave duplicada"}));
}

TEST_F(EventGuardTest, ArgumentsAndResultsPassThrough) {
    int seen = 0;
    // With 2 and 3 the lambda stores 5 and returns 10, so both the arguments and the result must
    // survive the wrapping.
    auto add = guarded([&seen](int a, int b) {
        seen = a + b;
        return seen * 2;
    });
    EXPECT_EQ(add(2, 3), 10);
    EXPECT_EQ(seen, 5);
    auto failing = guarded([](int) -> int { throw std::logic_error("falhou"); });
    EXPECT_EQ(failing(1), 0); // value-initialised result
    EXPECT_EQ(handled, (std::vector<std::string>{"falhou"}));
}

TEST_F(EventGuardTest, ConnectedHandlersOfQtSignalsAreGuarded) {
    QToolButton button;
    int clicks = 0;
    // A handler without the signal's argument, as Qt allows for plain lambdas.
    QObject::connect(&button, &QToolButton::clicked, &button, guarded([&clicks] {
        ++clicks;
        throw std::runtime_error("no clique");
    }));
    QAction action;
    QObject::connect(&action, &QAction::toggled, &action,
                     guarded([](bool on) { throw std::runtime_error(on ? "ligado" : "x"); }));
    EXPECT_NO_THROW(button.click());
    // Needed first: an action that isn't checkable doesn't emit toggled, and the handler would not
    // run.
    action.setCheckable(true);
    EXPECT_NO_THROW(action.setChecked(true));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(handled, (std::vector<std::string>{"no clique", "ligado"}));
}

TEST_F(EventGuardTest, NonStandardExceptionsReachTheHandlerToo) {
    // An int has no message text, so the test checks just that one report arrived.
    auto handler = guarded([] { throw 42; });
    EXPECT_NO_THROW(handler());
    EXPECT_EQ(handled.size(), 1u);
}

} // namespace
} // namespace korva::ui::test
