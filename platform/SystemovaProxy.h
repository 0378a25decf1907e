#pragma once
// The system's HTTP proxy setting: on Linux the "http_proxy" / "HTTP_PROXY" value.

#include <string>

// Empty when no proxy is set (the "ProxyEnable" 0 of other systems).
std::string SystemovaProxy();
