#include "filesystem/Error.h"

std::string MessageWithPath(const std::string& Message, const std::string& Path) {
    return Message + "\r\n[" + Path + "]";
}
