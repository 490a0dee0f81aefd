// The failures of the system: one base class that every failure of ours derives
// from, the silent abort, the database layer's failure with the server's code,
// and a wait on the server given up on request.
#pragma once

#include "platform/translation.h"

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

// A wait on the database server given up because someone asked the program
// to stop (the connection being made, a statement's reply); the session is
// closed. What could not be tidied up on the server, if anything, is told.
class StopRequested : public Exception {
public:
    explicit StopRequested(std::string leftBehind = {})
        : Exception(leftBehind.empty() ? inUserLanguage("Run", "Stopped on request")
                                       : withValues(inUserLanguage("Run", "Stopped on request; %1"),
                                                    {leftBehind})),
          leftBehind_(std::move(leftBehind)) {}
    // Empty when nothing was left behind.
    const std::string& leftBehind() const noexcept { return leftBehind_; }

private:
    std::string leftBehind_;
};

} // namespace tavrel
