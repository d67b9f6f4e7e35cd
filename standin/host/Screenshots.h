#pragma once
// korva-host --screenshot: reaches the window a picture is asked of through the plug-in's own
// entry points and the window's own buttons, as a clerk would, saves it as a PNG image and
// closes it again. Message boxes met on the way are printed and answered (see HostOptions).
namespace host {

struct HostOptions;
class Plugin;

// Throws std::runtime_error when the window did not appear (the messages met are printed on
// standard error) or the picture could not be written.
void takeScreenshot(const Plugin& plugin, const HostOptions& options);

} // namespace host
