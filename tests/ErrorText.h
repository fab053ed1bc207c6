#pragma once
// Test support: the message of the EQuillmereError a call raises, or "(no error)".

#include "filesystem/Error.h"

#include <string>

inline std::string ErrorOf(auto&& Call) {
    try {
        Call();
    } catch (const EQuillmereError& E) {
        return E.what();
    }
    return "(no error)";
}
