#pragma once
// Test support: the message of the EQuillmereError a call raises, or "(no error)".

#include "filesystem/Error.h"

#include <string>

inline std::string ErrorOf(auto&& call) {
    try {
        call();
    } catch (const EQuillmereError& e) {
        return e.what();
    }
    return "(no error)";
}
