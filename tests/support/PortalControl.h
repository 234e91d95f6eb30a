// Chooses the stand-in portal's answers through its /control address, with
// plain sockets, so the HTTP client under test plays no part in it.
#pragma once
#include <string>

namespace testsupport {

// Posts the mode ("status=500", "delay=2500", ...) to the portal's control
// port on loopback; true when the portal took it.
bool PortalControl(const std::string& mode, int port = 8080);

}  // namespace testsupport
