#pragma once
// Where a long action reports its progress: the routing window's progress panel, the monitoring
// window's log, or nowhere (the batch front end, tests). The action sets the label, the maximum
// and the position, and calls processEvents() between records so that a window repaints.
#include <string>

namespace korva {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void showPanel() {}
    virtual void hidePanel() {}
    virtual void setLabel(const std::string& text) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    // Lets pending window events run (repaint); nothing outside a window.
    virtual void processEvents() {}
};

// Reports nowhere.
class NullProgress final : public ProgressSink {
public:
    void setLabel(const std::string&) override {}
    void setMaximum(int) override {}
    void setPosition(int) override {}
};

} // namespace korva
