#pragma once
// The one error type of the program: an exception that carries the text shown to the user.

#include <stdexcept>
#include <string>

class EQuillmereError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Appends Path to Message in the form every path-naming error uses:
// Message, CR LF, "[", Path, "]".
std::string MessageWithPath(const std::string& Message, const std::string& Path);
