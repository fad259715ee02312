#pragma once
// The three objects that setup and the capture steps are handed by
// reference, declared without their headers.
namespace tamrix {
struct AppState;
namespace platform {
class Platform;
}
namespace shell {
class Shell;
}
}  // namespace tamrix
