#pragma once
// A bus daemon of the test's own, ended with the test: connections to it
// meet no other program's names.
#include <gio/gio.h>
#include <sys/types.h>

#include <string>

namespace tamrix::testkit {

class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  bool ready() const { return !address_.empty(); }
  const std::string& address() const { return address_; }
  // A new connection of the caller's, registered on the bus; null on failure.
  GDBusConnection* connect() const;
  // A new connection that owns `name`; null when it could not take it.
  GDBusConnection* connect_as(const char* name) const;

 private:
  pid_t pid_ = -1;
  std::string address_;
};

}  // namespace tamrix::testkit
