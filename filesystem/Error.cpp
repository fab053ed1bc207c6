#include "filesystem/Error.h"

std::string MessageWithPath(const std::string& message, const std::string& path) {
    return message + "\r\n[" + path + "]";
}
