#pragma once
// The session's accessibility switch (org.a11y.Status IsEnabled on the
// session bus), as a screen reader sets it. The bus launcher keeps it in the
// user's settings, so it stays on after the test.
namespace tamrix::testkit {

// False when the session bus or its accessibility launcher is missing.
bool switch_session_accessibility_on();

}  // namespace tamrix::testkit
