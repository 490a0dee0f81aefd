// The failures of the system: one base class that every failure of ours derives
// from, the silent abort, and the database layer's failure with the server's code.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace tavrel {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

// Ends the current event without any report; whoever reports failures stays quiet.
class Abort : public Exception {
public:
    Abort() : Exception("Operation aborted") {}
};

// A failure reported by the database client library or the server.
class DatabaseError : public Exception {
public:
    DatabaseError(unsigned int code, std::string message)
        : Exception(std::move(message)), code_(code) {}
    unsigned int code() const noexcept { return code_; }

private:
    unsigned int code_;
};

} // namespace tavrel
